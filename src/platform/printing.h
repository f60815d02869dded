// Printing through the system's print dialog. The dialog is a widget: it needs a QApplication
// (the app has one; tests that run on a QGuiApplication get `unavailable`).
#pragma once

#include <QPageSize>
#include <QString>

#include <functional>

class QPagedPaintDevice;

namespace scrubline {

enum class PrintOutcome { printed, cancelled, unavailable, failed };

// Shows the print dialog (waits for the person's answer) and, when they print, calls paint with
// the chosen printer; paint returns how many pages it drew (0: it could not).
PrintOutcome printWithDialog(const QString &documentName, const QPageSize &pageSize,
                             const std::function<int(QPagedPaintDevice &)> &paint);

} // namespace scrubline
