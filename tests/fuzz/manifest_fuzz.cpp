// The sync folder's manifest, and a conflict copy beside it: the input up to its first NUL byte
// is "sync-manifest.json", the rest (when there is a NUL) a conflict copy. Reading may refuse
// with SyncError. A manifest it returns must pass its own check, and every change the Manage
// Devices page makes must work on it without throwing and keep it valid.
#include "fuzz_support.h"
#include "services/sync/sync_manifest.h"

using namespace scrubline;

namespace {

void checked(const sync::Json &manifest, const char *after)
{
    try {
        sync::checkManifest(manifest);
    } catch (const SyncError &e) {
        fuzz::fail("manifest", std::string("invalid after ") + after + ": " + e.what() +
                                   "\n  manifest: " + manifest.dump());
    }
}

// The ids a page could act on: members, pending devices and admins, plus one unknown id.
std::vector<std::string> idsOf(const sync::Json &manifest)
{
    std::vector<std::string> ids = {"fuzz-device"};
    for (const char *name : {"devices", "pendingDevices"})
        if (const auto it = manifest.find(name); it != manifest.end())
            for (const auto &[id, entry] : it->items())
                ids.push_back(id);
    if (const auto it = manifest.find("adminDevices"); it != manifest.end())
        for (const sync::Json &id : *it)
            ids.push_back(id.get<std::string>());
    if (ids.size() > 8)
        ids.resize(8);
    return ids;
}

} // namespace

SCRUBLINE_FUZZ_TARGET(manifest)
{
    const auto &dir = fuzz::scratch("manifest");
    const std::string_view input = fuzz::text(data, size);
    const std::size_t nul = input.find('\0');
    fuzz::writeFile(dir / sync::kManifestName, input.substr(0, nul));
    if (nul != std::string_view::npos)
        fuzz::writeFile(dir / "sync-manifest (Laptop's conflicted copy).json",
                        input.substr(nul + 1));

    std::optional<sync::Json> manifest;
    try {
        manifest = sync::readManifest(dir, std::chrono::milliseconds(0));
    } catch (const SyncError &) {
        return 0;
    }
    if (!manifest)
        return 0;
    checked(*manifest, "reading");
    const sync::Json read = *manifest;
    try {
        for (const std::string &id : idsOf(read)) {
            sync::Json m = read;
            sync::isMember(m, id);
            sync::isAdminIn(m, id);
            sync::registerDevice(m, id, "Fuzz PC", "2025-03-05T14:07:09.123Z");
            checked(m, "registerDevice");
            m = read;
            sync::approveDevice(m, id, "2025-03-05T14:07:09.123Z");
            checked(m, "approveDevice");
            sync::promoteToAdmin(m, id);
            checked(m, "promoteToAdmin");
            sync::removeDevice(m, id, "2025-03-05T14:07:10.123Z");
            checked(m, "removeDevice");
            sync::rejectDevice(m, id, "2025-03-05T14:07:10.123Z");
            checked(m, "rejectDevice");
            m.dump(2);
        }
        // What readManifest wrote after a merge reads back to the same manifest.
        if (nul != std::string_view::npos) {
            const std::optional<sync::Json> again =
                sync::readManifest(dir, std::chrono::milliseconds(0));
            if (!again || *again != read)
                fuzz::fail("manifest", "the merged manifest does not read back the same");
        }
    } catch (const SyncError &e) {
        fuzz::fail("manifest", std::string("SyncError on a manifest that was read: ") + e.what());
    } catch (const nlohmann::json::exception &e) {
        fuzz::fail("manifest", std::string("JSON error on a manifest that was read: ") + e.what() +
                                   "\n  manifest: " + read.dump());
    }
    return 0;
}
