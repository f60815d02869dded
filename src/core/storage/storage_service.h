// The program's only access to its local data: ten boxes in one directory,
// nine record collections of JSON texts (the seven of the business, the series
// of repeat cleanings, and the dated deletion markers that carry deletions to
// other computers) and one of settings.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <thread>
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
    static constexpr std::array<std::string_view, 9> kRecordCollections = {
        "clients",  "properties",      "jobs",           "invoices", "notes",
        "cleaners", "service_catalog", "recurring_jobs", "deletions"};
    static constexpr std::size_t kRecordBoxes = kRecordCollections.size();
    static constexpr std::string_view kSettings = "settings";

    explicit StorageService(std::filesystem::path directory,
                            storage::ConsoleSink console = storage::printToConsole);
    ~StorageService();
    StorageService(const StorageService &) = delete;
    StorageService &operator=(const StorageService &) = delete;

    const std::filesystem::path &directory() const { return m_directory; }

    // Opens the ten boxes in order; a second call does nothing.
    void init();

    // What a worker thread makes of a record box right after it opened, while no other thread
    // can see the box yet (the record services decode and sort their lists here). May be null.
    using BoxPreparer = std::function<std::shared_ptr<const void>(std::string_view collection,
                                                                  const storage::Box &)>;
    struct Background
    {
        // Record collections to open on the worker thread, in this order.
        std::vector<std::string_view> collections;
        BoxPreparer prepare;
        // Called on the worker thread once a collection is open (or failed to open).
        std::function<void(std::string_view collection)> opened;
        // Called on a thread that is about to wait for the worker: a reader of a box still
        // opening (with its collection), or the store closing (with ""). Lets a test order
        // events without sleeping. May be empty.
        std::function<void(std::string_view collection)> waiting;
    };
    // As init(), but the named record boxes open on a worker thread afterwards, so that a large
    // store does not hold up the window. Until one is open, boxFor waits for it (and throws what
    // opening it threw); isLoaded tells without waiting. Settings and the other boxes are open
    // when this returns; a failure among them throws as init() does.
    void init(Background background);
    // False while the collection's box is still opening in the background.
    bool isLoaded(std::string_view collection) const;
    // What the preparer made of the collection's box, once; null when it made nothing or was
    // taken already.
    std::shared_ptr<const void> takePrepared(std::string_view collection) const;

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
    // Puts and removals (a value of nullopt) with one write and one flush.
    void writeMany(std::string_view collection, std::vector<storage::BoxWrite> writes);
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
    static std::size_t recordIndex(std::string_view collection);
    // Moves a box the worker has opened into m_records; waits for it when `wait` (without
    // holding m_openLock, so other threads can still ask about other boxes).
    bool takeOver(std::size_t i, bool wait) const;

    // A box the worker thread owes: what it opened, made of it, or why it failed.
    struct Pending
    {
        bool expected = false;
        bool done = false;
        std::unique_ptr<storage::Box> box;
        std::shared_ptr<const void> prepared;
        std::exception_ptr error;
    };

    std::filesystem::path m_directory;
    storage::ConsoleSink m_console;
    storage::ConsoleSink m_warningSink = storage::printWarning;
    std::unique_ptr<storage::Box> m_settings;
    mutable std::array<std::unique_ptr<storage::Box>, kRecordBoxes> m_records;
    // Set once a box is in m_records and usable from any thread.
    mutable std::array<std::atomic<storage::Box *>, kRecordBoxes> m_open{};
    // Boxes the worker thread still owes, what their preparer made, and why one failed.
    // Guards m_pending; m_opened tells waiters that the worker finished one more box.
    mutable std::mutex m_openLock;
    mutable std::condition_variable m_opened;
    mutable std::array<Pending, kRecordBoxes> m_pending;
    std::atomic<bool> m_closing{false};
    std::function<void(std::string_view collection)> m_waiting;
    std::thread m_worker;
    bool m_initialised = false;
    mutable std::shared_mutex m_recordsLock;
};

// Parses a stored value that must be a JSON object.
Json decodeObject(std::string_view text);

} // namespace scrubline
