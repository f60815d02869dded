import QtQuick
import Scrubline

// Card: surface colour, radius 8, 1 px border; children go inside the padding.
Rectangle {
    id: root

    default property alias content: body.data
    property real padding: Theme.spacingL

    implicitWidth: body.childrenRect.width + 2 * padding
    implicitHeight: body.childrenRect.height + 2 * padding
    color: Theme.surface
    radius: Theme.radiusCard
    border.width: 1
    border.color: Theme.border

    Item {
        id: body
        anchors.fill: parent
        anchors.margins: root.padding
    }
}
