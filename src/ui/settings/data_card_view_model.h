// The "DATA" card of the Settings page: export, import, clear and load demo, with the questions
// asked before the last three and the progress of the one running; and this computer's
// automatic backups: their folder, how many are kept, how the last one went, and Restore.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace scrubline {

class DataCardViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool busy READ busy NOTIFY runningChanged)
    // "export", "import", "clear", "demo" or "restore" while that action runs; empty otherwise.
    Q_PROPERTY(QString running READ running NOTIFY runningChanged)
    Q_PROPERTY(QString progressText READ progressText NOTIFY runningChanged)

    // The backup folder's path, and where its dialog opens (the folder itself).
    Q_PROPERTY(QString backupFolderText READ backupFolderText NOTIFY backupsChanged)
    Q_PROPERTY(QUrl backupFolderUrl READ backupFolderUrl NOTIFY backupsChanged)
    // "Last backup Wed, Mar 5, 2025 at 2:07 PM", "Backing up…", "No backup yet", or "Last
    // backup failed: …".
    Q_PROPERTY(QString backupStatusText READ backupStatusText NOTIFY backupsChanged)
    Q_PROPERTY(int backupKeep READ backupKeep NOTIFY backupsChanged)
    // "The newest 14 backups are kept".
    Q_PROPERTY(QString backupKeepText READ backupKeepText NOTIFY backupsChanged)

public:
    explicit DataCardViewModel(QObject *parent = nullptr);

    bool busy() const;
    QString running() const;
    QString progressText() const;

    // The questions, with a sentence about the other devices while a sync folder is set.
    Q_INVOKABLE QString clearQuestion() const;
    Q_INVOKABLE QString demoQuestion() const;
    Q_INVOKABLE QString importQuestion(const QUrl &file) const;

    Q_INVOKABLE bool exportData();
    Q_INVOKABLE bool importFile(const QUrl &file);
    Q_INVOKABLE bool clearData();
    Q_INVOKABLE bool loadDemo();

    QString backupFolderText() const;
    QUrl backupFolderUrl() const;
    QString backupStatusText() const;
    int backupKeep() const;
    QString backupKeepText() const;

    // The folder dialog's answer: stored, and a backup goes there at once.
    Q_INVOKABLE bool chooseBackupFolder(const QUrl &folder);
    // What is wrong with a typed number of backups to keep; empty when it can be stored.
    Q_INVOKABLE QString keepProblem(const QString &text) const;
    // Stores the number (false, and nothing stored, when keepProblem names a problem).
    Q_INVOKABLE bool setBackupKeep(const QString &text);

    // The question before restoring the backup taken at `when` (its row's title).
    Q_INVOKABLE QString restoreQuestion(const QString &when) const;
    Q_INVOKABLE bool restoreBackup(const QUrl &file);

signals:
    void runningChanged();
    void backupsChanged();

private:
    bool syncFolderSet() const;
};

} // namespace scrubline
