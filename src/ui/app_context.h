// What every view model reaches without QML passing it in: the state container main built, the
// snack-bar queue of the window, the page stack over the shell and the update-service factory.
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <QtQml/qqmlregistration.h>
#include <optional>

#include "services/update_service.h"
#include "ui/components/snack_bar_queue.h"

class QQmlEngine;

class QJSEngine;

namespace scrubline {

class AppContainer;

class AppContext : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(SnackBarQueue *snackBar READ snackBar CONSTANT)
    Q_PROPERTY(int pageDepth READ pageDepth NOTIFY pageDepthChanged)

public:
    // No default argument: Qt 6.4 would construct a default-constructible singleton itself
    // instead of calling create(), and QML would see a second instance.
    explicit AppContext(QObject *parent);
    ~AppContext() override;

    // The app-wide instance: the one main installed, or one made on first use.
    static AppContext *instance();
    static void setInstance(AppContext *context);
    static AppContext *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    // The state container built by main; only valid once main (or a test) set it.
    static AppContainer &container();
    static bool hasContainer();
    void setContainer(AppContainer *container) { m_container = container; }

    SnackBarQueue *snackBar() { return &m_snackBar; }
    // "<what>: <reason>" on the snack bar: an action that failed always says so.
    static void reportFailure(const QString &what, const QString &reason);
    // Forms that belong to a client open only when there is one; otherwise the user is told
    // "Add a client first" and the answer is false.
    static bool requireClient(bool anyClient);
    // A form that writes needs the app's records; without them its save is refused with
    // "<what>: no business data is open" (it must never look as if it saved).
    static bool requireStore(const AppContainer *container, const QString &what);

    void setUpdateServiceFactory(UpdateServiceFactory factory)
    {
        m_updateFactory = std::move(factory);
    }
    // Null when no factory is installed (no check is made then).
    std::unique_ptr<UpdateService> makeUpdateService(const std::string &version) const;

    // Pages over the whole shell (detail screens, confirmation pages). page is a Component, a
    // QML file URL or an Item; ScrublineApp's stack carries them out.
    Q_INVOKABLE void pushPage(const QVariant &page, const QVariantMap &properties = {});
    Q_INVOKABLE void popPage();
    Q_INVOKABLE void popToShell();
    // Dialogs over the whole shell: made from a QML file in the window's context (so they outlive
    // the section screen that asked, which a layout switch recreates), opened at once and
    // destroyed when closed. properties are set before the dialog's bindings run. Returns the
    // dialog, or null when there is no window or the file does not load.
    Q_INVOKABLE QObject *openDialog(const QUrl &url, const QVariantMap &properties = {});
    // Another feature's pages and dialogs, opened by what they are rather than by a path into
    // that feature's folder.
    Q_INVOKABLE void openJob(const QString &jobId);
    Q_INVOKABLE void openInvoices();
    Q_INVOKABLE void openInvoice(const QString &invoiceId);
    // The invoice made for that job, as {invoiceId, invoiceNumber}; empty when there is none.
    Q_INVOKABLE QVariantMap invoiceOfJob(const QString &jobId) const;
    Q_INVOKABLE QObject *openAddClient();
    Q_INVOKABLE QObject *openAddJob();
    // The day sheet of one cleaner (cleanerId) or of every cleaner (empty), for a day
    // ("yyyy-MM-dd"; empty: today).
    Q_INVOKABLE QObject *openDaySheet(const QString &cleanerId, const QString &dayIso);
    // clients: the choices of the client box ({text, value}).
    Q_INVOKABLE QObject *openAddProperty(const QVariantList &clients);
    Q_INVOKABLE QObject *openEditProperty(const QString &propertyId);
    // ScrublineApp names the window (for the QML context) and its overlay (the dialogs' parent).
    Q_INVOKABLE void setDialogHost(QObject *window, QQuickItem *overlay);
    int pageDepth() const { return m_pageDepth; }

    // Tests stand in for the system's file and folder dialogs ("file", "folder"): the path the
    // dialog answers, "" for a cancelled one; nullopt shows the real dialog again.
    void setDialogAnswer(const QString &kind, std::optional<QString> path);
    // The stand-in answer, or undefined when the real dialog is to be shown.
    Q_INVOKABLE QVariant dialogAnswer(const QString &kind) const;
    // Called by the stack whenever its depth changes (the shell counts as depth 1).
    Q_INVOKABLE void setPageDepth(int depth);

signals:
    void pushRequested(const QVariant &page, const QVariantMap &properties);
    void popRequested();
    void popToShellRequested();
    void pageDepthChanged();

private:
    AppContainer *m_container = nullptr;
    SnackBarQueue m_snackBar;
    UpdateServiceFactory m_updateFactory;
    QPointer<QObject> m_dialogWindow;
    QPointer<QQuickItem> m_dialogOverlay;
    int m_pageDepth = 0;
    QHash<QString, QString> m_dialogAnswers;
};

} // namespace scrubline
