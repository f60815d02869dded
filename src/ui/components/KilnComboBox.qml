import QtQuick
import QtQuick.Controls
import Scrubline

// Drop-down field styled like KilnTextField: filled, outlined, floating label, leading icon.
ComboBox {
    id: root

    property string label
    property string leadingIcon
    property string errorText

    readonly property bool floating: currentIndex >= 0 || displayText.length > 0

    implicitWidth: 240
    // Room for the floating label over the choice at large UI scales too (the label and the
    // choice grow with the scale); 56 up to 117 %, as before.
    // A choice too long for one line wraps (a client's name at 200 % in a narrow window) and
    // the box grows with it.
    implicitHeight: Math.max(56 * Math.min(1.2, Theme.uiScale), 48 * Theme.uiScale,
                             contentItem.implicitHeight)
    // Material insets the box by 6 px; the field should match KilnTextField's height.
    topInset: 0
    bottomInset: 0
    leftPadding: (leadingIcon.length > 0 ? 46 * Theme.uiScale : 16)
    rightPadding: 40
    font.family: Theme.fontFamily.length > 0 ? Theme.fontFamily : Qt.application.font.family
    font.pixelSize: Theme.bodyLarge
    hoverEnabled: true
    Accessible.name: label
    // The choice is read after the name.
    Accessible.description: displayText
    Accessible.onPressAction: if (enabled) popup.open()

    background: Rectangle {
        color: Theme.surface
        radius: Theme.radiusInput
        border.width: root.activeFocus || root.popup.visible ? 2 : 1
        border.color: root.errorText.length > 0 ? Theme.error
                                                : (root.activeFocus || root.popup.visible ? Theme.accent : Theme.border)
        opacity: root.enabled ? 1 : 0.6

        KilnIcon {
            visible: root.leadingIcon.length > 0
            name: root.leadingIcon
            size: 22 * Theme.uiScale
            color: root.activeFocus ? Theme.accent : Theme.mutedText
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
        }

        KilnText {
            text: root.label
            color: root.activeFocus || root.popup.visible ? Theme.accent : Theme.mutedText
            font.pixelSize: root.floating ? Theme.labelMedium : Theme.bodyLarge
            x: root.leftPadding
            y: root.floating ? 6 : (parent.height - height) / 2
            width: parent.width - root.leftPadding - root.rightPadding
            elide: Text.ElideRight
        }
    }

    contentItem: KilnText {
        text: root.displayText
        color: Theme.text
        font: root.font
        verticalAlignment: Text.AlignBottom
        bottomPadding: 8
        topPadding: root.label.length > 0 ? Theme.labelMedium + 10 : 0
        wrapMode: Text.Wrap
        maximumLineCount: 3
        elide: Text.ElideRight
    }

    indicator: KilnIcon {
        name: "arrow_drop_down"
        size: 24 * Theme.uiScale
        color: Theme.mutedText
        x: root.width - width - 12
        anchors.verticalCenter: parent.verticalCenter
    }

    delegate: ItemDelegate {
        id: option

        required property var model
        required property int index

        width: ListView.view ? ListView.view.width : implicitWidth
        highlighted: root.highlightedIndex === index
        Accessible.name: optionText.text
        // Chooses the entry as a click does: the owners listen to activated().
        Accessible.onPressAction: {
            root.currentIndex = index;
            root.activated(index);
            root.popup.close();
        }
        contentItem: KilnText {
            id: optionText
            // C++ models expose the role by name; JS arrays of objects only through modelData.
            text: {
                const entry = option.model;
                if (root.textRole.length === 0)
                    return entry.modelData;
                const value = entry[root.textRole];
                if (value !== undefined)
                    return value;
                return entry.modelData ? entry.modelData[root.textRole] : "";
            }
            color: option.index === root.currentIndex ? Theme.accent : Theme.text
            font: root.font
            wrapMode: Text.Wrap
            elide: Text.ElideRight
        }
        background: Rectangle {
            color: option.highlighted ? Qt.alpha(Theme.text, 0.08) : "transparent"
        }
    }

    popup: Popup {
        y: root.height + 2
        width: root.width
        implicitHeight: Math.min(list.contentHeight + 8, 320)
        padding: 4

        contentItem: ListView {
            id: list
            clip: true
            implicitHeight: contentHeight
            model: root.popup.visible ? root.delegateModel : null
            currentIndex: root.highlightedIndex
            ScrollBar.vertical: KilnScrollBar {}
        }

        background: Rectangle {
            color: Theme.surface
            radius: Theme.radiusInput
            border.width: 1
            border.color: Theme.border
        }
    }
}
