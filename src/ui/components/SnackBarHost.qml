import QtQuick
import QtQuick.Layouts
import Scrubline

// Shows the messages of a SnackBarQueue at the bottom of its parent, one at a time. Persistent
// messages get a close button, since only the user ends them.
Item {
    id: root

    property SnackBarQueue queue: AppContext.snackBar
    property real bottomMargin: Theme.spacingL

    anchors.fill: parent

    Rectangle {
        id: bar
        objectName: "snackBar"

        readonly property bool shown: root.queue !== null && root.queue.showing

        anchors.horizontalCenter: parent.horizontalCenter
        y: shown ? root.height - height - root.bottomMargin : root.height + 8
        width: Math.min(root.width - 2 * Theme.spacingL,
                        Math.max(320, layout.implicitWidth + 2 * Theme.spacingL), 640)
        height: layout.implicitHeight + 2 * Theme.spacingM
        radius: Theme.radiusButton
        color: Theme.isDark ? Qt.lighter(Theme.surface, 1.35) : Theme.text
        border.width: 1
        border.color: Theme.border
        opacity: shown ? 1 : 0
        visible: opacity > 0
        // Read aloud as it appears, as an alert is.
        Accessible.role: Accessible.AlertMessage
        Accessible.name: root.queue ? root.queue.text : ""

        Behavior on y { NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }
        Behavior on opacity { NumberAnimation { duration: 150 } }

        // The text and action take the window's inverse colours in light themes.
        readonly property color foreground: Theme.isDark ? Theme.text : Theme.background
        readonly property color actionColor: Theme.isDark ? Theme.accent : Qt.lighter(Theme.accent, 1.35)

        RowLayout {
            id: layout
            anchors.fill: parent
            anchors.leftMargin: Theme.spacingL
            anchors.rightMargin: Theme.spacingS
            spacing: Theme.spacingS

            KilnText {
                objectName: "snackText"
                text: root.queue ? root.queue.text : ""
                color: bar.foreground
                font.pixelSize: Theme.bodyMedium
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }

            KilnButton {
                objectName: "snackAction"
                visible: root.queue !== null && root.queue.actionLabel.length > 0
                kind: "text"
                text: root.queue ? root.queue.actionLabel : ""
                contentItem: KilnText {
                    text: parent.text
                    color: bar.actionColor
                    font.pixelSize: Theme.labelLarge
                    font.weight: Font.DemiBold
                }
                onClicked: root.queue.triggerAction()
            }

            KilnIconButton {
                objectName: "snackClose"
                visible: root.queue !== null && root.queue.persistent
                iconName: "close"
                iconSize: 20 * Theme.uiScale
                iconColor: bar.foreground
                toolTipText: "Dismiss"
                onClicked: root.queue.dismiss()
            }
        }
    }
}
