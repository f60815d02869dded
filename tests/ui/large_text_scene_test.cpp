// Large text: at 200 % UI scale, in a wide (1100 x 760) and a narrow (420 x 860) window, every
// section, its add dialog and a detail page of each kind keep every interactive control
// reachable: after scrolling its page it lies wholly inside the window, and at some scroll
// position no other control covers it. Any QML warning fails.
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <QPointer>

#include "support/scene.h"

Q_IMPORT_QML_PLUGIN(ScrublinePlugin)

using namespace scrubline;
using namespace scrubline::testing;

namespace {

struct Place
{
    const char *name;
    int section;
    const char *opener; // clicked once the section shows; none: the section itself
    const char *dialog; // the pop-up the opener shows; none: the opener pushes a page
    const char *then = nullptr;       // then clicked on the page (a tab, a button)
    const char *thenDialog = nullptr; // the pop-up it shows; none: the page itself is checked
};

const Place places[] = {
    {"dashboard", 0, nullptr, nullptr},
    {"book", 1, nullptr, nullptr},
    {"clients", 2, nullptr, nullptr},
    {"jobs", 3, nullptr, nullptr},
    {"calendar", 4, nullptr, nullptr},
    {"cleaners", 5, nullptr, nullptr},
    {"properties", 6, nullptr, nullptr},
    {"invoices", 7, nullptr, nullptr},
    {"settings", 8, nullptr, nullptr},
    {"add client", 2, "addClientButton", "addClientDialog"},
    {"add job", 3, "addJobButton", "addJobDialog"},
    {"add cleaner", 5, "addCleanerButton", "addCleanerDialog"},
    {"add property", 6, "addPropertyButton", "addPropertyDialog"},
    {"create invoice", 7, "addInvoiceButton", "createInvoiceDialog"},
    {"client page", 2, "clientTile", nullptr},
    {"job page", 3, "jobCard", nullptr},
    {"cleaner page", 5, "cleanerTile", nullptr},
    {"invoice page", 7, "invoiceTile", nullptr},
    {"client properties tab", 2, "clientTile", nullptr, "tab1"},
    {"client invoices tab", 2, "clientTile", nullptr, "tab3"},
    {"edit client", 2, "clientTile", nullptr, "editClientButton", "addClientDialog"},
    {"edit job", 3, "jobCard", nullptr, "editJobButton", "addJobDialog"},
    {"repeat job", 3, "jobCard", nullptr, "repeatJobButton", "repeatJobDialog"},
    {"weekly availability", 5, "cleanerTile", nullptr, "editAvailabilityButton", "availabilityDialog"},
    {"business details", 8, "businessEntry", "businessDialog"},
    {"edit service", 8, "serviceEntry0", "serviceDialog"},
    {"clear data", 8, "clearEntry", "dataActionDialog"},
};

const QSize sizes[] = {{1100, 760}, {420, 860}};

QRectF sceneRect(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// The part of item its clipping ancestors and the window let through.
QRectF visibleRect(const QQuickItem *item)
{
    QRectF r = sceneRect(item) & QRectF(QPointF(0, 0), item->window()->size());
    for (const QQuickItem *p = item->parentItem(); p; p = p->parentItem())
        if (p->clip())
            r &= sceneRect(p);
    return r;
}

bool shown(const QQuickItem *item)
{
    if (!item->isVisible() || item->width() < 1 || item->height() < 1)
        return false;
    for (const QQuickItem *p = item; p; p = p->parentItem())
        if (p->opacity() <= 0.01)
            return false;
    return true;
}

QQuickItem *flickableAbove(const QQuickItem *item)
{
    for (QQuickItem *p = item->parentItem(); p; p = p->parentItem())
        if (p->inherits("QQuickFlickable"))
            return p;
    return nullptr;
}

// Buttons, anything Tab stops on, and the rows of keyboard lists.
bool interactive(const QQuickItem *item)
{
    if (item->inherits("QQuickAbstractButton") || item->activeFocusOnTab())
        return true;
    const QQuickItem *content = item->parentItem();
    const QQuickItem *view = content ? content->parentItem() : nullptr;
    return view && view->inherits("QQuickItemView") && view->activeFocusOnTab() &&
           view->property("contentItem").value<QQuickItem *>() == content;
}

void collect(QQuickItem *item, QList<QPointer<QQuickItem>> &out)
{
    if (!item->isVisible() || item->inherits("QQuickOverlay"))
        return;
    if (interactive(item) && shown(item))
        out << item;
    for (QQuickItem *child : item->childItems())
        collect(child, out);
}

// Whether a is painted over b: at their common ancestor, the higher z, then the later child.
bool paintedOver(const QQuickItem *a, const QQuickItem *b)
{
    for (const QQuickItem *pa = a; pa->parentItem(); pa = pa->parentItem()) {
        const QQuickItem *common = pa->parentItem();
        if (!isInside(b, common))
            continue;
        const QQuickItem *pb = b;
        while (pb->parentItem() != common)
            pb = pb->parentItem();
        if (pa->z() != pb->z())
            return pa->z() > pb->z();
        const QList<QQuickItem *> order = common->childItems();
        return order.indexOf(const_cast<QQuickItem *>(pa)) >
               order.indexOf(const_cast<QQuickItem *>(pb));
    }
    return false;
}

QString describe(const QQuickItem *item)
{
    QString name = item->objectName();
    if (name.isEmpty())
        name = item->property("accessibleName").toString();
    if (name.isEmpty())
        name = item->property("text").toString();
    const QRectF r = sceneRect(item);
    return QStringLiteral("%1 \"%2\" at %3,%4 %5x%6")
        .arg(QString::fromLatin1(item->metaObject()->className()).section('_', 0, 0), name)
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height());
}

} // namespace

class LargeTextScene : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void everyControlReachableAndUncovered_data();
    void everyControlReachableAndUncovered();

private:
    void addRecords();
    QQuickItem *openPlace(const Place &place);
    QQuickItem *popupItem(const QString &dialog);
    bool wheel(QQuickItem *flickable, bool down);
    bool inView(QQuickItem *control) const;
    QQuickItem *coverOf(QQuickItem *control, QQuickItem *root) const;
    QStringList check(QQuickItem *root);

    SceneWindow m_scene;
    QQuickItem *m_root = nullptr; // what the place shows: the window's content or a dialog
};

void LargeTextScene::initTestCase()
{
    registerBundledFonts();
    QmlWarnings::install();
}

void LargeTextScene::init()
{
    QVERIFY(m_scene.start());
}

void LargeTextScene::cleanup()
{
    m_scene.stop();
    if (QmlWarnings::any())
        QFAIL(qPrintable(QStringLiteral("QML warnings:\n") + QmlWarnings::text()));
}

// Enough records to fill every list past the window's bottom, with long names.
void LargeTextScene::addRecords()
{
    AppContainer &c = m_scene.container();
    const Stamp tomorrow = Stamp::nowLocal(c.clock()).plusMicros(std::int64_t(86400) * 1000000);
    for (int i = 0; i < 8; ++i) {
        const std::string n = std::to_string(i);
        c.clientList().add({.email = "maximiliana.worthington" + n + "@example.com",
                            .firstName = "Maximiliana",
                            .lastName = "Worthington-Smythe " + n,
                            .phone = "(207) 555-010" + n,
                            .clientType = ClientType::residential});
        const std::string client = c.clientList().list().back()->id;
        c.propertyList().add({.clientId = client,
                              .name = "Lakeside Summer House " + n,
                              .address = n + "1 Old Shore Road",
                              .city = "Boothbay Harbor",
                              .state = "ME",
                              .zipCode = "04538",
                              .propertyType = PropertyType::house});
        c.jobList().add({.clientId = client,
                         .propertyId = c.propertyList().list().back()->id,
                         .serviceType = ServiceType::deepClean,
                         .scheduledDate = tomorrow,
                         .scheduledTime = "09:00-11:00",
                         .estimatedHours = 2.0});
        c.invoiceList().add({.clientId = client,
                             .lineItems = {InvoiceItem{"l1", "Deep clean", 1, 1894.79, 1894.79, 0}},
                             .subtotal = 1894.79,
                             .tax = 105.21,
                             .total = 2000.0,
                             .dueDate = tomorrow});
        c.cleanerList().add({.firstName = "Bartholomew", .lastName = "Fitzgerald-Ng " + n});
    }
}

// Shows the place; returns the root whose controls are checked (the dialog, or the window).
QQuickItem *LargeTextScene::openPlace(const Place &place)
{
    QObject *shell = m_scene.item(QStringLiteral("appShell"));
    QObject *vm = shell ? shell->property("viewModel").value<QObject *>() : nullptr;
    if (!vm)
        return nullptr;
    m_scene.key(Qt::Key_1 + place.section, Qt::ControlModifier);
    if (!QTest::qWaitFor([&] { return vm->property("selectedIndex").toInt() == place.section; }))
        return nullptr;
    QQuickItem *content = m_scene.window()->contentItem();
    if (!place.opener)
        return m_scene.waitPagesIdle() ? content : nullptr;
    QQuickItem *opener = m_scene.waitItem(QString::fromLatin1(place.opener));
    if (!m_scene.scrollIntoView(opener) || !m_scene.click(opener))
        return nullptr;
    if (!place.dialog) {
        const bool pushed = QTest::qWaitFor([&] {
            QQuickItem *stack = m_scene.item(QStringLiteral("pageStack"));
            return stack && stack->property("depth").toInt() > 1;
        });
        if (!pushed || !m_scene.waitPagesIdle())
            return nullptr;
        if (!place.then)
            return content;
        QQuickItem *then = m_scene.waitItem(QString::fromLatin1(place.then));
        // A tab past the strip's end is paged in with its "More tabs" arrow, as by the mouse.
        for (int i = 0; i < 6 && then && sceneRect(then).right() > m_scene.window()->width(); ++i) {
            QQuickItem *more = m_scene.item(QStringLiteral("tabScrollEndButton"));
            if (!more || !m_scene.click(more))
                break;
            QTest::qWait(300);
        }
        if (!m_scene.scrollIntoView(then) || !m_scene.click(then))
            return nullptr;
        if (!place.thenDialog)
            return m_scene.waitPagesIdle() ? content : nullptr;
        return popupItem(QString::fromLatin1(place.thenDialog));
    }
    return popupItem(QString::fromLatin1(place.dialog));
}

// The item of the pop-up of that name once it is open, or null.
QQuickItem *LargeTextScene::popupItem(const QString &dialog)
{
    if (!QTest::qWaitFor([&] { return m_scene.openPopup(dialog) != nullptr; }))
        return nullptr;
    for (QQuickItem *layer : m_scene.window()->contentItem()->childItems())
        if (layer->inherits("QQuickOverlay"))
            for (QQuickItem *item : layer->childItems())
                if (item->parent() == m_scene.openPopup(dialog))
                    return item;
    return nullptr;
}

// One wheel step over the flickable; false when it did not move.
bool LargeTextScene::wheel(QQuickItem *flickable, bool down)
{
    const QPointF before(flickable->property("contentX").toReal(),
                         flickable->property("contentY").toReal());
    // Over a bare part of it: a drop-down or the calendar under the pointer would take the
    // wheel as a choice.
    const QRectF port = visibleRect(flickable);
    QList<QPointer<QQuickItem>> controls;
    collect(m_root, controls);
    QPoint at = port.center().toPoint();
    bool found = false;
    for (qreal fy : {0.5, 0.3, 0.7, 0.1, 0.9})
        for (qreal fx : {0.02, 0.98, 0.5, 0.25, 0.75})
            if (!found) {
                const QPointF p(port.left() + fx * port.width(), port.top() + fy * port.height());
                found = std::none_of(controls.begin(), controls.end(), [&](QQuickItem *c) {
                    return c && !c->inherits("QQuickFlickable") && sceneRect(c).contains(p);
                });
                if (found)
                    at = p.toPoint();
            }
    QWheelEvent event(at, m_scene.window()->mapToGlobal(at), QPoint(),
                      QPoint(0, down ? -120 : 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    event.setTimestamp(SceneWindow::nextWheelStamp());
    QGuiApplication::sendEvent(m_scene.window(), &event);
    (void)QTest::qWaitFor([&] { return !flickable->property("moving").toBool(); });
    return QPointF(flickable->property("contentX").toReal(),
                   flickable->property("contentY").toReal()) != before;
}

bool LargeTextScene::inView(QQuickItem *control) const
{
    if (!control)
        return false;
    const QRectF whole = sceneRect(control);
    const QRectF seen = visibleRect(control);
    // Two pixels of slack for a layout's rounding at a page's end.
    return seen.width() >= whole.width() - 2 && seen.height() >= whole.height() - 2;
}

// Another control under root drawn over this one (a control inside the other, or holding it,
// is part of it).
QQuickItem *LargeTextScene::coverOf(QQuickItem *control, QQuickItem *root) const
{
    QList<QPointer<QQuickItem>> all;
    collect(root, all);
    const QRectF mine = visibleRect(control);
    for (QQuickItem *other : all) {
        if (!other || other->inherits("QQuickFlickable") || isInside(other, control) ||
            isInside(control, other) || !paintedOver(other, control))
            continue;
        const QRectF both = mine & visibleRect(other);
        if (both.width() > 1 && both.height() > 1)
            return other;
    }
    return nullptr;
}

QStringList LargeTextScene::check(QQuickItem *root)
{
    m_root = root;
    QStringList problems;
    QSet<QQuickItem *> seen;
    for (int pass = 0; pass < 2; ++pass) {
        QList<QPointer<QQuickItem>> controls;
        collect(root, controls);
        // Guarded: a list may drop a row while the page scrolls.
        for (const QPointer<QQuickItem> &control : controls) {
            // A disabled control (a day off's hours) is not one to reach now.
            if (!control || seen.contains(control) || !shown(control) || !control->isEnabled())
                continue;
            seen.insert(control);
            QQuickItem *flick = flickableAbove(control);
            // Text taller than its area scrolls inside it: the area's own view is the control
            // that must show.
            if (control->inherits("QQuickTextEdit") && flick && isInside(control, flick) &&
                sceneRect(control).height() > sceneRect(flick).height() + 1)
                continue;
            // Scroll its page until it shows whole: the nearest flickable, then the ones around it
            // (a text area's own view cannot bring it into the dialog's).
            for (QQuickItem *f = flick; f && !inView(control); f = flickableAbove(f))
                for (int i = 0; i < 60 && control && !inView(control); ++i) {
                    const QRectF whole = sceneRect(control);
                    const QRectF port = visibleRect(f);
                    if (!wheel(f, whole.bottom() > port.bottom() || whole.right() > port.right()))
                        break;
                }
            if (!inView(control))
                m_scene.scrollIntoView(control);
            // The dialogs' bodies do not take the wheel offscreen; they follow the focus.
            for (int i = 0; i < 40 && !inView(control); ++i) {
                m_scene.key(Qt::Key_Tab);
                (void)QTest::qWaitFor([&] { return inView(control); }, 50);
            }
            if (!control)
                continue;
            if (!inView(control)) {
                problems << QStringLiteral("out of reach: ") + describe(control);
                continue;
            }
            // Whatever floats over it must give way when its page scrolls on. A whole list
            // under a floating button is fine: its rows are what count.
            if (control->inherits("QQuickFlickable"))
                continue;
            QQuickItem *cover = coverOf(control, root);
            for (int i = 0; i < 8 && cover && flick && inView(control); ++i) {
                // Away from the cover: up or left when it lies below or right of the control.
                const QPointF d = sceneRect(cover).center() - sceneRect(control).center();
                if (!wheel(flick, qAbs(d.y()) > qAbs(d.x()) ? d.y() > 0 : d.x() > 0) || !control)
                    break;
                cover = coverOf(control, root);
            }
            if (cover && inView(control))
                problems << QStringLiteral("covered: ") + describe(control) +
                                QStringLiteral(" by ") + describe(cover);
            else if (control && !inView(control))
                problems << QStringLiteral("covered whenever shown: ") + describe(control);
        }
        // The second pass meets the rows a list makes once scrolled to its end.
        QList<QQuickItem *> flickables;
        for (QQuickItem *control : controls)
            if (control && flickableAbove(control) && !flickables.contains(flickableAbove(control)))
                flickables << flickableAbove(control);
        for (QQuickItem *flick : flickables)
            for (int i = 0; i < 80 && wheel(flick, true); ++i) {
            }
    }
    // A question has two buttons; fewer means the walk found nothing.
    if (seen.size() < 2)
        problems << QStringLiteral("only %1 controls found").arg(seen.size());
    return problems;
}

void LargeTextScene::everyControlReachableAndUncovered_data()
{
    QTest::addColumn<int>("place");
    QTest::addColumn<QSize>("size");
    for (const QSize &size : sizes)
        for (int i = 0; i < int(std::size(places)); ++i)
            QTest::addRow("%s %dx%d", places[i].name, size.width(), size.height()) << i << size;
}

void LargeTextScene::everyControlReachableAndUncovered()
{
    QFETCH(int, place);
    QFETCH(QSize, size);
    addRecords();
    ThemeBridge::instance()->setUiScale(2.0);
    m_scene.resize(size.width(), size.height());
    QQuickItem *root = openPlace(places[place]);
    QVERIFY2(root, places[place].name);
    // The rail shows the section just chosen without being scrolled to it.
    if (QQuickItem *rail = m_scene.item(QStringLiteral("navRail")); rail && !places[place].opener) {
        QQuickItem *current = m_scene.item(QStringLiteral("railItem%1").arg(places[place].section));
        QVERIFY(current);
        QTRY_VERIFY(inView(current));
    }
    const QStringList problems = check(root);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

QTEST_MAIN(LargeTextScene)
#include "large_text_scene_test.moc"
