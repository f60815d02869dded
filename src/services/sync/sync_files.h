// The sync folder's files: names, the file filter, and whole-file writes that
// another device never sees half done.
#pragma once

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/storage/file_io.h"

namespace scrubline {

// A sync operation that cannot go on (an unreadable manifest, a manifest
// member of the wrong type); the text is for the user.
class SyncError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The sync folder is there but holds neither the group's manifest nor this device's own export
// file, though this device synced with it before: most likely a network share that is not
// connected. Nothing is written until the user says to start over there.
class FolderLooksEmpty : public SyncError
{
public:
    FolderLooksEmpty()
        : SyncError("The sync folder looks empty: the list of devices and this computer's own "
                    "file are gone. If it is a network share, connect it and try again. Nothing "
                    "was written.")
    {}
};

namespace sync {

inline constexpr std::string_view kManifestName = "sync-manifest.json";
inline constexpr std::string_view kChangelogName = "sync-changelog.json";

// "scrubline_" + id + ".json"
std::string exportFileName(std::string_view deviceId);

// Whether a folder entry named `name` is another device's export file: it ends
// in ".json" (case counts), starts with "scrubline_", and is neither this
// device's own export nor one of the two reserved names.
bool isPeerExportName(std::string_view name, std::string_view ownDeviceId);

// Copies of the manifest that a folder-sync tool left beside it after two
// devices changed it at once, such as "sync-manifest.sync-conflict-20250305-
// 140709-ABC.json" or "sync-manifest (Laptop's conflicted copy).json".
bool isManifestConflictName(std::string_view name);

// Replaces path's content with bytes: written to a hidden temporary file in
// the same folder (a name starting with "." and ending in ".tmp", so no
// filter takes it), flushed, then renamed over path. Throws on failure and
// leaves path as it was.
void writeFileAtomically(const std::filesystem::path &path, std::string_view bytes);
// The same, with the bytes written by `write` into the open temporary file.
void writeFileAtomically(const std::filesystem::path &path,
                         const std::function<void(storage::File &)> &write);

// The whole file; throws storage::IoError when it cannot be read.
std::string readWholeFile(const std::filesystem::path &path);

// The entries of the changelog in `folder`, the file's last first; empty for a
// missing or malformed file (not an array of objects), a link, or a file over its
// size or nesting cap.
std::vector<nlohmann::ordered_json> readChangelog(const std::filesystem::path &folder);

} // namespace sync
} // namespace scrubline
