// The month grid of the date picker: six weeks from Sunday, the selectable range, and the
// keyboard moves (days, weeks, months) clamped to that range.
#pragma once

#include <QAbstractListModel>
#include <QDate>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace scrubline {

class DatePickerModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QDate selectedDate READ selectedDate WRITE setSelectedDate NOTIFY selectedDateChanged)
    // Invalid means no bound on that side.
    Q_PROPERTY(QDate firstDate READ firstDate WRITE setFirstDate NOTIFY rangeChanged)
    Q_PROPERTY(QDate lastDate READ lastDate WRITE setLastDate NOTIFY rangeChanged)
    Q_PROPERTY(QDate today READ today WRITE setToday NOTIFY todayChanged)
    Q_PROPERTY(int year READ year NOTIFY monthChanged)
    Q_PROPERTY(int month READ month NOTIFY monthChanged)
    Q_PROPERTY(QString monthTitle READ monthTitle NOTIFY monthChanged)
    Q_PROPERTY(QString selectedText READ selectedText NOTIFY selectedDateChanged)
    Q_PROPERTY(bool canShowPreviousMonth READ canShowPreviousMonth NOTIFY monthChanged)
    Q_PROPERTY(bool canShowNextMonth READ canShowNextMonth NOTIFY monthChanged)
    Q_PROPERTY(QStringList weekdayLabels READ weekdayLabels CONSTANT)
    // The same dates as "yyyy-MM-dd" texts: QML passes these, since JS Date round trips can
    // shift a QDate by a day in zones west of UTC.
    Q_PROPERTY(QString selectedIso READ selectedIso WRITE setSelectedIso NOTIFY selectedDateChanged)
    Q_PROPERTY(QString firstIso READ firstIso WRITE setFirstIso NOTIFY rangeChanged)
    Q_PROPERTY(QString lastIso READ lastIso WRITE setLastIso NOTIFY rangeChanged)

public:
    enum Role {
        DayRole = Qt::UserRole + 1, // day of the month, 1..31
        DateRole,                   // the cell's QDate
        InMonthRole,                // false for the leading and trailing days of nearby months
        SelectableRole,             // inside [firstDate, lastDate]
        SelectedRole,
        TodayRole,
    };
    Q_ENUM(Role)

    static constexpr int kCells = 42;

    explicit DatePickerModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QDate selectedDate() const { return m_selected; }
    // Clamped into the range; the shown month follows.
    void setSelectedDate(QDate date);
    QDate firstDate() const { return m_first; }
    void setFirstDate(QDate date);
    QDate lastDate() const { return m_last; }
    void setLastDate(QDate date);
    QDate today() const { return m_today; }
    void setToday(QDate date);

    int year() const { return m_year; }
    int month() const { return m_month; }
    QString monthTitle() const;
    QString selectedText() const;
    bool canShowPreviousMonth() const;
    bool canShowNextMonth() const;
    QStringList weekdayLabels() const;

    QString selectedIso() const;
    void setSelectedIso(const QString &iso);
    QString firstIso() const;
    void setFirstIso(const QString &iso);
    QString lastIso() const;
    void setLastIso(const QString &iso);

    bool isSelectable(QDate date) const;
    // The first cell of the shown grid (a Sunday).
    QDate gridStart() const;

    // Moves the selection by days (arrows) or by months keeping the day of the month where it
    // exists (Page Up/Down); the result is clamped into the range.
    Q_INVOKABLE void moveDays(int days);
    Q_INVOKABLE void moveMonths(int months);
    // Selects a day of the grid; days outside the range are refused.
    Q_INVOKABLE bool select(QDate date);
    Q_INVOKABLE bool selectCell(int row);
    // Sets range and selection at once (ISO texts; an empty bound is no bound).
    Q_INVOKABLE void setup(const QString &selectedIso, const QString &firstIso,
                           const QString &lastIso);
    // Changes the shown month only (the header's arrows).
    Q_INVOKABLE void showMonthOffset(int months);

signals:
    void selectedDateChanged();
    void rangeChanged();
    void todayChanged();
    void monthChanged();

private:
    QDate clamp(QDate date) const;
    void showMonthOf(QDate date);
    void refreshCells();

    QDate m_selected;
    QDate m_first;
    QDate m_last;
    QDate m_today;
    int m_year = 0;
    int m_month = 0;
};

} // namespace scrubline
