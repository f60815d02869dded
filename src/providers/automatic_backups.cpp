/*
 * Checks when a backup is due and carries each one from snapshot to stored stamp. start() polls
 * until the collections are open, makes the first check and then starts the minute timer. Daily
 * checks and setFolder both go through backUp, which takes the snapshot on the calling thread,
 * writes on the files pool and handles the result back on this object's thread.
 */
#include "providers/automatic_backups.h"

#include <QPointer>

#include <cstdio>

#include "services/background_work.h"
#include "providers/providers.h"

namespace scrubline {

namespace {

constexpr int kMinuteMs = 60 * 1000;
// How often the start asks again whether the large collections have opened.
constexpr int kOpenPollMs = 500;

} // namespace

AutomaticBackups::AutomaticBackups(AppContainer &container, QObject *parent)
    : QObject(parent), m_container(container), m_schedule(container.storage(), container.clock())
{
    m_minute.setInterval(kMinuteMs);
    connect(&m_minute, &QTimer::timeout, this,
            [this] { backUpIfDue(BackupSchedule::Moment::running); });
}

bool AutomaticBackups::collectionsOpen() const
{
    for (std::string_view collection : BackupService::kCollections)
        if (!m_container.storage().isLoaded(collection))
            return false;
    return true;
}

void AutomaticBackups::start()
{
    // The snapshot would wait for a large store's boxes on the window's thread.
    if (!collectionsOpen()) {
        // With this as context, a pending poll is dropped when the object is destroyed.
        QTimer::singleShot(kOpenPollMs, this, &AutomaticBackups::start);
        return;
    }
    backUpIfDue(BackupSchedule::Moment::start);
    m_minute.start();
}

void AutomaticBackups::backUpIfDue(BackupSchedule::Moment moment)
{
    // Guards only the daily check; setFolder and direct callers of backUp go past it.
    if (m_stoppedThisRun || writing() || !m_schedule.isDue(moment))
        return;
    backUp(this, [this](const BackupFolder::WriteResult &result) {
        if (result.ok)
            return;
        m_stoppedThisRun = true;
        emit dailyBackupFailed(
            QStringLiteral("Automatic backup failed: %1. It is tried again at the next start, or "
                           "choose another backup folder in Settings.")
                .arg(QString::fromStdString(result.problem)));
    });
}

void AutomaticBackups::setKeep(int keep)
{
    m_schedule.setKeep(keep);
    emit changed();
}

void AutomaticBackups::setFolder(const std::filesystem::path &folder)
{
    m_schedule.setFolder(folder);
    // Cleared only once the folder is stored. If the backup below fails, the flag stays false, so
    // the minute check may try the new folder again.
    m_stoppedThisRun = false;
    emit changed();
    backUp(this, [this](const BackupFolder::WriteResult &result) {
        if (!result.ok)
            emit dailyBackupFailed(QStringLiteral("Backup failed: %1.")
                                       .arg(QString::fromStdString(result.problem)));
    });
}

void AutomaticBackups::backUp(QObject *owner,
                              std::function<void(const BackupFolder::WriteResult &)> done)
{
    BackupService::Snapshot snapshot;
    // A failed snapshot calls done before backUp returns. m_writing has not been raised yet, so
    // there is nothing to undo.
    try {
        snapshot = m_container.backupService().snapshot();
    } catch (const std::exception &e) {
        BackupFolder::WriteResult failed;
        failed.problem = e.what();
        m_lastProblem = failed.problem;
        emit changed();
        done(failed);
        return;
    }
    // A count rather than a flag, since backUp may be called during a write: with two under way it
    // goes 2, 1, 0 and writing() stays true until the last result.
    ++m_writing;
    emit changed();
    runInBackground<BackupFolder::WriteResult>(
        this, WorkPool::files,
        [folder = m_schedule.folder(), create = m_schedule.isDefaultFolder(),
         keep = m_schedule.keep(), snapshot = std::move(snapshot)] {
            return BackupFolder::write(folder, create, keep, snapshot);
        },
        [this, owner = QPointer<QObject>(owner),
         done = std::move(done)](BackupFolder::WriteResult result) {
            --m_writing;
            if (result.ok) {
                // Any written backup, not just a daily one, lets the daily check run again.
                m_stoppedThisRun = false;
                m_lastProblem.clear();
                try {
                    m_schedule.setLast(result.exportedAt);
                } catch (const std::exception &e) {
                    // The file is written; only the schedule could not note it (the next start
                    // makes another).
                    std::fprintf(stderr, "Cannot store the backup time: %s\n", e.what());
                }
            } else {
                m_lastProblem = result.problem;
            }
            // Sent after the count and problem text are updated, so listeners read the final
            // state, even when the owner is gone and done is skipped.
            emit changed();
            if (owner)
                done(result);
        });
}

} // namespace scrubline
