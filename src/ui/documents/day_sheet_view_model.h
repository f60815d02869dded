// The "Day Sheet" dialog: one cleaner's day (cleanerId set) or every cleaner's (cleanerId
// empty), for the day chosen (today to start with); what the sheet will hold, and saving it as
// PDF or printing it. A day without jobs is said in words instead of an empty document.
#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "ui/documents/day_sheet.h"

namespace scrubline {

class AppContainer;

class DaySheetViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString cleanerId READ cleanerId WRITE setCleanerId NOTIFY changed)
    // "2026-03-03"; an empty or unreadable text keeps the day.
    Q_PROPERTY(QString dayIso READ dayIso WRITE setDayIso NOTIFY changed)
    // "Tue, Mar 3, 2026".
    Q_PROPERTY(QString dayText READ dayText NOTIFY changed)
    // "Kim Park", or "All cleaners".
    Q_PROPERTY(QString whoText READ whoText NOTIFY changed)
    // "2 jobs for Kim Park on Tue, Mar 3, 2026." / "5 jobs on Tue, Mar 3, 2026: Kim Park (2),
    // Unassigned (3)." / "No jobs for Kim Park on Tue, Mar 3, 2026."
    Q_PROPERTY(QString summaryText READ summaryText NOTIFY changed)
    Q_PROPERTY(bool hasJobs READ hasJobs NOTIFY changed)

public:
    explicit DaySheetViewModel(QObject *parent = nullptr);
    explicit DaySheetViewModel(AppContainer &container, QObject *parent = nullptr);

    QString cleanerId() const { return m_cleanerId; }
    void setCleanerId(const QString &id);
    QString dayIso() const { return m_day.toString(Qt::ISODate); }
    void setDayIso(const QString &iso);
    QString dayText() const;
    QString whoText() const;
    QString summaryText() const;
    bool hasJobs() const { return !m_sheet.sections.empty(); }
    const DaySheet &sheet() const { return m_sheet; }

    // "Day Sheet Kim Park 2026-03-03.pdf" ("Day Sheet 2026-03-03.pdf" for every cleaner) in the
    // documents folder.
    Q_INVOKABLE QUrl suggestedPdfUrl() const;
    // Writes the sheet (Letter or A4 by the locale); the snack bar says where it went, why it
    // did not, or that the day has no jobs (then nothing is written).
    Q_INVOKABLE bool savePdf(const QUrl &file);
    // The print dialog, then the sheet on the printer chosen; true when it printed.
    Q_INVOKABLE bool print();

signals:
    void changed();

private:
    void rebuild();
    QString cleanerName() const;
    // The sheet with the business's name, or none (said on the snack bar) for a day without jobs.
    std::optional<DaySheet> document() const;

    AppContainer &m_container;
    QString m_cleanerId;
    QDate m_day;
    DaySheet m_sheet;
};

} // namespace scrubline
