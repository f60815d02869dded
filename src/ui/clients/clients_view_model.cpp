/*
 * Feeds the clients screen with rows narrowed by a typed search and a status filter. A change of
 * the holder's list arrives in onListChanged, which renews the search index and then either
 * patches the rows in place or falls back to rebuild; a new search or filter goes to rebuild
 * directly. m_rowsVersion ties the rows to the list version they were made from and is 0 once they
 * have been given away. keepRows has to run before the search or filter changes, because it files
 * the rows under the filter still set.
 */
#include "clients_view_model.h"

#include "providers/providers.h"
#include "providers/list_holders.h"
#include "ui/lists/kept_views.h"
#include "ui/lists/owned_records.h"
#include "ui/lists/record_index.h"
#include "ui/lists/screen_texts.h"
#include "ui/app_context.h"

namespace scrubline {

using namespace screens;

namespace {

// Stands between the fields, so a query without it cannot match across the end of one field and
// the start of the next.
constexpr QChar kSeparator = QChar(0x1F);

} // namespace

// ---- ClientSearchIndex ----

ClientSearchIndex::ClientSearchIndex(ListRef<Client> list) : m_list(std::move(list))
{
    // A null list becomes an empty one, so list() can be dereferenced without a check, as rebuild
    // does.
    if (!m_list)
        m_list = std::make_shared<const RecordList<Client>>();
    m_entries.reserve(m_list->size());
    for (const auto &c : *m_list) {
        Entry e;
        e.text = qs(c->firstName).toLower();
        e.text += kSeparator;
        e.lastAt = static_cast<int>(e.text.size());
        e.text += qs(c->lastName).toLower();
        e.text += kSeparator;
        e.emailAt = static_cast<int>(e.text.size());
        e.text += qs(c->email).toLower();
        e.text += kSeparator;
        e.phoneAt = static_cast<int>(e.text.size());
        e.text += qs(c->phone); // the phone is matched as stored
        m_entries.push_back(std::move(e));
    }
}

// Keeps the index of the latest list only, compared by pointer and not by content. The index holds
// its list, so that address cannot be reused by another list while it is cached.
std::shared_ptr<const ClientSearchIndex> ClientSearchIndex::of(const ListRef<Client> &list)
{
    static std::shared_ptr<const ClientSearchIndex> last;
    if (!last || last->m_list != list || !list)
        last = std::make_shared<const ClientSearchIndex>(list);
    return last;
}

bool ClientSearchIndex::matches(std::uint32_t position, QStringView query) const
{
    const Entry &e = m_entries[position];
    if (!query.contains(kSeparator))
        return QStringView(e.text).contains(query);
    // A query holding the separator itself is matched field by field.
    const QStringView t(e.text);
    // The - 1 leaves out the separator before the next field: with lastAt 4 and emailAt 8 the last
    // name is 3 characters long.
    return t.mid(0, e.lastAt - 1).contains(query) ||
           t.mid(e.lastAt, e.emailAt - 1 - e.lastAt).contains(query) ||
           t.mid(e.emailAt, e.phoneAt - 1 - e.emailAt).contains(query) ||
           t.mid(e.phoneAt).contains(query);
}

// ---- ClientsViewModel ----

ClientsViewModel::ClientsViewModel(QObject *parent)
    : ClientsViewModel(AppContext::container(), parent)
{
}

ClientsViewModel::ClientsViewModel(AppContainer &container, QObject *parent)
    : QObject(parent), m_holder(&container.clientList()), m_container(&container)
{
    // The names stand in the order of the Role enum; rowData turns a role back into that enum by
    // its offset, so both must change together.
    m_model = new RecordListModel<Client>(
        {"clientId", "displayName", "subtitle", "initials", "statusName", "statusTone",
         "deleteMessage"},
        [this](const Client &c, int role) { return rowData(c, role); }, this);
    connect(m_holder, &ListHolderBase::changed, this, &ClientsViewModel::onListChanged);
    // Fills the rows for the first time and sets m_index, which rebuild dereferences.
    onListChanged();
}

ClientsViewModel::~ClientsViewModel()
{
    // The model is a child object, deleted only after this body, so its rows can still be taken
    // here. The holder must still exist too.
    keepRows(); // opening the clients again takes them as they are
}

namespace {

bool inView(const Client &c, const std::optional<ClientStatus> &filter)
{
    return !filter || c.status == *filter;
}

// One store shared by all instances of the view model; being static, it outlives each of them,
// which is how rows survive closing the screen.
KeptViews<Client, int, ClientListNotifier> &keptViews()
{
    static KeptViews<Client, int, ClientListNotifier> kept(clientListOrder);
    return kept;
}

// 0 stands for no filter, so status 0 gets key 1, status 1 key 2 and so on.
int filterKey(const std::optional<ClientStatus> &filter)
{
    return filter ? static_cast<int>(*filter) + 1 : 0;
}

} // namespace

// Gives up the rows only if they are unsearched, match the holder's current version, carry no
// error and number at least kKeepFrom; otherwise the model stays as it is.
void ClientsViewModel::keepRows()
{
    if (!m_searchText.isEmpty() || m_rowsVersion != m_holder->version() || m_holder->error() ||
        m_model->rowCount() < kKeepFrom)
        return;
    // The filter is captured by value, since the predicate is stored beyond the life of this
    // object.
    keptViews().keep(*m_holder, {filterKey(m_statusFilter),
                                 [filter = m_statusFilter](const Client &c) { return inView(c, filter); },
                                 m_rowsVersion, m_model->takeRows()});
    // The model is empty now; 0 stops onListChanged from patching a change into it.
    m_rowsVersion = 0;
}

QString ClientsViewModel::initialsOf(const Client &client)
{
    return firstLetter(client.firstName) + firstLetter(client.lastName);
}

QVariant ClientsViewModel::rowData(const Client &c, int role) const
{
    // Roles start at Qt::UserRole + 1, so that role gives 0, ClientId. A role outside the enum
    // yields an invalid QVariant.
    switch (role - Qt::UserRole - 1) {
    case ClientId:
        return qs(c.id);
    case DisplayName:
        return qs(c.displayName());
    case Subtitle:
        return qs(c.email) + QStringLiteral(" | ") + qs(c.phone);
    case Initials:
        return initialsOf(c);
    case StatusName:
        return nameOf(c.status);
    case StatusTone:
        return clientStatusTone(c.status);
    case DeleteMessage:
        return QStringLiteral("Are you sure you want to delete ") + qs(c.fullName()) +
               QStringLiteral("? This cannot be undone.");
    }
    return {};
}

void ClientsViewModel::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    keepRows(); // only while no search is typed
    m_searchText = text;
    emit searchTextChanged();
    rebuild();
}

QString ClientsViewModel::statusChipText() const
{
    return m_statusFilter ? QStringLiteral("Status: ") + nameOf(*m_statusFilter) : QString();
}

QStringList ClientsViewModel::statusSheetEntries() const
{
    QStringList entries{QStringLiteral("All Statuses")};
    for (ClientStatus s : enumValues<ClientStatus>())
        entries << nameOf(s);
    return entries;
}

// Entry 2 picks the status with value 1. An entry out of range counts as "All Statuses", and
// picking the current filter again does nothing. The cast needs the statuses to be numbered from 0
// without gaps, in the order of the sheet.
void ClientsViewModel::chooseStatusEntry(int entry)
{
    std::optional<ClientStatus> next;
    if (entry >= 1 && entry <= static_cast<int>(enumValues<ClientStatus>().size()))
        next = static_cast<ClientStatus>(entry - 1);
    if (next == m_statusFilter)
        return;
    keepRows();
    m_statusFilter = next;
    emit statusFilterChanged();
    rebuild();
}

void ClientsViewModel::onListChanged()
{
    m_index = ClientSearchIndex::of(m_holder->state());
    // The remembered matches are positions in the former list and mean nothing in the new one.
    m_lastValid = false;
    m_errorText = m_holder->error() ? qs(*m_holder->error()) : QString();
    // One write (or a few together) with no search typed: the rows change where it did.
    const ListChange<Client> *change = m_holder->lastChange();
    // Patching is right only if the rows are of the version just before this change. After a
    // missed version, under a search, or when applyChange declines, the rows are built anew.
    if (change && m_searchText.isEmpty() && m_rowsVersion != 0 &&
        m_rowsVersion == m_holder->previousVersion() &&
        m_model->applyChange(*change, [this](const Client &c) { return inView(c, m_statusFilter); },
                             clientListOrder)) {
        m_rowsVersion = m_holder->version();
        emit resultsChanged();
        return;
    }
    rebuild();
}

void ClientsViewModel::rebuild()
{
    const RecordList<Client> &all = *m_index->list();
    std::vector<Ref<Client>> rows;
    m_rowsVersion = m_holder->version();

    if (m_searchText.isEmpty()) {
        m_lastValid = false;
        if (!m_holder->error())
            if (auto kept = keptViews().take(*m_holder, filterKey(m_statusFilter))) {
                m_model->adoptRows(std::move(*kept));
                emit resultsChanged();
                return;
            }
        // The list's own elements: rows still showing their record cost no reference count.
        std::vector<const Ref<Client> *> elements;
        // These pointers lead into the list itself, which m_index keeps alive while the model
        // reads them.
        elements.reserve(all.size());
        for (const auto &c : all)
            if (inView(*c, m_statusFilter))
                elements.push_back(&c);
        m_model->setRowsFrom(elements);
        emit resultsChanged();
        return;
    } else {
        const QString query = m_searchText.toLower(); // not trimmed: blanks are part of it
        std::vector<std::uint32_t> matches;
        if (m_lastValid && query.contains(m_lastQuery)) {
            // A longer query can only match what the shorter one matched.
            for (std::uint32_t p : m_lastMatches)
                if (m_index->matches(p, query))
                    matches.push_back(p);
        } else {
            for (std::uint32_t p = 0; p < all.size(); ++p)
                if (m_index->matches(p, query))
                    matches.push_back(p);
        }
        for (std::uint32_t p : matches)
            if (!m_statusFilter || all[p]->status == *m_statusFilter)
                rows.push_back(all[p]);
        // The matches are stored before the status filter is applied, so a new filter under the
        // same search rechecks only them and not the whole list.
        m_lastQuery = query;
        m_lastMatches = std::move(matches);
        m_lastValid = true;
    }

    m_model->setRows(std::move(rows));
    emit resultsChanged();
}


// Reads the jobs and invoices as they are at the moment of the call; an unknown id gives an empty
// text.
QString ClientsViewModel::leftBehind(const QString &id) const
{
    const auto client = findById(*m_holder->state(), id.toStdString());
    if (!client)
        return {};
    return clientLeftBehind(*client, *m_container->jobList().state(),
                            *m_container->invoiceList().state());
}

void ClientsViewModel::removeClient(const QString &id)
{
    // A failure is reported to the user here and does not travel on to the QML caller. The rows
    // are not touched; they follow when the holder emits changed.
    try {
        m_holder->remove(id.toStdString());
    } catch (const std::exception &e) {
        AppContext::reportFailure(QStringLiteral("Could not delete the client"),
                                  QString::fromUtf8(e.what()));
    }
}

} // namespace scrubline
