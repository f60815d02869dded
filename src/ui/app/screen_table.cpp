/*
 * Maps a screen name to what is needed to show it: a shell section or a QML page, plus optional
 * record, tab, actions and page properties. The data sits in one constant table of plain C
 * strings, and findScreen converts the matching row into a ScreenEntry of Qt types. screenNames
 * lists the names in table order. Nothing here opens a screen; the entry only describes it, and
 * there is no state beyond the constant table.
 */
#include "screen_table.h"

#include <array>

namespace scrubline {

namespace {

// Rows are filled by position, so a row that sets a late field must spell out the ones before it,
// with nullptr or -1 for "none". Inserting or reordering fields would shift the values of existing
// rows.
struct Row
{
    const char *name;
    // 0 to 8 for a shell section. The rows with -1 are those that give a page instead, and no row
    // sets both.
    int section;
    const char *page; // path inside the module, for pages
    const char *idProperty = nullptr;
    const char *firstOf = nullptr;
    const char *action = nullptr;
    // -1 asks for no particular tab. The client-detail rows use 1 to 4, and plain client-detail
    // leaves it unset.
    int tab = -1;
    const char *properties = nullptr;
};

// The booking form in its states: a client without properties, and everything chosen.
constexpr const char *kBookNoProperty = "selectClient(0)";
// The calls build on one another from left to right: client, then property, then service. The
// book-date row repeats this text and adds a click, so a change here belongs there too.
constexpr const char *kBookFilled = "selectClient(0);selectProperty(0);selectService(1)";

// Twelve steps of one month make the year. The adjacent literals join into one string, so the
// semicolon closing each of the first two lines is what separates their calls from the next.
constexpr const char *kCalendarYearOn = "moveMonth(1);moveMonth(1);moveMonth(1);moveMonth(1);"
                                         "moveMonth(1);moveMonth(1);moveMonth(1);moveMonth(1);"
                                         "moveMonth(1);moveMonth(1);moveMonth(1);moveMonth(1)";

// The array size is deduced from the rows. Names should be unique, because the lookup stops at the
// first match and a later duplicate would be listed by screenNames yet could not be reached.
constexpr std::array kRows = {
    Row{"dashboard", 0, nullptr},
    Row{"book", 1, nullptr},
    Row{"clients", 2, nullptr},
    Row{"jobs", 3, nullptr},
    Row{"calendar", 4, nullptr},
    Row{"cleaners", 5, nullptr},
    Row{"properties", 6, nullptr},
    Row{"invoices", 7, nullptr},
    Row{"settings", 8, nullptr},
    Row{"kit", -1, "components/KitScreen.qml"},
    Row{"clients-add", 2, nullptr, nullptr, nullptr, "openAddDialog"},
    Row{"properties-add", 6, nullptr, nullptr, nullptr, "openAddDialog"},
    Row{"invoices-add", 7, nullptr, nullptr, nullptr, "openAddDialog"},
    Row{"cleaners-add", 5, nullptr, nullptr, nullptr, "openAddDialog"},
    Row{"jobs-add", 3, nullptr, nullptr, nullptr, "openAddDialog"},
    Row{"client-detail", -1, "clients/ClientDetailScreen.qml", "clientId", "clients"},
    Row{"client-detail-properties", -1, "clients/ClientDetailScreen.qml", "clientId", "clients",
        nullptr, 1},
    Row{"client-detail-jobs", -1, "clients/ClientDetailScreen.qml", "clientId", "clients", nullptr,
        2},
    Row{"client-detail-invoices", -1, "clients/ClientDetailScreen.qml", "clientId", "clients",
        nullptr, 3},
    Row{"client-detail-notes", -1, "clients/ClientDetailScreen.qml", "clientId", "clients",
        nullptr, 4},
    Row{"cleaner-detail", -1, "cleaners/CleanerDetailScreen.qml", "cleanerId", "cleaners"},
    Row{"cleaner-detail-edit", -1, "cleaners/CleanerDetailScreen.qml", "cleanerId", "cleaners",
        "edit"},
    Row{"cleaner-detail-day-sheet", -1, "cleaners/CleanerDetailScreen.qml", "cleanerId",
        "cleaners", "openDaySheet"},
    Row{"book-client", 1, nullptr, nullptr, nullptr, kBookNoProperty},
    Row{"book-filled", 1, nullptr, nullptr, nullptr, kBookFilled},
    Row{"book-date", 1, nullptr, nullptr, nullptr,
        "selectClient(0);selectProperty(0);selectService(1);click:dateField"},
    Row{"booking-confirmation", -1, "booking/BookingConfirmationScreen.qml", "jobJson", "jobs",
        nullptr, -1, R"({"serviceName": "Deep Clean", "price": 200})"},
    Row{"job-detail", -1, "jobs/JobDetailScreen.qml", "jobId", "jobs"},
    Row{"invoice-detail", -1, "invoices/InvoiceDetailScreen.qml", "invoiceId", "invoices"},
    Row{"calendar-2weeks", 4, nullptr, nullptr, nullptr, "nextFormat"},
    Row{"calendar-week", 4, nullptr, nullptr, nullptr, "nextFormat;nextFormat"},
    Row{"calendar-day-sheet", 4, nullptr, nullptr, nullptr, "openDaySheet"},
    // A year on: the last days of the range are greyed.
    Row{"calendar-range-end", 4, nullptr, nullptr, nullptr, kCalendarYearOn},
    Row{"manage-devices", -1, "settings/ManageDevicesScreen.qml"},
    Row{"sync-log", -1, "settings/SyncLogScreen.qml"},
    Row{"settings-calendar", -1, "settings/CalendarCardPage.qml"},
    Row{"settings-calendar-on", -1, "settings/CalendarCardPage.qml", nullptr, nullptr, "switchOn"},
    Row{"settings-calendar-dialog", -1, "settings/CalendarCardPage.qml", nullptr, nullptr,
        "switchOn;chooseCalendar"},
    // The edit forms, opened as their buttons open them.
    Row{"client-edit", -1, "clients/ClientDetailScreen.qml", "clientId", "clients",
        "click:editClientButton"},
    Row{"property-edit", 6, nullptr, nullptr, nullptr, "click:tileMenuButton;trigger:menuItem0"},
    Row{"job-edit", -1, "jobs/JobDetailScreen.qml", "jobId", "jobs", "click:editJobButton"},
    Row{"cleaner-availability", -1, "cleaners/CleanerDetailScreen.qml", "cleanerId", "cleaners",
        "click:editAvailabilityButton"},
    Row{"settings-service-edit", 8, nullptr, nullptr, nullptr, "click:serviceEntry0"},
    Row{"settings-clear", 8, nullptr, nullptr, nullptr, "click:clearEntry"},
};

} // namespace

// A linear search with an exact, case-sensitive comparison: "book" does not match "book-date", and
// "Book" matches nothing. An unknown name gives nullopt.
std::optional<ScreenEntry> findScreen(const QString &name)
{
    for (const Row &row : kRows) {
        if (name == QLatin1String(row.name)) {
            // The page starts as an empty URL and stays so for section rows.
            ScreenEntry entry{QString::fromLatin1(row.name), row.section, {}};
            // Without this test a section row would get the bare prefix as its page, a URL that is
            // not empty and looks like a real one. The "kit" row becomes
            // qrc:/Scrubline/components/KitScreen.qml.
            if (row.page)
                entry.page = QUrl(QStringLiteral("qrc:/Scrubline/") + QLatin1String(row.page));
            // fromLatin1 and fromUtf8 turn a null pointer into a null QString, so unset columns
            // need no test of their own here.
            entry.idProperty = QString::fromLatin1(row.idProperty);
            entry.firstOf = QString::fromLatin1(row.firstOf);
            entry.action = QString::fromLatin1(row.action);
            entry.tab = row.tab;
            // Read as UTF-8, unlike the other columns, because this is JSON text that may carry
            // words for display; the others are identifiers and calls in ASCII.
            entry.properties = QString::fromUtf8(row.properties);
            return entry;
        }
    }
    return std::nullopt;
}

QStringList screenNames()
{
    QStringList names;
    for (const Row &row : kRows)
        names << QString::fromLatin1(row.name);
    return names;
}

} // namespace scrubline
