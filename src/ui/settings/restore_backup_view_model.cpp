/*
 * Fills the list in two passes. The constructor lists the folder in the background and hands the
 * result to listed(), which sets one placeholder row per entry and then asks for a background read
 * of each file. Every answer goes to summarized(), which replaces that row's detail, readable flag
 * and accessible name. A row is known only by its index in the listing, so the rows must keep that
 * order while answers are still coming in.
 */
#include "restore_backup_view_model.h"

#include <QUrl>

#include <exception>
#include <utility>

#include "core/time/date_format.h"
#include "providers/automatic_backups.h"
#include "services/background_work.h"
#include "providers/providers.h"
#include "ui/app_context.h"
#include "ui/lists/screen_texts.h"

namespace scrubline {

using screens::qs;

namespace {

// Positions of the values within a row. They must stay in the order of the role names given to
// m_rows in the constructor, since a row is a plain list of values.
enum Column { kFile, kTitle, kDetail, kReadable, kAccessibleName };

// A listing that failed carries its reason in problem and leaves entries empty.
struct Listing
{
    std::vector<BackupFolder::Entry> entries;
    QString problem;
};

// Only exactly 1 takes the singular, so zero reads "0 clients".
QString counted(std::size_t n, const char *one, const char *many)
{
    return QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
}

// Counts are stored by position: the index of the name in kCollections picks the number. A name
// that is not in it gives 0, so a misspelt one would show as an empty collection.
std::size_t countOf(const BackupFolder::Summary &summary, std::string_view collection)
{
    for (std::size_t i = 0; i < BackupService::kCollections.size(); ++i)
        if (BackupService::kCollections[i] == collection)
            return summary.counts[i];
    return 0;
}

QString accessibleNameOf(const QVariantList &row)
{
    return row[kTitle].toString() + QStringLiteral(", ") + row[kDetail].toString();
}

} // namespace

RestoreBackupViewModel::RestoreBackupViewModel(QObject *parent)
    : RestoreBackupViewModel(AppContext::container(), parent)
{
}

RestoreBackupViewModel::RestoreBackupViewModel(AppContainer &container, QObject *parent)
    : QObject(parent), m_folder(container.automaticBackups().schedule().folder()),
      m_rows({"file", "title", "detail", "readable", "accessibleName"}),
      m_status(QStringLiteral("Reading the backup folder\u2026"))
{
    // The folder may be a share that hangs: listed and read on the files pool.
    runInBackground<Listing>(
        this, WorkPool::files,
        [folder = m_folder] {
            // Works on its own copy of the path, so the background work touches no member of the
            // view model.
            Listing out;
            try {
                out.entries = BackupFolder::list(folder);
            } catch (const std::exception &e) {
                out.problem = QString::fromStdString(e.what());
            }
            return out;
        },
        [this](Listing listing) { listed(std::move(listing.entries), listing.problem); });
}

QString RestoreBackupViewModel::folderText() const
{
    return QString::fromStdString(m_folder.string());
}

bool RestoreBackupViewModel::canRestore(int row) const
{
    // Placeholder rows hold false here, so a backup cannot be restored before its file has been
    // read.
    return m_rows.value(row, "readable").toBool();
}

QString RestoreBackupViewModel::countsText(const BackupFolder::Summary &summary)
{
    QStringList parts = {counted(countOf(summary, "clients"), "client", "clients"),
                         counted(countOf(summary, "properties"), "property", "properties"),
                         counted(countOf(summary, "jobs"), "job", "jobs"),
                         counted(countOf(summary, "invoices"), "invoice", "invoices"),
                         counted(countOf(summary, "cleaners"), "cleaner", "cleaners")};
    if (const std::size_t notes = countOf(summary, "notes"))
        parts << counted(notes, "note", "notes");
    if (const std::size_t series = countOf(summary, "recurring_jobs"))
        parts << counted(series, "repeat series", "repeat series");
    return parts.join(QStringLiteral(", "));
}

QString RestoreBackupViewModel::whenText(const Stamp &stamp)
{
    return qs(formatDate(stamp, "yMMMEd")) + QStringLiteral(" at ") + qs(formatDate(stamp, "jm"));
}

void RestoreBackupViewModel::listed(std::vector<BackupFolder::Entry> entries, QString problem)
{
    // The problem is tested first because a failed listing has no entries either and would
    // otherwise be reported as a folder without backups.
    if (!problem.isEmpty())
        m_status = problem;
    else if (entries.empty())
        m_status = QStringLiteral("No backups in %1 yet.").arg(folderText());
    else
        m_status.clear();
    QList<QVariantList> rows;
    rows.reserve(static_cast<qsizetype>(entries.size()));
    for (const BackupFolder::Entry &entry : entries) {
        QVariantList row = {QUrl::fromLocalFile(QString::fromStdString(entry.path.string())),
                            whenText(entry.takenAt),
                            QStringLiteral("Reading\u2026"), false, QString()};
        // Needs the title and detail already in the row, which is why the row starts with an empty
        // name in this place.
        row[kAccessibleName] = accessibleNameOf(row);
        rows << row;
    }
    // The rows must be in place before the reads below are started, as each answer looks for its
    // row by index.
    m_rows.setRows(std::move(rows));
    emit changed();
    // One file after another, newest first: the rows a person looks at first fill first.
    for (int i = 0; i < static_cast<int>(entries.size()); ++i)
        runInBackground<BackupFolder::Summary>(
            this, WorkPool::files, [path = entries[i].path] { return BackupFolder::summarize(path); },
            [this, i](BackupFolder::Summary summary) { summarized(i, summary); });
}

void RestoreBackupViewModel::summarized(int row, const BackupFolder::Summary &summary)
{
    // Changes a copy of all the rows and sets it back whole; an index past the end is ignored.
    QList<QVariantList> rows = m_rows.rows();
    if (row >= rows.size())
        return;
    const bool readable = summary.problem.empty();
    rows[row][kDetail] = readable
                             ? countsText(summary)
                             : QStringLiteral("Cannot be read: ") + qs(summary.problem);
    rows[row][kReadable] = readable;
    // Built again because the detail it repeats has just changed.
    rows[row][kAccessibleName] = accessibleNameOf(rows[row]);
    m_rows.setRows(std::move(rows));
}

} // namespace scrubline
