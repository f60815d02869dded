import QtQuick
import Scrubline

// Initials in a circle: bold text in tint on tint at 15 %.
Rectangle {
    id: root

    property string text
    property color tint: Theme.accent
    property real diameter: 40 * Theme.uiScale
    property real tintOpacity: 0.15
    property real fontSize: diameter * 0.4

    implicitWidth: diameter
    implicitHeight: diameter
    radius: width / 2
    color: Qt.alpha(tint, tintOpacity)

    KilnText {
        anchors.centerIn: parent
        text: root.text
        color: root.tint
        font.pixelSize: root.fontSize
        font.bold: true
    }
}
