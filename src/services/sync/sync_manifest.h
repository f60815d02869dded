// The sync group's manifest, "sync-manifest.json" in the sync folder: who is
// an approved member, who is an admin, who waits for approval. Every change
// reads the file afresh, changes what it read and writes it back whole.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/sync/sync_files.h"

namespace scrubline::sync {

using Json = nlohmann::ordered_json;

// What a read of the manifest found that the user should know of (a copy of another group left
// in the folder, two groups joined). Texts for the sync message.
using ManifestNotices = std::vector<std::string>;

// How readManifest waits before its second look at a manifest it could not parse: a pause of
// `wait`, or pause() in its place when set (a test makes the file arrive there).
struct ManifestRetry
{
    ManifestRetry(std::chrono::milliseconds wait = std::chrono::milliseconds(300)) : wait(wait) {}
    std::chrono::milliseconds wait;
    std::function<void()> pause;
};

// The manifest of `folder`, or none when it has no manifest file (nor a
// conflict copy of one). Conflict copies beside it are merged in, the merged
// manifest written and the copies removed; a copy of another group that is not
// settled by the merge (see mergeManifest) stays, and a notice says so. A file that
// exists but cannot be parsed as an object (half transferred, damaged) is read
// again after retryWait; still unreadable, SyncError, and nothing is changed. A
// member of the wrong type, a link, a file over its size cap or deeper than the
// nesting cap, or any file-system error other than "not found" throws SyncError too:
// nothing is ever written over a manifest that could not be read.
std::optional<Json> readManifest(const std::filesystem::path &folder,
                                 const ManifestRetry &retryWait,
                                 ManifestNotices *notices = nullptr);

// Writes the manifest with two-space indentation (creates the folder).
void writeManifest(const std::filesystem::path &folder, const Json &manifest);

// Reads the manifest of `folder` afresh, applies change (false: nothing to
// write) and writes it back. Does nothing without a manifest.
void changeManifest(const std::filesystem::path &folder, const ManifestRetry &retryWait,
                    const std::function<bool(Json &)> &change);

// Throws SyncError when "adminDevices" is not an array of strings, or
// "devices", "pendingDevices" or one of their entries is not an object.
void checkManifest(const Json &manifest);

// Union of two copies of one group: devices (the newer "lastSeen" wins for a device in
// both), pending devices, admins (only devices still members) and the decisions of
// "removedDevices" (the later wins); a device removed or rejected stays out unless it
// was approved (or asked again) after that decision. Only the members this program
// knows are taken from `other`. A device that is a member no longer waits.
//
// A copy of another group (another "createdBy") grants nothing. A group that is only
// its creator (one device, nobody waiting) gives way to the other, its device asking
// to join; two such groups keep the one created first ("createdAt"), else `into`.
// Two groups that both have more than their creator are a contest no file may settle:
// `into` stays as it is and the result is Contest. Joined: two groups became one.
enum class MergeResult { Merged, Joined, Contest };
MergeResult mergeManifest(Json &into, const Json &other);

// Registers a device in the manifest of `folder` (read afresh): a new group
// with it as the only admin when there is no manifest, else as
// registerDevice. Returns the manifest after the call; writes only on change.
Json ensureManifest(const std::filesystem::path &folder, std::string_view id, std::string_view name,
                    std::string_view nowUtc, const ManifestRetry &retryWait);

// A new group with this device as creator and only admin, made now ("createdAt").
Json newManifest(std::string_view id, std::string_view name, std::string_view nowUtc);

// The manifest steps of ensureManifest for an existing manifest: a member
// gets a new "lastSeen" and "name"; an unknown device is added to the
// pending ones. False when nothing changed (already pending).
bool registerDevice(Json &manifest, std::string_view id, std::string_view name,
                    std::string_view nowUtc);
// False when the id was not pending (nothing changed). The entry records "approvedAt", which
// outranks an earlier removal or rejection.
bool approveDevice(Json &manifest, std::string_view id, std::string_view nowUtc);
// Both keep the decision and its time in "removedDevices", so that no older copy brings
// the device back.
void rejectDevice(Json &manifest, std::string_view id, std::string_view nowUtc);
void removeDevice(Json &manifest, std::string_view id, std::string_view nowUtc);
void promoteToAdmin(Json &manifest, std::string_view id);

// What an admin decides on the Manage Devices screen.
enum class DeviceDecision { Approve, Reject, Promote, Remove };
// Reads the manifest afresh and applies the decision when ownDeviceId is an admin in what
// was read; throws SyncError otherwise (nothing written), or when there is no manifest.
void decideDevice(const std::filesystem::path &folder, const ManifestRetry &retryWait,
                  std::string_view ownDeviceId, DeviceDecision decision, std::string_view deviceId,
                  std::string_view nowUtc);

bool isMember(const Json &manifest, std::string_view id);
bool isAdminIn(const Json &manifest, std::string_view id);

} // namespace scrubline::sync
