// The program's only access to its local data: eight boxes in one directory,
// seven record collections of JSON texts and one of settings.
#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/storage/box.h"
#include "core/storage/errors.h"

namespace scrubline {

using Json = nlohmann::ordered_json;

class StorageService
{
public:
    static constexpr std::array<std::string_view, 7> kRecordCollections = {
        "clients", "properties", "jobs", "invoices", "notes", "cleaners", "service_catalog"};
    static constexpr std::string_view kSettings = "settings";

    explicit StorageService(std::filesystem::path directory,
                            storage::ConsoleSink console = storage::printToConsole);
    ~StorageService();
    StorageService(const StorageService &) = delete;
    StorageService &operator=(const StorageService &) = delete;

    const std::filesystem::path &directory() const { return m_directory; }

    // Opens the eight boxes in order; a second call does nothing.
    void init();

    // Hears of failures that did not fail the write that met them (a
    // compaction after the write was on disk). Standard error until set; set
    // it before writing.
    void setWarningSink(storage::ConsoleSink sink) { m_warningSink = std::move(sink); }
    bool isInitialised() const { return m_initialised; }

    std::vector<Json> getAll(std::string_view collection) const;
    std::optional<Json> get(std::string_view collection, std::string_view id) const;
    void put(std::string_view collection, std::string_view id, const Json &data);
    void remove(std::string_view collection, std::string_view id);
    void clear(std::string_view collection);

    // Bulk writes: one write and one flush for all of them. Each value is the
    // compact JSON text of an object.
    void putMany(std::string_view collection,
                 std::vector<std::pair<std::string, std::string>> records);
    // Makes the collection hold exactly these records (id, compact JSON text)
    // with one write and one flush: keys not given are deleted in the same
    // batch, values stored already are not written again. A failed write
    // leaves the collection as it was.
    void replaceAll(std::string_view collection,
                    std::vector<std::pair<std::string, std::string>> records);

    std::optional<std::string> getSetting(std::string_view key) const;
    void setSetting(std::string_view key, std::string_view value);
    // Several settings (key, text) with one write and one flush, in order.
    void setSettings(std::vector<std::pair<std::string, std::string>> settings);
    std::map<std::string, std::string> getAllSettings() const;

    // Another thread (the sync import) may read the record boxes while it
    // holds this lock; the writes of this class take it exclusively. Reads on
    // the thread that writes need no lock.
    std::shared_lock<std::shared_mutex> readLock() const { return std::shared_lock(m_recordsLock); }

    // The box of a record collection ("Unknown collection: " + name otherwise).
    // Record services read the raw texts and cache their decoded records here.
    storage::Box &boxFor(std::string_view collection) const;

private:
    storage::Box &settingsBox() const;

    std::filesystem::path m_directory;
    storage::ConsoleSink m_console;
    storage::ConsoleSink m_warningSink = storage::printWarning;
    std::unique_ptr<storage::Box> m_settings;
    std::array<std::unique_ptr<storage::Box>, 7> m_records;
    bool m_initialised = false;
    mutable std::shared_mutex m_recordsLock;
};

// Parses a stored value that must be a JSON object.
Json decodeObject(std::string_view text);

} // namespace scrubline
