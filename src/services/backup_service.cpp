/*
 * Turns the store's records and settings into a backup file and such a file back into store
 * contents. Export runs from snapshot(), the step that reads the store, through encode() to
 * writeFile(), so the last two need only the snapshot's own data. Import runs from readFile()
 * through check() to apply(): check() goes over the whole text without touching the store and
 * returns a CheckedBackup, and apply() alone writes. kCollections fixes the order in both
 * directions, and a snapshot's record lists are matched to it by index. The outer functions turn
 * exceptions into result messages for the user.
 */
#include "services/backup_service.h"

#include <fstream>
#include <sstream>
#include <unordered_map>

#include "core/app_version.h"
#include "core/storage/errors.h"
#include "core/storage/untrusted_input.h"
#include "models/models.h"
#include "services/deletion_markers.h"
#include "services/record_cache.h"
#include "services/sync/sync_files.h"

namespace scrubline {

namespace {

// Limits record ids and settings keys alike. The error messages below spell out 255 themselves, so
// they must change along with it.
constexpr std::size_t kMaxIdBytes = 255;

// How a JSON value is named in a message.
std::string kindOf(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::object:
        return "an object";
    case Json::value_t::array:
        return "a list";
    case Json::value_t::string:
        return "a text";
    case Json::value_t::boolean:
        return "true or false";
    case Json::value_t::null:
        return "null";
    // Integers, unsigned and floating-point values are separate types in nlohmann's library; all
    // of them end here.
    default:
        return "a number";
    }
}

std::string quoted(std::string_view name)
{
    return "\"" + std::string(name) + "\"";
}

// Long ids and keys are cut in messages; the message is shown in a snack bar.
std::string shortened(std::string_view text)
{
    constexpr std::size_t kShown = 40;
    return text.size() <= kShown ? std::string(text) : std::string(text.substr(0, kShown)) + "…";
}

std::string parseProblem(std::string_view text, const nlohmann::json::parse_error &e)
{
    // The reader stopped past the last byte: a cut-off file, the common case; say so plainly.
    if (e.byte > text.size())
        return "the file ends before its JSON does (it may be cut off)";
    // nlohmann's text: "[json.exception.parse_error.101] parse error at line 2, column 15: …".
    const std::string what = e.what();
    // Drops the library's own prefix and keeps the text from the position on. If the wording ever
    // lacks "at line", the general sentence stands alone.
    const std::size_t at = what.find("at line");
    return "the file is not valid JSON" +
           (at == std::string::npos ? std::string() : " " + what.substr(at));
}

// Reads a record text through its record type; throws FormatError.
void readAsRecord(std::string_view collection, std::string_view text)
{
    // The parsed record is thrown away; only whether reading it throws matters. What gets stored
    // later is the JSON text, so fields the record type does not know are not lost by this step.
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
    else if (collection == "recurring_jobs")
        RecurringJob::fromJsonText(text);
    // "notes" has no record type in this program: any object with an id.
}

// Settings that describe this computer, not the business: its sync identity and folder, its
// calendar link, and where its own backups go, how many it keeps and when it last made one
// ("backup_"). A backup from another computer, or an older one of this computer, must not move
// this computer's backup folder or reset its schedule.
bool isDeviceSetting(std::string_view key)
{
    // Matched by prefix: a new setting that belongs to one computer needs one of these beginnings,
    // or an import will overwrite it. The filter works on import only; encode() writes every
    // setting the snapshot holds.
    return key.starts_with("sync_") || key.starts_with("calendar_") || key.starts_with("backup_");
}

// Stops at the first bad record with a message that names its place, counted from 1. The views in
// `seen` point into the strings of `list`, which therefore must stay unchanged while this runs.
CheckedBackup::Collection checkCollection(std::string_view name, const Json &list)
{
    if (!list.is_array())
        throw BackupError(quoted(name) + " is " + kindOf(list) + ", not a list of records");
    CheckedBackup::Collection out{std::string(name), {}};
    out.records.reserve(list.size());
    std::unordered_map<std::string_view, std::size_t> seen;
    seen.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json &element = list[i];
        const std::string place = quoted(name) + ", record " + std::to_string(i + 1);
        if (!element.is_object())
            throw BackupError(place + " is " + kindOf(element) + ", not an object");
        const auto id = element.find("id");
        if (id == element.end() || !id->is_string())
            throw BackupError(place + " has no text \"id\"");
        const std::string &idText = id->get_ref<const std::string &>();
        if (idText.empty())
            throw BackupError(place + " has an empty \"id\"");
        if (idText.size() > kMaxIdBytes)
            throw BackupError(place + " has an \"id\" longer than 255 bytes");
        const std::string placeWithId = place + " (id " + shortened(idText) + ")";
        // Two records under one id: the store could keep only one of them.
        const auto [earlier, fresh] = seen.emplace(idText, i + 1);
        // emplace leaves an existing entry alone, so `earlier` holds the first place the id was
        // seen: if records 2 and 5 share one, the message for record 5 names record 2.
        if (!fresh)
            throw BackupError(placeWithId + " has the same id as record " +
                              std::to_string(earlier->second));
        // The same text is checked here and handed on for storing, so what was checked is what the
        // store gets.
        std::string text = element.dump();
        try {
            readAsRecord(name, text);
        } catch (const FormatError &e) {
            // The reader's text starts "Job <id>: "; the place names the id already.
            std::string_view problem = e.what();
            // "Job 17: bad date" for id 17 becomes "bad date". A message without the id and colon
            // is passed on whole.
            const std::string prefix = idText + ": ";
            if (const std::size_t at = problem.find(prefix); at != std::string_view::npos)
                problem.remove_prefix(at + prefix.size());
            throw BackupError(placeWithId + " cannot be read: " + std::string(problem));
        }
        out.records.emplace_back(idText, std::move(text));
    }
    return out;
}

} // namespace

std::size_t CheckedBackup::recordCount() const
{
    // Settings are not counted, so the number reported after an import covers records alone.
    std::size_t n = 0;
    for (const Collection &c : collections)
        n += c.records.size();
    return n;
}

BackupService::BackupService(StorageService &storage, const Clock &clock,
                             std::filesystem::path folder)
    : m_storage(storage), m_clock(clock),
      m_folder(folder.empty() ? storage.directory() : std::move(folder))
{}

// Copies everything an export needs, so that encoding and writing can follow without the store.
// Slot i of the records belongs to kCollections[i]; encode() relies on that.
BackupService::Snapshot BackupService::snapshot() const
{
    Snapshot out;
    for (std::size_t i = 0; i < kCollections.size(); ++i) {
        const storage::Box &box = m_storage.boxFor(kCollections[i]);
        out.records[i].reserve(box.liveCount());
        detail::forEachEntry(box, [&](const storage::BoxEntry &entry) {
            out.records[i].emplace_back(entry.value());
        });
    }
    out.settings = m_storage.getAllSettings();
    out.exportedAt = Stamp::nowLocal(m_clock).toIso();
    return out;
}

Json BackupService::encode(const Snapshot &snapshot)
{
    // Each stored text is parsed and put into the tree as an object, so a record text that does
    // not decode makes the whole export fail instead of being left out.
    Json out = Json::object();
    for (std::size_t i = 0; i < kCollections.size(); ++i) {
        // A business without series writes the backup it always wrote.
        if (kCollections[i] == "recurring_jobs" && snapshot.records[i].empty())
            continue;
        Json list = Json::array();
        for (const std::string &text : snapshot.records[i])
            list.push_back(decodeObject(text));
        // Other empty collections are written as empty lists, and that differs from leaving them
        // out: on import an empty list reaches replaceAll, while a collection the file lacks is
        // left as it is in the store.
        out[std::string(kCollections[i])] = std::move(list);
    }
    Json settings = Json::object();
    for (const auto &[key, value] : snapshot.settings)
        settings[key] = value;
    out["settings"] = std::move(settings);
    out["exportedAt"] = snapshot.exportedAt;
    out["appVersion"] = kAppVersion;
    return out;
}

Json BackupService::exportAll() const
{
    return encode(snapshot());
}

std::string BackupService::exportToJson() const
{
    return exportAll().dump(2);
}

std::string BackupService::fileNameFor(std::string_view exportedAt)
{
    // "2025-03-16T14:05:09.123" gives "Scrubline-backup-2025-03-16T14-05-09.json". Without a
    // fraction find() returns npos and the whole text is used. Colons go because Windows does not
    // allow them in file names. BackupFolder::stampOf undoes this and must be changed together
    // with it.
    std::string stamp(exportedAt.substr(0, exportedAt.find('.')));
    for (char &c : stamp)
        if (c == ':')
            c = '-';
    return "Scrubline-backup-" + stamp + ".json";
}

std::filesystem::path BackupService::writeFile(const std::filesystem::path &folder,
                                               const Json &backup)
{
    std::error_code ec;
    // The folder is never made here; a caller that wants it created has to do so first, as
    // BackupFolder::write does.
    if (!std::filesystem::is_directory(folder, ec))
        throw std::runtime_error("The folder " + folder.string() + " does not exist");
    // The name comes from the backup's own stamp and not from the clock, so the file name and the
    // content always tell the same time.
    const auto stamp = backup.find("exportedAt");
    if (stamp == backup.end() || !stamp->is_string())
        throw std::invalid_argument("The backup has no \"exportedAt\" text");
    const std::filesystem::path path = folder / fileNameFor(stamp->get_ref<const std::string &>());
    sync::writeFileAtomically(path, backup.dump(2));
    return path;
}

std::filesystem::path BackupService::exportToFile() const
{
    return writeFile(m_folder, exportAll());
}

// Goes from the cheapest test to the dearest and throws BackupError at the first problem, so the
// caller gets either a complete CheckedBackup or nothing.
CheckedBackup BackupService::check(std::string_view text)
{
    if (text.empty())
        throw BackupError("the file is empty");
    // Measured on the raw text, before any tree of values is built from it.
    if (jsonNesting(text) > kMaxJsonDepth)
        throw BackupError("the file is nested deeper than " + std::to_string(kMaxJsonDepth) +
                          " levels, more than any backup");
    Json root;
    try {
        root = Json::parse(text);
    } catch (const nlohmann::json::parse_error &e) {
        throw BackupError(parseProblem(text, e));
    } catch (const nlohmann::json::out_of_range &e) {
        // A number beyond a double ("1e999"); nlohmann's text ends with the number in quotes.
        const std::string what = e.what();
        // Keeps only the part from the quote on, so the user sees the number itself, cut to 40
        // bytes.
        const std::size_t at = what.find('\'');
        throw BackupError(
            "the file holds a number too large to read" +
            (at == std::string::npos ? std::string() : " (" + shortened(what.substr(at)) + ")"));
    }
    if (!root.is_object())
        throw BackupError("the file holds " + kindOf(root) + ", not a backup object");

    CheckedBackup out;
    for (std::string_view name : kCollections) {
        // A missing collection is no error and adds no entry, so apply() leaves it alone. Members
        // of the root with other names are ignored.
        const auto member = root.find(std::string(name));
        if (member != root.end())
            out.collections.push_back(checkCollection(name, *member));
    }
    const auto settings = root.find("settings");
    if (settings != root.end()) {
        if (!settings->is_object())
            throw BackupError("\"settings\" is " + kindOf(*settings) + ", not an object");
        for (const auto &[key, value] : settings->items()) {
            // A null means no value: the key is skipped and the setting in the store stays as it
            // is.
            if (value.is_null())
                continue;
            if (key.size() > kMaxIdBytes)
                throw BackupError("\"settings\", key \"" + shortened(key) +
                                  "\" is longer than 255 bytes");
            // The key is remembered, not just dropped, so that applyImport() can tell the user
            // that something was held back.
            if (isDeviceSetting(key)) {
                out.keptDeviceKeys.push_back(key);
                continue;
            }
            // Settings are stored as text. A string is taken without its JSON quotes; anything
            // else becomes its JSON text, so 12 is stored as "12" and true as "true".
            out.settings.emplace_back(key,
                                      value.is_string() ? value.get<std::string>() : value.dump());
        }
    }
    return out;
}

// Expects the result of check() and does no checking of its own. The order matters: the count and
// the markers to lift are worked out first, because the replaceAll loop moves the records out of
// `backup`.
std::size_t BackupService::apply(CheckedBackup backup)
{
    const std::size_t count = backup.recordCount();
    // A record the backup brings back is no longer deleted: its marker would delete it again
    // on the other computers.
    std::vector<storage::BoxWrite> undeleted;
    const storage::Box &markers = m_storage.boxFor(kDeletions);
    for (const CheckedBackup::Collection &c : backup.collections)
        for (const auto &[id, text] : c.records) {
            // Only markers that exist are collected, so a backup that revives nothing writes
            // nothing to the deletions. Invoices are parsed again for their payment ids, but only
            // when there are markers at all, which spares that cost in the usual import.
            if (std::string key = deletionKey(c.name, id); markers.find(key))
                undeleted.push_back({std::move(key), std::nullopt});
            // So are the payments of the invoices it brings back.
            if (c.name == "invoices" && !markers.entries().empty())
                for (const Payment &p : Invoice::fromJsonText(text).payments)
                    if (std::string key = deletionKey(kRemovedPayments, p.id); markers.find(key))
                        undeleted.push_back({std::move(key), std::nullopt});
        }
    for (CheckedBackup::Collection &c : backup.collections)
        m_storage.replaceAll(c.name, std::move(c.records));
    // Done in one call after the records are in place, so no marker is lifted before its record is
    // back.
    if (!undeleted.empty())
        m_storage.writeMany(kDeletions, std::move(undeleted));
    if (!backup.settings.empty())
        m_storage.setSettings(std::move(backup.settings));
    return count;
}

std::size_t BackupService::importFromJson(std::string_view text)
{
    return apply(check(text));
}

std::string BackupService::readFile(const std::filesystem::path &file, Links links)
{
    // Both kinds of failure leave as BackupError: a rejected input keeps its own reason, while
    // other errors get a plain text that names the file.
    try {
        return readInputFile(file, kMaxBackupBytes, links);
    } catch (const InputRejected &e) {
        throw BackupError(e.what());
    } catch (const std::exception &) {
        throw BackupError("cannot read " + file.string());
    }
}

BackupExportResult BackupService::exportBackup() const
{
    return writeExport(m_folder, snapshot());
}

BackupExportResult BackupService::writeExport(const std::filesystem::path &folder,
                                              const Snapshot &snapshot)
{
    BackupExportResult result;
    // ok becomes true only once writeFile has returned; an error from encoding or writing ends up
    // in the message instead of reaching the caller.
    try {
        result.path = writeFile(folder, encode(snapshot));
        result.ok = true;
        result.message = "Exported to " + result.path.string();
    } catch (const std::exception &e) {
        result.message = std::string("Export failed: ") + e.what();
    }
    return result;
}

BackupImportResult BackupService::importBackup(const std::filesystem::path &file)
{
    // The two halves can also be called apart, so that a file is read and checked first and
    // applied later.
    PreparedImport prepared = prepareImport(file);
    if (!prepared.backup)
        return prepared.failure;
    return applyImport(std::move(*prepared.backup));
}

BackupService::PreparedImport BackupService::prepareImport(const std::filesystem::path &file,
                                                           Links links)
{
    PreparedImport prepared;
    try {
        prepared.backup = check(readFile(file, links));
    } catch (const BackupError &e) {
        // Can promise that nothing was changed because reading and checking never write to the
        // store. `backup` stays empty on this path, which is how callers tell failure from
        // success.
        prepared.failure.message =
            std::string("Import failed: ") + e.what() + ". Nothing was changed.";
    } catch (const std::exception &e) {
        prepared.failure.message = std::string("Import failed: ") + e.what();
    }
    return prepared;
}

BackupImportResult BackupService::applyImport(CheckedBackup backup)
{
    BackupImportResult result;
    try {
        // Read before the move below, after which the backup's lists can no longer be relied on.
        const bool keptDevice = !backup.keptDeviceKeys.empty();
        result.count = apply(std::move(backup));
        result.ok = true;
        result.message = "Imported " + std::to_string(result.count) + " records";
        if (keptDevice)
            result.message += ". This device's sync and calendar settings were kept.";
    } catch (const std::exception &e) {
        // Unlike the message in prepareImport(), this one does not say that nothing was changed:
        // apply() writes in several calls, and the error may come after the first of them.
        result.message = std::string("Import failed: ") + e.what();
    }
    return result;
}

} // namespace scrubline
