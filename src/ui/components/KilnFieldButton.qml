import QtQuick
import QtQuick.Controls
import Scrubline

// A field that is chosen rather than typed (a date, a time): KilnTextField's box with its label
// on the top edge, a leading icon and the value as `text`. Clicking it, or Space or Enter while
// it has the focus, emits clicked() so its owner can open a picker.
AbstractButton {
    id: root

    property string label
    property string leadingIcon

    readonly property bool focusShown: activeFocus || down
    // The width that shows the whole value on one line, for a row that would rather stack its
    // fields than cut them.
    readonly property real fullWidth: valueText.x + valueText.implicitWidth + 12

    implicitWidth: 200
    implicitHeight: 56 * Math.min(1.2, Theme.uiScale)
    padding: 0
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    font.family: Theme.fontFamily.length > 0 ? Theme.fontFamily : Qt.application.font.family
    font.pixelSize: Theme.bodyLarge

    Accessible.role: Accessible.Button
    Accessible.name: label.length > 0 ? label + ": " + text : text
    Accessible.onPressAction: if (enabled) clicked()

    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: Rectangle {
        color: Theme.surface
        radius: Theme.radiusInput
        border.width: root.focusShown ? 2 : 1
        border.color: root.focusShown ? Theme.accent : Theme.border
        opacity: root.enabled ? 1 : 0.6

        // Hover wash, as on the kit's buttons.
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.text
            opacity: root.hovered ? 0.04 : 0
        }
    }

    contentItem: Item {
        KilnIcon {
            id: lead
            visible: root.leadingIcon.length > 0
            name: root.leadingIcon
            size: 22 * Theme.uiScale
            color: root.focusShown ? Theme.accent : Theme.mutedText
            x: 12
            anchors.verticalCenter: parent.verticalCenter
        }
        KilnText {
            id: labelText
            text: root.label
            color: root.focusShown ? Theme.accent : Theme.mutedText
            font.pixelSize: Theme.labelMedium
            x: valueText.x
            y: 6
            width: valueText.width
            elide: Text.ElideRight
        }
        KilnText {
            id: valueText
            objectName: "fieldValue"
            text: root.text
            color: Theme.text
            font: root.font
            x: lead.visible ? lead.x + lead.width + 12 : 16
            width: parent.width - x - 12
            y: parent.height - height - 8
            elide: Text.ElideRight
        }
    }
}
