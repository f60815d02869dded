// The start-up sequence, kept out of main so tests and the screenshot tool run the same steps:
// open the store in the documents folder, seed the catalog, make the one sync service (watching
// when sync is on), build the state container, then load the interface over them.
#pragma once

#include <QSize>
#include <QString>

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "services/update_service.h"

class QGuiApplication;
class QObject;
class QQmlApplicationEngine;
class QQuickWindow;

namespace scrubline {

class StorageService;
class SyncService;
class AppContainer;

// Why the app cannot start, in words for the user.
class StartupError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The sync watcher starts only with sync switched on and a folder set.
bool shouldStartWatching(bool syncEnabled, const std::optional<std::string> &syncDirectory);

// What start-up builds; lives until the process ends.
class AppServices
{
public:
    // Steps: the store (every collection open), the catalog seed, the sync service and its
    // watcher, the state container. Throws StartupError when the store cannot be opened or the
    // catalog cannot be seeded.
    // With `inBackground`, the large record collections open on a worker thread after this
    // returns (the window need not wait for them); their holders load once each is open.
    // Without `dailyBackups` no automatic backup is made (a run that quits at its first frame
    // would leave one half written).
    static std::unique_ptr<AppServices> open(const std::filesystem::path &documents,
                                             bool inBackground = false, bool dailyBackups = true);
    ~AppServices();

    StorageService &storage() { return *m_storage; }
    SyncService &sync() { return *m_sync; }
    AppContainer &container() { return *m_container; }
    bool watcherStarted() const { return m_watcherStarted; }

private:
    AppServices() = default;

    // Receives the worker's "collection open" notices on the GUI thread; outlives the store,
    // whose destructor stops the worker.
    std::unique_ptr<QObject> m_events;
    std::unique_ptr<StorageService> m_storage;
    std::unique_ptr<SyncService> m_sync;
    std::unique_ptr<AppContainer> m_container;
    bool m_watcherStarted = false;
};

// The user's documents folder, where the store lives.
std::filesystem::path documentsDirectory();

// The build's update endpoint (scheme and host, https).
std::string updateBaseUrl();

// Makes update services that ask baseUrl, open downloads in the browser and run the start-up
// check only while the stored "update_auto_check" is on. main installs it into AppContext;
// tests and the screenshot tool leave it out so they never reach the network.
UpdateServiceFactory makeUpdateServiceFactory(StorageService &storage, std::string baseUrl);

// Publishes the container to QML (AppContext) and the theme, and loads ScrublineApp into engine.
// Returns the window, not yet shown; null when it failed to load (the engine printed why).
QQuickWindow *loadInterface(QQmlApplicationEngine &engine, AppServices &services);

// Window settings: 1200 x 800 at first, at least 600 x 400, centred on the screen under the
// mouse pointer (the primary one when none), then shown and given the focus.
void prepareWindow(QQuickWindow &window, QSize initial = {1200, 800});
void showWindow(QQuickWindow &window);
// Prints "first frame" on standard output once the window's first frame is swapped, then quits.
void quitAfterFirstFrame(QQuickWindow &window);

// Tells the user why the app cannot start: on stderr always, and in a small window with a Quit
// button when there is a display. Returns the exit status (non-zero).
int reportStartupFailure(QGuiApplication &app, const QString &reason);

// Whether windows can be shown (false for the offscreen and minimal platforms).
bool hasDisplay();

// Adds the QML module's resource root to the engine's import paths.
void addModuleImportPath(QQmlApplicationEngine &engine);

} // namespace scrubline
