import QtQuick
import QtQuick.Layouts
import Scrubline

// Shown in place of a list that cannot be loaded: which list (title) and why (reason), both
// prepared by the view model (see ListStatus).
Item {
    id: root

    property string title
    property string reason

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        anchors.centerIn: parent
        width: Math.min(480 * Theme.uiScale, root.width - 2 * Theme.spacingL)
        spacing: Theme.spacingS

        KilnIcon {
            Layout.alignment: Qt.AlignHCenter
            name: "error_outline"
            size: 56 * Theme.uiScale
            color: Theme.error
        }
        KilnText {
            objectName: "errorTitle"
            text: root.title
            color: Theme.text
            font.pixelSize: Theme.titleMedium
            font.weight: Font.DemiBold
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.topMargin: Theme.spacingXs
            implicitHeight: reasonText.implicitHeight + 2 * Theme.spacingM
            radius: Theme.radiusCard
            color: Qt.alpha(Theme.error, 0.08)
            border.width: 1
            border.color: Qt.alpha(Theme.error, 0.3)

            KilnText {
                id: reasonText
                objectName: "errorReason"
                anchors.fill: parent
                anchors.margins: Theme.spacingM
                text: root.reason
                color: Theme.mutedText
                font.pixelSize: Theme.bodySmall
                wrapMode: Text.Wrap
            }
        }
    }
}
