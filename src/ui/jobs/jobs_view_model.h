// The jobs list: every job (or those of one status, of a range of days, or matching a search by
// client name, address or job number) with its client, service, address and schedule; the
// status filter, each job's status menu and the assign-cleaner menu of unassigned scheduled
// jobs. The list is earliest first; the screen opens it at today's first job.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <string>
#include <vector>

#include "models/models.h"
#include "ui/lists/record_index.h"
#include "ui/lists/record_list_model.h"

namespace scrubline {

class AppContainer;

class JobsViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // The filter menu: "All", then the seven statuses by identifier; the entry now in force.
    Q_PROPERTY(QStringList filterEntries READ filterEntries CONSTANT)
    Q_PROPERTY(int filterIndex READ filterIndex NOTIFY filterChanged)
    Q_PROPERTY(RecordListModelBase *jobs READ jobs CONSTANT)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY resultsChanged)
    Q_PROPERTY(QString emptyText READ emptyText CONSTANT)
    // A job's status menu: the seven statuses by identifier.
    Q_PROPERTY(QStringList statusEntries READ statusEntries CONSTANT)
    // The assign-cleaner menu: the active cleaners in list order ("Unnamed" for no name).
    Q_PROPERTY(QStringList assignEntries READ assignEntries NOTIFY cleanersChanged)
    // Why the jobs could not be read, or empty.
    Q_PROPERTY(QString errorText READ errorText NOTIFY resultsChanged)
    // "Today", "This week", "Upcoming", "Past", "All" (local calendar days; the week runs
    // Monday to Sunday), and the one in force ("All" to start with).
    Q_PROPERTY(QStringList rangeEntries READ rangeEntries CONSTANT)
    Q_PROPERTY(int rangeIndex READ rangeIndex NOTIFY filterChanged)
    // Matched against the client's name, the property's address and the job number, ignoring
    // case; kept as typed.
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    // The first row on or after today (the row count when there is none): where the list opens.
    Q_PROPERTY(int todayRow READ todayRow NOTIFY resultsChanged)

public:
    enum Role { JobId, IconName, IconTone, Title, AddressLine, DateLine, CanAssign, StatusIndex };
    enum class Range { today, thisWeek, upcoming, past, all };
    // A view of the list without a search: its filter entry, range and local day.
    struct KeptKey
    {
        int filter;
        int range;
        std::int64_t day;
        bool operator==(const KeptKey &) const = default;
    };

    explicit JobsViewModel(QObject *parent = nullptr);
    explicit JobsViewModel(AppContainer &container, QObject *parent = nullptr);
    ~JobsViewModel() override;

    QStringList filterEntries() const;
    int filterIndex() const { return m_filter ? static_cast<int>(*m_filter) + 1 : 0; }
    RecordListModelBase *jobs() { return m_model; }
    const RecordListModel<Job> &model() const { return *m_model; }
    bool isEmpty() const { return m_model->rowCount() == 0; }
    QString emptyText() const { return QStringLiteral("No jobs found"); }
    QStringList statusEntries() const;
    QStringList assignEntries() const { return m_assignEntries; }
    QString errorText() const { return m_errorText; }
    QStringList rangeEntries() const;
    int rangeIndex() const { return static_cast<int>(m_range); }
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    int todayRow() const { return m_todayRow; }

    // Entry 0 ("All") clears the filter; entry i sets status i - 1.
    Q_INVOKABLE void chooseFilterEntry(int entry);
    // Index into rangeEntries.
    Q_INVOKABLE void chooseRange(int index);
    Q_INVOKABLE void clearSearch() { setSearchText({}); }
    // Status menu entry i: the status i, also when it is the job's status already.
    Q_INVOKABLE bool setStatus(const QString &jobId, int entry);
    // Assign menu entry i: the i-th active cleaner.
    Q_INVOKABLE bool assignCleaner(const QString &jobId, int entry);
    // The add button: true when the schedule-job dialog may open; with no clients it shows
    // "Add a client first" and returns false.
    Q_INVOKABLE bool requestAdd();

signals:
    void filterChanged();
    void searchTextChanged();
    void resultsChanged();
    void cleanersChanged();

private:
    void onJobsChanged();
    void onLookupsChanged();
    void onCleanersChanged();
    // diff: rows that stay keep their place; replace: the caller knows none stays.
    enum class Rows { diff, replace };
    void rebuild(Rows how = Rows::diff);
    // Whether a job belongs in the rows (the filter and the range; not the search).
    bool shows(const Job &job) const;
    void updateTodayRow();
    KeptKey keptKey() const;
    // The rows of the view shown are kept (when it has no search and is up to date), to come
    // back without a pass when the view is chosen again or the jobs open again; they follow
    // every change of the list meanwhile. The model is empty after it.
    void keepRows();
    static constexpr int kKeepFrom = 2048;
    void prepareSearchTexts();
    void forgetSearchTexts();
    QVariant rowData(const Job &job, int role) const;

    AppContainer &m_container;
    std::optional<JobStatus> m_filter;
    Range m_range = Range::all;
    QString m_searchText;
    int m_todayRow = 0;
    // The holder's version the rows are of (0: none), the range's instants [first, end) and the
    // start of today.
    std::uint64_t m_rowsVersion = 0;
    std::int64_t m_rangeFirst = 0;
    std::int64_t m_rangeEnd = 0;
    std::int64_t m_todayStart = 0;
    std::int64_t m_today = 0; // the local day the ranges were worked out for
    // Lower-cased client names and property addresses of the lists now published, beside
    // their ids, so a keystroke scans the clients and properties once and the jobs by id.
    bool m_searchTextsReady = false;
    std::vector<std::pair<std::string, QString>> m_clientTexts;
    std::vector<std::pair<std::string, QString>> m_propertyTexts;
    // Per job of the list searched last, in list order: the positions of its client and
    // property in the texts above (kNoText when unknown). Made on the first keystroke after the
    // jobs or those lists changed, so the keystrokes after it scan a compact array instead of every job record.
    struct JobKeys
    {
        std::uint32_t client;
        std::uint32_t property;
        std::uint32_t numberAt; // the job number, upper-cased, in m_jobNumbers
        std::uint32_t numberSize;
    };
    static constexpr std::uint32_t kNoText = 0xFFFFFFFF;
    std::vector<JobKeys> m_jobKeys;
    std::string m_jobNumbers;
    // Held, so a later list can never take its place in memory and pass for it.
    ListRef<Job> m_jobKeysFor;
    void indexJobKeys(const ListRef<Job> &list);
    std::vector<std::string> m_activeCleanerIds;
    QStringList m_assignEntries;
    RecordListModel<Job> *m_model;
    QString m_errorText;
};

} // namespace scrubline
