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
};

std::optional<ScreenEntry> findScreen(const QString &name);
QStringList screenNames();

} // namespace scrubline
