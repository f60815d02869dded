/*
 * Sends a document to a file or a printer and reports the result on the snack bar, while the
 * caller supplies the actual writing or painting as a function.
 */
#include "document_output.h"

#include <QDir>
#include <QStandardPaths>

#include "platform/printing.h"
#include "ui/app_context.h"
#include "ui/documents/paged_document.h"

namespace scrubline {

QUrl documentsFileUrl(const QString &fileName)
{
    return QUrl::fromLocalFile(
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
            .filePath(fileName));
}

bool savePdfReported(const QUrl &file,
                     const std::function<bool(const QString &path, QString *error)> &write)
{
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    QString error;
    if (!write(path, &error)) {
        AppContext::instance()->snackBar()->show(QStringLiteral("Could not save the PDF: ") + error);
        return false;
    }
    AppContext::instance()->snackBar()->show(QStringLiteral("Saved ") + path);
    return true;
}

bool printReported(const QString &documentName,
                   const std::function<int(QPagedPaintDevice &)> &paint, const QString &failedText)
{
    const PrintOutcome outcome = printWithDialog(documentName, defaultPageSize(), paint);
    // An outcome other than these two shows no message; the caller learns of it from the return
    // value.
    if (outcome == PrintOutcome::unavailable)
        AppContext::instance()->snackBar()->show(
            QStringLiteral("Printing is not available here; save as PDF instead."));
    else if (outcome == PrintOutcome::failed)
        AppContext::instance()->snackBar()->show(failedText);
    return outcome == PrintOutcome::printed;
}

} // namespace scrubline
