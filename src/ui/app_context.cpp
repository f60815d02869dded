/*
 * Gives C++ and QML one shared object for app-wide state and for requests to the shell. Static
 * helpers reach it through instance(), which creates one if none is installed, while the container
 * must be set before container() is called. Page requests leave as signals and depend on a
 * connected stack to carry them out. Dialogs are created here directly, in the window and overlay
 * that setDialogHost supplied, and openDialog returns null until both are known.
 */
#include "app_context.h"

#include <QJSEngine>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <stdexcept>

#include "providers/list_holders.h"
#include "providers/providers.h"

namespace scrubline {

namespace {

// The QPointer clears itself when the object is destroyed, so instance() then makes a new one
// rather than returning a dangling pointer. It does not own the object.
QPointer<AppContext> &installed()
{
    static QPointer<AppContext> context;
    return context;
}

} // namespace

AppContext::AppContext(QObject *parent) : QObject(parent) {}

AppContext::~AppContext() = default;

bool AppContext::requireClient(bool anyClient)
{
    // Returns its argument unchanged; the work is in choosing the message. The container pointer
    // is tested before container() is called because that call throws when none is set.
    if (!anyClient) {
        // At start-up over a large store the clients may still be on their way.
        const bool loading = instance()->m_container && container().clientList().isLoading();
        instance()->snackBar()->show(loading
                                         ? QStringLiteral("Clients are still loading. Try again in a moment.")
                                         : QStringLiteral("Add a client first"));
    }
    return anyClient;
}

// Takes the pointer the form holds rather than the installed container, so the check covers what
// the form would really write to.
bool AppContext::requireStore(const AppContainer *container, const QString &what)
{
    if (!container)
        reportFailure(what, QStringLiteral("no business data is open"));
    return container != nullptr;
}

void AppContext::reportFailure(const QString &what, const QString &reason)
{
    instance()->snackBar()->show(what + QStringLiteral(": ") + reason);
}

AppContext *AppContext::instance()
{
    if (!installed())
        installed() = new AppContext(nullptr); // lives for the process, like main's own
    return installed();
}

// Takes no ownership and does not delete the previous instance. After setInstance(nullptr) the
// next instance() call makes a new one.
void AppContext::setInstance(AppContext *context)
{
    installed() = context;
}

AppContext *AppContext::create(QQmlEngine *, QJSEngine *)
{
    AppContext *context = instance();
    // The engine must not delete the app's instance when it goes away.
    QJSEngine::setObjectOwnership(context, QJSEngine::CppOwnership);
    return context;
}

AppContainer &AppContext::container()
{
    AppContext *context = instance();
    // A missing container is a mistake in start-up order, hence an exception. Callers that can do
    // without one ask hasContainer() first.
    if (!context->m_container)
        throw std::logic_error("AppContext: no state container was installed");
    return *context->m_container;
}

bool AppContext::hasContainer()
{
    return instance()->m_container != nullptr;
}

std::unique_ptr<UpdateService> AppContext::makeUpdateService(const std::string &version) const
{
    // An empty factory is tested here because calling it would throw; callers must handle the null
    // result.
    return m_updateFactory ? m_updateFactory(version) : nullptr;
}

void AppContext::pushPage(const QVariant &page, const QVariantMap &properties)
{
    // Only a signal: with no stack connected the request is lost without an error.
    emit pushRequested(page, properties);
}

namespace {
// A file of the Scrubline QML module, by its path inside the module ("jobs/JobDetailScreen.qml").
QUrl moduleFile(const char *path)
{
    return QUrl(QStringLiteral("qrc:/Scrubline/") + QLatin1String(path));
}
} // namespace

void AppContext::openJob(const QString &jobId)
{
    pushPage(moduleFile("jobs/JobDetailScreen.qml"), {{QStringLiteral("jobId"), jobId}});
}

void AppContext::openInvoices()
{
    pushPage(moduleFile("invoices/InvoicesScreen.qml"), {{QStringLiteral("asPage"), true}});
}

void AppContext::openInvoice(const QString &invoiceId)
{
    pushPage(moduleFile("invoices/InvoiceDetailScreen.qml"),
             {{QStringLiteral("invoiceId"), invoiceId}});
}

// Returns the first invoice in list order whose jobId matches, so further invoices for the same
// job are not reported. Throws, through container(), when no container is set.
QVariantMap AppContext::invoiceOfJob(const QString &jobId) const
{
    const std::string id = jobId.toStdString();
    for (const auto &i : container().invoiceList().list())
        if (i->jobId == id)
            return {{QStringLiteral("invoiceId"), QString::fromStdString(i->id)},
                    {QStringLiteral("invoiceNumber"), QString::fromStdString(i->invoiceNumber)}};
    return {};
}

QObject *AppContext::openAddClient()
{
    return openDialog(moduleFile("clients/AddClientDialog.qml"));
}

QObject *AppContext::openAddJob()
{
    return openDialog(moduleFile("jobs/AddJobDialog.qml"));
}

QObject *AppContext::openDaySheet(const QString &cleanerId, const QString &dayIso)
{
    QVariantMap properties{{QStringLiteral("cleanerId"), cleanerId}};
    // An empty day is left out rather than passed on, so the dialog keeps its own default for the
    // property.
    if (!dayIso.isEmpty())
        properties.insert(QStringLiteral("dayIso"), dayIso);
    return openDialog(moduleFile("documents/DaySheetDialog.qml"), properties);
}

QObject *AppContext::openAddProperty(const QVariantList &clients)
{
    return openDialog(moduleFile("properties/AddPropertyDialog.qml"),
                      {{QStringLiteral("clients"), clients}});
}

// Loads the same QML file as openAddProperty; which property is passed, propertyId or clients,
// tells the dialog its purpose.
QObject *AppContext::openEditProperty(const QString &propertyId)
{
    return openDialog(moduleFile("properties/AddPropertyDialog.qml"),
                      {{QStringLiteral("propertyId"), propertyId}});
}

void AppContext::popPage()
{
    emit popRequested();
}

void AppContext::popToShell()
{
    emit popToShellRequested();
}

QObject *AppContext::openDialog(const QUrl &url, const QVariantMap &properties)
{
    // The context comes from the window, so the window must itself have been created by a QML
    // engine; otherwise there is no context and the call returns null.
    QQmlContext *context = m_dialogWindow ? qmlContext(m_dialogWindow) : nullptr;
    if (!context || !m_dialogOverlay)
        return nullptr;
    QQmlComponent component(context->engine(), url);
    // Creating from a component that failed to load crashes inside Qt 6.4: say why instead.
    if (!component.isReady()) {
        qWarning("openDialog %s: %s", qPrintable(url.toString()),
                 qPrintable(component.errorString()));
        return nullptr;
    }
    QVariantMap initial = properties;
    // This is the visual parent, and it has to be among the initial properties so that bindings
    // already see it on their first run. It replaces a "parent" passed in by the caller.
    initial.insert(QStringLiteral("parent"), QVariant::fromValue(m_dialogOverlay.data()));
    QObject *dialog = component.createWithInitialProperties(initial, context);
    if (!dialog) {
        qWarning("openDialog %s: %s", qPrintable(url.toString()),
                 qPrintable(component.errorString()));
        return nullptr;
    }
    // This is the QObject parent, separate from the visual one: it destroys the dialog with the
    // overlay if it has not been closed by then.
    dialog->setParent(m_dialogOverlay);
    QQmlEngine::setObjectOwnership(dialog, QQmlEngine::CppOwnership);
    // Queued: the dialog is still inside its own closed() when the connection fires.
    connect(dialog, SIGNAL(closed()), dialog, SLOT(deleteLater()), Qt::QueuedConnection);
    // Keyboard users continue where they were: focus goes back to the control that had it.
    if (auto *window = qobject_cast<QQuickWindow *>(m_dialogWindow.data())) {
        // Read before open() moves the focus. On closing, closed() queues the delete, the delete
        // emits destroyed, and only then does focus return. The QPointer covers a control that has
        // vanished meanwhile, and visibility is checked because a hidden one should not take
        // focus.
        QPointer<QQuickItem> previous = window->activeFocusItem();
        connect(dialog, &QObject::destroyed, this, [previous] {
            if (previous && previous->isVisible())
                previous->forceActiveFocus(Qt::PopupFocusReason);
        });
    }
    // Invoked by name because the dialog is held as a plain QObject. It comes last, so the close
    // and focus connections exist before the dialog can close.
    QMetaObject::invokeMethod(dialog, "open");
    return dialog;
}

// Both are held weakly: once either is destroyed, openDialog returns null until a new host is set.
void AppContext::setDialogHost(QObject *window, QQuickItem *overlay)
{
    m_dialogWindow = window;
    m_dialogOverlay = overlay;
}

void AppContext::setPageDepth(int depth)
{
    // Unchanged depths emit nothing, so bindings on pageDepth are not re-evaluated needlessly.
    if (depth == m_pageDepth)
        return;
    m_pageDepth = depth;
    emit pageDepthChanged();
}

void AppContext::setDialogAnswer(const QString &kind, std::optional<QString> path)
{
    // An empty path is stored as an answer, meaning cancelled; only nullopt removes the entry.
    if (path)
        m_dialogAnswers.insert(kind, *path);
    else
        m_dialogAnswers.remove(kind);
}

QVariant AppContext::dialogAnswer(const QString &kind) const
{
    const auto it = m_dialogAnswers.constFind(kind);
    return it == m_dialogAnswers.constEnd() ? QVariant() : QVariant(*it);
}

} // namespace scrubline
