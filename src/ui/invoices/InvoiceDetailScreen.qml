import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Scrubline

// One invoice over the whole shell: status banner, client, job and dates, the line items and
// totals, the payments with what is paid and due, notes. The header marks it as sent, cancels
// and deletes it (after a question); the payments card records a payment or takes one off.
Item {
    id: page

    property string invoiceId
    readonly property alias viewModel: vm

    function openRecordPayment() {
        return AppContext.openDialog(Qt.resolvedUrl("RecordPaymentDialog.qml"),
                                     { invoiceId: page.invoiceId });
    }

    function savePdf() {
        const answer = AppContext.dialogAnswer("pdf");
        if (answer === undefined) {
            pdfDialog.selectedFile = vm.suggestedPdfUrl();
            pdfDialog.open();
        } else if (answer.length > 0) {
            vm.savePdf("file://" + answer);
        }
    }

    InvoiceDetailViewModel {
        id: vm
        invoiceId: page.invoiceId
    }

    FileDialog {
        id: pdfDialog
        title: "Save Invoice as PDF"
        fileMode: FileDialog.SaveFile
        defaultSuffix: "pdf"
        nameFilters: ["PDF documents (*.pdf)"]
        onAccepted: vm.savePdf(selectedFile)
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        AppHeader {
            objectName: "pageHeader"
            Layout.fillWidth: true
            title: vm.title
            showBack: true
            onBackClicked: AppContext.popPage()

            KilnIconButton {
                objectName: "savePdfButton"
                visible: vm.found
                iconName: "picture_as_pdf"
                toolTipText: "Save as PDF…"
                onClicked: page.savePdf()
            }
            KilnIconButton {
                objectName: "printButton"
                visible: vm.found
                iconName: "print"
                toolTipText: "Print…"
                onClicked: vm.print()
            }
            KilnIconButton {
                objectName: "markSentButton"
                visible: vm.canMarkSent
                iconName: "send"
                toolTipText: "Mark as sent"
                onClicked: vm.markSent()
            }
            KilnIconButton {
                objectName: "cancelInvoiceButton"
                visible: vm.canCancel
                iconName: "block"
                toolTipText: "Cancel invoice"
                onClicked: cancelDialog.open()
            }
            KilnIconButton {
                objectName: "deleteInvoiceButton"
                visible: vm.found
                iconName: "delete"
                toolTipText: "Delete invoice"
                onClicked: deleteDialog.open()
            }
        }

        Item {
            visible: !vm.found
            Layout.fillWidth: true
            Layout.fillHeight: true
            KilnText {
                objectName: "notFoundText"
                anchors.centerIn: parent
                text: "Invoice not found"
                color: Theme.text
                font.pixelSize: Theme.bodyLarge
            }
        }

        Flickable {
            id: body
            objectName: "invoiceBody"
            visible: vm.found
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: cards.implicitHeight + 2 * Theme.spacingL
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ScrollBar.vertical: KilnScrollBar {}

            ColumnLayout {
                id: cards
                x: Math.max(Theme.spacingL, (body.width - width) / 2)
                y: Theme.spacingL
                width: Math.min(body.width - 2 * Theme.spacingL, 760 * Theme.uiScale)
                spacing: Theme.spacingL

                Rectangle {
                    id: banner
                    objectName: "statusBanner"
                    readonly property color tint: Theme[vm.statusTone]
                    Layout.fillWidth: true
                    implicitHeight: bannerRow.implicitHeight + 2 * Theme.spacingL
                    radius: Theme.radiusCard
                    color: Qt.alpha(tint, 0.10)
                    border.width: 1
                    border.color: Qt.alpha(tint, 0.30)

                    // The amount goes under the status when both do not fit side by side.
                    GridLayout {
                        id: bannerRow
                        readonly property bool stacked: bannerIcon.width + statusColumn.implicitWidth
                                                        + dueColumn.implicitWidth
                                                        + 2 * columnSpacing > width
                        anchors.fill: parent
                        anchors.margins: Theme.spacingL
                        columns: stacked ? 2 : 3
                        columnSpacing: Theme.spacingL
                        rowSpacing: Theme.spacingS

                        KilnIcon {
                            id: bannerIcon
                            name: vm.statusIcon
                            size: 36 * Theme.uiScale
                            color: banner.tint
                        }
                        ColumnLayout {
                            id: statusColumn
                            Layout.fillWidth: true
                            spacing: 2
                            KilnText {
                                text: "Status"
                                color: Theme.mutedText
                                font.pixelSize: Theme.labelMedium
                            }
                            KilnText {
                                objectName: "statusLabel"
                                text: vm.statusLabel
                                color: banner.tint
                                font.pixelSize: Theme.titleLarge
                                font.bold: true
                                Layout.fillWidth: true
                                wrapMode: Text.Wrap
                            }
                        }
                        ColumnLayout {
                            id: dueColumn
                            Layout.columnSpan: bannerRow.stacked ? 2 : 1
                            Layout.leftMargin: bannerRow.stacked ? bannerIcon.width + bannerRow.columnSpacing : 0
                            spacing: 2
                            KilnText {
                                Layout.alignment: bannerRow.stacked ? Qt.AlignLeft : Qt.AlignRight
                                text: "Amount Due"
                                color: Theme.mutedText
                                font.pixelSize: Theme.labelMedium
                            }
                            KilnText {
                                objectName: "bannerDue"
                                Layout.alignment: bannerRow.stacked ? Qt.AlignLeft : Qt.AlignRight
                                text: vm.dueText
                                color: Theme.text
                                font.pixelSize: Theme.titleLarge
                                font.bold: true
                            }
                        }
                    }
                }

                SectionCard {
                    objectName: "detailsCard"
                    Layout.fillWidth: true
                    title: "Invoice Details"
                    Repeater {
                        model: vm.detailRows
                        delegate: InfoRow {
                            required label
                            required value
                            Layout.fillWidth: true
                            labelWidth: 120
                        }
                    }
                    // The job it bills: a row that opens the job's page, wrapping on a narrow window.
                    AbstractButton {
                        id: jobLink
                        objectName: "openJobButton"
                        visible: vm.jobId.length > 0
                        Layout.fillWidth: true
                        focusPolicy: Qt.TabFocus
                        hoverEnabled: true
                        padding: Theme.spacingS
                        // What the accessibility bridge reports; Qt Quick Controls would say push button.
                        readonly property int accessibleRole: Accessible.Link
                        Accessible.role: accessibleRole
                        Accessible.name: "Open job " + vm.jobText
                        Accessible.onPressAction: clicked()
                        onClicked: AppContext.openJob(vm.jobId)
                        Keys.onReturnPressed: clicked()
                        Keys.onEnterPressed: clicked()
                        background: Rectangle {
                            radius: Theme.radiusButton
                            color: Qt.alpha(Theme.accent, jobLink.pressed ? 0.16
                                                        : (jobLink.hovered ? 0.10 : 0.05))
                            border.width: jobLink.visualFocus ? 2 : 0
                            border.color: Theme.accent
                        }
                        contentItem: RowLayout {
                            spacing: Theme.spacingS
                            KilnIcon {
                                name: "work_outline"
                                size: 20 * Theme.uiScale
                                color: Theme.accent
                            }
                            KilnText {
                                text: vm.jobText
                                color: Theme.accent
                                font.weight: Font.DemiBold
                                wrapMode: Text.Wrap
                                Layout.fillWidth: true
                            }
                            KilnIcon {
                                name: "chevron_right"
                                size: 20 * Theme.uiScale
                                color: Theme.accent
                            }
                        }
                    }
                }

                SectionCard {
                    objectName: "itemsCard"
                    Layout.fillWidth: true
                    title: "Line Items"
                    Repeater {
                        model: vm.lineItems
                        delegate: RowLayout {
                            id: item
                            required property string description
                            required property string quantityText
                            required property string totalText
                            objectName: "lineItem"
                            Layout.fillWidth: true
                            spacing: Theme.spacingM
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 0
                                KilnText {
                                    objectName: "itemDescription"
                                    text: item.description
                                    color: Theme.text
                                    wrapMode: Text.Wrap
                                    Layout.fillWidth: true
                                }
                                KilnText {
                                    text: item.quantityText
                                    color: Theme.mutedText
                                    font.pixelSize: Theme.bodySmall
                                }
                            }
                            KilnText {
                                objectName: "itemTotal"
                                text: item.totalText
                                color: Theme.text
                                Layout.alignment: Qt.AlignTop
                            }
                        }
                    }
                    KilnText {
                        visible: vm.lineItems.count === 0
                        text: "No line items"
                        color: Theme.mutedText
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: 1
                        color: Theme.border
                    }
                    AmountRow { objectName: "subtotalRow"; label: "Subtotal"; amount: vm.subtotalText }
                    AmountRow { objectName: "taxRow"; label: "Tax"; amount: vm.taxText }
                    AmountRow { objectName: "totalRow"; label: "Total"; amount: vm.totalText; strong: true }
                }

                SectionCard {
                    objectName: "paymentsCard"
                    Layout.fillWidth: true
                    title: "Payments"
                    Repeater {
                        model: vm.payments
                        delegate: RowLayout {
                            id: payment
                            required property int index
                            required property string paymentId
                            required property string amountText
                            required property string line
                            required property string notes
                            required property string createdBy
                            objectName: "paymentRow"
                            Layout.fillWidth: true
                            spacing: Theme.spacingM
                            KilnIcon {
                                name: "payments"
                                size: 24 * Theme.uiScale
                                color: Theme.success
                                Layout.alignment: Qt.AlignTop
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 0
                                KilnText {
                                    objectName: "paymentAmount"
                                    text: payment.amountText
                                    color: Theme.text
                                    font.weight: Font.DemiBold
                                }
                                KilnText {
                                    objectName: "paymentLine"
                                    text: payment.line
                                    color: Theme.mutedText
                                    font.pixelSize: Theme.bodySmall
                                    wrapMode: Text.Wrap
                                    Layout.fillWidth: true
                                }
                                KilnText {
                                    visible: payment.notes.length > 0
                                    text: payment.notes
                                    color: Theme.mutedText
                                    font.pixelSize: Theme.bodySmall
                                    wrapMode: Text.Wrap
                                    Layout.fillWidth: true
                                }
                                KilnText {
                                    text: "Recorded by " + payment.createdBy
                                    color: Theme.mutedText
                                    font.pixelSize: Theme.bodySmall
                                    wrapMode: Text.Wrap
                                    Layout.fillWidth: true
                                }
                            }
                            KilnIconButton {
                                objectName: "removePaymentButton" + payment.index
                                iconName: "delete_outline"
                                iconColor: Theme.error
                                toolTipText: "Remove payment"
                                Accessible.name: "Remove payment of " + payment.amountText
                                onClicked: {
                                    removePaymentDialog.paymentId = payment.paymentId;
                                    removePaymentDialog.text = "Remove the payment of "
                                        + payment.amountText + " (" + payment.line
                                        + ")? The amount due goes up again.";
                                    removePaymentDialog.open();
                                }
                            }
                        }
                    }
                    KilnText {
                        objectName: "noPaymentsText"
                        visible: vm.payments.count === 0
                        text: "No payments yet"
                        color: Theme.mutedText
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: 1
                        color: Theme.border
                    }
                    AmountRow { objectName: "paidRow"; label: "Amount Paid"; amount: vm.paidText }
                    AmountRow { objectName: "dueRow"; label: "Amount Due"; amount: vm.dueText; strong: true }
                    KilnButton {
                        objectName: "recordPaymentButton"
                        visible: vm.canRecordPayment
                        Layout.alignment: Qt.AlignRight
                        text: "Record Payment"
                        onClicked: page.openRecordPayment()
                    }
                }

                SectionCard {
                    objectName: "notesCard"
                    visible: vm.notesText.length > 0
                    Layout.fillWidth: true
                    title: "Notes"
                    KilnText {
                        text: vm.notesText
                        color: Theme.text
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                }
            }
        }
    }

    component AmountRow: RowLayout {
        id: amountRow
        property string label
        property string amount
        property bool strong: false
        Layout.fillWidth: true
        Accessible.role: Accessible.StaticText
        Accessible.name: label + ": " + amount
        KilnText {
            text: amountRow.label
            color: amountRow.strong ? Theme.text : Theme.mutedText
            font.weight: amountRow.strong ? Font.Bold : Font.Normal
            Layout.fillWidth: true
        }
        KilnText {
            objectName: "amount"
            text: amountRow.amount
            color: Theme.text
            font.weight: amountRow.strong ? Font.Bold : Font.Normal
        }
    }

    ConfirmDialog {
        id: removePaymentDialog
        objectName: "removePaymentDialog"
        property string paymentId
        title: "Remove Payment?"
        confirmText: "Remove"
        onConfirmed: vm.removePayment(paymentId)
    }

    ConfirmDialog {
        id: cancelDialog
        objectName: "cancelInvoiceDialog"
        title: "Cancel Invoice?"
        text: "The invoice stays on record as cancelled and is no longer counted as outstanding."
        confirmText: "Cancel Invoice"
        cancelText: "Keep"
        onConfirmed: vm.cancel()
    }

    ConfirmDialog {
        id: deleteDialog
        objectName: "deleteInvoiceDialog"
        title: "Delete Invoice?"
        text: vm.deleteMessage
        onConfirmed: {
            if (vm.remove())
                AppContext.popPage();
        }
    }
}
