/*
 * Runs one print job from page setup through the dialog to the caller's paint function, and turns
 * each way it can end into a PrintOutcome.
 */
#include "platform/printing.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>

namespace scrubline {

PrintOutcome printWithDialog(const QString &documentName, const QPageSize &pageSize,
                             const std::function<int(QPagedPaintDevice &)> &paint)
{
    // The cast is null for a plain QGuiApplication or no application; Qt aborts when a widget is
    // created without a QApplication.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return PrintOutcome::unavailable;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(pageSize);
    printer.setPageMargins(QMarginsF(40, 40, 40, 32), QPageLayout::Point);
    printer.setDocName(documentName);
    // The dialog works on this same printer, so paint gets the person's choices.
    QPrintDialog dialog(&printer);
    dialog.setWindowTitle(QStringLiteral("Print ") + documentName);
    if (dialog.exec() != QDialog::Accepted)
        return PrintOutcome::cancelled;
    return paint(printer) > 0 ? PrintOutcome::printed : PrintOutcome::failed;
}

} // namespace scrubline
