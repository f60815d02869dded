import QtQuick
import QtQuick.Layouts
import Scrubline

// Centred notice for an empty list: a large faded icon, a title, an optional message and an
// optional action button (actionTriggered()).
Item {
    id: root

    property string iconName: "inbox"
    property string title
    property string message
    property string actionText
    property string actionIcon
    property real iconSize: 64 * Theme.uiScale

    signal actionTriggered()

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        anchors.centerIn: parent
        width: Math.min(implicitWidth, root.width - 2 * Theme.spacingL)
        spacing: Theme.spacingS

        KilnIcon {
            Layout.alignment: Qt.AlignHCenter
            name: root.iconName
            size: root.iconSize
            color: Theme.mutedText
            opacity: 0.4
        }
        KilnText {
            objectName: "emptyTitle"
            visible: root.title.length > 0
            text: root.title
            color: Theme.mutedText
            font.pixelSize: Theme.bodyLarge
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        KilnText {
            visible: root.message.length > 0
            text: root.message
            color: Theme.mutedText
            font.pixelSize: Theme.bodySmall
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        KilnButton {
            visible: root.actionText.length > 0
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: Theme.spacingS
            kind: "outlined"
            text: root.actionText
            iconName: root.actionIcon
            onClicked: root.actionTriggered()
        }
    }
}
