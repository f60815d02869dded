import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Scrubline

// "Day Sheet": one cleaner's jobs of a day (cleanerId set), or every cleaner's (cleanerId empty),
// to save as PDF or print. The day starts at dayIso (today when empty) and can be changed; a
// day without jobs says so and offers nothing to save.
KilnDialog {
    id: dialog

    property string cleanerId
    property string dayIso
    readonly property alias viewModel: vm

    objectName: "daySheetDialog"
    title: "Day Sheet"
    submitButton: saveButton
    preferredWidth: 420

    function savePdf() {
        const answer = AppContext.dialogAnswer("pdf");
        if (answer === undefined) {
            pdfDialog.selectedFile = vm.suggestedPdfUrl();
            pdfDialog.open();
        } else if (answer.length > 0 && vm.savePdf("file://" + answer)) {
            dialog.accept();
        }
    }

    DaySheetViewModel {
        id: vm
        cleanerId: dialog.cleanerId
        dayIso: dialog.dayIso
    }

    ColumnLayout {
        spacing: Theme.spacingM

        KilnText {
            objectName: "daySheetWho"
            text: vm.whoText
            color: Theme.text
            font.pixelSize: Theme.titleSmall
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        KilnFieldButton {
            objectName: "daySheetDayField"
            Layout.fillWidth: true
            label: "Day"
            leadingIcon: "calendar_today"
            text: vm.dayText
            onClicked: datePicker.openAt(vm.dayIso)
        }
        KilnText {
            objectName: "daySheetSummary"
            text: vm.summaryText
            color: vm.hasJobs ? Theme.text : Theme.mutedText
            font.pixelSize: Theme.bodyMedium
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        // Across the dialog rather than in the footer's row: they stay whole in a narrow window
        // with large text.
        KilnWideButton {
            id: saveButton
            objectName: "daySheetSaveButton"
            iconName: "picture_as_pdf"
            text: "Save as PDF…"
            enabled: vm.hasJobs
            onClicked: dialog.savePdf()
        }
        KilnWideButton {
            objectName: "daySheetPrintButton"
            kind: "outlined"
            iconName: "print"
            text: "Print…"
            enabled: vm.hasJobs
            onClicked: {
                if (vm.print())
                    dialog.accept();
            }
        }
    }

    KilnDatePicker {
        id: datePicker
        objectName: "daySheetDatePicker"
        onPicked: (iso) => dialog.dayIso = iso
    }

    FileDialog {
        id: pdfDialog
        title: "Save Day Sheet as PDF"
        fileMode: FileDialog.SaveFile
        defaultSuffix: "pdf"
        nameFilters: ["PDF documents (*.pdf)"]
        // Declared inside a pop-up, it finds its window through the overlay.
        parentWindow: dialog.parent ? dialog.parent.Window.window : null
        onAccepted: {
            if (vm.savePdf(selectedFile))
                dialog.accept();
        }
    }

    footer: DialogActions {
        KilnButton {
            objectName: "daySheetCloseButton"
            kind: "text"
            text: "Close"
            onClicked: dialog.reject()
        }
    }
}
