/*
 * Keeps this device's sync state as text under fixed keys in the storage service and holds no copy
 * of its own. The id is made on the first request, while the other getters just interpret what is
 * stored. The setters for the folder and the switch write first and signal afterwards, so a
 * receiver that reads the setting back gets the new value.
 */
#include "services/sync/sync_settings.h"

#include <utility>
#include <vector>

#include "core/time/ids.h"
#include "services/sync/sync_files.h"

namespace scrubline {

namespace {

constexpr std::string_view kDeviceId = "sync_device_id";
constexpr std::string_view kDeviceName = "sync_device_name";
constexpr std::string_view kDirectory = "sync_directory";
constexpr std::string_view kEnabled = "sync_enabled";
constexpr std::string_view kLastSynced = "sync_last_synced";
// The folder this device last wrote its export file into.
constexpr std::string_view kSyncedFolder = "sync_folder_written";

std::optional<std::string> nonEmpty(std::optional<std::string> value)
{
    if (!value || value->empty())
        return std::nullopt;
    return value;
}

} // namespace

std::string SyncSettings::deviceId()
{
    // An id stored as empty text counts as missing and is replaced. The new id goes into the store
    // before it is returned, so the next call finds it and gives the same one.
    if (auto id = nonEmpty(m_storage.getSetting(kDeviceId)))
        return *id;
    std::string id = newRecordId();
    m_storage.setSetting(kDeviceId, id);
    return id;
}

std::optional<std::string> SyncSettings::deviceName() const
{
    return m_storage.getSetting(kDeviceName);
}

bool SyncSettings::hasDeviceName() const
{
    return nonEmpty(deviceName()).has_value();
}

std::string SyncSettings::nameForManifest() const
{
    const auto name = nonEmpty(deviceName());
    return name ? *name : "Unnamed Device";
}

std::optional<std::string> SyncSettings::syncDirectory() const
{
    return nonEmpty(m_storage.getSetting(kDirectory));
}

std::optional<std::filesystem::path> SyncSettings::folder() const
{
    const auto dir = syncDirectory();
    if (!dir)
        return std::nullopt;
    return std::filesystem::path(*dir);
}

bool SyncSettings::syncEnabled() const
{
    const std::optional<std::string> value = m_storage.getSetting(kEnabled);
    // Other spellings, such as "TRUE" or "1", count as off, and so does a missing setting.
    return value && *value == "true";
}

std::optional<std::string> SyncSettings::lastSynced() const
{
    return m_storage.getSetting(kLastSynced);
}

bool SyncSettings::wroteToThisFolder() const
{
    const auto dir = syncDirectory();
    const auto written = m_storage.getSetting(kSyncedFolder);
    // Compares the stored text, not the folders themselves: "/data/sync" and "/data/sync/" count
    // as different.
    return dir && written && *written == *dir;
}

void SyncSettings::setDeviceName(std::string_view name)
{
    m_storage.setSetting(kDeviceName, name);
}

void SyncSettings::setSyncDirectory(std::string_view directory)
{
    // "smb://server/share" would otherwise become folders under the working directory.
    if (!directory.empty() && !std::filesystem::path(directory).is_absolute())
        throw SyncError("\"" + std::string(directory) +
                        "\" is not a folder on this computer. Choose a local folder, or a network "
                        "share that is mounted as a folder.");
    // An empty directory passes the check above and is stored, after which folder() gives none.
    m_storage.setSetting(kDirectory, directory);
    emit syncDirectoryChanged();
}

void SyncSettings::setSyncEnabled(bool on)
{
    m_storage.setSetting(kEnabled, on ? "true" : "false");
    emit syncEnabledChanged(on);
}

void SyncSettings::confirmEmptyFolder()
{
    m_storage.setSetting(kSyncedFolder, "");
}

void SyncSettings::noteSynced(std::string_view localStamp, bool exported)
{
    // One write for both: the stamp, and the folder the export went to.
    std::vector<std::pair<std::string, std::string>> settings{
        {std::string(kLastSynced), std::string(localStamp)}};
    // A sync that did not export leaves the noted folder as it was, so wroteToThisFolder() keeps
    // its earlier answer.
    if (const auto dir = syncDirectory(); dir && exported)
        settings.emplace_back(std::string(kSyncedFolder), *dir);
    m_storage.setSettings(std::move(settings));
}

} // namespace scrubline
