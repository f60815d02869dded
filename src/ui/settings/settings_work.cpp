#include "settings_work.h"

#include "services/background_work.h"

#include <QTimer>

#include "providers/automatic_backups.h"
#include "providers/providers.h"
#include "services/backup_service.h"
#include "services/demo_data_service.h"
#include "services/sync/sync_service.h"
#include "ui/app_context.h"

namespace scrubline {

namespace {

// How often a bulk change asks again whether the folder import it waits for has ended.
constexpr int kHoldRetryMs = 200;

// The bulk changes as the Settings page names them.
QString actionTitle(SettingsWork::Action action)
{
    switch (action) {
    case SettingsWork::Action::clearData:
        return QStringLiteral("Clear All Data");
    case SettingsWork::Action::loadDemo:
        return QStringLiteral("Load Demo Data");
    case SettingsWork::Action::restoreBackup:
        return QStringLiteral("Restore");
    default:
        return QStringLiteral("Import Data");
    }
}

} // namespace

SettingsWork::SettingsWork(QObject *parent) : QObject(parent) {}

SettingsWork &SettingsWork::instance()
{
    static QPointer<SettingsWork> work;
    if (!work)
        work = new SettingsWork(AppContext::instance());
    return *work;
}

QString SettingsWork::progressText() const
{
    if (m_backingUp)
        return QStringLiteral("Saving a backup first\u2026");
    switch (m_running) {
    case Action::none:
        return {};
    case Action::exportData:
        return QStringLiteral("Exporting\u2026");
    case Action::importData:
        return QStringLiteral("Importing\u2026");
    case Action::clearData:
        return QStringLiteral("Clearing all data\u2026");
    case Action::loadDemo:
        return QStringLiteral("Loading demo data\u2026");
    case Action::restoreBackup:
        return QStringLiteral("Restoring\u2026");
    case Action::syncNow:
        return QStringLiteral("Syncing\u2026");
    }
    return {};
}

bool SettingsWork::begin(Action action)
{
    if (busy() || !AppContext::hasContainer())
        return false;
    m_running = action;
    emit runningChanged();
    return true;
}

void SettingsWork::end(const QString &message, bool persistent)
{
    m_running = Action::none;
    m_backingUp = false;
    emit runningChanged();
    if (persistent)
        AppContext::instance()->snackBar()->showAction(message, QString(),
                                                       SnackBarQueue::kPersistentMs, true);
    else if (!message.isEmpty())
        AppContext::instance()->snackBar()->show(message);
    emit finished(message);
}

void SettingsWork::whileImportsHeld(std::function<QString()> change)
{
    SyncService &sync = AppContext::container().syncService();
    if (!sync.holdImports()) {
        QTimer::singleShot(kHoldRetryMs, this, [this, change = std::move(change)]() mutable {
            whileImportsHeld(std::move(change));
        });
        return;
    }
    // A turn of the event loop first, so the window shows the progress before the snapshot.
    QTimer::singleShot(0, this, [this, change = std::move(change)] {
        m_backingUp = true;
        emit runningChanged();
        // The whole business is about to be replaced: without a copy of it the change does not
        // run. The person is told why, in a notice that stays, and can mend or change the
        // backup folder and try again; going on silently could lose every record for good.
        AppContext::container().automaticBackups().backUp(
            this, [this, change](const BackupFolder::WriteResult &backup) {
                m_backingUp = false;
                if (!backup.ok) {
                    AppContext::container().syncService().releaseImports();
                    end(QStringLiteral("%1 did not run: the backup it makes first failed: %2. "
                                       "Nothing was changed. Choose another backup folder in "
                                       "Settings (or make room on the disk) and try again.")
                            .arg(actionTitle(m_running), QString::fromStdString(backup.problem)),
                        true);
                    return;
                }
                emit runningChanged();
                // Again a turn first, so the window shows the action's own progress.
                QTimer::singleShot(0, this, [this, change] { applyHeld(change); });
            });
    });
}

void SettingsWork::applyHeld(const std::function<QString()> &change)
{
    QString message;
    try {
        message = change();
    } catch (const std::exception &e) {
        message = QString::fromStdString(e.what());
    }
    AppContainer &container = AppContext::container();
    container.syncService().releaseImports();
    container.refreshAll();
    end(message);
}

bool SettingsWork::exportData()
{
    if (!begin(Action::exportData))
        return false;
    BackupService &backup = AppContext::container().backupService();
    BackupService::Snapshot snapshot;
    try {
        snapshot = backup.snapshot();
    } catch (const std::exception &e) {
        end(QStringLiteral("Export failed: ") + QString::fromStdString(e.what()));
        return true;
    }
    runInBackground<BackupExportResult>(
        this, WorkPool::general,
        [folder = backup.folder(), snapshot = std::move(snapshot)] {
            return BackupService::writeExport(folder, snapshot);
        },
        [this](BackupExportResult result) { end(QString::fromStdString(result.message)); });
    return true;
}

bool SettingsWork::importData(const QString &file)
{
    // The person chose the file: a link to it is fine.
    return importFrom(Action::importData, file, Links::Follow);
}

bool SettingsWork::restoreBackup(const QString &file)
{
    // Found in the backup folder, which anyone with access may have written to.
    return importFrom(Action::restoreBackup, file, Links::Refuse);
}

bool SettingsWork::importFrom(Action action, const QString &file, Links links)
{
    if (!begin(action))
        return false;
    const std::filesystem::path path(file.toStdString());
    // Checked before the backup: a file that cannot be imported changes nothing and needs none.
    runInBackground<BackupService::PreparedImport>(
        this, WorkPool::general, [path, links] { return BackupService::prepareImport(path, links); },
        [this](BackupService::PreparedImport prepared) {
            if (!prepared.backup) {
                end(QString::fromStdString(prepared.failure.message));
                return;
            }
            auto backup = std::make_shared<CheckedBackup>(std::move(*prepared.backup));
            whileImportsHeld([backup] {
                BackupService &service = AppContext::container().backupService();
                return QString::fromStdString(service.applyImport(std::move(*backup)).message);
            });
        });
    return true;
}

bool SettingsWork::clearData()
{
    if (!begin(Action::clearData))
        return false;
    whileImportsHeld([] {
        try {
            AppContext::container().demoDataService().clearAll();
        } catch (const std::exception &e) {
            return QStringLiteral("Clearing failed: ") + QString::fromStdString(e.what());
        }
        return QStringLiteral("All data cleared");
    });
    return true;
}

bool SettingsWork::loadDemo()
{
    if (!begin(Action::loadDemo))
        return false;
    whileImportsHeld([] {
        try {
            AppContext::container().demoDataService().load();
        } catch (const std::exception &e) {
            return QStringLiteral("Loading demo data failed: ") + QString::fromStdString(e.what());
        }
        return QStringLiteral("Demo data loaded");
    });
    return true;
}

bool SettingsWork::syncNow()
{
    if (!begin(Action::syncNow))
        return false;
    SyncService &sync = AppContext::container().syncService();
    QPointer<SettingsWork> self(this);
    sync.syncNowAsync([self](const SyncReport &report) {
        if (!self)
            return;
        if (!report.folderLooksEmpty) {
            self->end(QString::fromStdString(report.message()));
            return;
        }
        // A share that is not connected looks like this: nothing is written until the person
        // says the folder is right.
        self->end({});
        AppContext::instance()->snackBar()->showAction(
            QString::fromStdString(report.message()), QStringLiteral("Use This Folder"),
            [self] {
                AppContext::container().syncService().settings().confirmEmptyFolder();
                if (self)
                    self->syncNow();
            },
            SnackBarQueue::kDefaultMs, true);
    });
    return true;
}

} // namespace scrubline
