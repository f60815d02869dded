// The backups this computer makes by itself: where they go, how many are kept, when the next one
// is due, and the backup folder's files (writing one, pruning the old ones, listing them with
// their record counts for Restore).
//
// A backup here is byte for byte what Export Data writes (BackupService::encode, writeFile),
// named by its stamp as an export is. The folder's files are untrusted: only regular files whose
// names are backup names are listed, read or removed, and each is read through the capped reader.
//
// Threads: BackupSchedule reads and writes settings (the store's thread). BackupFolder touches
// no store; its functions run on any thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/storage/storage_service.h"
#include "core/time/clock.h"
#include "core/time/stamp.h"
#include "services/backup_service.h"

namespace scrubline {

// This computer's backup settings; device settings, which no backup carries to another computer
// (see isDeviceSetting in backup_service.cpp).
inline constexpr std::string_view kBackupFolderSetting = "backup_folder";
inline constexpr std::string_view kBackupKeepSetting = "backup_keep";
inline constexpr std::string_view kBackupLastSetting = "backup_last";

class BackupSchedule
{
public:
    static constexpr int kDefaultKeep = 14;
    static constexpr int kMinKeep = 1;
    static constexpr int kMaxKeep = 365;
    static constexpr std::int64_t kIntervalMicros = 24LL * 3600 * 1000000;
    // Beside the store, in the documents folder.
    static constexpr std::string_view kDefaultFolderName = "Scrubline Backups";

    explicit BackupSchedule(StorageService &storage, const Clock &clock = systemClock());

    // The chosen folder, or the default one when none is chosen.
    std::filesystem::path folder() const;
    std::filesystem::path defaultFolder() const;
    // Only the default folder is made when missing: a chosen folder that is gone (a drive not
    // plugged in, a share not mounted) must fail rather than fill the disk under its mount point.
    bool isDefaultFolder() const;
    void setFolder(const std::filesystem::path &folder);

    // The stored number, or the default when none (or an unreadable one) is stored.
    int keep() const;
    // Throws std::invalid_argument outside kMinKeep..kMaxKeep.
    void setKeep(int keep);

    // The stamp of the last backup written; none before the first (or for an unreadable text).
    std::optional<Stamp> last() const;
    void setLast(std::string_view exportedAt);

    // At a start: no backup yet, or the last one on another local day. While running: 24 hours
    // after the last one.
    enum class Moment { start, running };
    bool isDue(Moment moment) const;
    static bool isDue(const std::optional<Stamp> &last, const Stamp &now, Moment moment);

private:
    StorageService &m_storage;
    const Clock &m_clock;
};

class BackupFolder
{
public:
    // "Scrubline-backup-YYYY-MM-DDTHH-MM-SS.json", as BackupService::fileNameFor makes them.
    static bool isBackupName(std::string_view name);
    // The stamp a backup name carries (local time); none for other names.
    static std::optional<Stamp> stampOf(std::string_view name);

    struct Entry
    {
        std::filesystem::path path;
        Stamp takenAt;
    };
    // The backups in folder, newest first: regular files (not links) with backup names. Empty
    // when the folder is missing; throws storage::IoError when it cannot be read.
    static std::vector<Entry> list(const std::filesystem::path &folder);

    // Removes the backups past the newest `keep` (never `kept`, the one just written, whatever
    // its stamp says). Nothing else in the folder is touched. Returns how many were removed; a
    // file that cannot be removed stays for the next time.
    static std::size_t prune(const std::filesystem::path &folder, int keep,
                             const std::filesystem::path &kept = {});

    struct WriteResult
    {
        bool ok = false;
        std::filesystem::path file;
        std::string exportedAt;
        std::size_t removed = 0;
        // Why it failed, for the user: "the folder … does not exist", "Cannot write …: No space
        // left on device".
        std::string problem;
    };
    // Writes the snapshot into folder (made first when createFolder), then prunes to `keep`.
    static WriteResult write(const std::filesystem::path &folder, bool createFolder, int keep,
                             const BackupService::Snapshot &snapshot);

    // What a backup holds, read without checking its records.
    struct Summary
    {
        // Records per BackupService::kCollections; a collection the file lacks counts 0.
        std::array<std::size_t, BackupService::kCollections.size()> counts{};
        // Why it cannot be read; empty when it can.
        std::string problem;
    };
    // Reads the file through the capped reader (regular files only, no links) and counts the
    // records of each collection.
    static Summary summarize(const std::filesystem::path &file);
};

} // namespace scrubline
