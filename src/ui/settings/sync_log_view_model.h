// The sync folder's changelog, the file's last entry first, one row of ready texts per entry.
// The file is read off the GUI thread (see services/background_work.h).
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "ui/lists/map_list_model.h"

namespace scrubline {

// One line under an entry: "status: scheduled -> completed" (italic) for a {from, to} object,
// "hours: 3" for a plain value.
struct ChangeLine
{
    QString text;
    bool italic = false;
};

// Everything one changelog entry shows.
struct ChangelogTexts
{
    QString icon;  // by action
    QString tone;  // a theme colour role
    QString title; // "UPDATE job"
    QString byLine; // "by Office PC"
    QString idLine; // "ID: 3f2a9c1e..."
    QList<ChangeLine> changes; // the first three fields
    QString moreLine; // "...and 2 more field(s)", or empty
    QString time;     // "2025-03-05 14:07"
};

// A member of a sync file's object as text: a string as it is, another JSON value as JSON; none
// when absent, null, or when `object` is not an object.
std::optional<std::string> memberText(const nlohmann::ordered_json &object, const char *key);

// A value of the changelog as plain text: strings as they are, numbers in decimal, true,
// false, null; lists and objects as JSON.
QString changeValueText(const nlohmann::ordered_json &value);
ChangeLine changeLine(const std::string &field, const nlohmann::ordered_json &value);
// "YYYY-MM-DD HH:MM" in local time; a text that is not a date-time as it is; none as nothing.
QString changelogTime(const std::optional<std::string> &stamp);
ChangelogTexts changelogTexts(const nlohmann::ordered_json &entry);

class SyncLogViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // Rows: icon, tone, title, byLine, idLine, changes (list of {text, italic}), moreLine, time.
    Q_PROPERTY(MapListModel *entries READ entries CONSTANT)

public:
    explicit SyncLogViewModel(QObject *parent = nullptr);
    explicit SyncLogViewModel(class AppContainer &container, QObject *parent = nullptr);

    bool loading() const { return m_loading; }
    MapListModel *entries() { return m_entries; }

    // Shows the progress indicator and reads the file again.
    Q_INVOKABLE void refresh();

signals:
    void changed();

private:
    AppContainer &m_container;
    bool m_loading = true;
    int m_asked = 0;
    MapListModel *m_entries;
};

} // namespace scrubline
