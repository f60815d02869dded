/*
 * Keeps one box per collection and moves records in and out of them as JSON text. init opens boxes
 * on the calling thread or leaves the named ones to a worker, which hands each result over in
 * m_pending under m_openLock. takeOver then moves the box into m_records and publishes its pointer
 * in m_open, which boxFor reads without a lock. Record writes hold m_recordsLock exclusively;
 * settings writes do not take it. init has to succeed first, since box access before it throws
 * StateError.
 */
#include "core/storage/storage_service.h"

#include <cmath>
#include <set>
#include <stdexcept>

namespace scrubline {

StorageService::StorageService(std::filesystem::path directory, storage::ConsoleSink console)
    : m_directory(std::move(directory)), m_console(std::move(console))
{}

StorageService::~StorageService()
{
    // Boxes not yet begun are not opened; the one being opened is finished and closed.
    m_closing = true;
    if (m_worker.joinable()) {
        if (m_waiting)
            m_waiting({});
        // The worker uses this object's members, so it must end before they are destroyed.
        // Destroying a std::thread that is still joinable would also terminate the program.
        m_worker.join();
    }
}

void StorageService::init()
{
    init(Background{});
}

void StorageService::init(Background background)
{
    // The flag is set only after the foreground boxes have opened, so init can be called again
    // after one of them failed.
    if (m_initialised)
        return;
    // An unknown name throws in recordIndex here, before any box is opened.
    std::array<bool, kRecordBoxes> later{};
    for (std::string_view c : background.collections)
        later[recordIndex(c)] = true;
    const storage::ConsoleSink warn = [this](std::string_view line) { m_warningSink(line); };
    // Opened into locals first: a failure part-way leaves nothing open or locked.
    auto settings = storage::Box::open(m_directory, kSettings, m_console, warn);
    std::array<std::unique_ptr<storage::Box>, kRecordBoxes> records;
    for (std::size_t i = 0; i < kRecordCollections.size(); ++i)
        if (!later[i])
            records[i] = storage::Box::open(m_directory, kRecordCollections[i], m_console, warn);
    m_settings = std::move(settings);
    m_records = std::move(records);
    // A box left to the worker stores null here, and that null is what sends its first reader to
    // takeOver.
    for (std::size_t i = 0; i < m_records.size(); ++i)
        m_open[i].store(m_records[i].get(), std::memory_order_release);

    // m_pending is filled without m_openLock because the worker that shares it has not started
    // yet.
    std::vector<std::size_t> work;
    for (std::string_view c : background.collections) {
        const std::size_t i = recordIndex(c);
        if (m_pending[i].expected)
            continue; // named twice
        m_pending[i].expected = true;
        work.push_back(i);
    }
    m_initialised = true;
    if (work.empty())
        return;
    // Copied before background is moved into the worker's closure, and before the worker exists.
    m_waiting = background.waiting;
    // A box that fails does not end the loop: its exception is kept for the reader who asks for
    // it, and the next box is opened.
    m_worker = std::thread([this, work = std::move(work), warn, bg = std::move(background)] {
        for (std::size_t i : work) {
            const std::string_view name = kRecordCollections[i];
            std::unique_ptr<storage::Box> box;
            std::shared_ptr<const void> prepared;
            std::exception_ptr error;
            try {
                // When the store is closing, the remaining boxes still get a result, this error,
                // so that a thread waiting for one of them wakes up.
                if (m_closing)
                    throw StateError("The store was closed while " + std::string(name) +
                                     " was opening.");
                box = storage::Box::open(m_directory, name, m_console, warn);
                if (bg.prepare) {
                    try {
                        prepared = bg.prepare(name, *box);
                    } catch (const std::exception &) {
                        // The reader that needs the list meets the same error and reports it.
                    }
                }
            } catch (...) {
                error = std::current_exception();
            }
            {
                // The whole result is stored under one lock, so a reader that sees done also sees
                // the box, the prepared value or the error that belongs to it.
                std::lock_guard lock(m_openLock);
                Pending &p = m_pending[i];
                p.box = std::move(box);
                p.prepared = std::move(prepared);
                p.error = error;
                p.done = true;
            }
            // Readers of different boxes share this condition variable, so all are woken and each
            // checks its own box.
            m_opened.notify_all();
            if (bg.opened && !m_closing)
                bg.opened(name);
        }
    });
}

// The position in kRecordCollections is also the index into m_records, m_open and m_pending:
// "jobs" gives 2.
std::size_t StorageService::recordIndex(std::string_view collection)
{
    for (std::size_t i = 0; i < kRecordCollections.size(); ++i)
        if (kRecordCollections[i] == collection)
            return i;
    throw std::invalid_argument("Unknown collection: " + std::string(collection));
}

// Returns false only when the box is still opening and wait is false. The method is const because
// readers trigger the hand-over, hence the mutable members.
bool StorageService::takeOver(std::size_t i, bool wait) const
{
    std::unique_lock lock(m_openLock);
    // Checked again under the lock, since another thread may have moved the box after the caller
    // found m_open empty.
    if (m_open[i].load(std::memory_order_acquire))
        return true;
    Pending &p = m_pending[i];
    if (!p.expected)
        throw StateError("The store is not open.");
    if (!p.done) {
        if (!wait)
            return false;
        if (m_waiting) {
            // The callback runs unlocked, so the worker can store its result meanwhile and the
            // callback may itself ask about boxes.
            lock.unlock();
            m_waiting(kRecordCollections[i]);
            lock.lock();
        }
        // The predicate covers a result that arrived while the lock was released, as well as
        // spurious wake-ups.
        m_opened.wait(lock, [&p] { return p.done; });
        if (m_open[i].load(std::memory_order_acquire))
            return true; // another thread took it over meanwhile
    }
    // The error stays in m_pending, so each later boxFor for this collection throws it again.
    if (p.error) {
        if (wait)
            std::rethrow_exception(p.error);
        // A failed box counts as no longer loading; the caller learns of the failure from boxFor.
        return true;
    }
    m_records[i] = std::move(p.box);
    // The release store comes after the move into m_records and pairs with the acquire loads, so a
    // thread that sees the pointer also sees the opened box behind it.
    m_open[i].store(m_records[i].get(), std::memory_order_release);
    return true;
}

bool StorageService::isLoaded(std::string_view collection) const
{
    const std::size_t i = recordIndex(collection);
    if (!m_initialised)
        throw StateError("The store is not open.");
    // This can also perform the hand-over: a box the worker has finished is moved into m_records
    // here.
    return m_open[i].load(std::memory_order_acquire) || takeOver(i, false);
}

std::shared_ptr<const void> StorageService::takePrepared(std::string_view collection) const
{
    const std::size_t i = recordIndex(collection);
    std::lock_guard lock(m_openLock);
    // Asking while the box is still opening gives null but loses nothing, as the worker stores its
    // value later.
    return std::exchange(m_pending[i].prepared, nullptr);
}

storage::Box &StorageService::boxFor(std::string_view collection) const
{
    const std::size_t i = recordIndex(collection);
    if (!m_initialised)
        throw StateError("The store is not open.");
    if (storage::Box *box = m_open[i].load(std::memory_order_acquire))
        return *box;
    // Returns only once the box is published and throws otherwise, so the load below is not null.
    takeOver(i, true);
    return *m_open[i].load(std::memory_order_acquire);
}

storage::Box &StorageService::settingsBox() const
{
    if (!m_initialised)
        throw StateError("The store is not open.");
    return *m_settings;
}

Json decodeObject(std::string_view text)
{
    Json value;
    try {
        value = Json::parse(text);
    } catch (const nlohmann::json::exception &e) {
        // parse_error, or out_of_range for a number beyond a double ("1e999").
        throw FormatError(std::string("Stored value is not JSON: ") + e.what());
    }
    // Valid JSON of another kind, such as [1] or 3, is refused too.
    if (!value.is_object())
        throw FormatError("Stored value is not a JSON object.");
    return value;
}

// One value that does not decode makes the whole call throw; no partial list is returned.
std::vector<Json> StorageService::getAll(std::string_view collection) const
{
    const storage::Box &box = boxFor(collection);
    std::vector<Json> out;
    out.reserve(box.liveCount());
    // uint32 keys sort before text keys.
    for (const auto &[key, entry] : box.uintEntries())
        out.push_back(decodeObject(entry.value()));
    for (const auto &[key, entry] : box.entries())
        out.push_back(decodeObject(entry.value()));
    return out;
}

std::optional<Json> StorageService::get(std::string_view collection, std::string_view id) const
{
    const storage::BoxEntry *entry = boxFor(collection).find(id);
    if (!entry)
        return std::nullopt;
    return decodeObject(entry->value());
}

namespace {

// The encoder writes NaN and infinities as null, which makes the record unreadable: refuse them
// before anything is written.
void requireFinite(const Json &value, std::string_view member)
{
    if (value.is_number_float()) {
        if (!std::isfinite(value.get<double>()))
            throw std::invalid_argument(std::string(member) + " must be a finite number");
    } else if (value.is_object()) {
        // An object's key becomes the name in the message and array elements keep their array's
        // name, so a NaN inside the array "rates" reports "rates must be a finite number".
        for (const auto &[key, inner] : value.items())
            requireFinite(inner, key);
    } else if (value.is_array()) {
        for (const Json &inner : value)
            requireFinite(inner, member);
    }
}

} // namespace

void StorageService::put(std::string_view collection, std::string_view id, const Json &data)
{
    // Looked up before the lock is taken, because boxFor may wait for the worker and readers
    // should not be held up by that.
    storage::Box &box = boxFor(collection);
    requireFinite(data, "value");
    // dump throws on text that is not valid UTF-8; at this point nothing has been written.
    const std::string text = data.dump();
    std::unique_lock lock(m_recordsLock);
    box.put(id, text);
}

void StorageService::remove(std::string_view collection, std::string_view id)
{
    storage::Box &box = boxFor(collection);
    std::unique_lock lock(m_recordsLock);
    box.remove(id);
}

void StorageService::clear(std::string_view collection)
{
    storage::Box &box = boxFor(collection);
    std::unique_lock lock(m_recordsLock);
    box.clear();
}

void StorageService::putMany(std::string_view collection,
                             std::vector<std::pair<std::string, std::string>> records)
{
    storage::Box &box = boxFor(collection);
    std::vector<storage::BoxWrite> writes;
    writes.reserve(records.size());
    // The texts are stored as given. One that is not a JSON object shows up only when get or
    // getAll decodes it.
    for (auto &[id, text] : records)
        writes.push_back({std::move(id), std::move(text)});
    std::unique_lock lock(m_recordsLock);
    box.writeBatch(std::move(writes));
}

void StorageService::writeMany(std::string_view collection, std::vector<storage::BoxWrite> writes)
{
    storage::Box &box = boxFor(collection);
    std::unique_lock lock(m_recordsLock);
    box.writeBatch(std::move(writes));
}

// Builds the smallest batch that gets there: with a=1 and b=2 stored and b=2 and c=3 given, it
// deletes a, skips b and writes c.
void StorageService::replaceAll(std::string_view collection,
                                std::vector<std::pair<std::string, std::string>> records)
{
    storage::Box &box = boxFor(collection);
    // Held from the first change: a sync import reading under the read lock must not see the
    // box cleared or remapped under it.
    std::unique_lock lock(m_recordsLock);
    // uint32 keys cannot be named in a text-keyed batch; this program never
    // writes them, so a box holding some is emptied first instead.
    if (!box.uintEntries().empty())
        box.clear();
    // These views point into the ids of records, so the deletions must be worked out before the
    // loop below moves the ids away.
    std::set<std::string_view> kept;
    for (const auto &[id, text] : records)
        kept.insert(id);
    std::vector<storage::BoxWrite> writes;
    writes.reserve(records.size());
    for (const auto &[key, entry] : box.entries())
        if (!kept.count(key))
            writes.push_back({key, std::nullopt});
    for (auto &[id, text] : records) {
        const storage::BoxEntry *old = box.find(id);
        if (old && old->value() == text)
            continue;
        writes.push_back({std::move(id), std::move(text)});
    }
    box.writeBatch(std::move(writes));
}

std::optional<std::string> StorageService::getSetting(std::string_view key) const
{
    const storage::BoxEntry *entry = settingsBox().find(key);
    if (!entry)
        return std::nullopt;
    return std::string(entry->value());
}

void StorageService::setSetting(std::string_view key, std::string_view value)
{
    // No m_recordsLock here: readLock covers the record boxes only, so settings are not for
    // reading from another thread under it.
    settingsBox().put(key, value);
}

void StorageService::setSettings(std::vector<std::pair<std::string, std::string>> settings)
{
    std::vector<storage::BoxWrite> writes;
    writes.reserve(settings.size());
    for (auto &[key, value] : settings)
        writes.push_back({std::move(key), std::move(value)});
    settingsBox().writeBatch(std::move(writes));
}

std::map<std::string, std::string> StorageService::getAllSettings() const
{
    std::map<std::string, std::string> out;
    for (const auto &[key, entry] : settingsBox().entries())
        out.emplace(key, entry.value());
    return out;
}

} // namespace scrubline
