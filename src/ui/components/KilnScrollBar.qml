import QtQuick
import QtQuick.Controls
import Scrubline

// Scroll bar in the theme's colours: thumb muted text at 40 %, track border at 20 %.
ScrollBar {
    id: root

    Accessible.name: orientation === Qt.Vertical ? "Vertical scroll bar" : "Horizontal scroll bar"
    // One step of the view, as the arrow keys scroll it.
    Accessible.onIncreaseAction: increase()
    Accessible.onDecreaseAction: decrease()

    contentItem: Rectangle {
        implicitWidth: 6
        implicitHeight: 6
        radius: 3
        color: Theme.scrollThumb
        opacity: root.policy === ScrollBar.AlwaysOn || root.active || root.size < 1 ? 1 : 0
    }

    background: Rectangle {
        implicitWidth: 6
        implicitHeight: 6
        color: Theme.scrollTrack
        visible: root.size < 1
    }
}
