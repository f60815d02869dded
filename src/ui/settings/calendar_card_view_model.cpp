/*
 * Joins the Settings page and the calendar picker to the stored calendar settings, and asks the
 * calendar event sync for a write after a change that calls for one. The card's view model turns
 * the service's calendars into option maps and sends them out with calendarChoiceRequested; the
 * picker's view model takes such maps in setOptions(), finds the checked row and stores the id of
 * the chosen one. The card keeps no copy of the settings: its getters read the store, and
 * changed() only tells bindings to read again.
 */
#include "calendar_card_view_model.h"

#include <QColor>
#include <QVariantMap>

#include <exception>

#include "providers/calendar_event_sync.h"
#include "providers/providers.h"
#include "services/calendar_service.h"
#include "ui/app_context.h"
#include "ui/lists/screen_texts.h"

namespace scrubline {

using screens::qs;

namespace {

// Opaque: the top byte is the alpha, which QColor::fromRgba() keeps when the options are built.
constexpr QRgb kDefaultCalendarColor = 0xFF2196F3;

} // namespace

CalendarCardViewModel::CalendarCardViewModel(QObject *parent)
    : CalendarCardViewModel(AppContext::container(), parent)
{
}

CalendarCardViewModel::CalendarCardViewModel(AppContainer &container, QObject *parent)
    : QObject(parent), m_container(container)
{
}

bool CalendarCardViewModel::syncEnabled() const
{
    return m_container.calendarSettings().syncEnabled();
}

QString CalendarCardViewModel::calendarSubtitle() const
{
    const auto id = m_container.calendarSettings().calendarId();
    // A missing id and an empty one both count as no choice.
    return id && !id->empty() ? QStringLiteral("Calendar selected")
                              : QStringLiteral("Tap to choose a calendar");
}

void CalendarCardViewModel::setSyncEnabled(bool on)
{
    try {
        // The && skips the permission request when turning off, so that works without calendar
        // access. A refusal stores nothing.
        if (on && !m_container.calendarService().requestPermissions()) {
            AppContext::instance()->snackBar()->show(QStringLiteral("Calendar permission denied"));
        } else {
            // Stored before the write is scheduled: if storing throws, no write is asked for.
            m_container.calendarSettings().setSyncEnabled(on);
            if (on)
                m_container.calendarEventSync().scheduleWrite();
        }
    } catch (const std::exception &e) {
        // The switch shows what is stored.
        AppContext::reportFailure(QStringLiteral("Could not save the setting"),
                                  QString::fromUtf8(e.what()));
    }
    // Sent after a refusal or a failure too: the stored value has not moved then, but the switch
    // has to read it again to leave the position it was put in.
    emit changed();
}

void CalendarCardViewModel::chooseCalendar()
{
    const std::vector<Calendar> calendars = m_container.calendarService().getCalendars();
    if (calendars.empty()) {
        AppContext::instance()->snackBar()->show(QStringLiteral("No writable calendars found"));
        return;
    }
    // No stored id becomes "", for which calendarOptions() checks no row.
    emit calendarChoiceRequested(
        calendarOptions(calendars, qs(m_container.calendarSettings().calendarId().value_or(""))));
}

QVariantList CalendarCardViewModel::calendarOptions(const std::vector<Calendar> &calendars,
                                                    const QString &storedId)
{
    QVariantList options;
    for (const Calendar &c : calendars) {
        const QString id = qs(c.id);
        options.append(QVariantMap{
            {QStringLiteral("id"), id},
            {QStringLiteral("name"), c.name ? qs(*c.name) : QStringLiteral("Unnamed Calendar")},
            {QStringLiteral("color"), QColor::fromRgba(c.color.value_or(kDefaultCalendarColor))},
            {QStringLiteral("checked"), !storedId.isEmpty() && id == storedId},
        });
    }
    return options;
}

// ---- SelectCalendarViewModel ----

SelectCalendarViewModel::SelectCalendarViewModel(QObject *parent)
    : SelectCalendarViewModel(AppContext::container(), parent)
{
}

SelectCalendarViewModel::SelectCalendarViewModel(AppContainer &container, QObject *parent)
    : QObject(parent), m_container(container)
{
}

void SelectCalendarViewModel::setOptions(const QVariantList &options)
{
    m_options = options;
    emit optionsChanged();
}

int SelectCalendarViewModel::checkedIndex() const
{
    // The first checked row wins. With none checked, or no options at all, the result is 0, so the
    // index alone does not prove that a row exists; choose() tests the range itself.
    for (qsizetype i = 0; i < m_options.size(); ++i)
        if (m_options[i].toMap().value(QStringLiteral("checked")).toBool())
            return static_cast<int>(i);
    return 0;
}

bool SelectCalendarViewModel::choose(int index)
{
    if (index < 0 || index >= m_options.size())
        return false;
    const QString id = m_options[index].toMap().value(QStringLiteral("id")).toString();
    try {
        m_container.calendarSettings().setCalendarId(id.toStdString());
    } catch (const std::exception &e) {
        AppContext::reportFailure(QStringLiteral("Could not save the setting"),
                                  QString::fromUtf8(e.what()));
        return false;
    }
    // Reached only once the id is stored; after a failed save there is neither a write nor
    // saved().
    m_container.calendarEventSync().scheduleWrite();
    emit saved(id);
    return true;
}

} // namespace scrubline
