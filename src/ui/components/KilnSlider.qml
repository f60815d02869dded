import QtQuick
import QtQuick.Controls
import Scrubline

// A horizontal slider in the accent colour that snaps to its steps. valueText (set by the view
// model) shows in a bubble above the handle while it is dragged or has keyboard focus. Arrow
// keys move one step; the focus ring is the accent colour.
Slider {
    id: root

    property string valueText
    property string accessibleName

    snapMode: Slider.SnapAlways
    focusPolicy: Qt.StrongFocus
    activeFocusOnTab: true
    hoverEnabled: true
    implicitHeight: 40 * Math.max(1, Theme.uiScale * 0.9)
    implicitWidth: 200
    leftPadding: 10
    rightPadding: 10
    Accessible.role: Accessible.Slider
    Accessible.name: accessibleName
    // One step, as an arrow key does; the owners listen to moved().
    Accessible.onIncreaseAction: if (enabled) { increase(); moved(); }
    Accessible.onDecreaseAction: if (enabled) { decrease(); moved(); }
    // Home and End reach the ends, as in every desktop slider.
    Keys.onPressed: (event) => {
        if (event.key !== Qt.Key_Home && event.key !== Qt.Key_End)
            return;
        value = event.key === Qt.Key_Home ? from : to;
        moved();
        event.accepted = true;
    }

    background: Item {
        x: root.leftPadding
        y: root.topPadding + root.availableHeight / 2 - height / 2
        width: root.availableWidth
        height: 4

        Rectangle {
            anchors.fill: parent
            radius: 2
            color: Qt.alpha(Theme.accent, 0.24)
        }
        Rectangle {
            width: root.visualPosition * parent.width
            height: parent.height
            radius: 2
            color: root.enabled ? Theme.accent : Theme.mutedText
        }
    }

    handle: Item {
        x: root.leftPadding + root.visualPosition * root.availableWidth - width / 2
        y: root.topPadding + root.availableHeight / 2 - height / 2
        width: 20
        height: 20

        // Hover, press and focus halo; the ring marks keyboard focus.
        Rectangle {
            anchors.centerIn: parent
            width: 36
            height: 36
            radius: 18
            color: Qt.alpha(Theme.accent, root.pressed ? 0.20 : (root.hovered ? 0.10 : 0))
            border.width: root.visualFocus ? 2 : 0
            border.color: Theme.accent
        }
        Rectangle {
            anchors.fill: parent
            radius: 10
            color: root.enabled ? Theme.accent : Theme.mutedText
        }

        Rectangle {
            id: bubble
            visible: root.valueText.length > 0 && (root.pressed || root.visualFocus)
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.top
            anchors.bottomMargin: 10
            width: bubbleText.implicitWidth + 16
            height: bubbleText.implicitHeight + 8
            radius: height / 2
            color: Theme.accent
            KilnText {
                id: bubbleText
                anchors.centerIn: parent
                text: root.valueText
                color: Theme.onAccent
                font.pixelSize: Theme.labelMedium
                font.weight: Font.DemiBold
            }
        }
    }
}
