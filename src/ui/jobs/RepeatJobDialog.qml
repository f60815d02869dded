import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Scrubline

// "Repeat Cleaning" for one job (set jobId): how often and until when. Save makes the job the
// first visit of a series and books the visits of the coming weeks.
KilnDialog {
    id: dialog

    property string jobId
    readonly property alias form: form

    objectName: "repeatJobDialog"
    submitButton: submit
    title: "Repeat Cleaning"
    preferredWidth: 460

    RepeatJobForm {
        id: form
        jobId: dialog.jobId
    }

    ColumnLayout {
        spacing: Theme.spacingM

        RepeatFields {
            repeatForm: form.repeat
            Layout.fillWidth: true
        }
        KilnText {
            objectName: "repeatSummary"
            text: form.repeat.summary.length > 0
                  ? "Visits are booked twelve weeks ahead and kept topped up."
                  : "Choose how often to repeat."
            color: Theme.mutedText
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }

    footer: DialogActions {
        KilnButton {
            objectName: "cancelButton"
            kind: "text"
            text: "Cancel"
            onClicked: dialog.reject()
        }
        KilnButton {
            id: submit
            objectName: "saveButton"
            text: "Repeat"
            enabled: form.repeat.repeats && form.repeat.valid
            onClicked: {
                if (form.save())
                    dialog.accept();
            }
        }
    }
}
