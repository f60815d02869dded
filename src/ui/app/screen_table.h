// The named screens the screenshot tool (and tests) can open: the nine sections of the shell
// and pages pushed over it. Adding a page is one line in screen_table.cpp.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace scrubline {

struct ScreenEntry
{
    QString name;    // as typed after --screen
    int section = -1; // a shell section, or -1 for a page
    QUrl page;       // the page's QML file, pushed over the shell
    // Pages about one record: the page property that takes its id, and the holder whose first
    // record is shown ("clients", "cleaners", "jobs").
    QString idProperty;
    QString firstOf;
    // Calls on the shown screen or its view model (e.g. to open a dialog), separated by ";",
    // each a name with optional whole-number arguments: "openAddDialog", "selectClient(0)";
    // and a tab to show.
    QString action;
    int tab = -1;
    // More page properties, as a JSON object text ({"serviceName": "Deep Clean"}). A page's
    // idProperty that ends in "Json" gets the record's JSON text instead of its id.
    QString properties;
};

std::optional<ScreenEntry> findScreen(const QString &name);
QStringList screenNames();

} // namespace scrubline
