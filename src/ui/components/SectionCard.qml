import QtQuick
import QtQuick.Layouts
import Scrubline

// A card with a title above its content; the content is laid out in a column.
Rectangle {
    id: root

    property string title
    property alias titleItem: titleLabel
    default property alias content: column.data
    property real padding: Theme.spacingL
    property real spacing: Theme.spacingS

    implicitWidth: column.implicitWidth + 2 * padding
    implicitHeight: column.implicitHeight + 2 * padding
    color: Theme.surface
    radius: Theme.radiusCard
    border.width: 1
    border.color: Theme.border

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: root.padding
        spacing: root.spacing

        KilnText {
            id: titleLabel
            visible: root.title.length > 0
            text: root.title
            color: Theme.text
            font.pixelSize: Theme.titleMedium
            font.weight: Font.DemiBold
            Layout.fillWidth: true
            Layout.bottomMargin: Theme.spacingXs
            elide: Text.ElideRight
        }
    }
}
