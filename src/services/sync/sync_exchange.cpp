#include "services/sync/sync_exchange.h"

#include <charconv>
#include <future>
#include <cstring>
#include <fstream>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include <simdjson.h>

#include "core/app_version.h"
#include "core/storage/box_format.h"
#include "core/storage/file_io.h"
#include "core/storage/untrusted_input.h"
#include "core/time/stamp.h"
#include "models/models.h"
#include "services/deletion_markers.h"
#include "services/invoice_billing.h"
#include "services/sync/sync_files.h"
#include "services/sync/sync_manifest.h"

namespace scrubline::sync {

namespace {

void writeCompact(std::string &out, simdjson::dom::element e)
{
    using simdjson::dom::element_type;
    char buffer[40];
    switch (e.type()) {
    case element_type::ARRAY: {
        out += '[';
        bool first = true;
        for (simdjson::dom::element child : simdjson::dom::array(e)) {
            if (!first)
                out += ',';
            first = false;
            writeCompact(out, child);
        }
        out += ']';
        break;
    }
    case element_type::OBJECT: {
        out += '{';
        bool first = true;
        for (simdjson::dom::key_value_pair field : simdjson::dom::object(e)) {
            if (!first)
                out += ',';
            first = false;
            appendJsonString(out, field.key);
            out += ':';
            writeCompact(out, field.value);
        }
        out += '}';
        break;
    }
    case element_type::STRING:
        appendJsonString(out, std::string_view(e));
        break;
    case element_type::INT64: {
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, std::int64_t(e));
        out.append(buffer, r.ptr);
        break;
    }
    case element_type::UINT64: {
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, std::uint64_t(e));
        out.append(buffer, r.ptr);
        break;
    }
    case element_type::DOUBLE: {
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, double(e));
        out.append(buffer, r.ptr);
        // A decimal stays a decimal: 2.0, never 2.
        if (std::memchr(buffer, '.', r.ptr - buffer) == nullptr &&
            std::memchr(buffer, 'e', r.ptr - buffer) == nullptr)
            out += ".0";
        break;
    }
    case element_type::BOOL:
        out += bool(e) ? "true" : "false";
        break;
    case element_type::NULL_VALUE:
        out += "null";
        break;
    }
}

const storage::BoxEntry *findFrom(const storage::Box::Index &index,
                                  storage::Box::Index::const_iterator &next, std::string_view id)
{
    if (next != index.end() && next->first == id)
        return &(next++)->second;
    const auto it = index.find(id);
    if (it == index.end())
        return nullptr;
    next = std::next(it);
    return &it->second;
}

template<class T> bool reads(simdjson::dom::element record)
{
    T::fromJson(record);
    return true;
}

} // namespace

storage::ReadBuffer readExportText(const std::filesystem::path &path, std::uintmax_t size)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw storage::IoError("Cannot open " + path.string());
    storage::ReadBuffer text(static_cast<std::size_t>(size), simdjson::SIMDJSON_PADDING);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (!in || static_cast<std::size_t>(in.gcount()) != text.size() ||
        in.peek() != std::ifstream::traits_type::eof())
        throw storage::IoError(path.filename().string() + " changed while it was read");
    return text;
}

bool allocateParser(simdjson::dom::parser &parser, std::size_t capacity)
{
    if (parser.allocate(capacity, kMaxJsonDepth) != simdjson::SUCCESS ||
        parser.doc.allocate(capacity) != simdjson::SUCCESS)
        return false;
    // simdjson keeps its buffers in members it documents as its own: only advised here.
    storage::adviseHugePages(parser.doc.tape.get(), (capacity + 3) * sizeof(std::uint64_t));
    storage::adviseHugePages(parser.doc.string_buf.get(), 5 * capacity / 3);
    if (parser.implementation)
        storage::adviseHugePages(parser.implementation->structural_indexes.get(),
                                 capacity * sizeof(std::uint32_t));
    return true;
}

std::string compactJson(simdjson::dom::element value)
{
    std::string out;
    writeCompact(out, value);
    return out;
}

std::optional<std::int64_t> parseTime(simdjson::dom::element value)
{
    std::string_view text;
    if (value.get(text) != simdjson::SUCCESS)
        return std::nullopt;
    Stamp s;
    if (Stamp::tryParseWritten(text, s) || Stamp::tryParse(text, s))
        return s.micros();
    return std::nullopt;
}

namespace {

// The members a merge looks at, found in one pass over the record. A member given twice counts
// by its last value, as the record types read it (and the tail shortcut of storedRecordStamp).
struct MergeKeys
{
    std::optional<simdjson::dom::element> id, updatedAt, createdAt;
};

// Whether `key` is `name`. The length is known here, so the comparison is a load or two
// instead of a call: an import compares about ten keys per record, a million records a sync.
template<std::size_t N>
bool isKey(std::string_view key, const char (&name)[N])
{
    return key.size() == N - 1 && std::memcmp(key.data(), name, N - 1) == 0;
}

MergeKeys mergeKeys(simdjson::dom::object object)
{
    MergeKeys keys;
    for (simdjson::dom::key_value_pair field : object) {
        if (isKey(field.key, "id"))
            keys.id = field.value;
        else if (isKey(field.key, "updatedAt"))
            keys.updatedAt = field.value;
        else if (isKey(field.key, "createdAt"))
            keys.createdAt = field.value;
    }
    return keys;
}

std::optional<std::int64_t> stampOf(const MergeKeys &keys)
{
    if (keys.updatedAt && !keys.updatedAt->is_null())
        return parseTime(*keys.updatedAt);
    if (keys.createdAt)
        return parseTime(*keys.createdAt);
    return std::nullopt;
}

} // namespace

std::optional<std::int64_t> recordStamp(simdjson::dom::element record)
{
    simdjson::dom::object object;
    if (record.get(object) != simdjson::SUCCESS)
        return std::nullopt;
    return stampOf(mergeKeys(object));
}

std::optional<std::int64_t> storedRecordStamp(std::string_view text)
{
    // Records as this program writes them end with their "updatedAt" stamp:
    // read it straight from the tail. Past a ',' or '{' that key can only be a
    // member of the object the final '}' closes, the top level.
    static constexpr char kKey[] = "\"updatedAt\":";
    constexpr std::size_t kKeySize = sizeof kKey - 1;
    const std::size_t n = text.size();
    if (n > 40 && text[n - 1] == '}' && text[n - 2] == '"') {
        for (std::size_t len : {23u, 24u, 26u, 27u}) {
            const std::size_t open = n - 3 - len;
            // The key and the byte before it must lie inside the text.
            if (open <= kKeySize || text[open] != '"' ||
                !isKey(text.substr(open - kKeySize, kKeySize), kKey))
                continue;
            const char before = text[open - kKeySize - 1];
            Stamp s;
            if ((before == ',' || before == '{') &&
                Stamp::tryParseWritten(text.substr(open + 1, len), s))
                return s.micros();
        }
    }
    thread_local simdjson::dom::parser parser;
    simdjson::dom::element record;
    if (parser.parse(text.data(), text.size(), true).get(record) != simdjson::SUCCESS)
        return std::nullopt;
    return recordStamp(record);
}

bool readableRecord(std::string_view collection, simdjson::dom::element record, std::string_view id)
{
    if (id.size() > storage::format::kMaxKeyLength)
        return false;
    try {
        if (collection == "clients")
            return reads<Client>(record);
        if (collection == "properties")
            return reads<Property>(record);
        if (collection == "jobs")
            return reads<Job>(record);
        if (collection == "invoices")
            return reads<Invoice>(record);
        if (collection == "cleaners")
            return reads<Cleaner>(record);
        if (collection == "service_catalog")
            return reads<CatalogService>(record);
        if (collection == "recurring_jobs")
            return reads<RecurringJob>(record);
        if (collection == kDeletions)
            return readDeletionMarker(record).has_value();
        return true; // "notes": any object with a string id
    } catch (const std::exception &) {
        return false;
    }
}

namespace {

// A record of a parsed file that is newer than (or missing from) the store, or a local record
// that a newer deletion marker of the file removes.
struct MergeCandidate
{
    simdjson::dom::element record;
    std::string_view id;
    std::optional<std::int64_t> stamp;
    std::uint64_t seenRevision = 0;
    bool remove = false;
    std::string mergedText; // made here from both versions; written in place of record
};

struct MergeCandidates
{
    std::array<std::vector<MergeCandidate>, kCollections.size()> records;
    std::size_t unreadable = 0; // "id" not a string
    std::size_t ahead = 0;      // stamped too far after this computer's clock
};

constexpr std::size_t kDeletionsIndex = kCollections.size() - 1;
static_assert(kCollections[kDeletionsIndex] == kDeletions);

// Payment ids with a removal marker, here or in the file (views keys and the document).
using RemovedPayments = std::unordered_set<std::string_view>;

constexpr std::size_t collectionIndex(std::string_view name)
{
    for (std::size_t c = 0; c < kDeletionsIndex; ++c)
        if (kCollections[c] == name)
            return c;
    return kCollections.size();
}
constexpr std::size_t kInvoicesIndex = collectionIndex("invoices");
static_assert(kInvoicesIndex < kDeletionsIndex);

// When each record was deleted, per collection: the later of this store's marker and the file's.
using DeletedAt =
    std::array<std::unordered_map<std::string_view, std::int64_t>, kCollections.size()>;

void noteDeletion(DeletedAt &deleted, std::size_t c, std::string_view id, std::int64_t at)
{
    auto [it, added] = deleted[c].try_emplace(id, at);
    if (!added && at > it->second)
        it->second = at;
}

// The markers this store holds (views its keys), and those of the file that count: well formed,
// not ahead of the clock, not older than the markers' lifetime (views the parsed document).
void readDeletions(const StorageService &store, simdjson::dom::object root, std::int64_t nowMicros,
                   DeletedAt &local, DeletedAt &incoming, RemovedPayments &removedPayments)
{
    for (const auto &[key, entry] : store.boxFor(kDeletions).entries()) {
        const std::string_view k = key;
        const std::size_t slash = k.find('/');
        if (slash != std::string_view::npos && k.substr(0, slash) == kRemovedPayments) {
            removedPayments.insert(k.substr(slash + 1));
            continue;
        }
        const std::size_t c = slash == std::string_view::npos ? kCollections.size()
                                                              : collectionIndex(k.substr(0, slash));
        const auto at = storedRecordStamp(entry.value());
        if (c < kDeletionsIndex && at)
            noteDeletion(local, c, k.substr(slash + 1), *at);
    }
    simdjson::dom::array markers;
    if (root.at_key(kDeletions).get(markers) != simdjson::SUCCESS)
        return;
    const std::int64_t oldest = nowMicros - kDeletionMarkerLifetimeMicros;
    const std::int64_t latest = nowMicros + kMaxStampAheadMicros;
    for (simdjson::dom::element marker : markers) {
        const std::optional<DeletionMarker> read = readDeletionMarker(marker);
        std::string_view recordId; // the view into the document, for the map's key
        if (!read || read->deletedAtMicros < oldest || read->deletedAtMicros > latest ||
            marker["recordId"].get(recordId) != simdjson::SUCCESS)
            continue;
        if (read->collection == kRemovedPayments) {
            removedPayments.insert(recordId);
            continue;
        }
        noteDeletion(incoming, collectionIndex(read->collection), recordId, read->deletedAtMicros);
    }
}

// Two versions of one invoice with different stamps: the text to write when the newer one as it
// stands would lose a payment of the older or keep a removed one; none when it would not (or
// either cannot be read: the usual rules apply).
struct MergedInvoice
{
    std::string text;
    std::int64_t stamp;
};
std::optional<MergedInvoice> mergeInvoice(simdjson::dom::element incomingRecord,
                                          std::string_view localText, std::int64_t incomingStamp,
                                          std::int64_t localStamp,
                                          const RemovedPayments &removedPayments)
{
    try {
        const Invoice incoming = Invoice::fromJson(incomingRecord);
        const Invoice local = Invoice::fromJsonText(localText);
        const bool incomingNewer = incomingStamp > localStamp;
        const Invoice &newer = incomingNewer ? incoming : local;
        const Invoice &older = incomingNewer ? local : incoming;
        // Just after the newer: both computers make the same record from the same two
        // versions, so their merges agree to the byte.
        const std::int64_t at = std::max(incomingStamp, localStamp) + 1;
        Invoice merged = billing::mergePayments(
            newer, older,
            [&](std::string_view id) {
                return !removedPayments.empty() && removedPayments.count(id) > 0;
            },
            Stamp(at, false));
        if (billing::samePayments(merged, newer) && merged.status == newer.status)
            return std::nullopt;
        merged.updatedAt = Stamp(at, false);
        return MergedInvoice{merged.toJson().dump(), at};
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// The only step that reads the store; the candidates view the parsed document.
MergeCandidates compareRecords(const StorageService &store, simdjson::dom::element exportObject,
                               std::int64_t nowMicros)
{
    const std::int64_t latest = nowMicros + kMaxStampAheadMicros;
    MergeCandidates out;
    simdjson::dom::object root;
    if (exportObject.get(root) != simdjson::SUCCESS)
        return out;
    DeletedAt localDeleted, incomingDeleted;
    RemovedPayments removedPayments;
    readDeletions(store, root, nowMicros, localDeleted, incomingDeleted, removedPayments);
    const auto deletedAt = [&](std::size_t c, std::string_view id) -> std::optional<std::int64_t> {
        std::optional<std::int64_t> at;
        for (const DeletedAt *d : {&localDeleted, &incomingDeleted}) {
            if ((*d)[c].empty())
                continue;
            const auto it = (*d)[c].find(id);
            if (it != (*d)[c].end() && (!at || it->second > *at))
                at = it->second;
        }
        return at;
    };
    for (std::size_t c = 0; c < kCollections.size(); ++c) {
        const storage::Box::Index &index = store.boxFor(kCollections[c]).entries();
        std::vector<MergeCandidate> &candidates = out.records[c];
        // A record listed twice in one file compares against the first.
        std::unordered_map<std::string_view, std::size_t> earlier;
        const bool anyDeleted = !localDeleted[c].empty() || !incomingDeleted[c].empty();
        simdjson::dom::array records;
        if (root.at_key(kCollections[c]).get(records) == simdjson::SUCCESS) {
            // Files list records in key order, as the store yields them: the
            // next local entry is usually the one sought.
            auto next = index.begin();
            for (simdjson::dom::element record : records) {
                simdjson::dom::object object;
                if (record.get(object) != simdjson::SUCCESS)
                    continue;
                const MergeKeys keys = mergeKeys(object);
                const std::optional<simdjson::dom::element> &idValue = keys.id;
                if (!idValue)
                    continue;
                std::string_view id;
                if (idValue->get(id) != simdjson::SUCCESS) {
                    ++out.unreadable;
                    continue;
                }
                const std::optional<std::int64_t> incoming = stampOf(keys);
                if (incoming && *incoming > latest) {
                    ++out.ahead;
                    continue;
                }
                // Deleted no earlier than this version was made: it stays deleted.
                if (anyDeleted) {
                    const auto deleted = deletedAt(c, id);
                    if (deleted && (!incoming || *incoming <= *deleted))
                        continue;
                }
                std::uint64_t revision = 0;
                const auto seen = earlier.empty() ? earlier.end() : earlier.find(id);
                if (seen != earlier.end()) {
                    const auto &local = candidates[seen->second].stamp;
                    if (!incoming || !local || *incoming <= *local)
                        continue;
                    revision = candidates[seen->second].seenRevision;
                } else if (const storage::BoxEntry *entry = findFrom(index, next, id)) {
                    if (!incoming)
                        continue;
                    const auto local = storedRecordStamp(entry->value());
                    if (!local)
                        continue;
                    if (c == kInvoicesIndex && *incoming != *local) {
                        if (auto merged = mergeInvoice(record, entry->value(), *incoming, *local,
                                                       removedPayments)) {
                            candidates.push_back({record, id, merged->stamp, entry->revision,
                                                  false, std::move(merged->text)});
                            earlier[id] = candidates.size() - 1;
                            continue;
                        }
                    }
                    if (*incoming <= *local)
                        continue;
                    revision = entry->revision;
                }
                candidates.push_back({record, id, incoming, revision});
                earlier[id] = candidates.size() - 1; // views the parsed document
            }
        }
        // The file's deletions remove local records that are not newer than them (a later
        // edit made here wins), unless the file itself brings a newer version.
        for (const auto &[id, at] : incomingDeleted[c]) {
            if (earlier.count(id))
                continue;
            const storage::BoxEntry *entry = store.boxFor(kCollections[c]).find(id);
            if (!entry)
                continue;
            const auto local = storedRecordStamp(entry->value());
            if (local && *local > at)
                continue;
            candidates.push_back({{}, id, at, entry->revision, true});
        }
    }
    return out;
}

// The writes of the candidates their type can read; no store access.
MergePlan finishPlan(const MergeCandidates &candidates)
{
    MergePlan plan;
    plan.unreadable = candidates.unreadable;
    plan.ahead = candidates.ahead;
    for (std::size_t c = 0; c < kCollections.size(); ++c) {
        for (const MergeCandidate &m : candidates.records[c]) {
            if (m.remove) {
                plan.writes[c].push_back({std::string(m.id), {}, m.stamp, m.seenRevision, true});
                continue;
            }
            if (!m.mergedText.empty()) {
                plan.writes[c].push_back(
                    {std::string(m.id), m.mergedText, m.stamp, m.seenRevision, false, true});
                continue;
            }
            if (!readableRecord(kCollections[c], m.record, m.id)) {
                ++plan.unreadable;
                continue;
            }
            plan.writes[c].push_back(
                {std::string(m.id), compactJson(m.record), m.stamp, m.seenRevision});
        }
    }
    return plan;
}

} // namespace

MergePlan planMerge(const StorageService &store, simdjson::dom::element exportObject,
                    std::int64_t nowMicros)
{
    return finishPlan(compareRecords(store, exportObject, nowMicros));
}

MergeCounts applyMerge(StorageService &store, MergePlan plan)
{
    MergeCounts counts;
    counts.unreadable = plan.unreadable;
    counts.ahead = plan.ahead;
    for (std::size_t c = 0; c < kCollections.size(); ++c) {
        std::vector<PlannedWrite> &writes = plan.writes[c];
        if (writes.empty())
            continue;
        const storage::Box &box = store.boxFor(kCollections[c]);
        std::vector<storage::BoxWrite> batch;
        batch.reserve(writes.size());
        for (PlannedWrite &w : writes) {
            const storage::BoxEntry *entry = box.find(w.id);
            if (w.remove && !entry)
                continue; // gone already
            const std::uint64_t now = entry ? entry->revision : 0;
            // Changed here since planning (a user's edit): compare again. A removal yields to
            // any version newer than the deletion; a write to any version not older than it.
            if (now != w.seenRevision && entry) {
                if (w.merged)
                    continue; // the next merge makes it again from the new version
                const auto local = storedRecordStamp(entry->value());
                if (w.remove ? (local && w.stamp && *local > *w.stamp)
                             : (!w.stamp || !local || *w.stamp <= *local))
                    continue;
            }
            if (w.remove)
                batch.push_back({std::move(w.id), std::nullopt});
            else
                batch.push_back({std::move(w.id), std::move(w.text)});
        }
        // Markers change nothing a person sees; the records they remove do.
        if (c == kDeletionsIndex)
            counts.markers += batch.size();
        else
            counts.written += batch.size();
        if (!batch.empty())
            store.writeMany(kCollections[c], std::move(batch));
    }
    return counts;
}

bool exportTo(const StorageService &store, const std::filesystem::path &folder,
              const ExportIdentity &identity, const sync::ManifestRetry &manifestRetryWait,
              std::vector<std::string> *notices)
{
    const std::optional<Json> manifest = readManifest(folder, manifestRetryWait, notices);
    if (manifest && !isMember(*manifest, identity.deviceId))
        return false;
    if (!manifest && identity.syncedHereBefore) {
        std::error_code ec;
        const auto own =
            std::filesystem::symlink_status(folder / exportFileName(identity.deviceId), ec);
        if (own.type() == std::filesystem::file_type::not_found)
            throw FolderLooksEmpty();
    }
    std::filesystem::create_directories(folder);
    // The file is written while the rest of its text is still being made; the store is read
    // under its lock until the text is complete.
    writeTextFileAtomically(folder / exportFileName(identity.deviceId), [&](ChunkedText &text) {
        auto lock = store.readLock();
        writeExportText(text, store, identity.deviceId, identity.exportName, identity.nowUtc);
    });
    ensureManifest(folder, identity.deviceId, identity.manifestName, identity.nowUtc,
                   manifestRetryWait);
    return true;
}

ImportOutcome runImport(const StorageService &store, const std::filesystem::path &folder,
                        std::string_view ownDeviceId, std::int64_t nowMicros,
                        const sync::ManifestRetry &manifestRetryWait,
                        const std::function<MergeCounts(MergePlan &&)> &apply,
                        const std::atomic<bool> *cancel, MergedFiles *merged)
{
    ImportOutcome outcome;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        return outcome;
    const std::optional<Json> manifest = readManifest(folder, manifestRetryWait, &outcome.notices);

    std::vector<std::filesystem::path> files;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (isPeerExportName(name, ownDeviceId))
            files.push_back(entry.path());
    }

    // The files to read, in the folder's order; those read before and unchanged since are not.
    struct PeerFile
    {
        std::filesystem::path path;
        std::string name;
        FileState state;
    };
    std::vector<PeerFile> toRead;
    for (const auto &path : files) {
        PeerFile file{path, path.filename().string(), {}};
        try {
            file.state.size = checkInputFile(path, kMaxExportBytes, Links::Refuse);
            file.state.modified = std::filesystem::last_write_time(path);
        } catch (const InputRejected &e) {
            outcome.notices.push_back(std::string(e.what()) + ", so it was not read");
            continue;
        } catch (const std::exception &) {
            continue; // unreadable now; merged by a later import
        }
        if (merged) {
            const auto known = merged->find(file.name);
            if (known != merged->end() && known->second == file.state) {
                ++outcome.filesUnchanged;
                continue;
            }
        }
        toRead.push_back(std::move(file));
    }

    simdjson::dom::parser parser;
    // Records are a few levels deep; nothing in an export file needs more, and printing a
    // deeper value would recurse once per level. Room for the largest file is taken at once
    // and its pages are made as the parser first writes them, as huge ones where the system
    // has them: a 300 MB file's parse writes about a gigabyte the parser holds only for this
    // import, and a fault per 4 KB page of it cost about a fifth of the import.
    std::uintmax_t largest = 1 << 16;
    for (const PeerFile &file : toRead)
        largest = std::max(largest, file.state.size);
    // Without room for the largest at once (a gigabyte file needs about 14 GB of address
    // space), each file asks for its own as it is parsed, and one that cannot have it is
    // skipped like any file that cannot be read.
    if (!allocateParser(parser, static_cast<std::size_t>(largest)) &&
        !allocateParser(parser, 1 << 16))
        throw std::bad_alloc();
    // The next file is read while this one is parsed and compared: reading costs about as
    // much as parsing, and the two use different parts of the machine. At most two files'
    // texts are held at once.
    const auto readAhead = [&](std::size_t i) {
        return std::async(std::launch::async, readExportText, toRead[i].path,
                          toRead[i].state.size);
    };
    std::future<storage::ReadBuffer> next;
    if (!toRead.empty())
        next = readAhead(0);
    for (std::size_t i = 0; i < toRead.size(); ++i) {
        if (cancel && cancel->load())
            break;
        const std::string &name = toRead[i].name;
        std::future<storage::ReadBuffer> current = std::move(next);
        if (i + 1 < toRead.size())
            next = readAhead(i + 1);
        MergePlan plan;
        try {
            const storage::ReadBuffer text = current.get();
            simdjson::dom::element root;
            const simdjson::error_code parsed =
                parser.parse(text.data(), text.size(), false).get(root);
            if (parsed == simdjson::DEPTH_ERROR)
                throw InputRejected(name + ": its JSON is nested deeper than " +
                                    std::to_string(kMaxJsonDepth) + " levels");
            if (parsed != simdjson::SUCCESS || !root.is_object())
                continue;
            simdjson::dom::element idValue;
            std::string_view deviceId;
            const bool hasId = root.at_key("deviceId").get(idValue) == simdjson::SUCCESS;
            if (hasId && idValue.get(deviceId) != simdjson::SUCCESS)
                continue; // a "deviceId" that is not a text
            // A file speaks only for the device its name says.
            if (hasId && name != exportFileName(deviceId)) {
                outcome.notices.push_back(name + " holds the records of another device (\"" +
                                          std::string(deviceId) + "\"), so it was not read");
                continue;
            }
            if (manifest && (!hasId || !isMember(*manifest, deviceId)))
                continue;
            MergeCandidates candidates;
            {
                auto lock = store.readLock();
                candidates = compareRecords(store, root, nowMicros);
            }
            plan = finishPlan(candidates);
        } catch (const InputRejected &e) {
            outcome.notices.push_back(std::string(e.what()) + ", so it was not read");
            continue;
        } catch (const std::exception &) {
            continue; // unreadable now; merged by a later import
        }
        const MergeCounts counts = apply(std::move(plan));
        // Records held back for their stamp are looked at again when the peer next writes its
        // file, as it does at each of its syncs.
        if (merged)
            (*merged)[name] = toRead[i].state;
        outcome.written += counts.written;
        outcome.unreadable += counts.unreadable;
        outcome.ahead += counts.ahead;
        ++outcome.filesMerged;
    }
    // A file still being read when the import stops is waited for (and let go).
    if (next.valid())
        next.wait();
    return outcome;
}

} // namespace scrubline::sync
