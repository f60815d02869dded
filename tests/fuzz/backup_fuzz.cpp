// A backup file chosen by the user: check() refuses it with BackupError, or returns what an
// import would write. That must be sound: ids a store key takes, unique per collection; record
// texts their type reads; none of this device's own settings.
#include <set>

#include "fuzz_support.h"
#include "models/models.h"
#include "services/backup_service.h"

using namespace scrubline;

namespace {

void readBackupRecord(std::string_view collection, const std::string &text)
{
    if (collection == "clients")
        Client::fromJsonText(text);
    else if (collection == "properties")
        Property::fromJsonText(text);
    else if (collection == "jobs")
        Job::fromJsonText(text);
    else if (collection == "invoices")
        Invoice::fromJsonText(text);
    else if (collection == "cleaners")
        Cleaner::fromJsonText(text);
    else
        decodeObject(text); // "notes": any object
}

} // namespace

SCRUBLINE_FUZZ_TARGET(backup)
{
    CheckedBackup backup;
    try {
        backup = BackupService::check(fuzz::text(data, size));
    } catch (const BackupError &) {
        return 0;
    }
    for (const auto &collection : backup.collections) {
        std::set<std::string> ids;
        for (const auto &[id, text] : collection.records) {
            const std::string where = collection.name + " \"" + id + "\": ";
            if (id.empty() || id.size() > 255)
                fuzz::fail("backup", where + "an id the store cannot take");
            if (!ids.insert(id).second)
                fuzz::fail("backup", where + "the id twice");
            try {
                readBackupRecord(collection.name, text);
            } catch (const std::exception &e) {
                fuzz::fail("backup", where + "a checked record does not read: " + e.what() +
                                         "\n  text: " + text);
            }
        }
    }
    for (const auto &[key, value] : backup.settings)
        if (key.starts_with("sync_") || key.starts_with("calendar_"))
            fuzz::fail("backup", "a device setting would be imported: " + key);
    return 0;
}
