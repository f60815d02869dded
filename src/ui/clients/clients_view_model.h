// The clients list: search, status filter, rows, delete and add.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <vector>

#include "models/models.h"
#include "ui/lists/record_index.h"
#include "ui/lists/record_list_model.h"

namespace scrubline {

class AppContainer;
class ClientListNotifier;

// Lower-cased search texts of one published clients list: "first\x1Flast\x1Femail\x1Fphone",
// the phone as stored. Built once per list object and shared.
class ClientSearchIndex
{
public:
    explicit ClientSearchIndex(ListRef<Client> list);
    static std::shared_ptr<const ClientSearchIndex> of(const ListRef<Client> &list);

    const ListRef<Client> &list() const { return m_list; }
    // Whether client `position` matches the lower-cased query.
    bool matches(std::uint32_t position, QStringView loweredQuery) const;

private:
    struct Entry
    {
        QString text;
        // Where last name, e-mail and phone start in text.
        int lastAt = 0, emailAt = 0, phoneAt = 0;
    };
    ListRef<Client> m_list;
    std::vector<Entry> m_entries;
};

class ClientsViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(bool showClear READ showClear NOTIFY searchTextChanged)
    // -1 for none, else a ClientStatus.
    Q_PROPERTY(int statusFilter READ statusFilter NOTIFY statusFilterChanged)
    Q_PROPERTY(bool hasStatusFilter READ hasStatusFilter NOTIFY statusFilterChanged)
    Q_PROPERTY(QString statusChipText READ statusChipText NOTIFY statusFilterChanged)
    // The filter sheet: "All Statuses" then the statuses; the entry of the current filter.
    Q_PROPERTY(QStringList statusSheetEntries READ statusSheetEntries CONSTANT)
    Q_PROPERTY(int statusSheetIndex READ statusSheetIndex NOTIFY statusFilterChanged)
    Q_PROPERTY(RecordListModelBase *clients READ clients CONSTANT)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY resultsChanged)
    Q_PROPERTY(QString emptyText READ emptyText CONSTANT)
    // Why the clients could not be read, or empty.
    Q_PROPERTY(QString errorText READ errorText NOTIFY resultsChanged)

public:
    enum Role { ClientId, DisplayName, Subtitle, Initials, StatusName, StatusTone, DeleteMessage };

    explicit ClientsViewModel(QObject *parent = nullptr);
    explicit ClientsViewModel(AppContainer &container, QObject *parent = nullptr);
    ~ClientsViewModel() override;

    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    bool showClear() const { return !m_searchText.isEmpty(); }
    int statusFilter() const { return m_statusFilter ? static_cast<int>(*m_statusFilter) : -1; }
    bool hasStatusFilter() const { return m_statusFilter.has_value(); }
    QString statusChipText() const;
    QStringList statusSheetEntries() const;
    int statusSheetIndex() const { return statusFilter() + 1; }
    RecordListModelBase *clients() { return m_model; }
    const RecordListModel<Client> &model() const { return *m_model; }
    bool isEmpty() const { return m_model->rowCount() == 0; }
    QString emptyText() const { return QStringLiteral("No clients found"); }
    QString errorText() const { return m_errorText; }

    Q_INVOKABLE void clearSearch() { setSearchText({}); }
    // Sheet entry 0 clears the filter; entry i sets status i - 1.
    Q_INVOKABLE void chooseStatusEntry(int entry);
    Q_INVOKABLE void clearStatusFilter() { chooseStatusEntry(0); }

    // Only after the user confirmed.
    Q_INVOKABLE void removeClient(const QString &id);
    // For the delete question, read when it is asked: the client's open jobs and unpaid
    // invoices by number, or "".
    Q_INVOKABLE QString leftBehind(const QString &id) const;

    static QString initialsOf(const Client &client);

signals:
    void searchTextChanged();
    void statusFilterChanged();
    void resultsChanged();

private:
    void onListChanged();
    void rebuild();
    // The rows without a search (one status or all) are kept while a search is typed or the
    // list is closed, to come back without a pass; the model is empty after it.
    void keepRows();
    static constexpr int kKeepFrom = 2048;
    QVariant rowData(const Client &client, int role) const;

    ClientListNotifier *m_holder = nullptr;
    AppContainer *m_container = nullptr;
    RecordListModel<Client> *m_model = nullptr;
    std::uint64_t m_rowsVersion = 0; // the holder's version the rows are of (0: none)
    std::shared_ptr<const ClientSearchIndex> m_index;
    QString m_searchText;
    std::optional<ClientStatus> m_statusFilter;
    QString m_errorText;
    // The last search (lower-cased) and its matches, so a longer query only narrows them.
    QString m_lastQuery;
    std::vector<std::uint32_t> m_lastMatches;
    bool m_lastValid = false;
};

} // namespace scrubline
