import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Scrubline

// "Create Invoice": the client, the line items (added and removed here), and the subtotal, tax
// and total shown as they are typed. Opened for a job (jobId), it comes filled in from the job.
// "Create" is enabled once a client is chosen and every line reads.
KilnDialog {
    id: dialog

    readonly property alias form: form
    property alias jobId: form.jobId

    signal created()

    objectName: "createInvoiceDialog"
    submitButton: submit
    title: "Create Invoice"
    preferredWidth: 520

    CreateInvoiceForm {
        id: form
        onCreated: dialog.created()
    }

    KilnScrollPage {
        id: flick
        implicitWidth: dialog.preferredWidth
        implicitHeight: Math.min(fields.implicitHeight,
                                 dialog.parent ? dialog.parent.height - 200 : fields.implicitHeight)
        contentHeight: fields.implicitHeight

        ColumnLayout {
            id: fields
            width: parent.width
            spacing: Theme.spacingM

            KilnText {
                objectName: "jobText"
                visible: form.jobText.length > 0
                text: form.jobText
                color: Theme.mutedText
                font.pixelSize: Theme.bodyMedium
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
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

            Repeater {
                id: lines
                model: form.lineCount
                delegate: ColumnLayout {
                    id: lineItem
                    required property int index
                    function focusDescription() { descriptionField.input.forceActiveFocus(); }
                    objectName: "invoiceLine" + index
                    Layout.fillWidth: true
                    spacing: Theme.spacingS

                    RowLayout {
                        Layout.fillWidth: true
                        KilnText {
                            text: "Line " + (lineItem.index + 1)
                            color: Theme.mutedText
                            font.pixelSize: Theme.labelMedium
                            font.weight: Font.DemiBold
                            Layout.fillWidth: true
                        }
                        KilnIconButton {
                            objectName: "removeLineButton" + lineItem.index
                            visible: form.lineCount > 1
                            iconName: "remove_circle_outline"
                            iconColor: Theme.error
                            toolTipText: "Remove line"
                            Accessible.name: "Remove line " + (lineItem.index + 1)
                            onClicked: form.removeLine(lineItem.index)
                        }
                    }
                    KilnTextField {
                        id: descriptionField
                        objectName: "descriptionField" + lineItem.index
                        Layout.fillWidth: true
                        label: "Description"
                        // Read once: the form keeps what is typed.
                        Component.onCompleted: text = form.description(lineItem.index)
                        onTextChanged: form.setDescription(lineItem.index, text)
                    }
                    // The line's total goes under its fields when a price would have too
                    // little room beside them.
                    GridLayout {
                        id: amounts
                        readonly property bool stacked: quantityField.Layout.preferredWidth
                                                        + lineTotal.Layout.preferredWidth
                                                        + 120 * Theme.uiScale + 2 * columnSpacing > width
                        Layout.fillWidth: true
                        columns: stacked ? 2 : 3
                        columnSpacing: Theme.spacingS
                        rowSpacing: 0
                        KilnTextField {
                            id: quantityField
                            objectName: "quantityField" + lineItem.index
                            Layout.preferredWidth: 96 * Theme.uiScale
                            label: "Qty"
                            inputMethodHints: Qt.ImhDigitsOnly
                            Component.onCompleted: text = form.quantity(lineItem.index)
                            onTextChanged: form.setQuantity(lineItem.index, text)
                            errorText: form.lineCount, form.totalText, form.quantityError(lineItem.index)
                        }
                        KilnTextField {
                            objectName: "priceField" + lineItem.index
                            Layout.fillWidth: true
                            label: "Unit Price"
                            leadingIcon: "attach_money"
                            inputMethodHints: Qt.ImhFormattedNumbersOnly
                            Component.onCompleted: text = form.unitPrice(lineItem.index)
                            onTextChanged: form.setUnitPrice(lineItem.index, text)
                            errorText: form.lineCount, form.totalText, form.unitPriceError(lineItem.index)
                        }
                        KilnText {
                            id: lineTotal
                            objectName: "lineTotal" + lineItem.index
                            Layout.preferredWidth: 90 * Theme.uiScale
                            Layout.columnSpan: amounts.stacked ? 2 : 1
                            Layout.alignment: amounts.stacked ? Qt.AlignRight : Qt.AlignTop
                            Layout.topMargin: amounts.stacked ? 0 : Theme.spacingL
                            horizontalAlignment: Text.AlignRight
                            text: form.lineCount, form.totalText, form.lineTotalText(lineItem.index)
                            color: Theme.text
                        }
                    }
                }
            }

            KilnButton {
                objectName: "addLineButton"
                kind: "text"
                iconName: "add"
                text: "Add Line"
                // The new line's description takes the typing.
                onClicked: {
                    form.addLine();
                    lines.itemAt(lines.count - 1).focusDescription();
                }
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: Theme.border
            }
            KilnText {
                objectName: "subtotalText"
                text: form.subtotalText
                color: Theme.mutedText
                font.pixelSize: Theme.bodyMedium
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
