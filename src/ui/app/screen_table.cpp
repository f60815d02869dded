#include "screen_table.h"

#include <array>

namespace scrubline {

namespace {

struct Row
{
    const char *name;
    int section;
    const char *page; // path inside the module, for pages
};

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
    Row{"kit", -1, "screens/KitScreen.qml"},
};

} // namespace

std::optional<ScreenEntry> findScreen(const QString &name)
{
    for (const Row &row : kRows) {
        if (name == QLatin1String(row.name)) {
            ScreenEntry entry{QString::fromLatin1(row.name), row.section, {}};
            if (row.page)
                entry.page = QUrl(QStringLiteral("qrc:/Scrubline/") + QLatin1String(row.page));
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
