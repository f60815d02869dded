// The application's one sync service, minimal for now: the two
// settings start-up reads and the watcher state. A later issue adds the
// folder watcher, the manifest, export and import.
#pragma once

#include <optional>
#include <string>

#include "core/storage/storage_service.h"

namespace scrubline {

class SyncService
{
public:
    explicit SyncService(StorageService &storage);

    StorageService &storage() const { return m_storage; }

    // The setting "sync_enabled" is exactly "true".
    bool syncEnabled() const;
    // The setting "sync_directory" when present and not empty.
    std::optional<std::string> syncDirectory() const;

    // Only record the state for now; the folder watcher comes later.
    void startWatching();
    void stopWatching();
    bool isWatching() const { return m_watching; }

private:
    StorageService &m_storage;
    bool m_watching = false;
};

} // namespace scrubline
