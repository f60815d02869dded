/*
 * Shows the sync group's manifest as two lists, members and pending devices, and carries out an
 * admin's decisions on them. The constructor, refresh() and the four actions all go through run(),
 * which does the folder work on a background pool: an optional decision, then a read of the
 * manifest. The Outcome comes back to apply(), which replaces the manifest, works out whether this
 * device is an admin and has rebuild() fill both models. The counter m_asked ties the answers to
 * the requests, so that an older read does not overwrite a newer one.
 */
#include "manage_devices_view_model.h"

#include <chrono>
#include <exception>
#include <filesystem>

#include "core/time/stamp.h"
#include "services/background_work.h"
#include "providers/providers.h"
#include "services/sync/sync_manifest.h"
#include "services/sync/sync_service.h"
#include "ui/app_context.h"
#include "ui/lists/screen_texts.h"
#include "ui/settings/sync_log_view_model.h"

namespace scrubline {

using Json = nlohmann::ordered_json;
using screens::qs;

// Falls back step by step: no stamp gives an empty text, one that cannot be parsed is shown as it
// is, a recent one gets recentText()'s wording, and anything else the local date without padding,
// such as 3/5/2025 for March 5.
QString lastSeenText(const std::optional<std::string> &stamp, std::int64_t nowMicros)
{
    if (!stamp)
        return {};
    Stamp seen;
    if (!Stamp::tryParse(*stamp, seen))
        return qs(*stamp);
    if (auto recent = screens::recentText(seen, nowMicros))
        return *recent;
    const CivilTime day = seen.toLocal().fields();
    return QStringLiteral("%1/%2/%3").arg(day.month).arg(day.day).arg(day.year);
}

namespace {

QString nameIn(const Json &entry)
{
    const auto name = memberText(entry, "name");
    return name ? qs(*name) : QStringLiteral("Unknown");
}

const Json &objectMember(const Json &manifest, const char *key)
{
    // Static because a reference is returned: callers iterate over it after this call has ended. A
    // missing key and a value that is no object both end up here, so a malformed manifest reads as
    // an empty list.
    static const Json empty = Json::object();
    const auto it = manifest.find(key);
    return it != manifest.end() && it->is_object() ? *it : empty;
}

} // namespace

ManageDevicesViewModel::ManageDevicesViewModel(QObject *parent)
    : ManageDevicesViewModel(AppContext::container(), parent)
{}

// The column names given to the two models fix the order of the values in each row that rebuild()
// makes; change both together. The models are children of this object and go with it.
ManageDevicesViewModel::ManageDevicesViewModel(AppContainer &container, QObject *parent)
    : QObject(parent), m_container(container),
      // Reading the id makes one when the device has none yet.
      m_ownId(container.syncService().settings().deviceId()),
      m_devices(new MapListModel({"deviceId", "name", "self", "adminRole", "icon", "tone",
                                  "subtitle", "canManage", "canPromote", "removeQuestion"},
                                 this)),
      m_pending(new MapListModel({"deviceId", "name", "requested"}, this))
{
    run(Action::none, {});
}

void ManageDevicesViewModel::refresh()
{
    // changed() is sent only when the flag really flips, but the read is asked for each time.
    if (!m_loading) {
        m_loading = true;
        emit changed();
    }
    run(Action::none, {});
}

void ManageDevicesViewModel::approve(const QString &deviceId)
{
    run(Action::approve, deviceId);
}
void ManageDevicesViewModel::reject(const QString &deviceId)
{
    run(Action::reject, deviceId);
}
void ManageDevicesViewModel::promote(const QString &deviceId)
{
    run(Action::promote, deviceId);
}
void ManageDevicesViewModel::remove(const QString &deviceId)
{
    run(Action::remove, deviceId);
}

void ManageDevicesViewModel::run(Action action, const QString &deviceId)
{
    // Settings are read here, on the GUI thread; the worker only touches the folder.
    SyncGroup group = m_container.syncService().group();
    const std::string id = deviceId.toStdString();
    // Looked up now, from the manifest the user is looking at: by the time the answer arrives the
    // device may have moved or gone.
    const QString name = nameOf(deviceId);
    // Each request takes the next number. If a second run makes m_asked 2 while the first is out,
    // the first answer carries 1 and is dropped unless its action failed.
    const int asked = ++m_asked;

    runInBackground<Outcome>(
        this, WorkPool::files,
        [group = std::move(group), id, action]() {
            Outcome out;
            // Without a folder the outcome has neither manifest nor error: apply() then empties
            // both lists and shows no message.
            if (!group.folder())
                return out;
            try {
                // Stays empty for Action::none, which makes the run a plain read.
                std::optional<sync::DeviceDecision> decision;
                switch (action) {
                case Action::none:
                    break;
                case Action::approve:
                    decision = sync::DeviceDecision::Approve;
                    break;
                case Action::reject:
                    decision = sync::DeviceDecision::Reject;
                    break;
                case Action::promote:
                    decision = sync::DeviceDecision::Promote;
                    break;
                case Action::remove:
                    decision = sync::DeviceDecision::Remove;
                    break;
                }
                if (decision)
                    group.decide(*decision, id);
            } catch (const std::exception &e) {
                out.actionError = e.what();
            }
            // A separate try, so that a failed read does not pass for a failed change. The read
            // comes after the decision, so the manifest already shows its effect.
            try {
                out.manifest = group.readManifest();
            } catch (const std::exception &e) {
                out.manifest.reset();
                out.readError = e.what();
            }
            return out;
        },
        [this, asked, action, deviceId, name](Outcome out) {
            // A failed change is always told; a read is shown only when no later one was asked.
            if (asked == m_asked || !out.actionError.empty())
                apply(std::move(out), action, deviceId, name);
        });
}

void ManageDevicesViewModel::apply(Outcome outcome, Action action, const QString &deviceId,
                                   const QString &name)
{
    SnackBarQueue *snacks = AppContext::instance()->snackBar();
    if (!outcome.actionError.empty()) {
        // Indexed by the Action's value, so the words must follow the order of the enum. The first
        // is empty because Action::none makes no decision and so sets no actionError.
        static const char *const kVerb[] = {"", "Approve", "Reject", "Promote", "Remove"};
        snacks->show(QString::fromLatin1(kVerb[static_cast<int>(action)]) +
                     QStringLiteral(" failed: ") + qs(outcome.actionError));
        // The lists stay as they were.
        if (m_loading) {
            m_loading = false;
            emit changed();
        }
        return;
    }
    m_loading = false;
    // An empty readError clears the message of an earlier failed read.
    m_error = qs(outcome.readError);
    m_manifest = std::move(outcome.manifest);
    // Must be set before rebuild(), which uses m_admin to decide which rows can be managed.
    // Without a manifest it is false.
    m_admin = m_manifest && sync::isAdminIn(*m_manifest, m_ownId);
    rebuild();
    emit changed();
    // Told only when the device really is a member now (another admin may have rejected it
    // meanwhile).
    if (action == Action::approve && m_manifest &&
        sync::isMember(*m_manifest, deviceId.toStdString()))
        snacks->show(name + QStringLiteral(" approved"));
}

QString ManageDevicesViewModel::nameOf(const QString &deviceId) const
{
    // Plain reads pass an empty id and need no name.
    if (!m_manifest || deviceId.isEmpty())
        return {};
    const std::string id = deviceId.toStdString();
    // Pending devices come first, so an id found in both lists gets the name it asked to join
    // with.
    for (const char *list : {"pendingDevices", "devices"}) {
        const Json &entries = objectMember(*m_manifest, list);
        if (const auto it = entries.find(id); it != entries.end())
            return nameIn(*it);
    }
    return QStringLiteral("Unknown");
}

void ManageDevicesViewModel::rebuild()
{
    QList<QVariantList> devices, pending;
    // After a failed read there is no manifest, and both lists are emptied instead of keeping old
    // rows.
    if (m_manifest) {
        // Read once, so that every "Last seen" text is measured from the same moment.
        const std::int64_t now = m_container.clock().nowMicros();
        for (const auto &[id, entry] : objectMember(*m_manifest, "devices").items()) {
            const bool self = id == m_ownId;
            const bool isAdmin = sync::isAdminIn(*m_manifest, id);
            const QString name = nameIn(entry);
            const QString subtitle =
                (isAdmin ? QStringLiteral("Admin") : QStringLiteral("Member")) +
                QStringLiteral(" | Last seen: ") + lastSeenText(memberText(entry, "lastSeen"), now);
            // An admin can manage everyone but themselves, and promote only those who are not
            // admins yet: for another admin canManage is true and canPromote false, for the own
            // row both are false.
            const bool canManage = m_admin && !self;
            devices << QVariantList{
                qs(id),
                name,
                self,
                isAdmin,
                self ? QStringLiteral("phone_android") : QStringLiteral("devices"),
                isAdmin ? QStringLiteral("accent") : QStringLiteral("mutedText"),
                subtitle,
                canManage,
                canManage && !isAdmin,
                QStringLiteral("Remove \"%1\" from this sync group? They will need "
                               "to be re-approved to rejoin.")
                    .arg(name)};
        }
        for (const auto &[id, entry] : objectMember(*m_manifest, "pendingDevices").items()) {
            // A request without a time still gets a row, with nothing after "Requested: ".
            const auto requested = memberText(entry, "requestedAt");
            pending << QVariantList{qs(id), nameIn(entry),
                                    QStringLiteral("Requested: ") +
                                        (requested ? qs(*requested) : QString())};
        }
    }
    // Rows are made afresh: a row's menu was built for its device and must not outlive it.
    m_devices->setRows({});
    m_devices->setRows(std::move(devices));
    m_pending->setRows(std::move(pending));
}

} // namespace scrubline
