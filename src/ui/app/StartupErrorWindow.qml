import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Scrubline

// Shown instead of the app when its data cannot be opened; Quit ends the process.
Window {
    id: window

    required property string reason

    title: "Scrubline"
    color: Theme.background

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.spacingXl
        spacing: Theme.spacingM

        RowLayout {
            spacing: Theme.spacingM
            KilnIcon {
                name: "error_outline"
                size: 32
                color: Theme.error
            }
            KilnText {
                text: "Scrubline cannot start"
                color: Theme.text
                font.pixelSize: Theme.titleLarge
                font.weight: Font.DemiBold
                Layout.fillWidth: true
            }
        }

        KilnText {
            objectName: "reason"
            text: window.reason
            color: Theme.mutedText
            font.pixelSize: Theme.bodyMedium
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Layout.fillHeight: true
        }

        KilnButton {
            objectName: "quitButton"
            Layout.alignment: Qt.AlignRight
            text: "Quit"
            onClicked: Qt.quit()
        }
    }
}
