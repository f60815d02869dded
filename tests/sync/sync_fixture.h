// Devices for the sync tests: each has its own store in a temp folder, a
// SyncService over it and a clock the test moves; all may share one folder.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <simdjson.h>

#include "core/storage/storage_service.h"
#include "core/time/clock.h"
#include "core/time/stamp.h"
#include "services/sync/sync_service.h"
#include "support/temp_dir.h"

namespace scrubline::testing {

using Json = nlohmann::ordered_json;

// 2025-03-05T19:07:09.123456Z
inline constexpr std::int64_t kT0 = 1741201629123456;

// Builds a working service from the bottom up: a temp folder, a store opened in it, then the
// SyncService over that store. Members are destroyed in reverse order of declaration, so the
// service goes first, then the store, the clock and last the folder; keep this order when adding
// members.
struct Device
{
    // With a sharedClock the service is given that one, and advancing this device's own clock no
    // longer moves the service's time.
    explicit Device(const std::filesystem::path &share = {}, const Clock *sharedClock = nullptr)
        : clock(kT0)
    {
        store = std::make_unique<StorageService>(home.path(), [](std::string_view) {});
        store->init();
        sync = std::make_unique<SyncService>(*store, sharedClock ? *sharedClock : clock);
        // Tests that leave a broken manifest in place sit through this wait, so it is only 20 ms.
        sync->setManifestRetryWait(std::chrono::milliseconds(20));
        // An empty share leaves the folder unset, the state the no-folder test depends on.
        if (!share.empty())
            sync->settings().setSyncDirectory(share.string());
    }

    std::string id() { return sync->settings().deviceId(); }
    std::filesystem::path exportPath(const std::filesystem::path &share)
    {
        return share / ("scrubline_" + id() + ".json");
    }
    std::optional<Json> record(std::string_view collection, std::string_view id) const
    {
        return store->get(collection, id);
    }

    TempDir home;
    FixedClock clock;
    std::unique_ptr<StorageService> store;
    std::unique_ptr<SyncService> sync;
};

inline void writeFile(const std::filesystem::path &path, std::string_view text)
{
    // Binary mode keeps line ends as given, since tests compare whole files byte for byte.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

inline std::string readFile(const std::filesystem::path &path)
{
    // A file that cannot be opened reads as an empty string, just like a file of zero bytes.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An export object of device `id` holding `records` in `collection`.
inline Json exportOf(std::string_view id, std::string_view collection, Json records)
{
    Json e = Json::object();
    e["deviceId"] = id;
    e["deviceName"] = "Peer";
    e["exportedAt"] = "2025-03-05T19:07:09.123Z";
    e["version"] = "1.0.8";
    e[std::string(collection)] = std::move(records);
    return e;
}

// A client record that Client::fromJson reads.
inline Json clientRecord(std::string_view id, std::string_view updatedAt, std::string_view firstName = "Ada")
{
    Json c = Json::object();
    c["id"] = id;
    c["userId"] = nullptr;
    c["email"] = "ada@example.com";
    c["firstName"] = firstName;
    c["lastName"] = "Lovelace";
    c["phone"] = "555-0100";
    c["businessName"] = nullptr;
    c["clientType"] = "residential";
    c["status"] = "lead";
    c["leadSource"] = nullptr;
    c["tags"] = Json::array();
    c["createdAt"] = "2025-01-01T08:00:00.000";
    c["updatedAt"] = updatedAt;
    return c;
}

// Tells a rewrite from no write: replacing a file by a new one changes the number even when the
// text is the same.
inline std::uintmax_t inodeOf(const std::filesystem::path &path);

} // namespace scrubline::testing

#include <sys/stat.h>

inline std::uintmax_t scrubline::testing::inodeOf(const std::filesystem::path &path)
{
    struct stat st{};
    // A path that cannot be examined gives 0.
    if (::stat(path.c_str(), &st) != 0)
        return 0;
    return static_cast<std::uintmax_t>(st.st_ino);
}
