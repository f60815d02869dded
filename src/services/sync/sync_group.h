// The sync group as the shared folder's manifest says: who is in it, who is an admin, who asks
// to join, and the decisions an admin takes. A group is made on the window's thread from this
// device's settings (SyncService::group()) and then touches nothing but the shared folder, so
// every call may run on a worker; the screens run them on WorkPool::files, never on the
// window's thread (a share may hang). Its stamps are the time it was made. Without a folder,
// nothing is read or written.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/sync/sync_manifest.h"

namespace scrubline {

class SyncGroup
{
public:
    SyncGroup(std::optional<std::filesystem::path> folder, std::string ownId,
              std::string ownName, std::string nowUtc, sync::ManifestRetry retryWait)
        : m_folder(std::move(folder)), m_ownId(std::move(ownId)), m_ownName(std::move(ownName)),
          m_now(std::move(nowUtc)), m_retryWait(std::move(retryWait))
    {}

    const std::optional<std::filesystem::path> &folder() const { return m_folder; }
    const std::string &ownId() const { return m_ownId; }

    // None without a folder or a manifest file. Throws SyncError when the file exists but
    // cannot be read (after one retry) or has a member of the wrong type.
    std::optional<nlohmann::ordered_json> readManifest() const;
    void writeManifest(const nlohmann::ordered_json &manifest) const;
    // Registers this device (a new group with it as admin; its entry refreshed; or a request
    // to join) and returns the manifest; without a folder, the manifest it would start.
    nlohmann::ordered_json ensureManifest() const;
    // True without a manifest (nothing to be approved by).
    bool isApproved() const;
    bool isAdmin() const;
    // Each re-reads the manifest and, when this device is an admin in what it read, changes
    // it and writes it (SyncError otherwise).
    void decide(sync::DeviceDecision decision, std::string_view id) const;
    void approveDevice(std::string_view id) const { decide(sync::DeviceDecision::Approve, id); }
    void rejectDevice(std::string_view id) const { decide(sync::DeviceDecision::Reject, id); }
    void removeDevice(std::string_view id) const { decide(sync::DeviceDecision::Remove, id); }
    void promoteToAdmin(std::string_view id) const { decide(sync::DeviceDecision::Promote, id); }
    // The changelog's entries, the file's last first; empty for a missing or malformed file.
    std::vector<nlohmann::ordered_json> readChangelog() const;

private:
    std::optional<std::filesystem::path> m_folder;
    std::string m_ownId;
    std::string m_ownName;
    std::string m_now;
    sync::ManifestRetry m_retryWait;
};

} // namespace scrubline
