// One job's page: status banner, details, client, property, assigned cleaners (assign and
// remove), notes, checklist and record stamps; its status menu. Everything is derived from the
// holders' lists on each change, so the page shows a write as soon as the holder reloads.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "models/models.h"
#include "ui/lists/map_list_model.h"

namespace scrubline {

class AppContainer;

class JobDetailViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString jobId READ jobId WRITE setJobId NOTIFY jobIdChanged)
    Q_PROPERTY(bool found READ found NOTIFY changed)
    // The job number, or "Job" when there is no such job.
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // The status menu: the seven short labels.
    Q_PROPERTY(QStringList statusEntries READ statusEntries CONSTANT)
    Q_PROPERTY(int statusIndex READ statusIndex NOTIFY changed)
    Q_PROPERTY(QString bannerLabel READ bannerLabel NOTIFY changed)
    Q_PROPERTY(QString statusTone READ statusTone NOTIFY changed)
    Q_PROPERTY(QString statusIcon READ statusIcon NOTIFY changed)
    // Rows of the "Job Details", "Client" and "Property" cards: label, value.
    Q_PROPERTY(MapListModel *detailRows READ detailRows CONSTANT)
    Q_PROPERTY(MapListModel *clientRows READ clientRows CONSTANT)
    Q_PROPERTY(MapListModel *propertyRows READ propertyRows CONSTANT)
    // Assigned cleaners and the ones that can be assigned: cleanerId, initial, name.
    Q_PROPERTY(MapListModel *assignedCleaners READ assignedCleaners CONSTANT)
    Q_PROPERTY(MapListModel *availableCleaners READ availableCleaners CONSTANT)
    // "Add cleaners in the Cleaners tab to assign them here." when there is no cleaner at all.
    Q_PROPERTY(QString assignHint READ assignHint NOTIFY changed)
    // Note blocks: caption, text. Empty means "No notes".
    Q_PROPERTY(MapListModel *notes READ notes CONSTANT)
    // Checklist lines: task, completed.
    Q_PROPERTY(MapListModel *checklist READ checklist CONSTANT)
    Q_PROPERTY(QString createdText READ createdText NOTIFY changed)
    Q_PROPERTY(QString updatedText READ updatedText NOTIFY changed)
    // "Recurring: <id>", or empty.
    Q_PROPERTY(QString recurringText READ recurringText NOTIFY changed)
    // "Every 2 weeks on Tuesday, since Mar 3, 2026" for a visit of a series; empty otherwise.
    Q_PROPERTY(QString seriesText READ seriesText NOTIFY changed)
    Q_PROPERTY(bool isVisit READ isVisit NOTIFY changed)
    // A job of its own that has not been done can be made the first of a series.
    Q_PROPERTY(bool canRepeat READ canRepeat NOTIFY changed)
    // The day of the job, "yyyy-MM-dd" (the repeat dialog words its choices for it).
    Q_PROPERTY(QString dayIso READ dayIso NOTIFY changed)
    // A completed job can be billed.
    Q_PROPERTY(bool canInvoice READ canInvoice NOTIFY changed)

public:
    explicit JobDetailViewModel(QObject *parent = nullptr);
    explicit JobDetailViewModel(AppContainer &container, QObject *parent = nullptr);
    ~JobDetailViewModel() override;

    QString jobId() const { return m_jobId; }
    void setJobId(const QString &id);
    bool found() const { return m_job != nullptr; }
    const Job *job() const { return m_job.get(); }
    QString title() const;
    QStringList statusEntries() const;
    int statusIndex() const { return m_job ? static_cast<int>(m_job->status) : -1; }
    QString bannerLabel() const;
    QString statusTone() const;
    QString statusIcon() const;
    MapListModel *detailRows() { return m_detailRows; }
    MapListModel *clientRows() { return m_clientRows; }
    MapListModel *propertyRows() { return m_propertyRows; }
    MapListModel *assignedCleaners() { return m_assigned; }
    MapListModel *availableCleaners() { return m_available; }
    QString assignHint() const { return m_assignHint; }
    MapListModel *notes() { return m_notes; }
    MapListModel *checklist() { return m_checklist; }
    QString createdText() const { return m_createdText; }
    QString updatedText() const { return m_updatedText; }
    QString recurringText() const { return m_recurringText; }
    bool canInvoice() const { return m_job && m_job->status == JobStatus::completed; }
    QString seriesText() const { return m_seriesText; }
    bool isVisit() const { return m_job && m_job->recurringJobId.has_value(); }
    bool canRepeat() const;
    QString dayIso() const;

    // Status menu entry i: status i, also when it is the current one.
    Q_INVOKABLE bool setStatus(int entry);
    Q_INVOKABLE bool assignCleaner(const QString &cleanerId);
    // No confirmation: the cleaner can be assigned again at once.
    Q_INVOKABLE bool removeCleaner(const QString &cleanerId);
    // Deletes the job (the page asked first); false, with the reason on the snack bar, when not.
    Q_INVOKABLE bool remove();
    // A visit of a series: skip it (the page asked first), or end the series with it.
    Q_INVOKABLE bool skipVisit();
    Q_INVOKABLE bool endSeries();
    // The visits after this one get this visit's cleaners (a new series from here, as an edit
    // of "this and following" does).
    Q_INVOKABLE bool cleanersForFollowing();

signals:
    void jobIdChanged();
    void changed();

private:
    void rebuild();

    AppContainer &m_container;
    QString m_jobId;
    Ref<Job> m_job;
    // The status the banner shows: "assigned" with none of its cleaners left reads as scheduled.
    JobStatus shownStatus() const;
    int m_knownCleaners = 0;
    QString m_assignHint, m_createdText, m_updatedText, m_recurringText, m_seriesText;
    MapListModel *m_detailRows;
    MapListModel *m_clientRows;
    MapListModel *m_propertyRows;
    MapListModel *m_assigned;
    MapListModel *m_available;
    MapListModel *m_notes;
    MapListModel *m_checklist;
};

} // namespace scrubline
