/*
 * Reads the two sync settings from the store at each call and keeps watching as a plain flag.
 */
#include "services/sync_service.h"

namespace scrubline {

SyncService::SyncService(StorageService &storage) : m_storage(storage) {}

bool SyncService::syncEnabled() const
{
    const std::optional<std::string> value = m_storage.getSetting("sync_enabled");
    // Other text, such as "TRUE" or "1", counts as off.
    return value && *value == "true";
}

std::optional<std::string> SyncService::syncDirectory() const
{
    std::optional<std::string> value = m_storage.getSetting("sync_directory");
    if (!value || value->empty())
        return std::nullopt;
    return value;
}

void SyncService::startWatching() { m_watching = true; }

void SyncService::stopWatching() { m_watching = false; }

} // namespace scrubline
