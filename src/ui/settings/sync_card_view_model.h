// The "DATA SHARING" cards of the Settings page: this device's name, the shared folder, the
// watcher switch, when it last synced and Sync Now. Every value is read from the sync service
// when asked; changed() tells the page to read again.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace scrubline {

class SyncService;
class SyncSettings;

class SyncCardViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString deviceName READ deviceName NOTIFY changed)
    Q_PROPERTY(bool hasDeviceName READ hasDeviceName NOTIFY changed)
    // The name, or "Not set — tap to name this device".
    Q_PROPERTY(QString deviceNameText READ deviceNameText NOTIFY changed)
    Q_PROPERTY(bool hasFolder READ hasFolder NOTIFY changed)
    // The folder, or "Not configured — tap to choose a shared folder".
    Q_PROPERTY(QString folderText READ folderText NOTIFY changed)
    Q_PROPERTY(bool syncEnabled READ syncEnabled NOTIFY changed)
    // "Never", or how long ago.
    Q_PROPERTY(QString lastSyncedText READ lastSyncedText NOTIFY changed)
    Q_PROPERTY(bool syncing READ syncing NOTIFY changed)
    // While Export, Import, Clear or Load Demo runs: what runs and that Sync Now waits for it
    // ("Exporting… Sync Now can run when it has finished."); empty otherwise.
    Q_PROPERTY(QString otherWorkText READ otherWorkText NOTIFY changed)
    Q_PROPERTY(bool importing READ importing NOTIFY changed)
    // Where the folder dialog opens: the folder set, else the home folder.
    Q_PROPERTY(QUrl folderDialogStart READ folderDialogStart NOTIFY changed)

public:
    explicit SyncCardViewModel(QObject *parent = nullptr);

    QString deviceName() const;
    bool hasDeviceName() const;
    QString deviceNameText() const;
    bool hasFolder() const;
    QString folderText() const;
    bool syncEnabled() const;
    QString lastSyncedText() const;
    bool syncing() const;
    QString otherWorkText() const;
    bool importing() const;
    QUrl folderDialogStart() const;

    // The name dialog's answer, trimmed; blank answers store nothing. True when stored.
    Q_INVOKABLE bool saveDeviceName(const QString &name);
    // The folder dialog's answer: stores it and registers this device in the folder's manifest.
    Q_INVOKABLE bool chooseFolder(const QUrl &folder);
    Q_INVOKABLE void setSyncEnabled(bool on);
    Q_INVOKABLE bool syncNow();

signals:
    void changed();

private:
    SyncService *sync() const;
    SyncSettings *settings() const;

    // "5m ago" grows old while the page is shown.
    QTimer m_tick;
};

} // namespace scrubline
