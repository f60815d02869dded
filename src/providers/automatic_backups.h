// The backups this computer makes by itself into its backup folder (services/backup_schedule.h):
// one at the first start of a day, then every 24 hours while the app runs, and one before each
// change that replaces whole collections (clear, demo data, import, restore: SettingsWork asks).
//
// Threads: as Export Data does it, the snapshot is copied out of the store on the window's
// thread; encoding, writing and pruning run on the files pool (one thread, so two backups never
// write into the folder at once); the stamp of a written backup is stored back on this thread.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <string>

#include "services/backup_schedule.h"

namespace scrubline {

class AppContainer;

class AutomaticBackups : public QObject
{
    Q_OBJECT

public:
    explicit AutomaticBackups(AppContainer &container, QObject *parent = nullptr);

    BackupSchedule &schedule() { return m_schedule; }
    const BackupSchedule &schedule() const { return m_schedule; }

    // The start-of-day backup once the backup's collections are open, then a look every minute
    // for the one 24 hours after the last.
    void start();
    // Starts the daily backup when it is due. After a failure nothing is tried again this run
    // (the notice stays until dismissed; the next start tries again), unless another folder is
    // chosen.
    void backUpIfDue(BackupSchedule::Moment moment);
    // Stores another backup folder; a backup goes there now, which also shows at once whether
    // the folder works. Throws what the store throws.
    void setFolder(const std::filesystem::path &folder);
    // Stores how many are kept (older ones go at the next backup). Throws std::invalid_argument
    // outside 1..365, or what the store throws.
    void setKeep(int keep);

    // One backup now, whatever the schedule says. On success its stamp is stored before `done`
    // runs; `done` runs on this thread, only while `owner` lives.
    void backUp(QObject *owner, std::function<void(const BackupFolder::WriteResult &)> done);

    // A backup is being written.
    bool writing() const { return m_writing > 0; }
    // Why the last backup of this run failed; empty after one that was written.
    const std::string &lastProblem() const { return m_lastProblem; }

signals:
    // A backup was written or failed, or a setting changed: the settings card reads again.
    void changed();
    // A daily backup failed; the text names the cause, for a notice that stays.
    void dailyBackupFailed(const QString &message);

private:
    bool collectionsOpen() const;

    AppContainer &m_container;
    BackupSchedule m_schedule;
    QTimer m_minute;
    int m_writing = 0;
    bool m_stoppedThisRun = false;
    std::string m_lastProblem;
};

} // namespace scrubline
