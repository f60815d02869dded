#include "core/storage/storage_service.h"

#include <cmath>
#include <set>
#include <stdexcept>

namespace scrubline {

StorageService::StorageService(std::filesystem::path directory, storage::ConsoleSink console)
    : m_directory(std::move(directory)), m_console(std::move(console))
{
}

StorageService::~StorageService() = default;

void StorageService::init()
{
    if (m_initialised)
        return;
    const storage::ConsoleSink warn = [this](std::string_view line) { m_warningSink(line); };
    // Opened into locals first: a failure part-way leaves nothing open or locked.
    auto settings = storage::Box::open(m_directory, kSettings, m_console, warn);
    std::array<std::unique_ptr<storage::Box>, 7> records;
    for (std::size_t i = 0; i < kRecordCollections.size(); ++i)
        records[i] = storage::Box::open(m_directory, kRecordCollections[i], m_console, warn);
    m_settings = std::move(settings);
    m_records = std::move(records);
    m_initialised = true;
}

storage::Box &StorageService::boxFor(std::string_view collection) const
{
    for (std::size_t i = 0; i < kRecordCollections.size(); ++i) {
        if (kRecordCollections[i] == collection) {
            if (!m_initialised)
                throw StateError("The store is not open.");
            return *m_records[i];
        }
    }
    throw std::invalid_argument("Unknown collection: " + std::string(collection));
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
    if (!value.is_object())
        throw FormatError("Stored value is not a JSON object.");
    return value;
}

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
    storage::Box &box = boxFor(collection);
    requireFinite(data, "value");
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
    for (auto &[id, text] : records)
        writes.push_back({std::move(id), std::move(text)});
    std::unique_lock lock(m_recordsLock);
    box.writeBatch(std::move(writes));
}

void StorageService::replaceAll(std::string_view collection,
                                std::vector<std::pair<std::string, std::string>> records)
{
    storage::Box &box = boxFor(collection);
    // uint32 keys cannot be named in a text-keyed batch; this program never
    // writes them, so a box holding some is emptied first instead.
    if (!box.uintEntries().empty())
        box.clear();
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
