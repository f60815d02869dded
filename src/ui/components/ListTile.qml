import QtQuick
import Scrubline

// A card row of a KilnList: surface fill, border, a wash on hover and press, opened() on a
// click, on Enter or Space while it is the list's current row (then ringed in the accent colour),
// and on the accessible press action. Its content goes in as children, above the click area.
Rectangle {
    id: root

    // What a screen reader says for the row.
    property string accessibleName
    // Rows that open nothing keep the arrow pointer and no wash.
    property bool openable: true
    readonly property bool keyboardCurrent: ListView.isCurrentItem && ListView.view !== null
                                            && ListView.view.activeFocus

    signal opened()

    color: Theme.surface
    radius: Theme.radiusCard
    border.width: keyboardCurrent ? 2 : 1
    border.color: keyboardCurrent ? Theme.accent : Theme.border

    Accessible.role: Accessible.ListItem
    Accessible.name: accessibleName
    Accessible.onPressAction: opened()

    Rectangle {
        anchors.fill: parent
        radius: parent.radius
        color: Theme.text
        opacity: !root.openable ? 0 : (tap.pressed ? 0.08 : (tap.containsMouse ? 0.04 : 0))
    }

    MouseArea {
        id: tap
        anchors.fill: parent
        hoverEnabled: true
        enabled: root.openable
        cursorShape: Qt.PointingHandCursor
        onClicked: root.opened()
    }
}
