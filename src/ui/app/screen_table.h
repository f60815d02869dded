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
    // A function without arguments called on the shown screen or page (e.g. to open a dialog),
    // and a tab to show.
    QString action;
    int tab = -1;
};

std::optional<ScreenEntry> findScreen(const QString &name);
QStringList screenNames();

} // namespace scrubline
