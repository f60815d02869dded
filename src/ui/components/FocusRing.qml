import QtQuick
import Scrubline

// The keyboard focus mark every kit control shares: a 2 px accent ring just outside the control,
// shown while it has focus from the keyboard (Tab, Shift+Tab, a shortcut), not after a click.
// Put it inside the control; set radius to the control's corner radius.
Rectangle {
    property Item control: parent

    anchors.fill: parent
    anchors.margins: -3
    radius: 0
    color: "transparent"
    border.width: 2
    border.color: Theme.accent
    visible: control !== null && control.visualFocus === true
    z: 100
}
