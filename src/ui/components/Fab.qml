import QtQuick
import QtQuick.Controls
import Scrubline

// Floating action button: icon (and an optional label, which makes it extended) on the accent
// colour. The screen anchors it, normally bottom-right with a 16 px margin.
AbstractButton {
    id: root

    property string iconName: "add"
    property string label
    property string toolTipText
    // The room a list under the button leaves below its last row (button, margin, a gap), so
    // the last row can scroll clear of it at every UI scale.
    readonly property real clearance: implicitHeight + 2 * Theme.spacingL

    implicitHeight: 56 * Math.max(1, Theme.uiScale * 0.9)
    implicitWidth: label.length > 0 ? row.implicitWidth + 40 : implicitHeight
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    Accessible.name: label.length > 0 ? label : toolTipText
    Accessible.onPressAction: if (enabled) clicked()
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    FocusRing { radius: Theme.radiusCard + 3 }

    contentItem: Item {
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 8
            KilnIcon {
                name: root.iconName
                size: 24 * Theme.uiScale
                color: Theme.onAccent
                anchors.verticalCenter: parent.verticalCenter
            }
            KilnText {
                visible: root.label.length > 0
                text: root.label
                color: Theme.onAccent
                font.pixelSize: Theme.labelLarge
                font.weight: Font.DemiBold
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }

    background: Item {
        // A soft shadow under the button.
        Rectangle {
            anchors.fill: parent
            anchors.topMargin: 3
            radius: 16
            color: Qt.rgba(0, 0, 0, Theme.isDark ? 0.45 : 0.18)
        }
        Rectangle {
            anchors.fill: parent
            radius: 16
            color: Theme.accent
            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                color: Theme.onAccent
                opacity: root.pressed ? 0.16 : (root.hovered || root.visualFocus ? 0.08 : 0)
            }
        }
    }

    KilnToolTip {
        visible: root.hovered && root.toolTipText.length > 0
        text: root.toolTipText
    }
}
