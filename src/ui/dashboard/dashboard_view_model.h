// The dashboard: four figures of the business (today's jobs, active clients, money outstanding,
// overdue invoices), the next open jobs, and the checks of its quick actions. Everything is
// worked out again, against the clock's now, whenever a watched list changes.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <memory>

#include "models/models.h"
#include "ui/lists/record_index.h"
#include "ui/lists/record_list_model.h"

namespace scrubline {

class AppContainer;

class DashboardViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString todaysJobs READ todaysJobs NOTIFY changed)
    Q_PROPERTY(QString activeClients READ activeClients NOTIFY changed)
    Q_PROPERTY(QString outstanding READ outstanding NOTIFY changed)
    Q_PROPERTY(QString overdue READ overdue NOTIFY changed)
    Q_PROPERTY(RecordListModelBase *upcoming READ upcoming CONSTANT)
    Q_PROPERTY(bool hasUpcoming READ hasUpcoming NOTIFY changed)
    // The jobs are still being read at start-up: the upcoming list is not known yet.
    Q_PROPERTY(bool jobsLoading READ jobsLoading NOTIFY changed)
    // The first watched list that cannot be loaded: "Clients could not be loaded" and why.
    Q_PROPERTY(QString errorTitle READ errorTitle NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)

public:
    enum Role { JobId, IconName, Tone, ClientName, WhenLine, StatusLabel, Repeats };

    static constexpr int kUpcomingLimit = 7;
    // A figure whose list is still being read at start-up.
    static inline const QString kLoadingFigure = QStringLiteral("…");

    explicit DashboardViewModel(QObject *parent = nullptr);
    explicit DashboardViewModel(AppContainer &container, QObject *parent = nullptr);
    ~DashboardViewModel() override;

    int todaysJobCount() const { return m_todaysJobs; }
    int activeClientCount() const { return m_activeClients; }
    std::int64_t outstandingCents() const { return m_outstandingCents; }
    int overdueCount() const { return m_overdue; }

    QString todaysJobs() const;
    QString activeClients() const;
    QString outstanding() const;
    QString overdue() const;
    bool jobsLoading() const { return m_jobsLoading; }
    RecordListModelBase *upcoming() { return m_upcoming; }
    const RecordListModel<Job> &upcomingModel() const { return *m_upcoming; }
    bool hasUpcoming() const { return m_upcoming->rowCount() > 0; }
    QString errorTitle() const { return m_errorTitle; }
    QString errorText() const { return m_errorText; }

    // Schedule Job and Add Property: false (and "Add a client first" shown) with no client.
    Q_INVOKABLE bool requestClientForm() const;
    // What the add-property dialog chooses from.
    Q_INVOKABLE QVariantList clientChoices() const;

    // Works every figure out again; the holders' changes call it.
    void recompute();

signals:
    void changed();

private:
    QVariant rowData(const Job &job, int role) const;

    AppContainer &m_container;
    std::shared_ptr<const RecordIndex<Client>> m_clients;
    int m_todaysJobs = 0;
    int m_activeClients = 0;
    std::int64_t m_outstandingCents = 0;
    int m_overdue = 0;
    bool m_jobsLoading = false;
    bool m_clientsLoading = false;
    bool m_invoicesLoading = false;
    RecordListModel<Job> *m_upcoming;
    QString m_errorTitle;
    QString m_errorText;
};

} // namespace scrubline
