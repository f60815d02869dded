/*
 * Keeps the group's device list as one JSON object in the shared folder. Whatever changes the list
 * starts from readManifest, which checks the member types and folds in conflict copies, then edits
 * the object in memory and writes it back whole. Merging relies on stamps: removals and rejections
 * stay recorded with their time, and a membership or request survives only if it is newer. The
 * object keeps its members in a vector, so a reference to one member must not be used after
 * another has been added.
 */
#include "services/sync/sync_manifest.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

#include "core/storage/untrusted_input.h"
#include "core/time/stamp.h"

namespace scrubline::sync {

namespace {

const char *const kDevices = "devices";
const char *const kPending = "pendingDevices";
const char *const kAdmins = "adminDevices";
const char *const kRemoved = "removedDevices";
const char *const kCreatedBy = "createdBy";
const char *const kCreatedAt = "createdAt";

// The members a copy from the folder may bring; anything else in it is not ours to publish.
const char *const kKnownMembers[] = {kCreatedBy, kCreatedAt, kAdmins, kDevices, kPending, kRemoved};

struct Parsed
{
    std::optional<Json> value;
    std::string problem;  // why value is empty
    bool refused = false; // a link, too large or too deep: waiting will not help
};

// Turns failures into a problem text, so the caller can choose between waiting and giving up. A
// file that cannot be opened, does not parse or holds something other than an object leaves
// `refused` false, which earns it a second read.
Parsed parseObject(const std::filesystem::path &path)
{
    Parsed out;
    try {
        Json value = parseInputJson(readInputFile(path, kMaxManifestBytes, Links::Refuse));
        if (!value.is_object()) {
            out.problem = "its content is not a JSON object";
            return out;
        }
        out.value = std::move(value);
    } catch (const InputRejected &e) {
        out.problem = e.what();
        out.refused = true;
    } catch (const std::exception &e) {
        out.problem = e.what();
    }
    return out;
}

// The member as an object (created empty when absent). Adding a member may move the others:
// take references only after every member needed exists.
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

// None stands for an absent member, a value that is not a string and a text that is no stamp
// alike; callers must decide what an undated entry means.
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

Json knownMembersOf(const Json &copy)
{
    Json out = Json::object();
    for (const auto &[key, value] : copy.items())
        if (std::find_if(std::begin(kKnownMembers), std::end(kKnownMembers),
                         [&](const char *k) { return key == k; }) != std::end(kKnownMembers))
            out[key] = value;
    return out;
}

std::string creatorName(const Json &manifest)
{
    const auto by = manifest.find(kCreatedBy);
    const auto devices = manifest.find(kDevices);
    // The device must be known before it is indexed: operator[] on a const object requires the key
    // to exist. A creator that is no longer listed is shown by its id.
    if (by != manifest.end() && by->is_string() && devices != manifest.end() &&
        devices->contains(by->get<std::string>()))
        return stringOr((*devices)[by->get<std::string>()], "name", "Unnamed Device");
    return by != manifest.end() && by->is_string() ? by->get<std::string>() : "an unknown device";
}

} // namespace

// Lets the code that follows index and iterate these members without testing types again. Absent
// members pass, but a null one does not. createdBy and createdAt are not checked here, so their
// readers test for a string themselves.
void checkManifest(const Json &manifest)
{
    for (const char *name : {kDevices, kPending, kRemoved}) {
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

namespace {

[[noreturn]] void folderError(const std::filesystem::path &folder, const std::error_code &ec)
{
    throw SyncError("The sync folder " + folder.string() + " cannot be read (" + ec.message() +
                    "). Nothing was changed; try again once it can be reached.");
}

// The manifest file's type; none when it is not there. Any other error is not "no manifest":
// a share that is reconnecting must not read as an empty folder.
bool manifestFileExists(const std::filesystem::path &folder, const std::filesystem::path &path)
{
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(path, ec);
    // Tested before `ec`, because the library may report a missing file as an error code too.
    // symlink_status looks at the link itself, so a link whose target is gone still counts as
    // present.
    if (status.type() == std::filesystem::file_type::not_found)
        return false;
    if (ec)
        folderError(folder, ec);
    return true;
}

} // namespace

// Reads the manifest, then merges the conflict copies beside it, and writes only if at least one
// copy was taken in. The main file must be readable and well formed or the call throws; a bad copy
// is merely passed over.
std::optional<Json> readManifest(const std::filesystem::path &folder,
                                 const ManifestRetry &retryWait, ManifestNotices *notices)
{
    const std::filesystem::path path = folder / kManifestName;
    std::optional<Json> manifest;
    if (manifestFileExists(folder, path)) {
        Parsed parsed = parseObject(path);
        if (!parsed.value && !parsed.refused) {
            // Maybe still arriving: one more look after a short wait.
            if (retryWait.pause)
                retryWait.pause();
            else
                std::this_thread::sleep_for(retryWait.wait);
            // The file may have been removed during the wait; that reads as no manifest, not as an
            // error.
            if (!manifestFileExists(folder, path))
                return std::nullopt;
            parsed = parseObject(path);
        }
        if (!parsed.value)
            throw SyncError(
                "The sync manifest cannot be read (" + parsed.problem +
                "). Nothing was changed; try again once the folder has finished syncing.");
        manifest = std::move(parsed.value);
        checkManifest(*manifest);
    }

    // Conflict copies: merged in, then removed once the merge is on disk.
    std::vector<std::filesystem::path> merged;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    // A folder that does not exist yet simply has no manifest, which lets ensureManifest start one
    // there.
    if (ec && ec != std::errc::no_such_file_or_directory)
        folderError(folder, ec);
    // On an error increment() makes the iterator the end one, so the loop stops as if the listing
    // were complete. The test of `ec` after the loop tells the two apart before anything is
    // written.
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::filesystem::directory_entry &entry = *it;
        const std::string name = entry.path().filename().string();
        std::error_code typeError;
        if (!isManifestConflictName(name) ||
            entry.symlink_status(typeError).type() != std::filesystem::file_type::regular)
            continue; // links are never followed
        Parsed copy = parseObject(entry.path());
        if (!copy.value)
            continue; // left in place; a later read may manage
        try {
            checkManifest(*copy.value);
        } catch (const SyncError &) {
            continue;
        }
        // With no main manifest, the first usable copy becomes the base and later ones are merged
        // into it. Only known members are taken, since this object is going to be published.
        if (!manifest) {
            manifest = knownMembersOf(*copy.value);
        } else {
            const MergeResult result = mergeManifest(*manifest, *copy.value);
            if (result == MergeResult::Contest) {
                if (notices)
                    notices->push_back("Another sync group, started by \"" +
                                       creatorName(*copy.value) + "\", left its device list in " +
                                       "the sync folder as \"" + name +
                                       "\". Its devices were not " +
                                       "added; remove that file once you know which group the "
                                       "folder belongs to.");
                continue; // kept as it is, for the user to see
            }
            if (notices && result == MergeResult::Joined)
                notices->push_back(
                    "Two sync groups met in the sync folder. The group started by \"" +
                    creatorName(*manifest) +
                    "\" was kept; the other group's device asks to join it.");
        }
        // Reached only by copies whose content is now in `manifest`; a contested copy has left the
        // loop body before this, so its file is not deleted.
        merged.push_back(entry.path());
    }
    if (ec)
        folderError(folder, ec);
    if (!merged.empty()) {
        // Written before the copies are removed: if the write throws, they are all still there for
        // the next read. A copy that cannot be removed is no failure either, as a later read
        // merges it again.
        writeManifest(folder, *manifest);
        for (const auto &p : merged)
            std::filesystem::remove(p, ec);
    }
    return manifest;
}

// `change` edits the object in place and returns whether it needs writing. Without a manifest it
// is not called, and nothing is created.
void changeManifest(const std::filesystem::path &folder, const ManifestRetry &retryWait,
                    const std::function<bool(Json &)> &change)
{
    // Read right before the write: a change never goes back to an older copy.
    std::optional<Json> manifest = readManifest(folder, retryWait);
    if (manifest && change(*manifest))
        writeManifest(folder, *manifest);
}

void writeManifest(const std::filesystem::path &folder, const Json &manifest)
{
    // The folder may not exist yet when a new group is started.
    std::filesystem::create_directories(folder);
    writeFileAtomically(folder / kManifestName, manifest.dump(2));
}

namespace {

// Both name their creator, and not the same one: a device chose the folder before the
// group's manifest had reached it, and started a group of its own.
bool fromAnotherGroup(const Json &a, const Json &b)
{
    // If either side lacks a creator, the two count as the same group and are merged member by
    // member.
    const auto x = a.find(kCreatedBy), y = b.find(kCreatedBy);
    return x != a.end() && y != b.end() && x->is_string() && y->is_string() && *x != *y;
}

std::size_t sizeOf(const Json &manifest, const char *member)
{
    const auto it = manifest.find(member);
    return it == manifest.end() ? 0 : it->size();
}

// Only its creator, and nobody asking to join: nothing is lost when it gives way.
bool creatorOnly(const Json &manifest)
{
    // Counts entries only: one device and no request qualifies, as does a manifest with no devices
    // at all; one device plus one request does not.
    return sizeOf(manifest, kDevices) <= 1 && sizeOf(manifest, kPending) == 0;
}

// A device removed or rejected stays out unless it was approved, or asked again, after that.
void honourDecisions(Json &m)
{
    if (!m.contains(kRemoved))
        return;
    const Json &removed = m[kRemoved];
    // Decisions without a readable removedAt are left out and so remove nobody.
    std::vector<std::pair<std::string, Stamp>> decisions;
    for (const auto &[id, decision] : removed.items())
        if (const auto at = stampOf(decision, "removedAt"))
            decisions.emplace_back(id, *at);
    for (const auto &[id, at] : decisions) {
        if (m.contains(kDevices) && m[kDevices].contains(id)) {
            // With a removal at 10:00, an approval at 09:00 or at exactly 10:00 drops the device,
            // and one at 11:00 keeps it. An entry with no approvedAt, such as a group creator's,
            // is dropped too.
            const auto approved = stampOf(m[kDevices][id], "approvedAt");
            if (!approved || *approved <= at)
                m[kDevices].erase(id);
        }
        if (m.contains(kPending) && m[kPending].contains(id)) {
            // Works like the approval above, but with the time of asking, so a rejected device
            // that asks again later is kept in the list.
            const auto asked = stampOf(m[kPending][id], "requestedAt");
            if (!asked || *asked <= at)
                m[kPending].erase(id);
        }
    }
}

// Admin rights belong to members only.
void keepAdminsThatAreMembers(Json &m)
{
    if (!m.contains(kAdmins))
        return;
    // The list is rebuilt in its old order against the current devices, so this has to run after
    // the devices have been settled.
    Json kept = Json::array();
    for (const Json &id : m[kAdmins])
        if (isMember(m, id.get<std::string>()))
            kept.push_back(id);
    m[kAdmins] = std::move(kept);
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
    // `when` names the stamp that becomes the time of asking: lastSeen for a member of the other
    // group, requestedAt for a device that was already asking there. Devices that `group` already
    // lists keep their own entry.
    const auto request = [&](const std::string &id, const Json &entry, const char *when) {
        if (members.contains(id) || pending.contains(id))
            return;
        Json ask = Json::object();
        const auto name = entry.find("name");
        ask["name"] = name != entry.end() && name->is_string() ? *name : Json("Unnamed Device");
        const auto stamp = entry.find(when);
        // A request without a stamp stays undated, and any dated decision against that device then
        // removes it.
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
    // The group's own decisions apply to the newcomers as well: a device it removed at 12:00 and
    // last seen at 11:00 does not get a request, while one last seen at 13:00 does.
    honourDecisions(group);
}

// Unites the decisions, the later one winning for a device both sides list. On a tie `into` keeps
// its own, and an undated decision never replaces an existing one.
void mergeDecisions(Json &into, const Json &other)
{
    const auto theirs = other.find(kRemoved);
    if (theirs == other.end() || theirs->empty())
        return;
    Json &removed = objectMember(into, kRemoved);
    for (const auto &[id, decision] : theirs->items()) {
        if (!removed.contains(id)) {
            removed[id] = decision;
            continue;
        }
        const auto mine = stampOf(removed[id], "removedAt");
        const auto at = stampOf(decision, "removedAt");
        if (at && (!mine || *at > *mine))
            removed[id] = decision;
    }
}

// An admin right in `other` counts only when it was given to the device after the last removal
// or rejection `into` knows of: a stale copy does not hand back a right taken away.
bool grantedSinceDecision(const Json &into, const Json &other, const std::string &id)
{
    // No recorded decision means nothing was taken away, so the right counts.
    if (!into.contains(kRemoved) || !into[kRemoved].contains(id))
        return true;
    const auto decided = stampOf(into[kRemoved][id], "removedAt");
    const auto devices = other.find(kDevices);
    // Two cases share this return: an undated decision cannot be compared and lets the right pass,
    // while a dated one blocks it when `other` has no entry for the device to prove a later
    // approval.
    if (!decided || devices == other.end() || !devices->contains(id))
        return !decided;
    const auto approved = stampOf((*devices)[id], "approvedAt");
    return approved && *approved > *decided;
}

} // namespace

// Changes `into` and leaves `other` alone. With different creators one group is kept and the
// other's devices become requests (Joined), or nothing changes (Contest). Otherwise the members
// are united one by one (Merged). Both must have passed checkManifest, because ids are read as
// strings and members as objects without further tests.
MergeResult mergeManifest(Json &into, const Json &other)
{
    if (fromAnotherGroup(into, other)) {
        const bool mineOnlyCreator = creatorOnly(into), theirsOnlyCreator = creatorOnly(other);
        // Two groups that each have more than their creator: no file may decide between them.
        if (!mineOnlyCreator && !theirsOnlyCreator)
            return MergeResult::Contest;
        // A lone creator gives way to a larger group whichever side it is on: with one device here
        // and three there, the other manifest is kept.
        bool keepOther = mineOnlyCreator && !theirsOnlyCreator;
        if (mineOnlyCreator && theirsOnlyCreator) {
            const auto mine = stampOf(into, kCreatedAt), theirs = stampOf(other, kCreatedAt);
            // Between two lone creators the older group stays. If the stamps are equal or one is
            // unreadable, `into` stays.
            keepOther = mine && theirs && *theirs < *mine;
        }
        if (keepOther) {
            // Built apart from `into`, which is still needed as the source of the requests, and
            // moved over it only at the end.
            Json group = knownMembersOf(other);
            addAsRequests(group, into);
            into = std::move(group);
        } else {
            addAsRequests(into, other);
        }
        return MergeResult::Joined;
    }
    for (const char *key : {kCreatedBy, kCreatedAt}) {
        const auto theirs = other.find(key);
        // Only fills gaps; a value that `into` already has is not replaced.
        if (!into.contains(key) && theirs != other.end())
            into[key] = *theirs;
    }
    // Must come before the admin list: grantedSinceDecision looks only at the decisions in `into`,
    // so those of `other` have to be there first.
    mergeDecisions(into, other);
    if (other.contains(kAdmins)) {
        adminList(into);
        for (const Json &id : other[kAdmins])
            if (grantedSinceDecision(into, other, id.get<std::string>()) &&
                std::find(into[kAdmins].begin(), into[kAdmins].end(), id) == into[kAdmins].end())
                into[kAdmins].push_back(id);
    }
    if (other.contains(kDevices)) {
        Json &devices = objectMember(into, kDevices);
        for (const auto &[id, entry] : other[kDevices].items()) {
            if (!devices.contains(id)) {
                devices[id] = entry;
                continue;
            }
            // The entry last seen later replaces the other whole, including name, role and
            // approvedAt; nothing is mixed from both. With 10:00 here and 11:00 there, theirs is
            // taken; if equal, or if theirs is undated, ours stays.
            const auto mine = stampOf(devices[id], "lastSeen");
            const auto theirs = stampOf(entry, "lastSeen");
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
    // Runs after both lists are united, because a stale copy may just have brought back a device
    // that was removed.
    honourDecisions(into);
    // A member needs no request. This follows honourDecisions on purpose: for a device approved at
    // 09:00, removed at 10:00 and asking again at 11:00, the old membership is already gone and
    // the request survives. The other way round, the request would be erased along with the
    // membership.
    if (into.contains(kPending) && into.contains(kDevices)) {
        Json &pending = into[kPending];
        for (const auto &[id, entry] : into[kDevices].items())
            pending.erase(id);
    }
    // Last, since it tests against the final list of devices.
    keepAdminsThatAreMembers(into);
    return MergeResult::Merged;
}

// Returns what is now in the folder. A member is written on each call because its lastSeen
// changes; a device whose request is already pending causes no write.
Json ensureManifest(const std::filesystem::path &folder, std::string_view id, std::string_view name,
                    std::string_view nowUtc, const ManifestRetry &retryWait)
{
    std::optional<Json> manifest = readManifest(folder, retryWait);
    if (!manifest) {
        Json fresh = newManifest(id, name, nowUtc);
        writeManifest(folder, fresh);
        return fresh;
    }
    if (registerDevice(*manifest, id, name, nowUtc))
        writeManifest(folder, *manifest);
    return *manifest;
}

// The creator is put in both the admin list and the devices, since decideDevice asks for both. It
// gets no approvedAt, as nobody approved it.
Json newManifest(std::string_view id, std::string_view name, std::string_view nowUtc)
{
    Json m = Json::object();
    m[kCreatedBy] = id;
    m[kCreatedAt] = nowUtc;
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

// Returns whether the manifest changed and needs writing. It never makes a device a member: an
// unknown one only gets a request.
bool registerDevice(Json &manifest, std::string_view id, std::string_view name,
                    std::string_view nowUtc)
{
    const std::string key(id);
    Json &devices = objectMember(manifest, kDevices);
    if (devices.contains(key)) {
        devices[key]["lastSeen"] = nowUtc;
        devices[key]["name"] = name;
        return true;
    }
    // Adding this member may move `devices`, which is not used from here on.
    Json &pending = objectMember(manifest, kPending);
    // The first request stands with its original name and time, so asking repeatedly does not
    // rewrite the shared file.
    if (pending.contains(key))
        return false;
    Json entry = Json::object();
    entry["name"] = name;
    entry["requestedAt"] = nowUtc;
    pending[key] = std::move(entry);
    return true;
}

// False when there is no request under this id, in which case decideDevice writes nothing.
bool approveDevice(Json &manifest, std::string_view id, std::string_view nowUtc)
{
    const std::string key(id);
    Json &pending = objectMember(manifest, kPending);
    if (!pending.contains(key))
        return false;
    // A copy, because the erase that follows destroys the entry.
    const Json request = pending[key];
    pending.erase(key);
    Json entry = Json::object();
    entry["name"] = stringOr(request, "name", "Unknown Device");
    entry["role"] = "member";
    // The device was last heard from when it asked, not when it was approved. Keeping that older
    // time lets an entry refreshed by the device itself win in mergeManifest.
    entry["lastSeen"] = stringOr(request, "requestedAt", std::string(nowUtc).c_str());
    // An earlier rejection stays recorded; this later stamp is what makes honourDecisions keep the
    // device in spite of it.
    entry["approvedAt"] = nowUtc;
    objectMember(manifest, kDevices)[key] = std::move(entry);
    return true;
}

namespace {

// Rejections and removals share one record per device, the newest overwriting the last. Call it
// once the other members are finished with, since adding removedDevices may move them.
void recordDecision(Json &manifest, const std::string &id, const std::string &name,
                    const char *decision, std::string_view nowUtc)
{
    Json entry = Json::object();
    entry["name"] = name;
    entry["decision"] = decision;
    entry["removedAt"] = nowUtc;
    objectMember(manifest, kRemoved)[id] = std::move(entry);
}

} // namespace

// The decision is recorded even when no request is found, so an older request arriving in a
// conflict copy is dropped as well.
void rejectDevice(Json &manifest, std::string_view id, std::string_view nowUtc)
{
    const std::string key(id);
    Json &pending = objectMember(manifest, kPending);
    // The name is copied out before the entry goes, so that the record can still show it.
    const std::string name =
        pending.contains(key) ? stringOr(pending[key], "name", "Unnamed Device") : "Unnamed Device";
    pending.erase(key);
    recordDecision(manifest, key, name, "rejected", nowUtc);
}

void removeDevice(Json &manifest, std::string_view id, std::string_view nowUtc)
{
    const std::string key(id);
    Json &devices = objectMember(manifest, kDevices);
    const std::string name =
        devices.contains(key) ? stringOr(devices[key], "name", "Unnamed Device") : "Unnamed Device";
    // Done before adminList, which may add a member and so move what `devices` refers to.
    devices.erase(key);
    Json &admins = adminList(manifest);
    const auto it = std::find(admins.begin(), admins.end(), Json(id));
    if (it != admins.end())
        admins.erase(it);
    recordDecision(manifest, key, name, "removed", nowUtc);
}

void promoteToAdmin(Json &manifest, std::string_view id)
{
    if (!isMember(manifest, id))
        return; // admin rights belong to members only
    Json &admins = adminList(manifest);
    if (std::find(admins.begin(), admins.end(), Json(id)) == admins.end())
        admins.push_back(id);
    // The right itself comes from the admin list, which is what isAdminIn reads; the role is set
    // to agree with it.
    Json &devices = objectMember(manifest, kDevices);
    if (devices.contains(std::string(id)))
        devices[std::string(id)]["role"] = "admin";
}

// Throws, leaving the manifest as it was read, when there is none or when this device is not both
// a member and an admin. Being in the admin list alone is not enough.
void decideDevice(const std::filesystem::path &folder, const ManifestRetry &retryWait,
                  std::string_view ownDeviceId, DeviceDecision decision, std::string_view deviceId,
                  std::string_view nowUtc)
{
    std::optional<Json> manifest = readManifest(folder, retryWait);
    if (!manifest)
        throw SyncError("The sync folder has no list of devices (sync-manifest.json). Nothing "
                        "was changed.");
    // Rights are checked in what was just read: another admin may have removed this device.
    if (!isMember(*manifest, ownDeviceId) || !isAdminIn(*manifest, ownDeviceId))
        throw SyncError(
            "This device is no longer an admin of the sync group. Nothing was changed.");
    // Only an approval can find nothing to do; the other decisions lead to a write even if they
    // repeat an earlier one.
    bool changed = true;
    switch (decision) {
    case DeviceDecision::Approve:
        changed = approveDevice(*manifest, deviceId, nowUtc);
        break;
    case DeviceDecision::Reject:
        rejectDevice(*manifest, deviceId, nowUtc);
        break;
    case DeviceDecision::Promote:
        promoteToAdmin(*manifest, deviceId);
        break;
    case DeviceDecision::Remove:
        removeDevice(*manifest, deviceId, nowUtc);
        break;
    }
    if (changed)
        writeManifest(folder, *manifest);
}

// A pending request does not count as membership.
bool isMember(const Json &manifest, std::string_view id)
{
    const auto it = manifest.find(kDevices);
    return it != manifest.end() && it->is_object() && it->contains(std::string(id));
}

// Compares whole ids exactly, and says nothing about membership, which callers must check
// separately.
bool isAdminIn(const Json &manifest, std::string_view id)
{
    const auto it = manifest.find(kAdmins);
    if (it == manifest.end() || !it->is_array())
        return false;
    return std::find(it->begin(), it->end(), Json(id)) != it->end();
}

} // namespace scrubline::sync
