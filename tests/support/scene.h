// The app's real window offscreen over a temp store, driven the way a person drives it: mouse
// clicks at an item's place and key presses sent to the window (never property writes).
#pragma once

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QWheelEvent>
#include <QtTest>

#include <functional>
#include <memory>

#include "app/startup.h"
#include "services/background_work.h"
#include "providers/providers.h"
#include "providers/list_holders.h"
#include "services/sync/sync_service.h"
#include "support/qml_warnings.h"
#include "support/temp_dir.h"
#include "ui/app_context.h"
#include "ui/theme/theme_bridge.h"

namespace scrubline::testing {

// Depth-first: the first visible item with that object name (optionally passing a test).
inline QQuickItem *findItem(QQuickItem *root, const QString &name,
                            const std::function<bool(QQuickItem *)> &accept = {})
{
    if (!root || !root->isVisible())
        return nullptr;
    if (root->objectName() == name && (!accept || accept(root)))
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = findItem(child, name, accept))
            return found;
    return nullptr;
}

// Visible items with that object name under root.
inline int countItems(QQuickItem *root, const QString &name)
{
    if (!root || !root->isVisible())
        return 0;
    int n = root->objectName() == name ? 1 : 0;
    for (QQuickItem *child : root->childItems())
        n += countItems(child, name);
    return n;
}

// The pop-ups (dialogs, sheets, menus) the window shows, opening and closing ones included:
// each shows its item on the window's overlay, wherever the pop-up itself was declared (a
// menu made inside a list delegate is no QObject child of the window).
inline QList<QObject *> shownPopups(QQuickWindow *window)
{
    QList<QObject *> shown;
    if (!window)
        return shown;
    for (QQuickItem *layer : window->contentItem()->childItems()) {
        if (!layer->inherits("QQuickOverlay"))
            continue;
        for (QQuickItem *popupItem : layer->childItems())
            if (popupItem->inherits("QQuickPopupItem") && popupItem->isVisible() &&
                popupItem->parent())
                shown << popupItem->parent();
    }
    return shown;
}

// The pop-up of that name once it has finished opening (it takes clicks from then on), or null.
inline QObject *openPopup(QQuickWindow *window, const QString &name)
{
    for (QObject *popup : shownPopups(window))
        if (popup->objectName() == name && popup->property("opened").toBool())
            return popup;
    return nullptr;
}

// Whether item lies inside ancestor (or is it).
inline bool isInside(const QQuickItem *item, const QQuickItem *ancestor)
{
    for (const QQuickItem *p = item; p; p = p->parentItem())
        if (p == ancestor)
            return true;
    return false;
}

class SceneWindow
{
public:
    // Opens the store in a fresh temp folder and shows the app's window at 1200 x 800.
    bool start()
    {
        QmlWarnings::clear();
        AppContext::instance()->setUpdateServiceFactory({}); // no update check
        ThemeBridge::instance()->setFamily(QStringLiteral("solarpunk"));
        ThemeBridge::instance()->setVariant(QStringLiteral("dark"));
        ThemeBridge::instance()->setUiScale(1.0);
        m_dir = std::make_unique<TempDir>();
        m_services = AppServices::open(m_dir->path());
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_window = loadInterface(*m_engine, *m_services);
        if (!m_window)
            return false;
        prepareWindow(*m_window);
        showWindow(*m_window);
        if (!QTest::qWaitForWindowExposed(m_window))
            return false;
        m_window->requestActivate();
        return QTest::qWaitFor([this] { return item(QStringLiteral("appShell")) != nullptr; });
    }

    void stop()
    {
        SnackBarQueue *queue = AppContext::instance()->snackBar();
        while (queue->showing())
            queue->dismiss();
        m_engine.reset();
        m_window = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_services.reset();
        // A backup still being written must not land in a folder that is being removed.
        waitForBackgroundWork();
        m_dir.reset();
        AppContext::instance()->setContainer(nullptr);
    }

    QQuickWindow *window() const { return m_window; }
    AppContainer &container() { return m_services->container(); }

    QQuickItem *item(const QString &name) const
    {
        return m_window ? findItem(m_window->contentItem(), name) : nullptr;
    }
    // Generous: a loaded machine (CI beside other work) takes seconds to push a page.
    QQuickItem *waitItem(const QString &name, int ms = 10000) const
    {
        QTest::qWaitFor([&] { return item(name) != nullptr; }, ms);
        return item(name);
    }
    QQuickItem *focused() const { return m_window ? m_window->activeFocusItem() : nullptr; }

    // A click at a point of target (its centre by default), in target's coordinates.
    bool click(QQuickItem *target, QPointF at = {-1, -1})
    {
        if (!target || !target->isVisible())
            return false;
        QTest::qWait(30); // pending layouts (polish) place the target first
        if (at.x() < 0)
            at = QPointF(target->width() / 2, target->height() / 2);
        QTest::mouseClick(m_window, Qt::LeftButton, {}, target->mapToScene(at).toPoint());
        return true;
    }
    // A wheel event's time stamp, each later than the last: the window drops a wheel event that
    // repeats the previous one's stamp.
    static ulong nextWheelStamp()
    {
        static ulong stamp = 0;
        return stamp += 100;
    }
    // Turns the mouse wheel over the window's middle until target lies wholly inside the window.
    bool scrollIntoView(QQuickItem *target)
    {
        if (!target)
            return false;
        const auto inView = [&] {
            const QRectF r =
                target->mapRectToScene(QRectF(0, 0, target->width(), target->height()));
            return r.top() >= 0 && r.bottom() <= m_window->height();
        };
        int stuck = 0;
        for (int i = 0; i < 60 && !inView(); ++i) {
            const QRectF r =
                target->mapRectToScene(QRectF(0, 0, target->width(), target->height()));
            const QPoint at(m_window->width() / 2, m_window->height() / 2);
            QWheelEvent wheel(at, m_window->mapToGlobal(at), QPoint(),
                              QPoint(0, r.bottom() > m_window->height() ? -120 : 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            wheel.setTimestamp(nextWheelStamp());
            QGuiApplication::sendEvent(m_window, &wheel);
            QTest::qWait(60);
            // A page whose controls keep the wheel (the Settings page offscreen) is reached
            // with Tab instead: its body follows the focused control.
            stuck = target->mapRectToScene(QRectF(0, 0, 1, 1)).top() == r.top() ? stuck + 1 : 0;
            if (stuck == 4)
                break;
        }
        for (int i = 0; i < 80 && !inView(); ++i) {
            key(Qt::Key_Tab);
            QTest::qWait(20);
        }
        return inView();
    }
    void key(int key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(m_window, static_cast<Qt::Key>(key), modifiers);
    }
    void type(const QString &text)
    {
        for (QChar c : text)
            QTest::keyClick(m_window, c.toLatin1());
    }

    // Opens a drop-down with a click and takes the entry `downs` steps down with the keyboard;
    // true once its list has closed again.
    bool choose(const QString &comboName, int downs)
    {
        QQuickItem *box = waitItem(comboName);
        if (!box || !(inWindow(box) || scrollIntoView(box)) || !click(box))
            return false;
        QObject *popup = box->property("popup").value<QObject *>();
        if (!popup || !QTest::qWaitFor([&] { return popup->property("opened").toBool(); }))
            return false;
        for (int i = 0; i < downs; ++i)
            key(Qt::Key_Down);
        key(Qt::Key_Return);
        return QTest::qWaitFor([&] { return !anyPopupOpen(); });
    }
    // Clicks into a text field, selects what it holds and types text over it; true once the
    // field holds the text.
    bool retype(const QString &fieldName, const QString &text)
    {
        QQuickItem *field = waitItem(fieldName);
        if (!field)
            return false;
        QQuickItem *input = field->property("input").value<QQuickItem *>();
        QQuickItem *target = input ? input : field;
        if (!(inWindow(target) || scrollIntoView(target)) || !click(target) ||
            !QTest::qWaitFor([&] { return field->hasActiveFocus(); }))
            return false;
        key(Qt::Key_A, Qt::ControlModifier);
        type(text);
        return QTest::qWaitFor([&] { return field->property("text").toString() == text; });
    }
    // Whether the item lies wholly inside the window.
    bool inWindow(QQuickItem *target) const
    {
        const QRectF r = target->mapRectToScene(QRectF(0, 0, target->width(), target->height()));
        return r.top() >= 0 && r.bottom() <= m_window->height();
    }

    // Whether any dialog, sheet or menu is open (a closing one still takes the clicks).
    bool anyPopupOpen() const { return !shownPopups(m_window).isEmpty(); }
    // The open (fully entered) pop-up of that name, or null.
    QObject *openPopup(const QString &name) const { return testing::openPopup(m_window, name); }

    // Whether the keyboard focus is inside that pop-up (its keys go there).
    bool focusInside(const QObject *popup) const
    {
        for (QQuickItem *i = focused(); i; i = i->parentItem())
            if (i->inherits("QQuickPopupItem") && i->parent() == popup)
                return true;
        return false;
    }

    void resize(int width, int height = 800)
    {
        m_window->resize(width, height);
        QTest::qWaitFor([&] { return m_window->contentItem()->width() == width; });
        QTest::qWait(50);
    }

    // Waits for the page stack to finish its push or pop (it takes no clicks meanwhile).
    bool waitPagesIdle() const
    {
        QQuickItem *stack = item(QStringLiteral("pageStack"));
        return stack && QTest::qWaitFor([stack] { return !stack->property("busy").toBool(); });
    }

    QQuickItem *currentPage() const
    {
        QQuickItem *stack = item(QStringLiteral("pageStack"));
        return stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
    }
    QQuickItem *shownScreen() const
    {
        QQuickItem *shell = item(QStringLiteral("appShell"));
        return shell ? shell->property("screen").value<QQuickItem *>() : nullptr;
    }

private:
    std::unique_ptr<TempDir> m_dir;
    std::unique_ptr<AppServices> m_services;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
};

} // namespace scrubline::testing
