import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Scrubline

// "Name This Device": the name other devices see in the sync group. Save stores it trimmed; a
// blank answer stores nothing.
KilnDialog {
    id: root

    property string initialName

    objectName: "deviceNameDialog"
    title: "Name This Device"
    submitButton: saveButton

    SyncCardViewModel { id: vm }

    ColumnLayout {
        spacing: Theme.spacingM
        KilnText {
            Layout.fillWidth: true
            text: "Give this device a friendly name so you can identify it in sync."
            color: Theme.mutedText
            wrapMode: Text.Wrap
        }
        KilnTextField {
            id: nameField
            objectName: "deviceNameField"
            Layout.fillWidth: true
            placeholderText: "e.g., Kep's Phone, Office Mac"
            text: root.initialName
            maximumLength: 100
        }
    }

    footer: DialogActions {
        KilnButton {
            objectName: "cancelButton"
            kind: "text"
            text: "Cancel"
            onClicked: root.reject()
        }
        KilnButton {
            id: saveButton
            objectName: "saveButton"
            text: "Save"
            onClicked: {
                vm.saveDeviceName(nameField.text);
                root.accept();
            }
        }
    }
}
