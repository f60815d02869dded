import QtQuick
import QtQuick.Controls
import Scrubline

// A question with "Cancel" and a confirm button: in the error colour (destructive), the warning
// colour (confirmKind "warning") or the accent.
KilnDialog {
    id: root

    property string text
    property string confirmText: "Delete"
    property string cancelText: "Cancel"
    property bool destructive: true
    property string confirmKind: destructive ? "destructive" : "filled"

    signal confirmed()

    contentItem: KilnText {
        text: root.text
        color: Theme.mutedText
        font.pixelSize: Theme.bodyMedium
        wrapMode: Text.Wrap
    }

    footer: DialogActions {
        KilnButton {
            objectName: "cancelButton"
            kind: "text"
            text: root.cancelText
            onClicked: root.reject()
        }
        KilnButton {
            objectName: "confirmButton"
            kind: root.confirmKind
            text: root.confirmText
            onClicked: {
                root.confirmed();
                root.accept();
            }
        }
    }
}
