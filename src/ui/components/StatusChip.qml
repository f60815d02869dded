import QtQuick
import Scrubline

// A status label in its colour on the same colour at 15 %, in a rounded box.
Rectangle {
    id: root

    property string text
    property color tint: Theme.accent
    property string iconName
    property real fontSize: Theme.labelSmall
    property real tintOpacity: 0.15

    implicitWidth: row.implicitWidth + 16
    implicitHeight: row.implicitHeight + 6
    radius: 8
    color: Qt.alpha(tint, tintOpacity)

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4
        KilnIcon {
            visible: root.iconName.length > 0
            name: root.iconName
            size: root.fontSize * 1.2
            color: root.tint
            anchors.verticalCenter: parent.verticalCenter
        }
        KilnText {
            text: root.text
            color: root.tint
            font.pixelSize: root.fontSize
            font.weight: Font.DemiBold
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
