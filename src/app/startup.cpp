#include "startup.h"

#include <QCursor>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScreen>
#include <QStandardPaths>
#include <QUrl>

#include <atomic>
#include <cstdio>

#include "core/storage/storage_service.h"
#include "providers/automatic_backups.h"
#include "providers/calendar_event_sync.h"
#include "providers/providers.h"
#include "services/background_work.h"
#include "services/service_catalog_service.h"
#include "platform/url_opener.h"
#include "services/sync/sync_service.h"
#include "services/update_checker.h"
#include "ui/app_context.h"
#include "ui/components/accessibility_bridge.h"
#include "ui/lists/minute_ticker.h"
#include "ui/theme/theme_bridge.h"

namespace scrubline {

bool shouldStartWatching(bool syncEnabled, const std::optional<std::string> &syncDirectory)
{
    // Present is enough here; startWatching itself checks for an empty or missing folder.
    return syncEnabled && syncDirectory.has_value();
}

AppServices::~AppServices() = default;

std::unique_ptr<AppServices> AppServices::open(const std::filesystem::path &documents,
                                               bool inBackground, bool dailyBackups)
{
    std::unique_ptr<AppServices> app(new AppServices);
    app->m_events = std::make_unique<QObject>();
    app->m_storage = std::make_unique<StorageService>(documents);
    try {
        if (inBackground) {
            AppServices *services = app.get();
            app->m_storage->init(AppContainer::backgroundLoading(
                [events = app->m_events.get(), services](std::string_view collection) {
                    callQueued(events, [services, name = std::string(collection)] {
                        if (services->m_container)
                            services->m_container->collectionLoaded(name);
                    });
                }));
        } else {
            app->m_storage->init();
        }
    } catch (const std::exception &e) {
        throw StartupError("Scrubline cannot open its data in " + documents.string() + ".\n" +
                           e.what());
    }
    try {
        ServiceCatalogService(*app->m_storage).seedDefaults();
    } catch (const std::exception &e) {
        throw StartupError("Scrubline cannot prepare its service catalog in " +
                           documents.string() + ".\n" + e.what());
    }
    app->m_sync = std::make_unique<SyncService>(*app->m_storage);
    const SyncSettings &syncSettings = app->m_sync->settings();
    if (shouldStartWatching(syncSettings.syncEnabled(), syncSettings.syncDirectory())) {
        app->m_sync->startWatching();
        app->m_sync->catchUp();
        app->m_watcherStarted = true;
    }
    app->m_container = std::make_unique<AppContainer>(*app->m_storage, *app->m_sync);
    // Jobs changed by another program run (or a peer) reach the linked calendar.
    app->m_container->calendarEventSync().scheduleWrite();
    // A backup a day into this computer's backup folder. One that fails says why, in a notice
    // that stays until dismissed: a business that thinks it has backups must hear it has none.
    AutomaticBackups &backups = app->m_container->automaticBackups();
    QObject::connect(&backups, &AutomaticBackups::dailyBackupFailed, app->m_events.get(),
                     [](const QString &message) {
                         AppContext::instance()->snackBar()->showAction(
                             message, QString(), SnackBarQueue::kPersistentMs, true);
                     });
    if (dailyBackups)
        backups.start();
    // Left open for days, repeat cleanings keep their visits booked ahead: each new local day
    // tops them up (start-up does so once the jobs are loaded).
    QObject::connect(MinuteTicker::instance(), &MinuteTicker::minutePassed, app->m_events.get(),
                     [container = app->m_container.get(),
                      day = localDayOf(Stamp::nowLocal())]() mutable {
                         const std::int64_t today = localDayOf(Stamp::nowLocal());
                         if (today == day)
                             return;
                         day = today;
                         container->tryTopUpRecurringJobs();
                     });
    return app;
}

std::filesystem::path documentsDirectory()
{
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return std::filesystem::path(docs.toStdString());
}

std::string updateBaseUrl()
{
    return SCRUBLINE_UPDATE_BASE_URL;
}

UpdateServiceFactory makeUpdateServiceFactory(StorageService &storage, std::string baseUrl)
{
    return [&storage, baseUrl = std::move(baseUrl)](const std::string &version) {
        UpdateChecker::Options options;
        options.opener = openInBrowser;
        options.startupCheckEnabled = [&storage] { return updateAutoCheck(storage); };
        return std::make_unique<UpdateChecker>(version, baseUrl, std::move(options));
    };
}

void addModuleImportPath(QQmlApplicationEngine &engine)
{
    // Material is the base the kit's own drawing sits on; it must be set before the first
    // control loads, and only once per process.
    static const bool styled = [] {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        return true;
    }();
    Q_UNUSED(styled);
    engine.addImportPath(QStringLiteral("qrc:/"));
}

QQuickWindow *loadInterface(QQmlApplicationEngine &engine, AppServices &services)
{
    AppContext::instance()->setContainer(&services.container());
    // A write that reached the disk but could not be followed by its clean-up
    // is still saved; the user hears of it once, on standard error and here.
    services.storage().setWarningSink([](std::string_view line) {
        storage::printWarning(line);
        const QString text = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
        callQueued(AppContext::instance(), [text] {
            AppContext::instance()->snackBar()->show(text, SnackBarQueue::kPersistentMs);
        });
    });
    // Before the window's items exist: an item's accessible interface is made once.
    installAccessibilityBridge();
    addModuleImportPath(engine);
    engine.load(QUrl(QStringLiteral("qrc:/Scrubline/app/ScrublineApp.qml")));
    if (engine.rootObjects().isEmpty())
        return nullptr;
    return qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
}

void prepareWindow(QQuickWindow &window, QSize initial)
{
    window.setTitle(QStringLiteral("Scrubline"));
    window.setMinimumSize(QSize(600, 400));
    window.resize(initial.expandedTo(window.minimumSize()));
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        window.setScreen(screen);
        const QRect area = screen->availableGeometry();
        window.setPosition(area.center() - QPoint(window.width() / 2, window.height() / 2));
    }
}

void showWindow(QQuickWindow &window)
{
    // Never maximised, full-screen or minimised: a normal window, then the focus.
    window.showNormal();
    if (hasDisplay())
        window.raise();
    window.requestActivate();
}

void quitAfterFirstFrame(QQuickWindow &window)
{
    // frameSwapped comes from the render thread; print there, quit on the GUI thread.
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window,
        [] {
            static std::atomic_flag said = ATOMIC_FLAG_INIT;
            if (said.test_and_set())
                return;
            std::fputs("first frame\n", stdout);
            std::fflush(stdout);
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
}

bool hasDisplay()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

int reportStartupFailure(QGuiApplication &app, const QString &reason)
{
    std::fprintf(stderr, "%s\n", qPrintable(reason));
    if (!hasDisplay())
        return 1;
    QQmlApplicationEngine engine;
    addModuleImportPath(engine);
    engine.setInitialProperties({{QStringLiteral("reason"), reason}});
    engine.load(QUrl(QStringLiteral("qrc:/Scrubline/app/StartupErrorWindow.qml")));
    auto *window = engine.rootObjects().isEmpty()
                       ? nullptr
                       : qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (!window)
        return 1;
    prepareWindow(*window, QSize(520, 260));
    window->setMinimumSize(QSize(360, 200));
    showWindow(*window);
    app.exec();
    return 1;
}

} // namespace scrubline
