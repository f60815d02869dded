import QtQuick
import QtQuick.Controls
import Scrubline

// "Dev Log": a placeholder window; the program keeps no log.
KilnDialog {
    id: root

    objectName: "devLogDialog"
    title: "Dev Log"
    preferredWidth: 500

    contentItem: ScrollView {
        objectName: "devLogArea"
        implicitWidth: 500
        implicitHeight: 400
        clip: true

        KilnText {
            text: "Scrubline v1.0.0\nLog viewer placeholder."
            color: Theme.mutedText
            font.family: "JetBrains Mono"
            font.pixelSize: Theme.bodySmall
        }
    }

    footer: DialogActions {
        KilnButton {
            objectName: "closeButton"
            kind: "text"
            text: "Close"
            onClicked: root.close()
        }
    }
}
