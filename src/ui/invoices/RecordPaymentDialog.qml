import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Scrubline

// "Record Payment" on an invoice: amount (what is due to start with), method, date received,
// reference and notes. More than is due asks first.
KilnDialog {
    id: dialog

    property alias invoiceId: form.invoiceId
    readonly property alias form: form

    function save() {
        if (!form.canSave)
            return;
        if (form.exceedsDue) {
            exceedsDialog.open();
            return;
        }
        if (form.save())
            dialog.accept();
    }

    objectName: "recordPaymentDialog"
    submitButton: saveButton
    title: "Record Payment"
    preferredWidth: 420

    RecordPaymentForm {
        id: form
    }

    KilnScrollPage {
        implicitWidth: dialog.preferredWidth
        implicitHeight: Math.min(fields.implicitHeight,
                                 dialog.parent ? dialog.parent.height - 200 : fields.implicitHeight)
        contentHeight: fields.implicitHeight

        ColumnLayout {
            id: fields
            width: parent.width
            spacing: Theme.spacingM

            KilnText {
                objectName: "dueText"
                text: form.dueText
                color: Theme.mutedText
                font.pixelSize: Theme.bodyMedium
            }
            KilnTextField {
                objectName: "amountField"
                Layout.fillWidth: true
                label: "Amount"
                leadingIcon: "attach_money"
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                text: form.amount
                errorText: form.amountError
                onTextChanged: form.amount = text
            }
            KilnComboBox {
                objectName: "methodBox"
                Layout.fillWidth: true
                label: "Method"
                model: form.methods
                currentIndex: form.methodIndex
                onActivated: (index) => form.methodIndex = index
            }
            KilnFieldButton {
                objectName: "dateField"
                Layout.fillWidth: true
                label: "Date Received"
                leadingIcon: "calendar_today"
                text: form.dateText
                onClicked: datePicker.openAt(form.dateIso, form.firstDateIso, form.todayIso)
            }
            KilnTextField {
                objectName: "referenceField"
                Layout.fillWidth: true
                label: "Reference (optional)"
                placeholderText: "Check number or transaction id"
                text: form.reference
                onTextChanged: form.reference = text
            }
            KilnTextArea {
                objectName: "notesField"
                Layout.fillWidth: true
                label: "Notes (optional)"
                lines: 2
                text: form.notes
                onTextChanged: form.notes = text
            }
        }
    }

    KilnDatePicker {
        id: datePicker
        objectName: "datePicker"
        onPicked: (iso) => form.dateIso = iso
    }

    ConfirmDialog {
        id: exceedsDialog
        objectName: "exceedsDialog"
        // On the overlay beside this dialog: declared inside a pop-up, its own Overlay.overlay
        // is not known while it is built, and its height went round in a binding loop.
        parent: dialog.parent
        title: "More Than Is Due"
        text: form.exceedsText
        confirmText: "Record"
        destructive: false
        onConfirmed: {
            if (form.save())
                dialog.accept();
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
            id: saveButton
            objectName: "saveButton"
            text: "Record"
            enabled: form.canSave
            onClicked: dialog.save()
        }
    }
}
