// Renders one screen of the app offscreen over a given store and theme, and saves it as PNG:
//   scrubline-shot --store DIR --screen NAME --size WxH --family ID --variant dark|light|highContrast
//                  --scale S --out FILE.png [--popup date|time|sheet|confirm|menu]
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

#include "app/startup.h"
#include "providers/providers.h"
#include "providers/list_holders.h"
#include "ui/app/screen_table.h"
#include "ui/app_context.h"
#include "ui/theme/theme_bridge.h"

// Pulls in the statically linked QML plugin, which the linker could otherwise drop. The macro has
// to stand outside any namespace.
Q_IMPORT_QML_PLUGIN(ScrublinePlugin)

namespace {

// Keeps the event loop running for at least this long. A plain sleep would stop timers, animations
// and loading, so the picture would not move on. The 20 limits one pass to about 20 ms.
void settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Returns the exit code, so main can report and leave in one statement.
int fail(const QString &message)
{
    std::fprintf(stderr, "scrubline-shot: %s\n", qPrintable(message));
    return 2;
}

// The shown item of that name anywhere in the window, the overlay's pop-ups included (items
// made by a list or a repeater are no QObject children of the window).
QObject *shownControl(QQuickItem *item, const QString &name)
{
    // A hidden item ends the search for its whole subtree, so a control on a covered or closed
    // page is not found even if its name matches.
    if (!item || !item->isVisible())
        return nullptr;
    if (item->objectName() == name)
        return item;
    const auto children = item->childItems();
    // Depth first, in child order: with repeated names the first match wins, and a parent comes
    // before its children.
    for (QQuickItem *child : children)
        if (QObject *found = shownControl(child, name))
            return found;
    return nullptr;
}

} // namespace

// Checks the options, sets the theme, opens the store, loads the interface, goes to the wanted
// screen, runs its scripted actions and grabs the window. Each step needs the one before it, and
// waits in between let the QML catch up. Failures reported through fail() exit with 2.
int main(int argc, char *argv[])
{
    // Has to happen before the application object exists, because Qt picks its platform plugin in
    // that constructor. A value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders a Scrubline screen to PNG."));
    parser.addHelpOption();
    const QCommandLineOption store(QStringLiteral("store"), QStringLiteral("Store folder."), QStringLiteral("DIR"));
    const QCommandLineOption screen(QStringLiteral("screen"),
                                    QStringLiteral("One of: ") + scrubline::screenNames().join(QStringLiteral(", ")),
                                    QStringLiteral("NAME"), QStringLiteral("dashboard"));
    const QCommandLineOption size(QStringLiteral("size"), QStringLiteral("Window size."), QStringLiteral("WxH"),
                                  QStringLiteral("1200x800"));
    const QCommandLineOption family(QStringLiteral("family"), QStringLiteral("Theme family id."),
                                    QStringLiteral("ID"), QStringLiteral("solarpunk"));
    const QCommandLineOption variant(QStringLiteral("variant"), QStringLiteral("dark, light or highContrast."),
                                     QStringLiteral("NAME"), QStringLiteral("dark"));
    const QCommandLineOption scale(QStringLiteral("scale"), QStringLiteral("UI scale."), QStringLiteral("S"),
                                   QStringLiteral("1.0"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("PNG file to write."), QStringLiteral("FILE"));
    const QCommandLineOption popup(QStringLiteral("popup"), QStringLiteral("Kit page: open a pop-up."),
                                   QStringLiteral("NAME"));
    parser.addOptions({store, screen, size, family, variant, scale, out, popup});
    // Ends the program itself for --help and for unknown options, so the code below sees parsed
    // input.
    parser.process(app);

    if (!parser.isSet(store) || !parser.isSet(out))
        return fail(QStringLiteral("--store and --out are required"));
    const auto entry = scrubline::findScreen(parser.value(screen));
    if (!entry)
        return fail(QStringLiteral("unknown screen \"%1\"; known: %2")
                        .arg(parser.value(screen), scrubline::screenNames().join(QStringLiteral(", "))));
    const QStringList wh = parser.value(size).split(QLatin1Char('x'));
    // Bad input turns into a size the next test rejects: a wrong number of parts gives an invalid
    // QSize of -1 by -1, and text that is no number gives 0. "1200x" therefore fails on its
    // height.
    const QSize windowSize = wh.size() == 2 ? QSize(wh[0].toInt(), wh[1].toInt()) : QSize();
    if (windowSize.width() <= 0 || windowSize.height() <= 0)
        return fail(QStringLiteral("--size must look like 1200x800"));
    bool scaleOk = false;
    const double uiScale = parser.value(scale).toDouble(&scaleOk);
    if (!scaleOk || uiScale <= 0)
        return fail(QStringLiteral("--scale must be a positive number"));

    scrubline::registerBundledFonts();
    auto *theme = scrubline::ThemeBridge::instance();
    theme->setFamily(parser.value(family));
    theme->setVariant(parser.value(variant));
    theme->setUiScale(uiScale);

    // Declared before the engine, so it is destroyed after it, and the QML objects are gone before
    // the services they use.
    std::unique_ptr<scrubline::AppServices> services;
    try {
        services = scrubline::AppServices::open(std::filesystem::path(parser.value(store).toStdString()));
    } catch (const scrubline::StartupError &e) {
        return fail(QString::fromStdString(e.what()));
    }
    // The calendar link's files stay beside the store, never in the user's data folder.
    services->container().setCalendarFolder(
        std::filesystem::path(parser.value(store).toStdString()) / "calendars");

    QQmlApplicationEngine engine;
    QQuickWindow *window = scrubline::loadInterface(engine, *services);
    if (!window)
        return fail(QStringLiteral("the interface did not load"));
    scrubline::prepareWindow(*window, windowSize);
    window->setMinimumSize(QSize(1, 1)); // the tool may render below the app's minimum
    // Follows the lowered minimum, since a smaller size could otherwise be held at the old limit.
    window->resize(windowSize);
    window->show();
    settle(100);

    // Two ways to a screen: a section is selected in the shell that is already loaded, while other
    // entries are pushed as a page with properties.
    if (entry->section >= 0) {
        QObject *shell = window->findChild<QObject *>(QStringLiteral("appShell"));
        // A missing shell, a missing property and a value of another type all end as null, so one
        // test covers them.
        QObject *vm = shell ? shell->property("viewModel").value<QObject *>() : nullptr;
        if (!vm)
            return fail(QStringLiteral("no app shell in the window"));
        QMetaObject::invokeMethod(vm, "select", Q_ARG(int, entry->section));
    } else {
        QVariantMap properties;
        // Reaches pushed pages only; for a section the option has no effect.
        if (parser.isSet(popup))
            properties.insert(QStringLiteral("showPopup"), parser.value(popup));
        // Inserting a map overwrites equal keys, so the entry's own properties win over the
        // pop-up, and the record id set below wins over both.
        if (!entry->properties.isEmpty())
            properties.insert(QJsonDocument::fromJson(entry->properties.toUtf8()).object().toVariantMap());
        if (!entry->firstOf.isEmpty()) {
            // The first record of that list (its id, or its JSON text for a "...Json" property);
            // an empty store shows the page's "not found".
            const bool asJson = entry->idProperty.endsWith(QLatin1String("Json"));
            std::string value = "none";
            // Generic because the four lists hold different record types; each needs size() and
            // list(), with elements that offer id and toJson().
            const auto first = [&](const auto &holder) {
                if (holder.size() > 0)
                    value = asJson ? holder.list().front()->toJson().dump()
                                   : std::string(holder.list().front()->id);
            };
            auto &c = services->container();
            if (entry->firstOf == QLatin1String("clients"))
                first(c.clientList());
            else if (entry->firstOf == QLatin1String("cleaners"))
                first(c.cleanerList());
            else if (entry->firstOf == QLatin1String("jobs"))
                first(c.jobList());
            else if (entry->firstOf == QLatin1String("invoices"))
                first(c.invoiceList());
            properties.insert(entry->idProperty, QString::fromStdString(value));
        }
        scrubline::AppContext::instance()->pushPage(entry->page, properties);
    }
    if (!entry->action.isEmpty() || entry->tab >= 0) {
        // Gives the new page time to be created and become current before it is looked up.
        settle(400);
        QObject *shown = nullptr;
        // The screen to act on is the shell's current screen for a section, and the top of the
        // page stack otherwise.
        if (entry->section >= 0) {
            QObject *shell = window->findChild<QObject *>(QStringLiteral("appShell"));
            shown = shell ? shell->property("screen").value<QObject *>() : nullptr;
        } else if (QObject *stack = window->findChild<QObject *>(QStringLiteral("pageStack"))) {
            shown = stack->property("currentItem").value<QObject *>();
        }
        if (!shown)
            return fail(QStringLiteral("no screen to act on"));
        // The tab is switched before the calls run, so they act on the chosen tab. A screen
        // without a "tabs" object is left as it is.
        if (entry->tab >= 0) {
            if (QObject *tabs = shown->property("tabs").value<QObject *>())
                tabs->setProperty("currentIndex", entry->tab);
        }
        // Each call: a function of the screen, else of its view model, with whole-number
        // arguments ("selectClient(0)").
        for (const QString &call : entry->action.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            // "click:NAME" / "trigger:NAME": the control of that objectName, as a click does
            // (a button's clicked(), a menu item's triggered()).
            if (call.startsWith(QLatin1String("click:")) || call.startsWith(QLatin1String("trigger:"))) {
                // Takes everything after the first colon: "click:saveButton" gives "saveButton",
                // and later colons stay part of the name.
                const QString objectName = call.section(QLatin1Char(':'), 1);
                QObject *control = shownControl(window->contentItem(), objectName);
                const char *signal = call.startsWith(QLatin1String("click:")) ? "clicked" : "triggered";
                // Invoking a signal by name emits it, so its handlers run without mouse events.
                // The call returns false when the control has no such signal, which ends the run
                // like a missing control.
                if (!control || !QMetaObject::invokeMethod(control, signal))
                    return fail(QStringLiteral("cannot %1").arg(call));
                settle(300);
                continue;
            }
            // Without a parenthesis the whole text is the name, so "reload" and "reload()" mean
            // the same.
            const qsizetype open = call.indexOf(QLatin1Char('('));
            const QByteArray name = (open < 0 ? call : call.left(open)).trimmed().toLatin1();
            QList<int> args;
            if (open >= 0) {
                // For "selectClient(0)" this takes "0)" and cuts the last character, leaving "0".
                // The closing parenthesis must therefore be the last character of the call. Empty
                // parentheses give no arguments.
                const QString inside = call.mid(open + 1).chopped(1).trimmed();
                for (const QString &a : inside.split(QLatin1Char(','), Qt::SkipEmptyParts))
                    args << a.trimmed().toInt();
            }
            // Builds the normalized form that indexOfMethod compares, such as "move(int,int)" for
            // two arguments. It matches only parameters declared as int, and the number of
            // arguments picks the overload.
            QByteArray signature = name + "(";
            for (qsizetype i = 0; i < args.size(); ++i)
                signature += i ? ",int" : "int";
            signature += ")";
            // The screen goes first; its view model is tried only when the screen lacks that exact
            // signature.
            QObject *target = shown;
            if (target->metaObject()->indexOfMethod(signature.constData()) < 0)
                target = shown->property("viewModel").value<QObject *>();
            bool called = false;
            // Covers both cases: the screen's own method, or a view model that may be null or lack
            // it too. Calls with more than two arguments are not made and end as "cannot call".
            if (target && target->metaObject()->indexOfMethod(signature.constData()) >= 0) {
                if (args.isEmpty())
                    called = QMetaObject::invokeMethod(target, name.constData());
                else if (args.size() == 1)
                    called = QMetaObject::invokeMethod(target, name.constData(), Q_ARG(int, args[0]));
                else if (args.size() == 2)
                    called = QMetaObject::invokeMethod(target, name.constData(), Q_ARG(int, args[0]),
                                                       Q_ARG(int, args[1]));
            }
            if (!called)
                return fail(QStringLiteral("cannot call %1").arg(call));
            settle(50);
        }
    }
    // First frames, the page transition and the 200 ms theme blend.
    settle(900);

    // Takes the window as it is at this moment, so the waiting has to come before it.
    const QImage image = window->grabWindow();
    if (image.isNull())
        return fail(QStringLiteral("the window could not be grabbed"));
    // No format is given, so Qt chooses it from the file's suffix; an unknown suffix makes saving
    // fail.
    if (!image.save(parser.value(out)))
        return fail(QStringLiteral("cannot write %1").arg(parser.value(out)));
    // The path goes to standard output and errors go to standard error, so a script can read the
    // result by itself.
    std::printf("%s\n", qPrintable(parser.value(out)));
    return 0;
}
