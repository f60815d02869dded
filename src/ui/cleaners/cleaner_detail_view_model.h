// One cleaner's page: status banner, contact data (edited in place with the status), weekly
// availability, every open job and the first completed ones.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "ui/lists/map_list_model.h"
#include "models/models.h"
#include "ui/lists/record_index.h"
#include "ui/lists/record_list_model.h"

namespace scrubline {

class AppContainer;
class CleanerListNotifier;
class JobListNotifier;
class ClientListNotifier;
class PropertyListNotifier;

class CleanerDetailViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString cleanerId READ cleanerId WRITE setCleanerId NOTIFY cleanerIdChanged)
    Q_PROPERTY(bool found READ found NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool editing READ editing NOTIFY editingChanged)
    // The form is open and differs from what it was opened with (leaving the page asks first).
    Q_PROPERTY(bool hasUnsavedEdits READ hasUnsavedEdits NOTIFY inputsChanged)
    Q_PROPERTY(QString initials READ initials NOTIFY changed)
    Q_PROPERTY(QString bannerName READ bannerName NOTIFY changed)
    Q_PROPERTY(QString statusLabel READ statusLabel NOTIFY changed)
    Q_PROPERTY(QString statusTone READ statusTone NOTIFY changed)
    Q_PROPERTY(QString statusIcon READ statusIcon NOTIFY changed)
    // "Contact Information" rows: label, value.
    Q_PROPERTY(MapListModel *contactRows READ contactRows CONSTANT)
    // The edit form's inputs and the chosen status (index into statusOptions).
    Q_PROPERTY(QString firstNameInput MEMBER m_firstNameInput NOTIFY inputsChanged)
    Q_PROPERTY(QString lastNameInput MEMBER m_lastNameInput NOTIFY inputsChanged)
    Q_PROPERTY(QString emailInput MEMBER m_emailInput NOTIFY inputsChanged)
    Q_PROPERTY(QString phoneInput MEMBER m_phoneInput NOTIFY inputsChanged)
    Q_PROPERTY(QString rateInput MEMBER m_rateInput NOTIFY inputsChanged)
    Q_PROPERTY(int statusInput MEMBER m_statusInput NOTIFY inputsChanged)
    Q_PROPERTY(QStringList statusOptions READ statusOptions CONSTANT)
    // Field messages of the last save that did not pass: under "First Name" and "Hourly Rate".
    Q_PROPERTY(QString nameError READ nameError NOTIFY errorsChanged)
    Q_PROPERTY(QString rateError READ rateError NOTIFY errorsChanged)
    // Availability rows: day, iconName, iconTone, hours.
    Q_PROPERTY(MapListModel *availability READ availability CONSTANT)
    Q_PROPERTY(QString activeCount READ activeCount NOTIFY changed)
    Q_PROPERTY(RecordListModelBase *activeJobs READ activeJobs CONSTANT)
    Q_PROPERTY(QString completedCount READ completedCount NOTIFY changed)
    // The first five completed jobs.
    Q_PROPERTY(RecordListModelBase *completedJobs READ completedJobs CONSTANT)
    // "+ N more" when more than five jobs are completed, else empty.
    Q_PROPERTY(QString moreText READ moreText NOTIFY changed)

public:
    static constexpr int kCompletedShown = 5;

    explicit CleanerDetailViewModel(QObject *parent = nullptr);
    explicit CleanerDetailViewModel(AppContainer &container, QObject *parent = nullptr);
    ~CleanerDetailViewModel() override;

    QString cleanerId() const { return m_cleanerId; }
    void setCleanerId(const QString &id);
    bool found() const { return m_cleaner != nullptr; }
    QString title() const;
    bool editing() const { return m_editing; }
    bool hasUnsavedEdits() const { return m_editing && inputs() != m_openedWith; }
    QString initials() const;
    QString bannerName() const;
    QString statusLabel() const;
    QString statusTone() const;
    QString statusIcon() const;
    MapListModel *contactRows() { return m_contactRows; }
    QStringList statusOptions() const;
    MapListModel *availability() { return m_availability; }
    QString activeCount() const { return QString::number(m_activeJobs->rowCount()); }
    RecordListModelBase *activeJobs() { return m_activeJobs; }
    QString completedCount() const { return QString::number(m_completedTotal); }
    RecordListModelBase *completedJobs() { return m_completedJobs; }
    QString moreText() const;

    const RecordListModel<Job> &activeJobRows() const { return *m_activeJobs; }
    const RecordListModel<Job> &completedJobRows() const { return *m_completedJobs; }

    void setInputs(const QString &firstName, const QString &lastName, const QString &email,
                   const QString &phone, const QString &rate, int status);
    QString firstNameInput() const { return m_firstNameInput; }
    QString lastNameInput() const { return m_lastNameInput; }
    QString emailInput() const { return m_emailInput; }
    QString phoneInput() const { return m_phoneInput; }
    QString rateInput() const { return m_rateInput; }
    int statusInput() const { return m_statusInput; }
    QString nameError() const { return m_nameError; }
    QString rateError() const { return m_rateError; }

    // The pencil: load the inputs from the cleaner as shown, then edit.
    Q_INVOKABLE void edit();
    // Back to viewing without saving; the inputs keep their text until the next edit().
    Q_INVOKABLE void cancelEdit();
    // Checks the inputs, stores them and returns to viewing. Blank e-mail, phone or rate clear
    // the stored value. A field that does not pass, or a store that fails (reported in the
    // snack bar), keeps the form open with what was typed; false then.
    Q_INVOKABLE bool save();

signals:
    void cleanerIdChanged();
    void changed();
    void editingChanged();
    void inputsChanged();
    void errorsChanged();

private:
    void rebuild();
    void setErrors(const QString &name, const QString &rate);
    void loadFromCleaner(const Cleaner &cleaner);
    QVariant jobData(const Job &j, int role, bool completed) const;

    CleanerListNotifier *m_cleanerHolder;
    JobListNotifier *m_jobHolder;
    ClientListNotifier *m_clientHolder;
    PropertyListNotifier *m_propertyHolder;

    QString m_cleanerId;
    bool m_editing = false;
    QStringList inputs() const;
    QStringList m_openedWith; // the inputs when the form opened
    Ref<Cleaner> m_cleaner;
    // The cleaner's jobs, picked again only when the job list (or the id) changes.
    int m_completedTotal = 0;

    QString m_firstNameInput, m_lastNameInput, m_emailInput, m_phoneInput, m_rateInput;
    int m_statusInput = 0; // active
    QString m_nameError, m_rateError;

    MapListModel *m_contactRows;
    MapListModel *m_availability;
    RecordListModel<Job> *m_activeJobs;
    RecordListModel<Job> *m_completedJobs;
};

} // namespace scrubline
