/*
 * Turns the stored sync settings and the state of running work into the texts and flags the sync
 * cards show, and passes the user's answers back. The getters go through sync() and settings(),
 * which may give null, and then fall back to unset values. Writes go to the store first and are
 * then announced through the app-wide SettingsWork, whose signal comes back here as changed(), so
 * other cards follow too. Sync Now is handed to SettingsWork, while joining a folder runs on a
 * worker and reports in the snack bar.
 */
#include "sync_card_view_model.h"

#include <QDir>

#include "services/background_work.h"
#include "providers/providers.h"
#include "services/sync/sync_service.h"
#include "ui/app_context.h"
#include "ui/settings/settings_view_model.h"
#include "ui/settings/settings_work.h"

namespace scrubline {

namespace {

// A stored but empty text counts as not set, the same as none at all.
bool isSet(const std::optional<std::string> &text) { return text && !text->empty(); }

} // namespace

// One changed() serves all properties, so each source of change is simply wired to it: the
// app-wide work, the service's imports and the timer.
SyncCardViewModel::SyncCardViewModel(QObject *parent) : QObject(parent)
{
    connect(&SettingsWork::instance(), &SettingsWork::runningChanged, this,
            &SyncCardViewModel::changed);
    // This card's own writes come back this way as well, so the write methods need not emit
    // changed() themselves.
    connect(&SettingsWork::instance(), &SettingsWork::syncSettingsChanged, this,
            &SyncCardViewModel::changed);
    // Without a container there are no import signals to follow, and importing() answers false.
    if (SyncService *service = sync()) {
        connect(service, &SyncService::importStarted, this, &SyncCardViewModel::changed);
        connect(service, &SyncService::importFinished, this, &SyncCardViewModel::changed);
    }
    // The age of the last sync grows without any signal, so it is read again every 30 seconds.
    m_tick.setInterval(30 * 1000);
    connect(&m_tick, &QTimer::timeout, this, &SyncCardViewModel::changed);
    m_tick.start();
}

// Looked up on each call and null while the app has no container; callers must check.
SyncService *SyncCardViewModel::sync() const
{
    return AppContext::hasContainer() ? &AppContext::container().syncService() : nullptr;
}

// Null exactly when sync() is null.
SyncSettings *SyncCardViewModel::settings() const
{
    SyncService *service = sync();
    return service ? &service->settings() : nullptr;
}

QString SyncCardViewModel::deviceName() const
{
    const SyncSettings *service = settings();
    const auto name = service ? service->deviceName() : std::nullopt;
    return name ? QString::fromStdString(*name) : QString();
}

bool SyncCardViewModel::hasDeviceName() const
{
    const SyncSettings *service = settings();
    return service && service->hasDeviceName();
}

QString SyncCardViewModel::deviceNameText() const
{
    return hasDeviceName() ? deviceName()
                           : QStringLiteral("Not set \u2014 tap to name this device");
}

bool SyncCardViewModel::hasFolder() const
{
    const SyncSettings *service = settings();
    return service && isSet(service->syncDirectory());
}

// hasFolder() has already proved that the settings exist and hold a non-empty path, which is what
// makes the two dereferences below valid.
QString SyncCardViewModel::folderText() const
{
    if (!hasFolder())
        return QStringLiteral("Not configured \u2014 tap to choose a shared folder");
    return QString::fromStdString(*settings()->syncDirectory());
}

bool SyncCardViewModel::syncEnabled() const
{
    const SyncSettings *service = settings();
    return service && service->syncEnabled();
}

QString SyncCardViewModel::lastSyncedText() const
{
    const SyncSettings *service = settings();
    const auto stamp = service ? service->lastSynced() : std::nullopt;
    if (!stamp)
        return QStringLiteral("Never");
    // A stamp can only have come from the container's service, so the container exists here and
    // its clock can be asked.
    return SettingsViewModel::formatSyncTime(QString::fromStdString(*stamp),
                                             Stamp::nowLocal(AppContext::container().clock()));
}

bool SyncCardViewModel::syncing() const
{
    return SettingsWork::instance().running() == SettingsWork::Action::syncNow;
}

// Sync Now itself gives no text here, as syncing() already reports it. The sentence is appended to
// the progress text, hence its leading space.
QString SyncCardViewModel::otherWorkText() const
{
    const SettingsWork &work = SettingsWork::instance();
    if (!work.busy() || work.running() == SettingsWork::Action::syncNow)
        return {};
    return work.progressText() + QStringLiteral(" Sync Now can run when it has finished.");
}

bool SyncCardViewModel::importing() const
{
    const SyncService *service = sync();
    return service && service->isImporting();
}

QUrl SyncCardViewModel::folderDialogStart() const
{
    return QUrl::fromLocalFile(hasFolder() ? QString::fromStdString(*settings()->syncDirectory())
                                           : QDir::homePath());
}

// Returns false both for a blank name, silently, and for a failed write, which is told in the
// snack bar. Cards are told to read again only after the name is stored: " Office PC " is saved as
// "Office PC".
bool SyncCardViewModel::saveDeviceName(const QString &name)
{
    const QString trimmed = name.trimmed();
    SyncSettings *service = settings();
    if (trimmed.isEmpty() || !service)
        return false;
    try {
        service->setDeviceName(trimmed.toStdString());
    } catch (const std::exception &e) {
        AppContext::instance()->snackBar()->show(QStringLiteral("The name could not be saved: ") +
                                                 QString::fromStdString(e.what()));
        return false;
    }
    SettingsWork::instance().tellSyncSettingsChanged();
    return true;
}

// True means the path was stored, not that the folder was joined: that result arrives later in the
// snack bar. A URL that is not a local file is kept as its full text.
bool SyncCardViewModel::chooseFolder(const QUrl &folder)
{
    SyncService *service = sync();
    const QString path = folder.isLocalFile() ? folder.toLocalFile() : folder.toString();
    if (!service || path.isEmpty())
        return false;
    // Captures nothing of this card, so the worker's callback can keep a copy and use it after the
    // card is gone. The cards read again before the message shows, so they display what is really
    // stored.
    const auto failed = [](const std::string &why) {
        SettingsWork::instance().tellSyncSettingsChanged();
        AppContext::instance()->snackBar()->show(
            QStringLiteral("The sync folder could not be set up: ") + QString::fromStdString(why));
    };
    try {
        service->settings().setSyncDirectory(path.toStdString());
    } catch (const std::exception &e) {
        failed(e.what());
        return false;
    }
    // Announced before the manifest is written, so the cards show the new path at once even when
    // the share is slow.
    SettingsWork::instance().tellSyncSettingsChanged();
    // Joining the group writes the manifest: on the files' worker, as a share may hang.
    runInBackground<std::string>(
        &SettingsWork::instance(), WorkPool::files,
        [group = service->group()] {
            // The exception is turned into a text here, on the worker, and travels back as the
            // result; a default string stands for success.
            try {
                group.ensureManifest();
            } catch (const std::exception &e) {
                return std::string(e.what());
            }
            return std::string();
        },
        [failed, path](const std::string &error) {
            // Works only with the captured text, path and app-wide objects. When joining fails,
            // the stored path is not rolled back.
            if (!error.empty())
                failed(error);
            else
                AppContext::instance()->snackBar()->show(QStringLiteral("Sync directory set to ") +
                                                         path);
        });
    return true;
}

// Without a folder the switch cannot be moved in either direction.
void SyncCardViewModel::setSyncEnabled(bool on)
{
    SyncSettings *service = settings();
    if (!service || !hasFolder())
        return;
    try {
        service->setSyncEnabled(on);
    } catch (const std::exception &e) {
        AppContext::instance()->snackBar()->show(QString::fromStdString(e.what()));
    }
    // Sent after a failure too, so the switch returns to the stored value.
    SettingsWork::instance().tellSyncSettingsChanged();
}

// False without a folder, and also when SettingsWork refuses because another action is running.
bool SyncCardViewModel::syncNow()
{
    if (!hasFolder())
        return false;
    return SettingsWork::instance().syncNow();
}

} // namespace scrubline
