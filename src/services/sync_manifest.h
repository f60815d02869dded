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

#include <nlohmann/json.hpp>

#include "services/sync_files.h"

namespace scrubline::sync {

using Json = nlohmann::ordered_json;

// The manifest of `folder`, or none when it has no manifest file (nor a
// conflict copy of one). Conflict copies beside it are merged in, the merged
// manifest written and the copies removed. A file that exists but cannot be
// parsed as an object (half transferred, damaged) is read again after
// retryWait; still unreadable, SyncError, and nothing is changed. A member of
// the wrong type throws SyncError too.
std::optional<Json> readManifest(const std::filesystem::path &folder,
                                 std::chrono::milliseconds retryWait);

// Writes the manifest with two-space indentation (creates the folder).
void writeManifest(const std::filesystem::path &folder, const Json &manifest);

// Reads the manifest of `folder` afresh, applies change (false: nothing to
// write) and writes it back. Does nothing without a manifest.
void changeManifest(const std::filesystem::path &folder, std::chrono::milliseconds retryWait,
                    const std::function<bool(Json &)> &change);

// Throws SyncError when "adminDevices" is not an array of strings, or
// "devices", "pendingDevices" or one of their entries is not an object.
void checkManifest(const Json &manifest);

// Union of the two: devices (the newer "lastSeen" wins for a device in both),
// pending devices and admins; members `into` lacks are appended. A device
// that is a member no longer waits. A manifest of another group (another "createdBy")
// grants nothing: the larger group stays and the other's devices become pending requests.
void mergeManifest(Json &into, const Json &other);

// Registers a device in the manifest of `folder` (read afresh): a new group
// with it as the only admin when there is no manifest, else as
// registerDevice. Returns the manifest after the call; writes only on change.
Json ensureManifest(const std::filesystem::path &folder, std::string_view id, std::string_view name,
                    std::string_view nowUtc, std::chrono::milliseconds retryWait);

// A new group with this device as creator and only admin.
Json newManifest(std::string_view id, std::string_view name, std::string_view nowUtc);

// The manifest steps of ensureManifest for an existing manifest: a member
// gets a new "lastSeen" and "name"; an unknown device is added to the
// pending ones. False when nothing changed (already pending).
bool registerDevice(Json &manifest, std::string_view id, std::string_view name,
                    std::string_view nowUtc);
// False when the id was not pending (nothing changed).
bool approveDevice(Json &manifest, std::string_view id, std::string_view nowUtc);
void rejectDevice(Json &manifest, std::string_view id);
void removeDevice(Json &manifest, std::string_view id);
void promoteToAdmin(Json &manifest, std::string_view id);

bool isMember(const Json &manifest, std::string_view id);
bool isAdminIn(const Json &manifest, std::string_view id);

} // namespace scrubline::sync
