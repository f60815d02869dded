import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Scrubline

// "Create Invoice": the client, one line item, the tax and total shown as the amount is typed.
// "Create" is enabled once a client is chosen and the amount is a plain decimal.
KilnDialog {
    id: dialog

    readonly property alias form: form

    signal created()

    objectName: "createInvoiceDialog"
    submitButton: submit
    title: "Create Invoice"
    preferredWidth: 400

    CreateInvoiceForm {
        id: form
        onCreated: dialog.created()
    }

    Flickable {
        implicitWidth: dialog.preferredWidth
        implicitHeight: Math.min(fields.implicitHeight,
                                 dialog.parent ? dialog.parent.height - 200 : fields.implicitHeight)
        contentHeight: fields.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: KilnScrollBar {}

        ColumnLayout {
            id: fields
            width: parent.width
            spacing: Theme.spacingM

            KilnComboBox {
                objectName: "clientBox"
                Layout.fillWidth: true
                label: "Client"
                model: form.clients
                textRole: "text"
                valueRole: "value"
                currentIndex: form.clientIndex
                onActivated: (index) => form.clientIndex = index
            }
            KilnTextField {
                objectName: "descriptionField"
                Layout.fillWidth: true
                label: "Description"
                text: form.description
                onTextChanged: form.description = text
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
            KilnText {
                objectName: "taxText"
                text: form.taxText
                color: Theme.mutedText
                font.pixelSize: Theme.bodyMedium
            }
            KilnText {
                objectName: "totalText"
                text: form.totalText
                color: Theme.text
                font.pixelSize: 18 * Theme.uiScale
                font.weight: Font.Bold
            }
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
            objectName: "createButton"
            text: "Create"
            enabled: form.canCreate
            onClicked: {
                if (form.create())
                    dialog.accept();
            }
        }
    }
}
