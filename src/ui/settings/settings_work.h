// The long actions of the Settings page: export, import, clear, load demo and Sync Now. One runs
// at a time, app-wide, so a section screen made again (a layout switch, a visit to another
// section) still shows the one under way, and its end still reloads the lists and says how it
// went. The file work runs on a worker thread; the store's writes stay on its own (this) thread.
// Clear, load demo, import and restore first write a backup of what is there into the backup
// folder (AutomaticBackups); when that fails they do not run.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

#include "core/storage/untrusted_input.h"

namespace scrubline {

class AppContainer;

class SettingsWork : public QObject
{
    Q_OBJECT

public:
    enum class Action { none, exportData, importData, clearData, loadDemo, restoreBackup, syncNow };

    // The instance of the running app (made on first use, owned by the app context).
    static SettingsWork &instance();

    Action running() const { return m_running; }
    bool busy() const { return m_running != Action::none; }
    // "Exporting…", "Importing…", … while busy ("Saving a backup first…" before a bulk change);
    // empty otherwise.
    QString progressText() const;

    // Each returns false (and does nothing) while another action runs. The outcome is told in
    // the snack bar; finished() carries the same text.
    bool exportData();
    bool importData(const QString &file);
    bool clearData();
    bool loadDemo();
    // An import of a backup found in the backup folder (regular files only, no links).
    bool restoreBackup(const QString &file);
    bool syncNow();

    // A sync setting changed (name, folder, switch): every sync card reads again.
    void tellSyncSettingsChanged() { emit syncSettingsChanged(); }

signals:
    void runningChanged();
    void syncSettingsChanged();
    void finished(const QString &message);

private:
    explicit SettingsWork(QObject *parent);

    bool begin(Action action);
    void end(const QString &message, bool persistent = false);
    // Clear, load demo, import and restore change whole collections: they wait until no folder
    // import runs and keep the watcher's imports out while a backup of the store is written and
    // while they write, then reload every list once.
    void whileImportsHeld(std::function<QString()> change);
    void applyHeld(const std::function<QString()> &change);
    // Import and restore: the file is read and checked off this thread, then changes the store.
    bool importFrom(Action action, const QString &file, Links links);

    Action m_running = Action::none;
    bool m_backingUp = false;
};

} // namespace scrubline
