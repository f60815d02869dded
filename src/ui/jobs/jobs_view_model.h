// The jobs list: every job (or those of one status) with its client, service, address and
// schedule; the status filter, each job's status menu and the assign-cleaner menu of unassigned
// scheduled jobs.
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

public:
    enum Role { JobId, IconName, IconTone, Title, AddressLine, DateLine, CanAssign, StatusIndex };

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

    // Entry 0 ("All") clears the filter; entry i sets status i - 1.
    Q_INVOKABLE void chooseFilterEntry(int entry);
    // Status menu entry i: the status i, also when it is the job's status already.
    Q_INVOKABLE bool setStatus(const QString &jobId, int entry);
    // Assign menu entry i: the i-th active cleaner.
    Q_INVOKABLE bool assignCleaner(const QString &jobId, int entry);
    // The add button: true when the schedule-job dialog may open; with no clients it shows
    // "Add a client first" and returns false.
    Q_INVOKABLE bool requestAdd();

signals:
    void filterChanged();
    void resultsChanged();
    void cleanersChanged();

private:
    void onJobsChanged();
    void onLookupsChanged();
    void onCleanersChanged();
    void rebuild();
    QVariant rowData(const Job &job, int role) const;

    AppContainer &m_container;
    std::optional<JobStatus> m_filter;
    std::shared_ptr<const RecordIndex<Client>> m_clientIndex;
    std::shared_ptr<const RecordIndex<Property>> m_propertyIndex;
    std::vector<std::string> m_activeCleanerIds;
    QStringList m_assignEntries;
    RecordListModel<Job> *m_model;
    QString m_errorText;
};

} // namespace scrubline
