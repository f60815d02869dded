// This device's part in sync, as the store keeps it: its id and name, the shared folder, the
// on/off switch, when it last synced and which folder its file last went to. Every read goes
// to the store (a restore or another screen may have changed it); the switch and the folder
// are told to whoever runs the sync (the folder watcher follows them).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <QObject>

#include "core/storage/storage_service.h"

namespace scrubline {

class SyncSettings : public QObject
{
    Q_OBJECT
public:
    explicit SyncSettings(StorageService &storage, QObject *parent = nullptr)
        : QObject(parent), m_storage(storage)
    {}

    // The stored "sync_device_id"; made and stored on first use.
    std::string deviceId();
    std::optional<std::string> deviceName() const;
    bool hasDeviceName() const;
    // The name other devices see in the group: the device name, or "Unnamed Device".
    std::string nameForManifest() const;
    // The setting "sync_directory" when present and not empty.
    std::optional<std::string> syncDirectory() const;
    std::optional<std::filesystem::path> folder() const;
    // The setting "sync_enabled" is exactly "true".
    bool syncEnabled() const;
    std::optional<std::string> lastSynced() const;
    // This device's export file went to the folder set now (not to another one before it).
    bool wroteToThisFolder() const;

    void setDeviceName(std::string_view name);
    // Throws SyncError (nothing stored) for an address that is not an absolute local path,
    // such as "smb://server/share".
    void setSyncDirectory(std::string_view directory);
    void setSyncEnabled(bool on);
    // The user confirmed that the sync folder, which looks empty, is the right one: the next
    // export writes there again (a new group when there is no manifest).
    void confirmEmptyFolder();
    // After a sync: when it ended, and (when it wrote the export file) the folder it went to.
    void noteSynced(std::string_view localStamp, bool exported);

signals:
    void syncDirectoryChanged();
    void syncEnabledChanged(bool on);

private:
    StorageService &m_storage;
};

} // namespace scrubline
