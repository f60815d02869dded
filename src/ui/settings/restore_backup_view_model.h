// The "Restore Backup" dialog's list: the backups of this computer's backup folder, newest first,
// each with its date and time and what it holds. The names come first (a folder listing), then
// each file's record counts as it is read, one file after another off the window's thread.
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <filesystem>
#include <vector>

#include "services/backup_schedule.h"
#include "ui/lists/map_list_model.h"

namespace scrubline {

class AppContainer;

class RestoreBackupViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // Rows: file (its file URL), title ("Wed, Mar 5, 2025 at 2:07 PM"), detail ("Reading…", then
    // "15 clients, 20 properties, 15 jobs, 6 invoices, 3 cleaners", or why it cannot be read),
    // readable (false for a file that cannot be read), accessibleName (title and detail).
    Q_PROPERTY(MapListModel *backups READ backups CONSTANT)
    // "Reading the backup folder…", "No backups in … yet", why the folder cannot be read; empty
    // while there are rows.
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(QString folderText READ folderText CONSTANT)

public:
    explicit RestoreBackupViewModel(QObject *parent = nullptr);
    explicit RestoreBackupViewModel(AppContainer &container, QObject *parent = nullptr);

    MapListModel *backups() { return &m_rows; }
    QString statusText() const { return m_status; }
    QString folderText() const;

    // Whether the row's backup can be restored (its file read as a backup).
    Q_INVOKABLE bool canRestore(int row) const;

    // "15 clients, 1 property, 15 jobs, 0 invoices, 3 cleaners" (notes and repeat series only when
    // there are some).
    static QString countsText(const BackupFolder::Summary &summary);
    // "Wed, Mar 5, 2025 at 2:07 PM".
    static QString whenText(const Stamp &stamp);

signals:
    void changed();

private:
    void listed(std::vector<BackupFolder::Entry> entries, QString problem);
    void summarized(int row, const BackupFolder::Summary &summary);

    std::filesystem::path m_folder;
    MapListModel m_rows;
    QString m_status;
};

} // namespace scrubline
