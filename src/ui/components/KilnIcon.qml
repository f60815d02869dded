import QtQuick
import Scrubline

// One Material Icons glyph by ligature name. With knockout the glyph is hollowed by a smaller
// copy in knockoutColor (for icons that have no outline form in the font).
Item {
    id: root

    property string name
    property real size: 24
    property color color: Theme.text
    property bool knockout: false
    property color knockoutColor: Theme.surface

    implicitWidth: size
    implicitHeight: size

    KilnText {
        anchors.centerIn: parent
        text: root.name
        color: root.color
        font.family: Theme.iconFontFamily
        font.pixelSize: root.size
        renderType: Text.QtRendering
    }

    KilnText {
        visible: root.knockout
        anchors.centerIn: parent
        text: root.name
        color: root.knockoutColor
        font.family: Theme.iconFontFamily
        font.pixelSize: Math.round(root.size * 0.68)
        renderType: Text.QtRendering
    }
}
