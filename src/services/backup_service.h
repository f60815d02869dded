// The whole local data set, records and settings, in one JSON backup file in
// the documents folder, and back into the store.
//
// Import checks the whole text before it writes anything (check()), then
// replaces each collection the file names with one batch (apply()). A file
// that fails the check changes nothing; the error says what is wrong and
// where. This device's "sync_", "calendar_" and "backup_" settings are never
// taken from a file: a backup made on another computer must not give this one
// that computer's identity, folder, calendar or backup folder.
//
// After an import the caller reloads the lists (AppContainer::refreshAll()).
//
// Threads: no QObject, no Qt state. The store belongs to one thread (the UI
// thread): snapshot() and apply() run there. The slow parts touch no store
// and may run on a worker thread: encode() and writeFile() for an export,
// readFile() and check() for an import. exportBackup() and importBackup()
// do all of it on the calling thread.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/storage/storage_service.h"
#include "core/storage/untrusted_input.h"
#include "core/time/clock.h"
#include "core/time/stamp.h"

namespace scrubline {

// A backup text that cannot be imported. what() names the problem and its
// place ("\"jobs\", record 3 (id …): …").
class BackupError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A backup text checked in full: what an import writes.
struct CheckedBackup
{
    struct Collection
    {
        std::string name;
        // (id, compact JSON text), in the file's order.
        std::vector<std::pair<std::string, std::string>> records;
    };
    // The collections the file names, in backup order.
    std::vector<Collection> collections;
    // (key, text) in the file's order; null values and this device's keys left out.
    std::vector<std::pair<std::string, std::string>> settings;
    // "sync_", "calendar_" and "backup_" keys the file holds and the import leaves alone.
    std::vector<std::string> keptDeviceKeys;

    std::size_t recordCount() const;
};

// The outcome of an action on the Settings screen, with the text to show.
struct BackupExportResult
{
    bool ok = false;
    std::filesystem::path path;
    std::string message; // "Exported to …" or "Export failed: …"
};

struct BackupImportResult
{
    bool ok = false;
    std::size_t count = 0;
    // "Imported N records" (and that the device settings were kept), or "Import failed: …".
    std::string message;
};

class BackupService
{
public:
    // The record collections of a backup, in member order. The catalog is not one of them.
    // "recurring_jobs" (the series of repeat cleanings) came later: a backup without it reads,
    // and leaves the series as they are.
    static constexpr std::array<std::string_view, 7> kCollections = {
        "clients", "properties", "jobs", "invoices", "notes", "cleaners", "recurring_jobs"};

    // folder: where exports go; empty means the store's folder (the documents folder).
    explicit BackupService(StorageService &storage, const Clock &clock = systemClock(),
                           std::filesystem::path folder = {});

    const std::filesystem::path &folder() const { return m_folder; }

    // The stored texts of an export, copied out of the store (cheap).
    struct Snapshot
    {
        // Per backup collection, the stored record texts in key order.
        std::array<std::vector<std::string>, kCollections.size()> records;
        std::map<std::string, std::string> settings;
        std::string exportedAt; // local stamp
    };
    Snapshot snapshot() const;
    // The backup object of a snapshot: the six collections (and "recurring_jobs" when there are
    // series), each record as stored, then
    // "settings", "exportedAt" and "appVersion". Throws FormatError when a stored text is not
    // a JSON object.
    static Json encode(const Snapshot &snapshot);

    // encode(snapshot()).
    Json exportAll() const;
    // exportAll() indented by two blanks.
    std::string exportToJson() const;
    // Writes exportAll() to folder()/"Scrubline-backup-<stamp>.json" (replacing a file of that
    // name through a temporary file) and returns the path. Throws on any failure.
    std::filesystem::path exportToFile() const;

    // check(text), then apply(). Returns the number of records written. Throws BackupError
    // (nothing changed) or the store's error.
    std::size_t importFromJson(std::string_view text);

    // Reads and checks a backup text without touching any store.
    static CheckedBackup check(std::string_view text);
    // Replaces each collection of the backup with one batch, then writes the settings with
    // one batch. Returns the number of records.
    std::size_t apply(CheckedBackup backup);

    // The file name for an export stamped exportedAt ("2025-03-16T14:05:09.123"): every ":"
    // made "-", everything from the first "." dropped: "Scrubline-backup-2025-03-16T14-05-09.json".
    static std::string fileNameFor(std::string_view exportedAt);
    // Writes a backup object into folder under fileNameFor(its "exportedAt"); returns the path.
    static std::filesystem::path writeFile(const std::filesystem::path &folder, const Json &backup);
    // The whole file as bytes; throws BackupError naming the file when it cannot be read. A file
    // the person chose may be a link (Links::Follow); one found in the backup folder may not.
    static std::string readFile(const std::filesystem::path &file, Links links = Links::Follow);

    // For the Settings screen: never throws; the message is ready to show.
    BackupExportResult exportBackup() const;
    BackupImportResult importBackup(const std::filesystem::path &file);

    // exportBackup() in two halves, so the slow one can leave the store's thread: the snapshot
    // (store thread), then the encoding and the file (any thread).
    static BackupExportResult writeExport(const std::filesystem::path &folder,
                                          const Snapshot &snapshot);
    // importBackup() in two halves: reading and checking the file (any thread; a failure comes
    // back in the result, nothing else), then the writes (store thread).
    struct PreparedImport
    {
        std::optional<CheckedBackup> backup;
        BackupImportResult failure;
    };
    static PreparedImport prepareImport(const std::filesystem::path &file,
                                        Links links = Links::Follow);
    BackupImportResult applyImport(CheckedBackup backup);

private:
    StorageService &m_storage;
    const Clock &m_clock;
    std::filesystem::path m_folder;
};

} // namespace scrubline
