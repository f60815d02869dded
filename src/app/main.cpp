#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include "app/command_line.h"
#include "app/startup.h"
#include "ui/app_context.h"
#include "ui/theme/theme_bridge.h"

Q_IMPORT_QML_PLUGIN(ScrublinePlugin)

int main(int argc, char *argv[])
{
    const scrubline::CommandLine commandLine = scrubline::parseCommandLine(argc, argv);
    if (const auto status = scrubline::answerCommandLine(commandLine))
        return *status;

    // A QApplication, not a QGuiApplication: the system print dialog is a widget.
    QApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Scrubline"));
    // Names the desktop entry, so the window gets its menu entry's icon and name.
    QGuiApplication::setDesktopFileName(QStringLiteral(SCRUBLINE_APP_ID));
    scrubline::registerBundledFonts();

    std::unique_ptr<scrubline::AppServices> services;
    try {
        services = scrubline::AppServices::open(scrubline::documentsDirectory(), true,
                                                !commandLine.quitAfterFirstFrame);
    } catch (const scrubline::StartupError &e) {
        return scrubline::reportStartupFailure(app, QString::fromStdString(e.what()));
    }

    scrubline::AppContext::instance()->setUpdateServiceFactory(
        scrubline::makeUpdateServiceFactory(services->storage(), scrubline::updateBaseUrl()));

    QQmlApplicationEngine engine;
    QQuickWindow *window = scrubline::loadInterface(engine, *services);
    if (!window)
        return scrubline::reportStartupFailure(app, QStringLiteral("Scrubline cannot load its interface."));
    scrubline::prepareWindow(*window);
    // The start-up benchmark times launch to first frame from outside: with this option the app
    // says when its first frame is on screen and quits.
    if (commandLine.quitAfterFirstFrame)
        scrubline::quitAfterFirstFrame(*window);
    scrubline::showWindow(*window);
    return app.exec();
}
