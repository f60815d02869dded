import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Scrubline

// "Backups Kept": how many of the newest backups stay in the backup folder (1 to 365). Save
// stores the number; a number out of range says so under the field and stores nothing.
KilnDialog {
    id: root

    property string problem

    objectName: "backupKeepDialog"
    title: "Backups Kept"
    submitButton: saveButton

    DataCardViewModel { id: vm }

    ColumnLayout {
        spacing: Theme.spacingM
        KilnText {
            Layout.fillWidth: true
            text: "Older backups in the backup folder are removed when the next backup is saved."
            color: Theme.mutedText
            wrapMode: Text.Wrap
        }
        KilnTextField {
            id: keepField
            objectName: "backupKeepField"
            Layout.fillWidth: true
            label: "Number of backups"
            inputMethodHints: Qt.ImhDigitsOnly
            maximumLength: 3
            text: vm.backupKeep
            errorText: root.problem
            onTextChanged: root.problem = ""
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
                root.problem = vm.keepProblem(keepField.text);
                if (vm.setBackupKeep(keepField.text))
                    root.accept();
            }
        }
    }
}
