import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Scrubline

// "Export CSV": what (invoices, payments or clients) and over which days; Export asks where.
KilnDialog {
    id: dialog

    readonly property alias form: form

    function chooseFile() {
        const answer = AppContext.dialogAnswer("csv");
        if (answer === undefined) {
            fileDialog.selectedFile = form.suggestedUrl();
            fileDialog.open();
        } else if (answer.length > 0 && form.write("file://" + answer)) {
            dialog.accept();
        }
    }

    objectName: "csvExportDialog"
    title: "Export CSV"
    submitButton: exportButton

    CsvExportForm { id: form }

    FileDialog {
        id: fileDialog
        title: "Export CSV"
        fileMode: FileDialog.SaveFile
        defaultSuffix: "csv"
        nameFilters: ["CSV files (*.csv)"]
        parentWindow: dialog.parent ? dialog.parent.Window.window : null
        onAccepted: {
            if (form.write(selectedFile))
                dialog.accept();
        }
    }

    ColumnLayout {
        spacing: Theme.spacingM
        KilnText {
            Layout.fillWidth: true
            text: "A spreadsheet file for your accountant, one row per record."
            color: Theme.mutedText
            wrapMode: Text.Wrap
        }
        SegmentedControl {
            objectName: "kindControl"
            Layout.fillWidth: true
            model: form.kinds
            currentIndex: form.kind
            onActivated: (index) => form.kind = index
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingS
            KilnFieldButton {
                objectName: "fromField"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                label: "From"
                leadingIcon: "calendar_today"
                text: form.fromText
                onClicked: {
                    picker.target = "from";
                    picker.openAt(form.fromIso, "2000-01-01", form.toIso);
                }
            }
            KilnFieldButton {
                objectName: "toField"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                label: "To"
                leadingIcon: "event"
                text: form.toText
                onClicked: {
                    picker.target = "to";
                    picker.openAt(form.toIso, form.fromIso, "2100-12-31");
                }
            }
        }
        KilnText {
            objectName: "rangeError"
            visible: form.rangeError.length > 0
            text: form.rangeError
            color: Theme.error
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }
    }

    KilnDatePicker {
        id: picker
        objectName: "datePicker"
        property string target
        onPicked: (iso) => {
            if (target === "from")
                form.fromIso = iso;
            else
                form.toIso = iso;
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
            id: exportButton
            objectName: "exportButton"
            text: "Export…"
            enabled: form.canExport
            onClicked: dialog.chooseFile()
        }
    }
}
