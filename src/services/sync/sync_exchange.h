// The exchange of records through export files: writing this device's file,
// and merging another device's file into the store, record by record, the
// strictly newer record winning.
//
// A merge is planned, then applied. Planning only reads the store (another
// thread may plan while it holds StorageService::readLock()); applying writes
// one batch per collection on the store's own thread and compares again any
// record that changed in between.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/storage/file_io.h"
#include "core/storage/storage_service.h"
#include "services/export_text.h"
#include "services/sync/sync_manifest.h"

namespace simdjson::dom {
class element;
class parser;
}

namespace scrubline::sync {

// The collections exchanged, in file order; "deletions" (the dated markers of deleted records)
// comes last, so a reader that does not know it reads the rest as before.
inline constexpr std::array<std::string_view, StorageService::kRecordBoxes> kCollections =
    StorageService::kRecordCollections;

// A JSON value as compact text; decimals keep a fraction ("2.0").
std::string compactJson(simdjson::dom::element value);

// The merge stamp of a record, in microseconds: "updatedAt", or "createdAt"
// when "updatedAt" is absent or null, read as ISO 8601. None when that member
// is missing, not a string, or not a date-time.
std::optional<std::int64_t> recordStamp(simdjson::dom::element record);
// The same for a stored record text.
std::optional<std::int64_t> storedRecordStamp(std::string_view text);
// A JSON string that parses as an ISO 8601 date-time; none otherwise.
std::optional<std::int64_t> parseTime(simdjson::dom::element value);

// Whether the record type of `collection` reads the record ("notes" takes any
// object); ids longer than a store key are not readable.
bool readableRecord(std::string_view collection, simdjson::dom::element record,
                    std::string_view id);

struct PlannedWrite
{
    std::string id;
    std::string text;
    std::optional<std::int64_t> stamp;
    // The local entry's revision when planned; 0 when there was none.
    std::uint64_t seenRevision = 0;
    // A deletion marker of the file removes the local record (stamp: when it was deleted).
    bool remove = false;
    // Made here from both versions (an invoice's payments): written only over the local
    // version it was made from.
    bool merged = false;
};

struct MergePlan
{
    std::array<std::vector<PlannedWrite>, kCollections.size()> writes;
    std::size_t unreadable = 0;
    std::size_t ahead = 0;
};

struct MergeCounts
{
    // Records written or removed.
    std::size_t written = 0;
    // Deletion markers taken over (they change nothing on screen).
    std::size_t markers = 0;
    std::size_t unreadable = 0;
    std::size_t ahead = 0;
};

// How far ahead of this computer's clock an incoming record may be stamped. A record stamped
// later is held back: it would win every merge against later edits made here.
inline constexpr std::int64_t kMaxStampAheadMicros = std::int64_t(24) * 3600 * 1000000;

// Compares the records of one parsed export object with the store. Records
// that would be written but that their type cannot read (or whose "id" is not
// a string) are counted as unreadable instead; records stamped more than
// kMaxStampAheadMicros after nowMicros are counted as ahead and not written.
MergePlan planMerge(const StorageService &store, simdjson::dom::element exportObject,
                    std::int64_t nowMicros);

// Writes the plan: one batch (one write, one flush) per collection. A record
// whose local copy changed since planning is compared again first.
//
// Invoices whose versions differ keep the payments of both (billing::mergePayments), less the
// payments a marker removes; the result is stamped just after the newer so that it travels back.
//
// Deletions: a record of the file that was deleted (by a marker here or in the
// file) no earlier than its own stamp is not written; a marker of the file
// removes the local record unless that record is newer than the deletion.
MergeCounts applyMerge(StorageService &store, MergePlan plan);

// Who exports and when: this device's id and names, and now as a UTC stamp.
struct ExportIdentity
{
    std::string deviceId;
    std::string exportName;   // "sync_device_name", or "Unknown"
    std::string manifestName; // "sync_device_name", or "Unnamed Device"
    std::string nowUtc;
    // This device has written its file into this folder before: finding neither that file nor
    // a manifest there means the folder is not what it was (FolderLooksEmpty).
    bool syncedHereBefore = false;
};

// Writes this device's export file into `folder` when the device is an
// approved member (or there is no manifest), then refreshes its manifest
// entry. False, with nothing written, for a device that is not approved.
// Throws FolderLooksEmpty, with nothing written, when identity.syncedHereBefore and
// the folder has neither a manifest nor this device's file.
// Reads the store under its read lock, so it may run on another thread.
bool exportTo(const StorageService &store, const std::filesystem::path &folder,
              const ExportIdentity &identity, const sync::ManifestRetry &manifestRetryWait,
              std::vector<std::string> *notices = nullptr);

// What an import knew of each peer file it merged whole: its size and modification time. A file
// still the same is not read again. Owned by one import at a time.
struct FileState
{
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified{};
    bool operator==(const FileState &) const = default;
};
using MergedFiles = std::map<std::string, FileState>;

struct ImportOutcome
{
    std::size_t written = 0;
    std::size_t unreadable = 0;
    std::size_t ahead = 0;
    std::size_t filesMerged = 0;
    // Peer files left unread because they had not changed since they were merged.
    std::size_t filesUnchanged = 0;
    // Peer files refused before parsing (a link, over the size cap, nested too deep, or named
    // for another device than the one inside), and what the manifest read reported.
    std::vector<std::string> notices;
};

// A peer file's bytes, `size` of them (its size when listed), followed by the padding the
// parser reads past the end. A file whose size changed meanwhile is being written in place
// (the program's own writers rename a finished file into place): IoError, read at a later
// import.
storage::ReadBuffer readExportText(const std::filesystem::path &path, std::uintmax_t size);

// The parser and its document allocated for texts of up to `capacity` bytes, nested up to
// kMaxJsonDepth levels, their pages made as huge ones where the system has them (as the
// parser first writes them). False when the memory cannot be had.
bool allocateParser(simdjson::dom::parser &parser, std::size_t capacity);

// One import: lists `folder`, takes each other device's export file whose
// device is a member (every file when there is no manifest) and whose name is
// "scrubline_<deviceId>.json" for the "deviceId" inside, parses it and merges
// it. Only regular files are read (no links), none over kMaxExportBytes, and
// none nested deeper than kMaxJsonDepth. Planning runs on the calling thread under the store's read
// lock; `apply` performs applyMerge on the store's thread (it may be a direct call). A file that
// cannot be read or parsed is skipped. Throws SyncError when the manifest cannot be read, and the
// file system's error when the folder cannot be listed. Stops between files when `cancel` is set.
// With `merged`, a file whose state is the one recorded there is skipped unread, and each file
// merged whole is recorded.
ImportOutcome runImport(const StorageService &store, const std::filesystem::path &folder,
                        std::string_view ownDeviceId, std::int64_t nowMicros,
                        const sync::ManifestRetry &manifestRetryWait,
                        const std::function<MergeCounts(MergePlan &&)> &apply,
                        const std::atomic<bool> *cancel = nullptr, MergedFiles *merged = nullptr);

} // namespace scrubline::sync
