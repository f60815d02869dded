// The update dialog's texts, the one way to open it, and the window's side of an update check
// (shared by the shell and the Settings card).
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <string>

#include "services/update_service.h"

namespace scrubline {

class UpdateDialogViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString latestVersion READ latestVersion WRITE setLatestVersion NOTIFY textsChanged)
    Q_PROPERTY(QString currentVersion READ currentVersion WRITE setCurrentVersion NOTIFY textsChanged)
    Q_PROPERTY(QString releaseNotes READ releaseNotes WRITE setReleaseNotes NOTIFY textsChanged)
    Q_PROPERTY(QString versionLine READ versionLine NOTIFY textsChanged)
    Q_PROPERTY(QString currentLine READ currentLine NOTIFY textsChanged)
    Q_PROPERTY(bool hasNotes READ hasNotes NOTIFY textsChanged)

public:
    explicit UpdateDialogViewModel(QObject *parent = nullptr);

    QString latestVersion() const { return m_latestVersion; }
    void setLatestVersion(const QString &version);
    QString currentVersion() const { return m_currentVersion; }
    void setCurrentVersion(const QString &version);
    QString releaseNotes() const { return m_releaseNotes; }
    void setReleaseNotes(const QString &notes);

    QString versionLine() const;
    QString currentLine() const;
    bool hasNotes() const { return !m_releaseNotes.isEmpty(); }

    void setOnDownload(std::function<void()> onDownload) { m_onDownload = std::move(onDownload); }
    // "Download": the dialog closes first, then calls this.
    Q_INVOKABLE void download();

    // Opens UpdateDialog.qml over the window; false when there is no window to open it in.
    static bool open(const UpdateInfo &info, const std::string &currentVersion,
                     std::function<void()> onDownload);

signals:
    void textsChanged();

private:
    QString m_latestVersion;
    QString m_currentVersion;
    QString m_releaseNotes;
    std::function<void()> m_onDownload;
};

// Shows the start-up notice in the window's snack-bar queue (8 s, persistent) and the update
// dialog over the window; the screen that starts the check says whether it is still shown.
class WindowUpdateContext : public UpdateContext
{
public:
    void showPersistentNotice(const std::string &text, const std::string &actionLabel,
                              std::function<void()> onAction) override;
    bool showUpdateDialog(const UpdateInfo &info, const std::string &currentVersion,
                          std::function<void()> onDownload) override;
};

} // namespace scrubline
