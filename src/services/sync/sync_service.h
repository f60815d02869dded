// The application's one sync service: it runs the exchange of export files (Sync Now, the
// imports the folder watcher starts) on its worker. This device's settings are its
// SyncSettings; the group's manifest is read and changed through a SyncGroup.
//
// Threads: everything runs on the thread that made the service, except the
// export and the import's reading, parsing and comparing started with
// syncNowAsync() or startImport(), which run on the files' pool
// (runInBackground); their writes are done back on this thread, one batch per
// file and collection, and dataChanged is emitted here once at the end. The
// service waits for that work when it goes.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QObject>
#include <QTimer>

#include <nlohmann/json.hpp>

#include "core/storage/storage_service.h"
#include "core/time/clock.h"
#include "services/sync/sync_exchange.h"
#include "services/sync/sync_files.h"
#include "services/sync/sync_group.h"
#include "services/sync/sync_manifest.h"
#include "services/sync/sync_settings.h"

class QFileSystemWatcher;

namespace simdjson::dom {
class element;
}

namespace scrubline {

// What a sync (or an import alone) did, for the Settings screen's message.
struct SyncReport
{
    // This device's export file was written.
    bool exported = false;
    // The device is not an approved member yet: it shared nothing.
    bool awaitingApproval = false;
    // Records written into the store from other devices' files.
    std::size_t merged = 0;
    // Records of other devices that this program cannot read, skipped.
    std::size_t unreadable = 0;
    // Records of other devices stamped more than a day after this computer's clock, held back.
    std::size_t ahead = 0;
    // Why the sync failed; the other members then say what was done before.
    std::optional<std::string> error;
    // The error is FolderLooksEmpty: confirmEmptyFolder() lets the next sync start over there.
    bool folderLooksEmpty = false;
    // What was found in the folder and refused or left for the user (peer files not read, a
    // copy of another group's device list); each is added to the message.
    std::vector<std::string> notices;

    // "Synced — everything is up to date", "Synced — 3 record(s) updated from
    // other devices", the waiting-for-approval text, or "Sync failed: …".
    std::string message() const;
    // Adds what an import did (its notices once each).
    void add(const sync::ImportOutcome &outcome);
};

class SyncService : public QObject
{
    Q_OBJECT
public:
    explicit SyncService(StorageService &storage, const Clock &clock = systemClock(),
                         QObject *parent = nullptr);
    ~SyncService() override;

    StorageService &storage() const { return m_storage; }

    // This device's id, name, folder and switch; the watcher follows the folder and the switch.
    SyncSettings &settings() { return m_settings; }
    const SyncSettings &settings() const { return m_settings; }
    // The group as of now, for one action or one read of the manifest (see SyncGroup: its
    // calls belong on a worker).
    SyncGroup group();

    // ---- the exchange ----
    // Writes this device's export file when it is an approved member; false
    // (and nothing written) when it is not or no folder is set.
    bool exportData();
    // Merges the other members' export files on this thread; 0 when no folder
    // is set or an import is already running.
    SyncReport importData();
    // Merges one parsed export object; returns the records written.
    sync::MergeCounts _mergeData(simdjson::dom::element exportObject);
    bool isImporting() const { return m_importing.load(); }

    // Export, then import, both on this thread.
    SyncReport syncNow();
    // The export, then the import, on a worker thread; done is called on
    // this thread with the outcome (errors included). Nothing runs (and done
    // says so at once) while an import runs.
    void syncNowAsync(std::function<void(const SyncReport &)> done);
    // The import on a worker thread. False when no folder is set or an import
    // runs already (done is then not called).
    bool startImport(std::function<void(const SyncReport &)> done = {});

    // Clear, Load Demo and a backup import replace whole collections: no import from the folder
    // may run meanwhile. False while an import runs (ask again once it ends).
    bool holdImports();
    // Ends the hold; a folder change seen meanwhile is imported now.
    void releaseImports();


    // ---- watching ----
    void startWatching();
    void stopWatching();
    bool isWatching() const { return m_watcher != nullptr; }
    // While watching: an import of what the folder holds, after the usual quiet time. At
    // start-up that merges the files that came while the app was closed, which the watcher,
    // telling only of later changes, never would.
    void catchUp();
    bool importPending() const { return m_debounce.isActive(); }
    std::optional<std::filesystem::path> watchedFolder() const;

    // For tests: the quiet time after the last change (2 s) and the wait
    // before a manifest that could not be read is read again.
    void setDebounceInterval(std::chrono::milliseconds interval);
    void setManifestRetryWait(std::chrono::milliseconds wait) { m_retryWait.wait = wait; }
    // Runs in place of the wait (a test makes the manifest arrive there).
    void setManifestRetryPause(std::function<void()> pause)
    {
        m_retryWait.pause = std::move(pause);
    }
    const sync::ManifestRetry &manifestRetryWait() const { return m_retryWait; }

signals:
    // An import started by the watcher's timer or startImport() began / ended.
    void importStarted();
    void importFinished(int written);
    // An import wrote records from other devices (on this thread, once per import).
    void dataChanged();

private:
    sync::ExportIdentity exportIdentity();
    // Runs work on the files' pool (it may apply merges back here), then
    // finishes on this thread. False when an import already runs.
    bool runOnWorker(
        std::function<SyncReport(const std::function<sync::MergeCounts(sync::MergePlan &&)> &)>
            work,
        std::function<void(const SyncReport &)> done);
    std::string nowUtc() const;
    std::string nowLocal() const;
    // Every peer file is read at the next import (after the folder or whole collections changed).
    void forgetMergedFiles() { m_mergedFiles = std::make_shared<sync::MergedFiles>(); }
    // Deletion markers past their lifetime leave the store before an export.
    void dropExpiredMarkers();
    void finishImport(const SyncReport &report);
    void folderChanged();
    void fileChanged(const QString &path);
    void scheduleImport();
    void debounceFired();

    StorageService &m_storage;
    const Clock &m_clock;
    SyncSettings m_settings;
    std::atomic<bool> m_importing{false};
    std::atomic<bool> m_shuttingDown{false};
    // A merge handed to this thread, and the close, wake the worker waiting for them; the
    // work's end wakes the close.
    std::mutex m_handoffLock;
    std::condition_variable m_handoff;
    bool m_workRunning = false;
    sync::ManifestRetry m_retryWait;

    // A child of this service; deleted later, never inside one of its own signals.
    QFileSystemWatcher *m_watcher = nullptr;
    std::filesystem::path m_watched;
    std::string m_watchedOwnId;
    std::map<std::string, sync::FileState> m_known;
    QTimer m_debounce;
    // The peer files merged whole and unchanged since; the import running owns the object it
    // was given, and a reset here gives later imports a fresh one.
    std::shared_ptr<sync::MergedFiles> m_mergedFiles = std::make_shared<sync::MergedFiles>();
    // A change came in while an import ran: look again when it ends.
    bool m_changedDuringImport = false;
};

} // namespace scrubline
