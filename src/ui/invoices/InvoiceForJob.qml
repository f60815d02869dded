import QtQuick
import Scrubline

// "Create Invoice" for a completed job, from its page or its row in the jobs list: the create
// dialog filled in from the job, then the new invoice's page. A job billed already offers the
// invoice it has instead of a second one.
Item {
    id: root

    function start(jobId) {
        const existing = AppContext.invoiceOfJob(jobId);
        if (existing.invoiceId !== undefined) {
            invoicedDialog.invoiceId = existing.invoiceId;
            invoicedDialog.text = "This job already has invoice " + existing.invoiceNumber
                                  + ". Open it?";
            invoicedDialog.open();
            return null;
        }
        const dialog = AppContext.openDialog(Qt.resolvedUrl("CreateInvoiceDialog.qml"),
                                             { jobId: jobId });
        if (dialog)
            dialog.created.connect(() => AppContext.openInvoice(dialog.form.createdId()));
        return dialog;
    }

    ConfirmDialog {
        id: invoicedDialog
        objectName: "invoicedDialog"
        property string invoiceId
        title: "Already Invoiced"
        confirmText: "Open Invoice"
        destructive: false
        onConfirmed: AppContext.openInvoice(invoiceId)
    }
}
