// The sync folder's changelog: read as a list of objects, last first, or as nothing when it is
// anything else; never an exception. Each entry must dump as the Sync Log page shows its values.
#include "fuzz_support.h"
#include "services/sync/sync_files.h"

using namespace scrubline;

SCRUBLINE_FUZZ_TARGET(changelog)
{
    const auto &dir = fuzz::scratch("changelog");
    fuzz::writeFile(dir / sync::kChangelogName, fuzz::text(data, size));
    std::vector<nlohmann::ordered_json> entries;
    try {
        entries = sync::readChangelog(dir);
    } catch (const std::exception &e) {
        fuzz::fail("changelog", std::string("readChangelog threw: ") + e.what());
    }
    for (const auto &entry : entries) {
        if (!entry.is_object())
            fuzz::fail("changelog", "an entry that is not an object: " + entry.dump());
        try {
            for (const auto &[key, value] : entry.items())
                (void)(value.is_string() ? value.get<std::string>() : value.dump());
        } catch (const nlohmann::json::exception &e) {
            fuzz::fail("changelog", std::string("an entry cannot be shown: ") + e.what());
        }
    }
    return 0;
}
