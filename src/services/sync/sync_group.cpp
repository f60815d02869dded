/*
 * Passes the settings fixed at construction to the free functions in sync::, which do the work. No
 * manifest is kept between calls: each question reads it again, and that read may write to the
 * folder when it merges conflict copies.
 */
#include "services/sync/sync_group.h"

#include "services/sync/sync_files.h"

namespace scrubline {

using Json = nlohmann::ordered_json;

std::optional<Json> SyncGroup::readManifest() const
{
    if (!m_folder)
        return std::nullopt;
    return sync::readManifest(*m_folder, m_retryWait);
}

void SyncGroup::writeManifest(const Json &manifest) const
{
    if (m_folder)
        sync::writeManifest(*m_folder, manifest);
}

Json SyncGroup::ensureManifest() const
{
    if (!m_folder)
        return sync::newManifest(m_ownId, m_ownName, m_now);
    return sync::ensureManifest(*m_folder, m_ownId, m_ownName, m_now, m_retryWait);
}

bool SyncGroup::isApproved() const
{
    // Without a folder this gives none as well, so the device counts as approved there too;
    // isAdmin() answers the same way.
    const auto manifest = readManifest();
    return !manifest || sync::isMember(*manifest, m_ownId);
}

bool SyncGroup::isAdmin() const
{
    const auto manifest = readManifest();
    return !manifest || sync::isAdminIn(*manifest, m_ownId);
}

void SyncGroup::decide(sync::DeviceDecision decision, std::string_view id) const
{
    if (m_folder)
        sync::decideDevice(*m_folder, m_retryWait, m_ownId, decision, id, m_now);
}

std::vector<Json> SyncGroup::readChangelog() const
{
    return m_folder ? sync::readChangelog(*m_folder) : std::vector<Json>{};
}

} // namespace scrubline
