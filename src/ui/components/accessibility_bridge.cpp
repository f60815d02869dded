#include "accessibility_bridge.h"

#include <QAccessible>
#include <QtQuick/private/qaccessiblequickitem_p.h>
#include <QtQuick/private/qaccessiblequickview_p.h>

#include <QtQuick/private/qquickitem_p.h>
#include <QtQuick/private/qquicktextedit_p.h>
#include <QtQuick/private/qquicktextinput_p.h>

#include <algorithm>

namespace scrubline {
namespace {

// The children a reader may reach: those not hidden (an invisible item's subtree goes with it).
template <class Base>
class ShownChildren : public Base {
public:
    using Base::Base;

    int childCount() const override { return int(shown().size()); }
    QAccessibleInterface *child(int index) const override {
        const QList<QAccessibleInterface *> children = shown();
        return index >= 0 && index < children.size() ? children.at(index) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override {
        return int(shown().indexOf(child));
    }

private:
    QList<QAccessibleInterface *> shown() const {
        QList<QAccessibleInterface *> children;
        const int count = Base::childCount();
        for (int i = 0; i < count; ++i) {
            QAccessibleInterface *child = Base::child(i);
            if (child && child->isValid() && !child->state().invisible)
                children.append(child);
        }
        return children;
    }
};

class BusWindow : public ShownChildren<QAccessibleQuickWindow> {
public:
    using ShownChildren::ShownChildren;
};

// Qt Quick's own interface for the item; text items also edit through their "text" property,
// which the forms follow (onTextChanged), so a change from the bus reaches them as typing does.
class BusItem : public ShownChildren<QAccessibleQuickItem>, public QAccessibleEditableTextInterface {
public:
    using ShownChildren::ShownChildren;

    void *interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::EditableTextInterface && editable())
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleQuickItem::interface_cast(type);
    }

    // Qt Quick Controls 6.4 put back a control's own role (push button) once a reader attaches,
    // over the one its QML set; a kit control names the role it means in accessibleRole.
    QAccessible::Role role() const override {
        if (isValid()) {
            const QVariant wanted = object()->property("accessibleRole");
            if (wanted.isValid())
                return static_cast<QAccessible::Role>(wanted.toInt());
        }
        return QAccessibleQuickItem::role();
    }

    // A disabled item (or one inside a disabled field) reads as disabled; a read-only field as
    // read-only.
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleQuickItem::state();
        if (!isValid())
            return state;
        if (!item()->isEnabled()) {
            state.disabled = true;
            state.focusable = false;
        }
        if (textItem() && object()->property("readOnly").toBool())
            state.readOnly = true;
        return state;
    }

    // Qt lists an action twice when the role offers it and the QML handles it too.
    QStringList actionNames() const override {
        QStringList names = QAccessibleQuickItem::actionNames();
        names.removeDuplicates();
        return names;
    }

    void deleteText(int startOffset, int endOffset) override { replaceText(startOffset, endOffset, {}); }
    void insertText(int offset, const QString &text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString &text) override {
        if (!editable())
            return;
        QString current = object()->property("text").toString();
        const int start = std::clamp(startOffset, 0, int(current.size()));
        const int end = std::clamp(endOffset, start, int(current.size()));
        current.replace(start, end - start, text);
        object()->setProperty("text", current);
        if (auto *input = qobject_cast<QQuickTextInput *>(object()))
            input->setCursorPosition(start + int(text.size()));
    }

private:
    bool textItem() const {
        return qobject_cast<QQuickTextInput *>(object()) || qobject_cast<QQuickTextEdit *>(object());
    }
    bool editable() const {
        return isValid() && textItem() && item()->isEnabled() && !object()->property("readOnly").toBool();
    }
};

QAccessibleInterface *busFactory(const QString &, QObject *object) {
    if (auto *window = qobject_cast<QQuickWindow *>(object))
        return new BusWindow(window);
    auto *item = qobject_cast<QQuickItem *>(object);
    // Also for pages and popups (Qt Quick Templates' page interface only orders their header,
    // content and footer, which these are read in anyway).
    if (item && QQuickItemPrivate::get(item)->isAccessible)
        return new BusItem(item);
    return nullptr;
}

} // namespace

void installAccessibilityBridge() {
    // Factories installed last are asked first: this one answers before Qt Quick's.
    QAccessible::installFactory(busFactory);
}

} // namespace scrubline
