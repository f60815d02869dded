/*
 * Decides when an automatic backup is due and looks after the folder that holds the backups. The
 * schedule keeps no values in memory: its getters read the store's settings again, and a missing
 * or unusable text becomes a default or no value. The folder functions work on files alone.
 * Writing encodes a snapshot, saves it and then prunes; pruning goes through list(), which knows
 * backups by stampOf(), so a file's name decides whether it can be listed or deleted. Nothing here
 * calls setLast(): the schedule moves on only when a caller stores the stamp of a finished backup,
 * which write() returns as exportedAt.
 */
#include "services/backup_schedule.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <system_error>

#include <simdjson.h>

#include "core/storage/untrusted_input.h"

namespace scrubline {

namespace {

// Prefix, shape and suffix must agree with BackupService::fileNameFor; if the two drift apart, new
// backups are written but no longer listed or pruned.
constexpr std::string_view kNamePrefix = "Scrubline-backup-";
constexpr std::string_view kNameSuffix = ".json";
// "2025-03-16T14-05-09": where the digits go; every other place holds the character shown.
constexpr std::string_view kStampShape = "0000-00-00T00-00-00";

// Called once is_directory has said no, so a path that exists must be something else, such as a
// regular file.
std::string folderProblem(const std::filesystem::path &folder)
{
    std::error_code ec;
    const auto status = std::filesystem::status(folder, ec);
    if (std::filesystem::exists(status))
        return folder.string() + " is not a folder";
    return "the folder " + folder.string() + " does not exist";
}

} // namespace

BackupSchedule::BackupSchedule(StorageService &storage, const Clock &clock)
    : m_storage(storage), m_clock(clock)
{}

std::filesystem::path BackupSchedule::defaultFolder() const
{
    return m_storage.directory() / kDefaultFolderName;
}

std::filesystem::path BackupSchedule::folder() const
{
    const auto stored = m_storage.getSetting(kBackupFolderSetting);
    // An empty stored text counts as no choice, so setFolder with an empty path goes back to the
    // default folder.
    return stored && !stored->empty() ? std::filesystem::path(*stored) : defaultFolder();
}

bool BackupSchedule::isDefaultFolder() const
{
    // Compares the paths as written, so choosing the default folder by its own path still counts
    // as the default.
    return folder() == defaultFolder();
}

void BackupSchedule::setFolder(const std::filesystem::path &folder)
{
    m_storage.setSetting(kBackupFolderSetting, folder.string());
}

int BackupSchedule::keep() const
{
    const auto stored = m_storage.getSetting(kBackupKeepSetting);
    int value = 0;
    // An empty text, one that does not start with a number, or a number outside 1 to 365 gives 14:
    // "0" and "400" both do.
    if (!stored ||
        std::from_chars(stored->data(), stored->data() + stored->size(), value).ec != std::errc() ||
        value < kMinKeep || value > kMaxKeep)
        return kDefaultKeep;
    return value;
}

void BackupSchedule::setKeep(int keep)
{
    if (keep < kMinKeep || keep > kMaxKeep)
        throw std::invalid_argument("Keep from " + std::to_string(kMinKeep) + " to " +
                                    std::to_string(kMaxKeep) + " backups");
    m_storage.setSetting(kBackupKeepSetting, std::to_string(keep));
}

std::optional<Stamp> BackupSchedule::last() const
{
    const auto stored = m_storage.getSetting(kBackupLastSetting);
    Stamp stamp;
    // A text that does not parse reads as no backup at all, which makes isDue() answer true.
    if (!stored || !Stamp::tryParse(*stored, stamp))
        return std::nullopt;
    return stamp;
}

void BackupSchedule::setLast(std::string_view exportedAt)
{
    m_storage.setSetting(kBackupLastSetting, exportedAt);
}

bool BackupSchedule::isDue(Moment moment) const
{
    return isDue(last(), Stamp::nowLocal(m_clock), moment);
}

// Works only on its arguments, without store or clock. With the last backup at 23:50 and now 00:10
// the next day, a start is due because the day changed, while a running app is not, as only 20
// minutes have passed.
bool BackupSchedule::isDue(const std::optional<Stamp> &last, const Stamp &now, Moment moment)
{
    if (!last)
        return true;
    // A last backup ahead of now (the clock was set back) counts as another day at a start, so
    // the schedule heals at the next start instead of waiting for the clock to catch up.
    if (moment == Moment::start && localDayOf(*last) != localDayOf(now))
        return true;
    // A last stamp ahead of now gives a negative difference, so it is not due by this test.
    return now.micros() - last->micros() >= kIntervalMicros;
}

bool BackupFolder::isBackupName(std::string_view name)
{
    return stampOf(name).has_value();
}

std::optional<Stamp> BackupFolder::stampOf(std::string_view name)
{
    // The exact length, 17 + 19 + 5 = 41 bytes, comes first: prefix, stamp and suffix then cannot
    // overlap, and the loop below stays inside kStampShape.
    if (name.size() != kNamePrefix.size() + kStampShape.size() + kNameSuffix.size() ||
        !name.starts_with(kNamePrefix) || !name.ends_with(kNameSuffix))
        return std::nullopt;
    std::string stamp(name.substr(kNamePrefix.size(), kStampShape.size()));
    for (std::size_t i = 0; i < stamp.size(); ++i) {
        const bool digit = stamp[i] >= '0' && stamp[i] <= '9';
        // A '0' in the shape stands for any digit; elsewhere the character must match, so
        // "2025_03-16T14-05-09" fails at its fifth character.
        if (kStampShape[i] == '0' ? !digit : stamp[i] != kStampShape[i])
            return std::nullopt;
    }
    // The file name wrote the time's ":" as "-".
    stamp[13] = stamp[16] = ':';
    Stamp out;
    // The loop proved only that digits are in place; whether they make a real time is left to the
    // parser.
    if (!Stamp::tryParseWritten(stamp, out))
        return std::nullopt;
    return out;
}

std::vector<BackupFolder::Entry> BackupFolder::list(const std::filesystem::path &folder)
{
    std::vector<Entry> out;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        return out;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec)
        throw storage::IoError("Cannot read " + folder.string() + ": " + ec.message());
    // A failed increment(ec) turns the iterator into the end iterator, so a read error also ends
    // the loop and is told from a normal end by the check after it. Each increment sets ec anew,
    // so a failed symlink_status only skips its own entry.
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const auto taken = stampOf(it->path().filename().string());
        // symlink_status: a link is never listed, whatever it points at.
        if (taken && it->symlink_status(ec).type() == std::filesystem::file_type::regular)
            out.push_back({it->path(), *taken});
    }
    if (ec)
        throw storage::IoError("Cannot read " + folder.string() + ": " + ec.message());
    // The stamp is the name's; equal stamps keep a fixed order by name.
    std::sort(out.begin(), out.end(), [](const Entry &a, const Entry &b) {
        return a.takenAt != b.takenAt ? a.takenAt > b.takenAt : a.path > b.path;
    });
    return out;
}

std::size_t BackupFolder::prune(const std::filesystem::path &folder, int keep,
                                const std::filesystem::path &kept)
{
    // At least 1, so a zero or negative keep cannot wrap to a huge count, nor can the decrement
    // below go under zero.
    std::size_t left = static_cast<std::size_t>(std::max(keep, 1));
    std::vector<Entry> entries;
    try {
        entries = list(folder);
    } catch (const std::exception &) {
        return 0;
    }
    // The kept file leaves the list but uses up one place. With keep 14 and 16 backups including
    // it, 15 remain, left is 13, and the entries at 13 and 14 go. The match is by path, so kept
    // must be folder joined with the file name, as writeFile returns it.
    if (!kept.empty()) {
        const auto it = std::find_if(entries.begin(), entries.end(),
                                     [&](const Entry &e) { return e.path == kept; });
        if (it != entries.end()) {
            entries.erase(it);
            --left;
        }
    }
    std::size_t removed = 0;
    // The list is newest first, so everything from index left on is older than what stays.
    for (std::size_t i = left; i < entries.size(); ++i) {
        std::error_code ec;
        if (std::filesystem::remove(entries[i].path, ec))
            ++removed;
    }
    return removed;
}

BackupFolder::WriteResult BackupFolder::write(const std::filesystem::path &folder,
                                              bool createFolder, int keep,
                                              const BackupService::Snapshot &snapshot)
{
    WriteResult result;
    std::error_code ec;
    if (createFolder)
        std::filesystem::create_directory(folder, ec);
    // The result of create_directory is not looked at; this check covers its failure as well. Only
    // the last level of the path is ever made.
    if (!std::filesystem::is_directory(folder, ec)) {
        result.problem = folderProblem(folder);
        return result;
    }
    try {
        result.file = BackupService::writeFile(folder, BackupService::encode(snapshot));
    } catch (const std::exception &e) {
        result.problem = e.what();
        return result;
    }
    // Pruning comes only after a successful write, so a failed backup never costs an old one, and
    // trouble while pruning does not turn ok back to false.
    result.ok = true;
    result.exportedAt = snapshot.exportedAt;
    result.removed = prune(folder, keep, result.file);
    return result;
}

BackupFolder::Summary BackupFolder::summarize(const std::filesystem::path &file)
{
    Summary out;
    std::string text;
    try {
        text = readInputFile(file, kMaxBackupBytes, Links::Refuse);
        checkJsonNesting(text);
    } catch (const InputRejected &e) {
        out.problem = e.what();
        return out;
    } catch (const std::exception &) {
        out.problem = "cannot read " + file.filename().string();
        return out;
    }
    // Clears the counts too, since lists before the faulty one may already have been counted.
    const auto notABackup = [&out] {
        out.counts = {};
        out.problem = "not a readable backup";
        return out;
    };
    // A DOM parse (the fastest code the processor runs, chosen at run time) and the lists'
    // lengths from it: no record is built or checked here; a restore checks them all.
    simdjson::dom::parser parser;
    simdjson::dom::object root;
    // get() returns an error code, so true means failure: bad JSON or a root that is not an
    // object. The last argument lets simdjson copy the text when it lacks the spare bytes the
    // parser reads past the end.
    if (parser.parse(text.data(), text.size(), true).get(root))
        return notABackup();
    for (std::size_t i = 0; i < BackupService::kCollections.size(); ++i) {
        simdjson::dom::element member;
        if (root.at_key(BackupService::kCollections[i]).get(member))
            continue;
        simdjson::dom::array records;
        if (member.get(records))
            return notABackup();
        out.counts[i] = records.size();
    }
    return out;
}

} // namespace scrubline
