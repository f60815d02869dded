// The cleaners list: status filter, rows with open-job counts, delete and add.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <string_view>
#include <unordered_map>

#include "models/models.h"
#include "ui/lists/record_index.h"
#include "ui/lists/record_list_model.h"

namespace scrubline {

class AppContainer;
class CleanerListNotifier;
class JobListNotifier;

class CleanersViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // The status menu: "All", then the three statuses; the entry of the current filter.
    Q_PROPERTY(QStringList filterEntries READ filterEntries CONSTANT)
    Q_PROPERTY(int filterIndex READ filterIndex NOTIFY changed)
    Q_PROPERTY(RecordListModelBase *cleaners READ cleaners CONSTANT)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY changed)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY changed)
    Q_PROPERTY(QString emptyHint READ emptyHint NOTIFY changed)
    // Why the list itself could not be loaded (drawn in place of the list), or "".
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    // What the shown rows lack because a list they look into failed to load, or "".
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY changed)

public:
    enum Role {
        CleanerId,
        Title,
        Initials,
        StatusLabel,
        StatusTone,
        HasPhone,
        Phone,
        HasEmail,
        Email,
        JobsText,
        DeleteMessage
    };

    explicit CleanersViewModel(QObject *parent = nullptr);
    explicit CleanersViewModel(AppContainer &container, QObject *parent = nullptr);
    ~CleanersViewModel() override;

    QStringList filterEntries() const;
    int filterIndex() const { return m_filter ? static_cast<int>(*m_filter) + 1 : 0; }
    RecordListModelBase *cleaners() { return m_model; }
    const RecordListModel<Cleaner> &model() const { return *m_model; }
    bool isEmpty() const { return m_model->rowCount() == 0; }
    QString emptyTitle() const;
    QString emptyHint() const;
    QString errorText() const { return m_errorText; }
    QString noticeText() const { return m_noticeText; }

    // Menu entry 0 ("All") clears the filter; entry i sets status i - 1.
    Q_INVOKABLE void chooseFilter(int entry);
    Q_INVOKABLE void removeCleaner(const QString &id);
    // For the delete question, read when it is asked: the cleaner's open jobs by number, or "".
    Q_INVOKABLE QString leftBehind(const QString &id) const;

    // "1 active job", "3 active jobs", or nothing for 0.
    static QString activeJobsText(int count);

signals:
    void changed();

private:
    void rebuild();
    void recount();
    QVariant rowData(const Cleaner &c, int role) const;

    CleanerListNotifier *m_cleanerHolder;
    JobListNotifier *m_jobHolder;
    ListRef<Cleaner> m_cleanerList;
    ListRef<Job> m_jobList;
    std::unordered_map<std::string_view, int> m_openJobs; // keys point into m_cleanerList
    std::optional<CleanerStatus> m_filter;
    RecordListModel<Cleaner> *m_model;
    QString m_errorText, m_noticeText;
};

} // namespace scrubline
