/*
 * Holds a kind of record and a range of days, and turns them into CSV text written to one file.
 * The constructor sets the range, the setters change it and emit changed(), and write() refuses
 * while rangeError() has something to say. The records come from the container's invoice and
 * client lists at the moment of writing, so the form keeps none itself.
 */
#include "csv_export_form.h"

#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>

#include "providers/list_holders.h"
#include "providers/providers.h"
#include "services/accounting_csv.h"
#include "ui/app_context.h"
#include "ui/lists/screen_texts.h"

namespace scrubline {

using namespace screens;

namespace {
// The position matters: m_kind indexes this list for the file name and is cast to csv::Export in
// write(), so both must keep the same order.
const char *const kKinds[] = {"Invoices", "Payments", "Clients"};
} // namespace

CsvExportForm::CsvExportForm(QObject *parent) : CsvExportForm(AppContext::container(), parent) {}

CsvExportForm::CsvExportForm(AppContainer &container, QObject *parent)
    : QObject(parent), m_container(container)
{
    // Today comes from the container's clock in local time: on March 5, 2025 the range starts as
    // 2025-01-01 to 2025-03-05.
    const CivilTime now = Stamp::nowLocal(container.clock()).fields();
    m_to = QDate(now.year, now.month, now.day);
    m_from = QDate(now.year, 1, 1);
}

QStringList CsvExportForm::kinds() const
{
    QStringList out;
    for (const char *k : kKinds)
        out << QString::fromLatin1(k);
    return out;
}

void CsvExportForm::setFromIso(const QString &iso)
{
    const QDate d = QDate::fromString(iso, Qt::ISODate);
    // Text that is no ISO date leaves the old day in place, so m_from stays valid; an equal day
    // sends no signal.
    if (d.isValid() && d != m_from) {
        m_from = d;
        emit changed();
    }
}

void CsvExportForm::setToIso(const QString &iso)
{
    const QDate d = QDate::fromString(iso, Qt::ISODate);
    if (d.isValid() && d != m_to) {
        m_to = d;
        emit changed();
    }
}

QString CsvExportForm::fromText() const
{
    return shortDate(Stamp::fromLocal(m_from.year(), m_from.month(), m_from.day()));
}

QString CsvExportForm::toText() const
{
    return shortDate(Stamp::fromLocal(m_to.year(), m_to.month(), m_to.day()));
}

QString CsvExportForm::rangeError() const
{
    // Equal days pass, giving a range of one day.
    return m_from > m_to ? QStringLiteral("The first day is after the last.") : QString();
}

QUrl CsvExportForm::suggestedUrl() const
{
    // value() gives an empty string for a kind outside the list, where operator[] would assert.
    const QString name = kinds().value(m_kind).toLower() + QLatin1Char('-') + fromIso() +
                         QStringLiteral("-to-") + toIso() + QStringLiteral(".csv");
    return QUrl::fromLocalFile(
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(name));
}

bool CsvExportForm::write(const QUrl &file)
{
    if (!canExport())
        return false;
    // Keeps the cast within the three kinds: 7 becomes 2, -1 becomes 0.
    const auto what = static_cast<csv::Export>(std::clamp(m_kind, 0, 2));
    const std::string text =
        csv::exportCsv(what, m_container.invoiceList().list(), m_container.clientList().list(),
                       {m_from.year(), m_from.month(), m_from.day()},
                       {m_to.year(), m_to.month(), m_to.day()});
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    // QSaveFile writes to a temporary file and puts it in place at commit(); returning before that
    // leaves an existing file as it was.
    QSaveFile out(path);
    // The order counts: open, then a write that must take every byte, then commit. The first step
    // to fail stops the rest, and errorString() tells why.
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size()) ||
        !out.commit()) {
        AppContext::instance()->snackBar()->show(QStringLiteral("Could not export: ") +
                                                 out.errorString());
        return false;
    }
    AppContext::instance()->snackBar()->show(QStringLiteral("Exported ") + path);
    return true;
}

} // namespace scrubline
