/*
 * Holds the texts of the update dialog and opens it over the app's window. open() passes the
 * version texts and notes as initial properties, then finds the dialog's view model and gives it
 * the download callback, which download() later runs. WindowUpdateContext is the adapter that lets
 * an update check show its notice and its dialog through the same app context.
 */
#include "update_dialog_view_model.h"

#include <QUrl>
#include <QVariantMap>

#include "ui/app_context.h"

namespace scrubline {

UpdateDialogViewModel::UpdateDialogViewModel(QObject *parent) : QObject(parent) {}

// The three setters share textsChanged(), which also refreshes the lines built from these texts.
// Setting an equal value emits nothing.
void UpdateDialogViewModel::setLatestVersion(const QString &version)
{
    if (version == m_latestVersion)
        return;
    m_latestVersion = version;
    emit textsChanged();
}

void UpdateDialogViewModel::setCurrentVersion(const QString &version)
{
    if (version == m_currentVersion)
        return;
    m_currentVersion = version;
    emit textsChanged();
}

void UpdateDialogViewModel::setReleaseNotes(const QString &notes)
{
    if (notes == m_releaseNotes)
        return;
    m_releaseNotes = notes;
    emit textsChanged();
}

QString UpdateDialogViewModel::versionLine() const
{
    return QStringLiteral("Scrubline v") + m_latestVersion;
}

QString UpdateDialogViewModel::currentLine() const
{
    return QStringLiteral("Current: v") + m_currentVersion;
}

// Does nothing while no callback has been set. The callback is kept after the call, so a second
// call runs it again.
void UpdateDialogViewModel::download()
{
    if (m_onDownload)
        m_onDownload();
}

// The callback is a C++ function and is not among the properties passed to the dialog, so it is
// handed over after the dialog exists.
bool UpdateDialogViewModel::open(const UpdateInfo &info, const std::string &currentVersion,
                                 std::function<void()> onDownload)
{
    QObject *dialog = AppContext::instance()->openDialog(
        QUrl(QStringLiteral("qrc:/Scrubline/settings/UpdateDialog.qml")),
        {{QStringLiteral("latestVersion"), QString::fromStdString(info.latestVersion)},
         {QStringLiteral("currentVersion"), QString::fromStdString(currentVersion)},
         {QStringLiteral("releaseNotes"), QString::fromStdString(info.releaseNotes)}});
    // The callback is dropped unused in this case.
    if (!dialog)
        return false;
    // Gives null when the dialog has no viewModel property or it holds another type; the dialog
    // then stays open without a download callback, and the result is still true.
    auto *model = qobject_cast<UpdateDialogViewModel *>(
        dialog->property("viewModel").value<QObject *>());
    if (model)
        model->setOnDownload(std::move(onDownload));
    return true;
}

void WindowUpdateContext::showPersistentNotice(const std::string &text,
                                               const std::string &actionLabel,
                                               std::function<void()> onAction)
{
    AppContext::instance()->snackBar()->showAction(
        QString::fromStdString(text), QString::fromStdString(actionLabel), std::move(onAction),
        SnackBarQueue::kPersistentMs, true);
}

// Passes on whether the dialog really opened, so the check that asked for it can tell.
bool WindowUpdateContext::showUpdateDialog(const UpdateInfo &info,
                                           const std::string &currentVersion,
                                           std::function<void()> onDownload)
{
    return UpdateDialogViewModel::open(info, currentVersion, std::move(onDownload));
}

} // namespace scrubline
