#include "settings_work.h"

#include "providers/background_work.h"

#include <QTimer>

#include "providers/providers.h"
#include "services/backup_service.h"
#include "services/demo_data_service.h"
#include "services/sync_service.h"
#include "ui/app_context.h"

namespace scrubline {

namespace {

// How often a bulk change asks again whether the folder import it waits for has ended.
constexpr int kHoldRetryMs = 200;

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

void SettingsWork::end(const QString &message)
{
    m_running = Action::none;
    emit runningChanged();
    if (!message.isEmpty())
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
    // A turn of the event loop first, so the window shows the progress before the writes.
    QTimer::singleShot(0, this, [this, change = std::move(change)] {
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
    });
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
    if (!begin(Action::importData))
        return false;
    const std::filesystem::path path(file.toStdString());
    runInBackground<BackupService::PreparedImport>(
        this, WorkPool::general, [path] { return BackupService::prepareImport(path); },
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
    AppContainer &container = AppContext::container();
    SyncService &sync = container.syncService();
    // Imports the watcher starts later reload the lists too, whichever screen is shown.
    sync.setOnDataChanged([&container] { container.refreshAll(); });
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
                AppContext::container().syncService().confirmEmptyFolder();
                if (self)
                    self->syncNow();
            },
            SnackBarQueue::kDefaultMs, true);
    });
    return true;
}

} // namespace scrubline
