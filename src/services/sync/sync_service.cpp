/*
 * Exchanges records with other devices through a shared folder: it writes this device's export
 * there, merges the peers' exports into the local store, and imports by itself when the folder
 * changes. A sync runs either in the caller's thread (syncNow) or through runOnWorker, where the
 * files are handled on a pool thread and each merge is handed back to this object's thread to be
 * written. m_importing admits one import at a time on both routes, and holdImports takes the same
 * flag to keep imports out. File-system signals only restart the m_debounce timer, whose firing
 * calls startImport. A firing that meets a running import sets m_changedDuringImport, and
 * finishImport or releaseImports then starts the timer again.
 */
#include "services/sync/sync_service.h"

#include <algorithm>
#include <future>
#include <system_error>

#include <QFileSystemWatcher>

#include <simdjson.h>

#include "core/time/ids.h"
#include "core/time/stamp.h"
#include "services/background_work.h"
#include "services/deletion_markers.h"
#include "services/sync/sync_manifest.h"

namespace scrubline {

using Json = nlohmann::ordered_json;

namespace {

} // namespace

// Counts are summed and notices appended, so what the export already put in the report stays. With
// "A" present, an outcome bringing "A" and "B" leaves "A", "B".
void SyncReport::add(const sync::ImportOutcome &outcome)
{
    merged += outcome.written;
    unreadable += outcome.unreadable;
    ahead += outcome.ahead;
    // The export read the manifest a moment before: each thing is said once.
    for (const std::string &notice : outcome.notices)
        if (std::find(notices.begin(), notices.end(), notice) == notices.end())
            notices.push_back(notice);
}

// An error hides everything else. Otherwise one opening sentence is chosen and the warnings
// follow, each after ". ": merged 3 and unreadable 1 give the "3 record(s) updated" text and then
// the one about 1 skipped record.
std::string SyncReport::message() const
{
    if (error)
        return "Sync failed: " + *error;
    std::string out;
    // Tested before merged, because a device still waiting imports all the same and can have
    // records to report.
    if (awaitingApproval) {
        out = "Waiting for approval \u2014 this device shares its data once an admin approves it";
        if (merged > 0)
            out += "; " + std::to_string(merged) + " record(s) updated from other devices";
    } else if (merged < 1) {
        out = "Synced \u2014 everything is up to date";
    } else {
        out = "Synced \u2014 " + std::to_string(merged) + " record(s) updated from other devices";
    }
    if (unreadable > 0)
        out += ". " + std::to_string(unreadable) +
               " record(s) from other devices could not be read and were skipped";
    if (ahead > 0)
        out += ". " + std::to_string(ahead) +
               " record(s) from other devices are dated more than a day after this computer's "
               "clock and were held back; check the date and time on each computer";
    for (const std::string &notice : notices)
        out += ". " + notice;
    return out;
}

SyncService::SyncService(StorageService &storage, const Clock &clock, QObject *parent)
    : QObject(parent), m_storage(storage), m_clock(clock), m_settings(storage)
{
    connect(&m_settings, &SyncSettings::syncDirectoryChanged, this, [this] {
        // What was remembered about merged files belongs to the previous folder and must not cause
        // files of the new one to be passed over.
        forgetMergedFiles();
        // Watching the old folder would miss every change of the new one.
        if (isWatching())
            startWatching();
    });
    connect(&m_settings, &SyncSettings::syncEnabledChanged, this, [this](bool on) {
        if (on)
            startWatching();
        else
            stopWatching();
    });
    // Starting a running timer begins its interval again, so a burst of changes ends in one
    // import: signals at 0 and 1500 ms fire once, at 3500 ms.
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(2000);
    connect(&m_debounce, &QTimer::timeout, this, &SyncService::debounceFired);
}

SyncService::~SyncService()
{
    stopWatching();
    {
        // The flag is set under the lock although it is atomic: a worker that has just tested its
        // wait condition but is not yet asleep would otherwise miss the notification.
        std::lock_guard lock(m_handoffLock);
        m_shuttingDown = true;
    }
    m_handoff.notify_all(); // a worker waiting for a merge to be applied gives up
    // The work reads this service's store: it ends before the service does.
    std::unique_lock lock(m_handoffLock);
    // This thread is blocked here, so a merge queued to it cannot run. The flag must therefore be
    // set first, or the worker would wait for the merge and this line for the worker.
    m_handoff.wait(lock, [this] { return !m_workRunning; });
}

SyncGroup SyncService::group()
{
    // Built anew on each call, so that it carries the folder, identity and time of that moment.
    return SyncGroup(m_settings.folder(), m_settings.deviceId(), m_settings.nameForManifest(),
                     nowUtc(), m_retryWait);
}

std::string SyncService::nowUtc() const
{
    // UTC for what is shared with other devices; the local form below is used for this device's
    // own sync stamps.
    return Stamp::nowUtc(m_clock).toIso();
}

std::string SyncService::nowLocal() const
{
    return Stamp::nowLocal(m_clock).toIso();
}

// ---- the exchange ----

sync::ExportIdentity SyncService::exportIdentity()
{
    const auto name = m_settings.deviceName();
    return {m_settings.deviceId(), name && !name->empty() ? *name : "Unknown",
            m_settings.nameForManifest(), nowUtc(), m_settings.wroteToThisFolder()};
}

void SyncService::dropExpiredMarkers()
{
    try {
        dropExpiredDeletionMarkers(m_storage, m_clock);
    } catch (const std::exception &) {
        // Kept until the next sync: an old marker only costs a few bytes in the file.
    }
}

// Expired markers go first so that the export no longer carries them. False means there is no
// folder or exportTo declined; failures leave as exceptions, and the sync is noted only after a
// successful export.
bool SyncService::exportData()
{
    const auto dir = m_settings.folder();
    dropExpiredMarkers();
    if (!dir || !sync::exportTo(m_storage, *dir, exportIdentity(), m_retryWait))
        return false;
    m_settings.noteSynced(nowLocal(), true);
    return true;
}

SyncReport SyncService::importData()
{
    SyncReport report;
    const auto dir = m_settings.folder();
    // The folder is tested first: exchanging the flag and then returning for want of a folder
    // would leave it set and block every later import. A busy service gives the same empty report.
    if (!dir || m_importing.exchange(true))
        return report;
    // Clears the flag on an exception as well as on the normal return.
    struct Clear
    {
        std::atomic<bool> &flag;
        ~Clear() { flag = false; }
    } clear{m_importing};
    // This runs in the caller's thread, so the plan is applied directly, without the handoff the
    // worker needs.
    const sync::ImportOutcome outcome = sync::runImport(
        m_storage, *dir, m_settings.deviceId(), m_clock.nowMicros(), m_retryWait,
        [this](sync::MergePlan &&plan) { return sync::applyMerge(m_storage, std::move(plan)); },
        nullptr, m_mergedFiles.get());
    report.add(outcome);
    if (report.merged > 0) {
        m_settings.noteSynced(nowLocal(), false);
        // The flag is still held here, so a slot called directly that asks for another import gets
        // an empty report.
        emit dataChanged();
    }
    return report;
}

// Plans and applies an already parsed export in one go, without the folder, m_importing or the
// signals.
sync::MergeCounts SyncService::_mergeData(simdjson::dom::element exportObject)
{
    return sync::applyMerge(m_storage,
                            sync::planMerge(m_storage, exportObject, m_clock.nowMicros()));
}

SyncReport SyncService::syncNow()
{
    SyncReport report;
    report.exported = exportData();
    // With a folder set, an export that returned false without throwing means the device is not
    // approved yet; without a folder it means nothing of the kind.
    report.awaitingApproval = !report.exported && m_settings.folder().has_value();
    const SyncReport imported = importData();
    // Copied one by one, because assigning the whole report would lose exported and
    // awaitingApproval, which the import does not set.
    report.merged = imported.merged;
    report.unreadable = imported.unreadable;
    report.ahead = imported.ahead;
    report.notices = imported.notices;
    return report;
}

void SyncService::syncNowAsync(std::function<void(const SyncReport &)> done)
{
    const auto dir = m_settings.folder();
    // Without a folder, done is called at once, before this method returns, with an empty report.
    if (!dir) {
        if (done)
            done({});
        return;
    }
    dropExpiredMarkers(); // a write: here, before the worker reads the store
    // Settings and clock are read here and passed by value, so the worker does not touch them. The
    // captured m_mergedFiles pointer keeps its object alive for the whole run.
    const sync::ExportIdentity identity = exportIdentity();
    const auto retryWait = m_retryWait;
    const std::int64_t nowMicros = m_clock.nowMicros();
    auto work = [this, dir = *dir, identity, retryWait, nowMicros,
                 merged = m_mergedFiles](const auto &apply) {
        SyncReport report;
        report.exported = sync::exportTo(m_storage, dir, identity, retryWait, &report.notices);
        report.awaitingApproval = !report.exported;
        const sync::ImportOutcome outcome =
            sync::runImport(m_storage, dir, identity.deviceId, nowMicros, retryWait, apply,
                            &m_shuttingDown, merged.get());
        report.add(outcome);
        return report;
    };
    // done is copied, not moved, since it is still needed when the worker refuses the job.
    if (!runOnWorker(work, done) && done) {
        SyncReport busy;
        busy.error = "Another sync is still running.";
        done(busy);
    }
}

// False when there is no folder or an import is already running; done is then not called.
bool SyncService::startImport(std::function<void(const SyncReport &)> done)
{
    const auto dir = m_settings.folder();
    if (!dir)
        return false;
    const std::string id = m_settings.deviceId();
    const auto retryWait = m_retryWait;
    const std::int64_t nowMicros = m_clock.nowMicros();
    return runOnWorker(
        [this, dir = *dir, id, retryWait, nowMicros, merged = m_mergedFiles](const auto &apply) {
            SyncReport report;
            const sync::ImportOutcome outcome = sync::runImport(
                m_storage, dir, id, nowMicros, retryWait, apply, &m_shuttingDown, merged.get());
            report.add(outcome);
            return report;
        },
        std::move(done));
}

bool SyncService::runOnWorker(
    std::function<SyncReport(const std::function<sync::MergeCounts(sync::MergePlan &&)> &)> work,
    std::function<void(const SyncReport &)> done)
{
    // Held from here until finishImport runs in this object's thread, so it also covers the time
    // in the queue and the delivery of the result.
    if (m_importing.exchange(true))
        return false;
    emit importStarted();

    // Writes go back to this thread: the store has one writer.
    // The worker waits (without polling) until the merge is applied or the service closes.
    std::function<sync::MergeCounts(sync::MergePlan &&)> applyHere =
        [this](sync::MergePlan &&plan) {
            // Carries one merge result between the two threads; its fields are written and read
            // under m_handoffLock.
            struct Handoff
            {
                bool done = false;
                sync::MergeCounts counts;
                std::exception_ptr error;
            };
            // Shared, because a worker that gives up at shutdown leaves while the queued call may
            // still hold the plan and the result.
            auto handoff = std::make_shared<Handoff>();
            auto shared = std::make_shared<sync::MergePlan>(std::move(plan));
            callQueued(this, [this, handoff, shared] {
                sync::MergeCounts counts;
                std::exception_ptr error;
                try {
                    counts = sync::applyMerge(m_storage, std::move(*shared));
                } catch (...) {
                    // Carried over to the worker, where it is rethrown and ends up as the report's
                    // error.
                    error = std::current_exception();
                }
                {
                    std::lock_guard lock(m_handoffLock);
                    handoff->counts = counts;
                    handoff->error = error;
                    handoff->done = true;
                }
                m_handoff.notify_all();
            });
            std::unique_lock lock(m_handoffLock);
            m_handoff.wait(lock, [&] { return handoff->done || m_shuttingDown.load(); });
            // done decides, not the shutdown flag: a merge applied just before closing still
            // returns its counts.
            if (!handoff->done)
                throw SyncError("The import was stopped.");
            if (handoff->error)
                std::rethrow_exception(handoff->error);
            return handoff->counts;
        };

    {
        // Set before the job is queued, so the destructor also waits for work that has not begun.
        std::lock_guard lock(m_handoffLock);
        m_workRunning = true;
    }
    // On the files' pool: the export rewrites the manifest, which Manage Devices changes too,
    // and one file's changes must not overlap.
    runInBackground<SyncReport>(
        this, WorkPool::files,
        [this, work = std::move(work), applyHere] {
            SyncReport report;
            try {
                // The job may have waited in the pool while the service began to close.
                if (m_shuttingDown)
                    throw SyncError("The sync was stopped.");
                report = work(applyHere);
            } catch (const FolderLooksEmpty &e) {
                report.error = e.what();
                // The flag lets the receiver tell this case from other failures without reading
                // the text.
                report.folderLooksEmpty = true;
            } catch (const std::exception &e) {
                report.error = e.what();
            }
            // Under the lock: once it is released, the service may be gone.
            std::lock_guard lock(m_handoffLock);
            m_workRunning = false;
            m_handoff.notify_all();
            return report;
        },
        [this, done = std::move(done)](SyncReport report) {
            // Runs before done, so that the callback may start the next sync.
            finishImport(report);
            if (done)
                done(report);
        });
    return true;
}

void SyncService::finishImport(const SyncReport &report)
{
    // Cleared before the signals, so their slots can start an import.
    m_importing = false;
    if (report.merged > 0 || report.exported) {
        try {
            m_settings.noteSynced(nowLocal(), report.exported);
        } catch (const std::exception &) {
            // The records are in; only the stamps are missing.
        }
    }
    if (report.merged > 0)
        emit dataChanged();
    // Sent after failures too, with 0, so each importStarted from runOnWorker gets its end.
    emit importFinished(static_cast<int>(report.merged));
    if (m_changedDuringImport && isWatching()) {
        m_changedDuringImport = false;
        scheduleImport();
    }
}

// ---- watching ----

namespace {

QString toQString(const std::filesystem::path &p)
{
    return QString::fromStdString(p.string());
}

} // namespace

std::optional<std::filesystem::path> SyncService::watchedFolder() const
{
    // m_watched keeps its last value after watching stops, so the watcher is what tells.
    if (!m_watcher)
        return std::nullopt;
    return m_watched;
}

void SyncService::setDebounceInterval(std::chrono::milliseconds interval)
{
    m_debounce.setInterval(static_cast<int>(interval.count()));
}

// Stops first, so a second call is a restart. When sync is off or the folder is missing or cannot
// be watched, it returns quietly with no watcher.
void SyncService::startWatching()
{
    stopWatching();
    const auto dir = m_settings.folder();
    std::error_code ec;
    if (!dir || !m_settings.syncEnabled() || !std::filesystem::is_directory(*dir, ec))
        return;
    auto *watcher = new QFileSystemWatcher(this);
    if (!watcher->addPath(toQString(*dir))) {
        delete watcher;
        return;
    }
    m_watcher = watcher;
    m_watched = *dir;
    // Kept for the name filter, which leaves this device's own exports out; otherwise every export
    // would call for another import.
    m_watchedOwnId = m_settings.deviceId();
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { folderChanged(); });
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this,
            [this](const QString &path) { fileChanged(path); });
    // Know what is there now; only later changes count.
    m_known.clear();
    for (const auto &entry : std::filesystem::directory_iterator(m_watched, ec)) {
        const std::string name = entry.path().filename().string();
        std::error_code e;
        if (!sync::isPeerExportName(name, m_watchedOwnId) || !entry.is_regular_file(e))
            continue;
        m_known[name] = {entry.file_size(e), entry.last_write_time(e)};
        // Files are watched too, since the directory signal tells of entries that come and go, not
        // reliably of content rewritten in place.
        m_watcher->addPath(toQString(entry.path()));
    }
}

void SyncService::stopWatching()
{
    // An import still waiting on the timer is dropped with the watch.
    m_debounce.stop();
    if (m_watcher) {
        // Called from the watcher's own signal when the folder goes away: deleting it here
        // would free the object that is still emitting.
        m_watcher->disconnect(this);
        m_watcher->deleteLater();
        m_watcher = nullptr;
    }
    m_known.clear();
    m_changedDuringImport = false;
}

void SyncService::folderChanged()
{
    std::error_code ec;
    if (!std::filesystem::is_directory(m_watched, ec)) {
        stopWatching(); // the folder is gone: like a watcher error
        return;
    }
    // The new listing is compared with m_known. A peer file known at 100 bytes and now at 120
    // calls for an import; one that has gone is merely left out of the new map.
    std::map<std::string, sync::FileState> now;
    const QStringList watchedFiles = m_watcher->files();
    bool changed = false;
    for (const auto &entry : std::filesystem::directory_iterator(m_watched, ec)) {
        const std::string name = entry.path().filename().string();
        std::error_code e;
        if (!sync::isPeerExportName(name, m_watchedOwnId) || !entry.is_regular_file(e))
            continue;
        const sync::FileState state{entry.file_size(e), entry.last_write_time(e)};
        now[name] = state;
        const auto before = m_known.find(name);
        // New here (created, renamed or moved in), or replaced.
        if (before == m_known.end() || !(before->second == state))
            changed = true;
        if (!watchedFiles.contains(toQString(entry.path())))
            m_watcher->addPath(toQString(entry.path()));
    }
    m_known = std::move(now);
    if (changed)
        scheduleImport();
}

void SyncService::fileChanged(const QString &path)
{
    const std::filesystem::path p(path.toStdString());
    const std::string name = p.filename().string();
    if (!m_watcher || !sync::isPeerExportName(name, m_watchedOwnId))
        return;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(p, ec)) {
        m_known.erase(name); // deleted: nothing to merge
        return;
    }
    // A file replaced by a rename drops its watch: take the new one.
    if (!m_watcher->files().contains(path))
        m_watcher->addPath(path);
    // Recorded here so that a directory signal for the same change finds an equal state and does
    // not count it again.
    m_known[name] = {std::filesystem::file_size(p, ec), std::filesystem::last_write_time(p, ec)};
    scheduleImport();
}

void SyncService::scheduleImport()
{
    m_debounce.start();
}

// Asks for an import without a signal, through the timer so that it joins any change already
// waiting.
void SyncService::catchUp()
{
    if (isWatching())
        scheduleImport();
}

// True means the caller now holds the import flag and must call releaseImports; on false an import
// or another holder has it, and the caller must not release it.
bool SyncService::holdImports()
{
    return !m_importing.exchange(true);
}

void SyncService::releaseImports()
{
    // Whole collections were replaced meanwhile: every peer file has something to say again.
    forgetMergedFiles();
    m_importing = false;
    if (m_changedDuringImport && isWatching()) {
        m_changedDuringImport = false;
        scheduleImport();
    }
}

void SyncService::debounceFired()
{
    // startImport also returns false without a folder; only a held flag means the change has to be
    // remembered.
    if (!startImport() && m_importing)
        m_changedDuringImport = true;
}

} // namespace scrubline
