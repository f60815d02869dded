/*
 * Reads, merges and edits the group's manifest as a JSON object. A read parses and checks the
 * file, folds conflict copies into it and hands back the result; changeManifest() and
 * ensureManifest() then edit that object and write it back whole. The functions that register,
 * approve, reject, remove or promote a device work on the object in memory, so their caller has to
 * save it. Checking comes before merging because the merge uses the members without testing their
 * types again.
 */
#include "services/sync_manifest.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

#include "core/time/stamp.h"

namespace scrubline::sync {

namespace {

const char *const kDevices = "devices";
const char *const kPending = "pendingDevices";
const char *const kAdmins = "adminDevices";

struct Parsed
{
    std::optional<Json> value;
    std::string problem; // why value is empty
};

// Turns a failed read, malformed JSON and valid JSON of another kind, such as [1, 2], into a text
// in problem instead of an exception. That lets readManifest() try the main file twice and pass
// over a bad copy.
Parsed parseObject(const std::filesystem::path &path)
{
    Parsed out;
    try {
        Json value = Json::parse(readWholeFile(path));
        if (!value.is_object()) {
            out.problem = "its content is not a JSON object";
            return out;
        }
        out.value = std::move(value);
    } catch (const std::exception &e) {
        out.problem = e.what();
    }
    return out;
}

// The member as an object (created empty when absent).
Json &objectMember(Json &manifest, const char *name)
{
    if (!manifest.contains(name))
        manifest[name] = Json::object();
    return manifest[name];
}

Json &adminList(Json &manifest)
{
    if (!manifest.contains(kAdmins))
        manifest[kAdmins] = Json::array();
    return manifest[kAdmins];
}

// A missing, non-text or unparsable stamp gives none, which mergeManifest() ranks below a readable
// one.
std::optional<Stamp> stampOf(const Json &entry, const char *member)
{
    const auto it = entry.find(member);
    Stamp s;
    if (it == entry.end() || !it->is_string() ||
        !Stamp::tryParse(it->get_ref<const std::string &>(), s))
        return std::nullopt;
    return s;
}

std::string stringOr(const Json &entry, const char *member, const char *fallback)
{
    const auto it = entry.find(member);
    if (it != entry.end() && it->is_string())
        return it->get<std::string>();
    return fallback;
}

} // namespace

// Absent members pass, since the editing functions create them when needed. Fields inside an entry
// are not looked at here, which is why stampOf() and stringOr() test the type themselves.
void checkManifest(const Json &manifest)
{
    for (const char *name : {kDevices, kPending}) {
        const auto it = manifest.find(name);
        if (it == manifest.end())
            continue;
        if (!it->is_object())
            throw SyncError(std::string("The sync manifest's \"") + name + "\" is not an object.");
        for (const auto &[id, entry] : it->items())
            if (!entry.is_object())
                throw SyncError(std::string("The sync manifest's \"") + name + "\" entry of " + id +
                                " is not an object.");
    }
    const auto admins = manifest.find(kAdmins);
    if (admins != manifest.end()) {
        if (!admins->is_array())
            throw SyncError("The sync manifest's \"adminDevices\" is not a list.");
        for (const Json &id : *admins)
            if (!id.is_string())
                throw SyncError(
                    "The sync manifest's \"adminDevices\" holds a value that is not a device id.");
    }
}

std::optional<Json> readManifest(const std::filesystem::path &folder,
                                 std::chrono::milliseconds retryWait)
{
    const std::filesystem::path path = folder / kManifestName;
    std::error_code ec;
    std::optional<Json> manifest;
    if (std::filesystem::exists(path, ec)) {
        Parsed parsed = parseObject(path);
        if (!parsed.value) {
            // Maybe still arriving: one more look after a short wait.
            std::this_thread::sleep_for(retryWait);
            if (!std::filesystem::exists(path, ec))
                return std::nullopt;
            parsed = parseObject(path);
        }
        if (!parsed.value)
            throw SyncError(
                "The sync manifest cannot be read (" + parsed.problem +
                "). Nothing was changed; try again once the folder has finished syncing.");
        manifest = std::move(parsed.value);
        // Throws before a copy is touched, so a manifest of the wrong shape leaves the folder as
        // it was.
        checkManifest(*manifest);
    }

    // Conflict copies: merged in, then removed once the merge is on disk.
    std::vector<std::filesystem::path> merged;
    // With the error code, a folder that does not exist yields an empty loop instead of an
    // exception, and the result is then none.
    for (const auto &entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (!isManifestConflictName(name) || !entry.is_regular_file(ec))
            continue;
        Parsed copy = parseObject(entry.path());
        if (!copy.value)
            continue; // left in place; a later read may manage
        try {
            checkManifest(*copy.value);
        } catch (const SyncError &) {
            // A copy of the wrong shape is left in the folder and does not stop the read, unlike
            // the main manifest.
            continue;
        }
        if (manifest)
            mergeManifest(*manifest, *copy.value);
        else
            manifest = std::move(copy.value);
        // Without a main manifest the first usable copy becomes the base and later ones are merged
        // into it, so even a lone copy ends up written under the manifest's own name.
        merged.push_back(entry.path());
    }
    if (!merged.empty()) {
        // The write must come before the removal: if it throws, the copies are still there for the
        // next read. A copy that cannot be removed is merged again next time, which adds no device
        // or admin twice.
        writeManifest(folder, *manifest);
        for (const auto &p : merged)
            std::filesystem::remove(p, ec);
    }
    return manifest;
}

void changeManifest(const std::filesystem::path &folder, std::chrono::milliseconds retryWait,
                    const std::function<bool(Json &)> &change)
{
    // Read right before the write: a change never goes back to an older copy.
    std::optional<Json> manifest = readManifest(folder, retryWait);
    // When change returns false the file stays as it is, even if the object in memory was altered.
    if (manifest && change(*manifest))
        writeManifest(folder, *manifest);
}

void writeManifest(const std::filesystem::path &folder, const Json &manifest)
{
    std::filesystem::create_directories(folder);
    writeFileAtomically(folder / kManifestName, manifest.dump(2));
}

namespace {

// Both name their creator, and not the same one: a device chose the folder before the
// group's manifest had reached it, and started a group of its own.
bool fromAnotherGroup(const Json &a, const Json &b)
{
    // If either side lacks a textual "createdBy", the two count as one group and are merged as a
    // union.
    const auto x = a.find("createdBy"), y = b.find("createdBy");
    return x != a.end() && y != b.end() && x->is_string() && y->is_string() && *x != *y;
}

// Counts approved devices; those still waiting do not add to a group's size.
std::size_t memberCount(const Json &manifest)
{
    const auto devices = manifest.find(kDevices);
    return devices == manifest.end() ? 0 : devices->size();
}

// The devices of `other` that `group` does not know ask to join it, as if each had chosen
// the folder itself: membership and admin rights come only from the group's own admins.
void addAsRequests(Json &group, const Json &other)
{
    // Both members first: adding one moves the other (the object keeps its members in a vector).
    objectMember(group, kDevices);
    objectMember(group, kPending);
    const Json &members = group[kDevices];
    Json &pending = group[kPending];
    const auto request = [&](const std::string &id, const Json &entry, const char *when) {
        if (members.contains(id) || pending.contains(id))
            return;
        // The request is built anew from the name and a time, so a "role" in the other group's
        // entry is not carried over.
        Json ask = Json::object();
        const auto name = entry.find("name");
        ask["name"] = name != entry.end() && name->is_string() ? *name : Json("Unnamed Device");
        // For a member of the other group its "lastSeen" becomes the time of the request; a device
        // already waiting there keeps its "requestedAt".
        const auto stamp = entry.find(when);
        if (stamp != entry.end() && stamp->is_string())
            ask["requestedAt"] = *stamp;
        pending[id] = std::move(ask);
    };
    if (const auto devices = other.find(kDevices); devices != other.end())
        for (const auto &[id, entry] : devices->items())
            request(id, entry, "lastSeen");
    if (const auto asking = other.find(kPending); asking != other.end())
        for (const auto &[id, entry] : asking->items())
            request(id, entry, "requestedAt");
}

} // namespace

void mergeManifest(Json &into, const Json &other)
{
    if (fromAnotherGroup(into, other)) {
        // The group with more members stays (on a tie, the one already in place): the
        // newcomer's own one-device group is the usual other side.
        if (memberCount(other) > memberCount(into)) {
            // Works on a copy because into is still read for its devices until the move replaces
            // it. With one member A in into and three in other, the result is other's group with A
            // pending; at two against two, into stays.
            Json group = other;
            addAsRequests(group, into);
            into = std::move(group);
        } else {
            addAsRequests(into, other);
        }
        return;
    }
    // Members that into lacks are taken over whole, and for a plain value present in both, into's
    // stays. The blocks below then join the lists and objects that both sides have.
    for (const auto &[key, value] : other.items()) {
        if (!into.contains(key))
            into[key] = value;
    }
    if (other.contains(kAdmins)) {
        // Keeps into's order and appends the new ids: [B, C] merged with [A, B] gives [B, C, A].
        Json &admins = adminList(into);
        for (const Json &id : other[kAdmins])
            if (std::find(admins.begin(), admins.end(), id) == admins.end())
                admins.push_back(id);
    }
    if (other.contains(kDevices)) {
        Json &devices = objectMember(into, kDevices);
        for (const auto &[id, entry] : other[kDevices].items()) {
            if (!devices.contains(id)) {
                devices[id] = entry;
                continue;
            }
            const auto mine = stampOf(devices[id], "lastSeen");
            const auto theirs = stampOf(entry, "lastSeen");
            // The newer entry replaces the whole old one, name and role included: 10:05 in other
            // beats 10:00 here. On equal stamps, or when other's is unreadable, the entry in place
            // stays.
            if (theirs && (!mine || *theirs > *mine))
                devices[id] = entry;
        }
    }
    if (other.contains(kPending)) {
        Json &pending = objectMember(into, kPending);
        for (const auto &[id, entry] : other[kPending].items())
            if (!pending.contains(id))
                pending[id] = entry;
    }
    // Has to come after both unions. If into still lists X as pending while other has already
    // approved it, X is now in both objects, and this drops the request.
    if (into.contains(kPending) && into.contains(kDevices)) {
        Json &pending = into[kPending];
        for (const auto &[id, entry] : into[kDevices].items())
            pending.erase(id);
    }
}

Json ensureManifest(const std::filesystem::path &folder, std::string_view id, std::string_view name,
                    std::string_view nowUtc, std::chrono::milliseconds retryWait)
{
    std::optional<Json> manifest = readManifest(folder, retryWait);
    if (!manifest) {
        Json fresh = newManifest(id, name, nowUtc);
        writeManifest(folder, fresh);
        return fresh;
    }
    // A member's entry is refreshed, and so written, at each call. A device already waiting causes
    // no write.
    if (registerDevice(*manifest, id, name, nowUtc))
        writeManifest(folder, *manifest);
    return *manifest;
}

Json newManifest(std::string_view id, std::string_view name, std::string_view nowUtc)
{
    Json m = Json::object();
    m["createdBy"] = id;
    // Admin standing is kept in two places, this list and the entry's "role"; isAdminIn() goes by
    // the list.
    m[kAdmins] = Json::array({id});
    Json entry = Json::object();
    entry["name"] = name;
    entry["role"] = "admin";
    entry["lastSeen"] = nowUtc;
    m[kDevices] = Json::object();
    m[kDevices][std::string(id)] = std::move(entry);
    m[kPending] = Json::object();
    return m;
}

bool registerDevice(Json &manifest, std::string_view id, std::string_view name,
                    std::string_view nowUtc)
{
    const std::string key(id);
    Json &devices = objectMember(manifest, kDevices);
    // Membership is tested first, so an approved device is refreshed and not put back among the
    // pending ones.
    if (devices.contains(key)) {
        devices[key]["lastSeen"] = nowUtc;
        devices[key]["name"] = name;
        return true;
    }
    Json &pending = objectMember(manifest, kPending);
    // A repeated request keeps the name and time of the first one.
    if (pending.contains(key))
        return false;
    Json entry = Json::object();
    entry["name"] = name;
    entry["requestedAt"] = nowUtc;
    pending[key] = std::move(entry);
    return true;
}

bool approveDevice(Json &manifest, std::string_view id, std::string_view nowUtc)
{
    const std::string key(id);
    Json &pending = objectMember(manifest, kPending);
    if (!pending.contains(key))
        return false;
    // A copy, because the erase below would leave a reference to the request dangling.
    const Json request = pending[key];
    pending.erase(key);
    Json entry = Json::object();
    entry["name"] = stringOr(request, "name", "Unknown Device");
    entry["role"] = "member";
    // The time of the request, not of the approval, becomes "lastSeen": asked at 09:00 and
    // approved at 12:00 gives 09:00. nowUtc serves when the request has no textual time.
    entry["lastSeen"] = stringOr(request, "requestedAt", std::string(nowUtc).c_str());
    // Creating "devices" here can move the other members, so the pending reference must not be
    // used after this line.
    objectMember(manifest, kDevices)[key] = std::move(entry);
    return true;
}

void rejectDevice(Json &manifest, std::string_view id)
{
    // No trace of the refusal is kept, so the device can ask again through registerDevice(). An id
    // that is not waiting is ignored.
    objectMember(manifest, kPending).erase(std::string(id));
}

void removeDevice(Json &manifest, std::string_view id)
{
    objectMember(manifest, kDevices).erase(std::string(id));
    // The id must leave this list too, since isAdminIn() does not check whether an admin is still
    // a member.
    Json &admins = adminList(manifest);
    const auto it = std::find(admins.begin(), admins.end(), Json(id));
    if (it != admins.end())
        admins.erase(it);
}

void promoteToAdmin(Json &manifest, std::string_view id)
{
    // The list is finished with before objectMember() is called, because adding a member to the
    // manifest can move the list.
    Json &admins = adminList(manifest);
    if (std::find(admins.begin(), admins.end(), Json(id)) == admins.end())
        admins.push_back(id);
    Json &devices = objectMember(manifest, kDevices);
    // The role is set on an existing entry; promotion does not make an unknown id a member.
    if (devices.contains(std::string(id)))
        devices[std::string(id)]["role"] = "admin";
}

bool isMember(const Json &manifest, std::string_view id)
{
    // Tests the type itself, so it also answers false for a manifest that has not been through
    // checkManifest().
    const auto it = manifest.find(kDevices);
    return it != manifest.end() && it->is_object() && it->contains(std::string(id));
}

bool isAdminIn(const Json &manifest, std::string_view id)
{
    const auto it = manifest.find(kAdmins);
    if (it == manifest.end() || !it->is_array())
        return false;
    // Goes by the list alone; an entry's "role" has no say here.
    return std::find(it->begin(), it->end(), Json(id)) != it->end();
}

} // namespace scrubline::sync
