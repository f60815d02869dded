/*
 * Reads the sync folder's changelog on a worker and turns each JSON entry into one row of display
 * texts. refresh() starts a read and numbers it; the callback, which touches the model, accepts
 * only the newest number. For each entry changelogTexts() gathers the texts, using memberText()
 * for single members, changeLine() for changed fields and changelogTime() for the stamp. Absent or
 * oddly typed members get fallback texts instead of stopping the list.
 */
#include "sync_log_view_model.h"

#include <filesystem>
#include <vector>

#include <QVariantMap>

#include "core/time/stamp.h"
#include "services/background_work.h"
#include "providers/providers.h"
#include "services/sync/sync_files.h"
#include "services/sync/sync_service.h"
#include "ui/app_context.h"
#include "ui/lists/screen_texts.h"

namespace scrubline {

using Json = nlohmann::ordered_json;
using screens::decimalText;
using screens::qs;

namespace {

// Fields listed per entry; the others are only counted in moreLine.
constexpr int kShownChanges = 3;

} // namespace

std::optional<std::string> memberText(const Json &object, const char *key)
{
    if (!object.is_object())
        return std::nullopt;
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    // A number such as 42 comes back as "42", so callers can treat ids and names of another type
    // as text.
    return it->is_string() ? it->get<std::string>() : it->dump();
}

QString changeValueText(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::string:
        return qs(value.get_ref<const std::string &>());
    case Json::value_t::boolean:
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case Json::value_t::number_integer:
        return QString::number(value.get<std::int64_t>());
    // The parser stores non-negative integers as unsigned. Read as signed, a value above the int64
    // maximum would come out wrong.
    case Json::value_t::number_unsigned:
        return QString::number(value.get<std::uint64_t>());
    case Json::value_t::number_float:
        return decimalText(value.get<double>());
    case Json::value_t::null:
    case Json::value_t::discarded:
        return QStringLiteral("null");
    default:
        return qs(value.dump());
    }
}

// An object is taken as a change with two sides, anything else as a plain value. A side that is
// absent reads as null: a status with only from "scheduled" gives "status: scheduled -> null".
ChangeLine changeLine(const std::string &field, const Json &value)
{
    const QString head = qs(field) + QStringLiteral(": ");
    if (!value.is_object())
        return {head + changeValueText(value), false};
    const auto side = [&](const char *key) {
        const auto it = value.find(key);
        return it == value.end() ? QStringLiteral("null") : changeValueText(*it);
    };
    return {head + side("from") + QStringLiteral(" -> ") + side("to"), true};
}

QString changelogTime(const std::optional<std::string> &stamp)
{
    if (!stamp)
        return {};
    Stamp when;
    if (!Stamp::tryParse(*stamp, when))
        return qs(*stamp);
    return screens::dayAndMinute(when);
}

// The action picks icon and tone. An absent action equals none of the three names, so it takes the
// neutral look of an unknown one.
ChangelogTexts changelogTexts(const Json &entry)
{
    ChangelogTexts out;
    const auto action = memberText(entry, "action");
    if (action == "create") {
        out.icon = QStringLiteral("add_circle_outline");
        out.tone = QStringLiteral("success");
    } else if (action == "update") {
        out.icon = QStringLiteral("edit");
        out.tone = QStringLiteral("accent");
    } else if (action == "delete") {
        out.icon = QStringLiteral("remove_circle_outline");
        out.tone = QStringLiteral("error");
    } else {
        out.icon = QStringLiteral("sync");
        out.tone = QStringLiteral("mutedText");
    }
    out.title = (action ? qs(*action).toUpper() : QString()) + QLatin1Char(' ') +
                qs(memberText(entry, "recordType").value_or(""));
    out.byLine = QStringLiteral("by ") + qs(memberText(entry, "deviceName").value_or("Unknown"));
    QString id = qs(memberText(entry, "recordId").value_or(""));
    // An id of exactly 8 characters stays whole; from 9 on, the first 8 are kept and dots are
    // added.
    if (id.size() > 8)
        id = id.left(8) + QStringLiteral("...");
    out.idLine = QStringLiteral("ID: ") + id;
    // The member must be a non-empty object; otherwise both the change lines and moreLine stay
    // empty.
    if (const auto changes = entry.find("changes");
        changes != entry.end() && changes->is_object() && !changes->empty()) {
        int n = 0;
        for (const auto &[field, value] : changes->items()) {
            // ordered_json keeps the file's order, so these are the first three fields as written.
            // With five fields the loop stops at the fourth and moreLine counts 5 - 3 = 2; with
            // exactly three there is no moreLine.
            if (n++ == kShownChanges)
                break;
            out.changes << changeLine(field, value);
        }
        if (changes->size() > kShownChanges)
            out.moreLine =
                QStringLiteral("...and %1 more field(s)").arg(changes->size() - kShownChanges);
    }
    out.time = changelogTime(memberText(entry, "timestamp"));
    return out;
}

SyncLogViewModel::SyncLogViewModel(QObject *parent)
    : SyncLogViewModel(AppContext::container(), parent)
{}

// The role names are matched to row values by position, so their order must stay that of the rows
// built in refresh().
SyncLogViewModel::SyncLogViewModel(AppContainer &container, QObject *parent)
    : QObject(parent), m_container(container),
      m_entries(new MapListModel(
          {"icon", "tone", "title", "byLine", "idLine", "changes", "moreLine", "time"}, this))
{
    refresh();
}

void SyncLogViewModel::refresh()
{
    // m_loading starts as true, so the first call, from the constructor, emits nothing; later
    // calls announce the change once.
    if (!m_loading) {
        m_loading = true;
        emit changed();
    }
    // Each request takes the next number, and the callback keeps its own copy to compare.
    const int asked = ++m_asked;
    runInBackground<std::vector<Json>>(
        this, WorkPool::files, [group = m_container.syncService().group()]() {
            // Runs on the worker and uses only its captured group, never the view model.
            return group.readChangelog();
        },
        [this, asked](std::vector<Json> entries) {
            // A newer refresh has been asked for, so this result is dropped and loading stays on.
            // If reads 1 and 2 overlap, only 2 fills the list, whichever ends first.
            if (asked != m_asked)
                return;
            QList<QVariantList> rows;
            rows.reserve(static_cast<qsizetype>(entries.size()));
            for (const Json &entry : entries) {
                ChangelogTexts t = changelogTexts(entry);
                QVariantList changes;
                for (const ChangeLine &line : t.changes)
                    changes << QVariantMap{{QStringLiteral("text"), line.text},
                                           {QStringLiteral("italic"), line.italic}};
                // Same order as the role names given to the model in the constructor.
                rows << QVariantList{t.icon,   t.tone,  t.title,    t.byLine,
                                     t.idLine, changes, t.moreLine, t.time};
            }
            // The rows go in before loading is cleared, so a page that reacts to changed() finds
            // them in place.
            m_entries->setRows(std::move(rows));
            m_loading = false;
            emit changed();
        });
}

} // namespace scrubline
