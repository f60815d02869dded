#pragma once

// A scripted workload over a store: puts, batches, deletes, a setting, a compaction, a backup
// export and a sync export. Each step either completes or throws; the outcome records what
// was acknowledged, so a reopened store can be checked against it.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/storage/storage_service.h"
#include "core/time/clock.h"
#include "services/backup_service.h"
#include "services/sync/sync_exchange.h"

namespace IoWorkload {

using scrubline::Json;
using scrubline::StorageService;

struct Outcome
{
    // collection -> id -> the acknowledged text, or nullopt once a delete was acknowledged.
    std::map<std::string, std::map<std::string, std::optional<std::string>>> acknowledged;
    // Keys whose last write failed: the store may hold the attempted value instead (the frame
    // reached the disk before the flush failed). Cleared by a later acknowledged write.
    std::map<std::string, std::map<std::string, std::set<std::optional<std::string>>>> attempted;
    std::optional<std::string> setting; // "sync_device_name" as acknowledged
    std::vector<std::string> failures;  // the messages of the steps that failed
    int steps = 0;
    int compactions = 0;
    bool backupWritten = false;
    bool syncExported = false;
};

inline std::string text(const std::string &id, int version)
{
    return Json{{"id", id}, {"version", version}, {"note", std::string(40, 'x')}}.dump();
}

inline Outcome run(StorageService &store, const std::filesystem::path &dir)
{
    Outcome out;
    using Writes = std::vector<std::pair<std::string, std::optional<std::string>>>;
    // One step: the writes it makes (for the outcome) and the call that makes them.
    const auto step = [&](const std::string &collection, const Writes &writes,
                          const std::function<void()> &call) {
        ++out.steps;
        try {
            call();
        } catch (const std::exception &e) {
            out.failures.emplace_back(e.what());
            for (const auto &[id, value] : writes) {
                auto &tried = out.attempted[collection][id];
                tried.insert(value);
            }
            return;
        }
        for (const auto &[id, value] : writes) {
            out.acknowledged[collection][id] = value;
            out.attempted[collection].erase(id);
        }
    };

    for (int i = 0; i < 6; ++i) {
        const std::string id = "client-" + std::to_string(i);
        const std::string value = text(id, 1);
        step("clients", {{id, value}}, [&] { store.put("clients", id, Json::parse(value)); });
    }
    {
        std::vector<std::pair<std::string, std::string>> jobs;
        Writes writes;
        for (int i = 0; i < 20; ++i) {
            const std::string id = "job-" + std::to_string(i);
            jobs.emplace_back(id, text(id, 1));
            writes.emplace_back(id, text(id, 1));
        }
        step("jobs", writes, [&] { store.putMany("jobs", jobs); });
    }
    for (int i : {1, 4}) {
        const std::string id = "client-" + std::to_string(i);
        step("clients", {{id, std::nullopt}}, [&] { store.remove("clients", id); });
    }
    ++out.steps;
    try {
        store.setSetting("sync_device_name", "Front Desk");
        out.setting = "Front Desk";
    } catch (const std::exception &e) {
        out.failures.emplace_back(e.what());
    }
    {
        // 61 versions of one note in one batch, then one more put: 61 dead frames compact.
        std::vector<std::pair<std::string, std::string>> versions;
        for (int v = 1; v <= 61; ++v)
            versions.emplace_back("note-1", text("note-1", v));
        step("notes", {{"note-1", text("note-1", 61)}}, [&] { store.putMany("notes", versions); });
        const std::size_t deadBefore = store.boxFor("notes").deadFrames();
        const std::string last = text("note-1", 62);
        step("notes", {{"note-1", last}}, [&] { store.put("notes", "note-1", Json::parse(last)); });
        if (store.boxFor("notes").deadFrames() < deadBefore)
            ++out.compactions;
    }
    ++out.steps;
    try {
        static const scrubline::FixedClock clock(1741201629123000);
        std::filesystem::create_directories(dir / "Backups");
        scrubline::BackupService(store, clock, dir / "Backups").exportToFile();
        out.backupWritten = true;
    } catch (const std::exception &e) {
        out.failures.emplace_back(e.what());
    }
    ++out.steps;
    try {
        std::filesystem::create_directories(dir / "Sync");
        out.syncExported = scrubline::sync::exportTo(
            store, dir / "Sync",
            {"device-a", "Front Desk", "Front Desk", "2025-03-05T19:07:09.123Z"},
            std::chrono::milliseconds(0));
    } catch (const std::exception &e) {
        out.failures.emplace_back(e.what());
    }
    {
        // Replace the jobs: ten kept (five of them changed), ten deleted, in one batch.
        std::vector<std::pair<std::string, std::string>> jobs;
        Writes writes;
        for (int i = 0; i < 20; ++i) {
            const std::string id = "job-" + std::to_string(i);
            if (i < 10) {
                jobs.emplace_back(id, text(id, i < 5 ? 2 : 1));
                writes.emplace_back(id, text(id, i < 5 ? 2 : 1));
            } else {
                writes.emplace_back(id, std::nullopt);
            }
        }
        step("jobs", writes, [&] { store.replaceAll("jobs", jobs); });
    }
    for (int i = 0; i < 3; ++i) {
        const std::string id = "client-" + std::to_string(i);
        const std::string value = text(id, 2);
        step("clients", {{id, value}}, [&] { store.put("clients", id, Json::parse(value)); });
    }
    return out;
}

// Opens the store at documents on a healthy disk and checks it against the outcome.
inline void expectStoreHolds(const std::filesystem::path &documents, const Outcome &out)
{
    StorageService store(documents, [](std::string_view) {});
    ASSERT_NO_THROW(store.init());
    for (const auto &[collection, records] : out.acknowledged) {
        for (const auto &[id, value] : records) {
            const scrubline::storage::BoxEntry *entry = store.boxFor(collection).find(id);
            const std::optional<std::string> stored =
                entry ? std::optional<std::string>(std::string(entry->value())) : std::nullopt;
            if (stored == value)
                continue;
            const auto tried = out.attempted.find(collection);
            if (tried != out.attempted.end()) {
                const auto values = tried->second.find(id);
                if (values != tried->second.end() && values->second.count(stored))
                    continue;
            }
            ADD_FAILURE() << collection << "/" << id << ": acknowledged "
                          << value.value_or("(deleted)") << ", stored "
                          << stored.value_or("(absent)");
        }
    }
    if (out.setting)
        EXPECT_EQ(store.getSetting("sync_device_name"), out.setting);
    if (out.backupWritten) {
        const std::filesystem::path backups = documents.parent_path() / "Backups";
        ASSERT_TRUE(std::filesystem::is_directory(backups));
        int files = 0;
        for (const auto &entry : std::filesystem::directory_iterator(backups)) {
            ++files;
            // Whole, not torn (the workload's records are not real clients, so only the frame).
            const Json backup = Json::parse(scrubline::BackupService::readFile(entry.path()),
                                            nullptr, false);
            EXPECT_TRUE(backup.is_object() && backup.contains("exportedAt")) << entry.path();
        }
        EXPECT_EQ(files, 1);
    }
    if (out.syncExported)
        EXPECT_TRUE(std::filesystem::exists(documents.parent_path() / "Sync" /
                                            "scrubline_device-a.json"));
}

} // namespace IoWorkload
