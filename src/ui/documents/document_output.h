// Where the screens' documents go: a suggested file in the documents folder, a PDF saved where
// the person chose, or the print dialog; the snack bar says how it went.
#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QPagedPaintDevice;

namespace scrubline {

// The file of that name in the user's documents folder.
QUrl documentsFileUrl(const QString &fileName);

// write(path, &error) writes the PDF; the snack bar says where it went ("Saved …") or why not
// ("Could not save the PDF: …"). Returns what write returned.
bool savePdfReported(const QUrl &file,
                     const std::function<bool(const QString &path, QString *error)> &write);

// The system's print dialog (Letter or A4 by the locale), then paint on the printer chosen;
// the snack bar says when printing is not available, or failedText when the document did not
// print. True when it printed.
bool printReported(const QString &documentName,
                   const std::function<int(QPagedPaintDevice &)> &paint,
                   const QString &failedText);

} // namespace scrubline
