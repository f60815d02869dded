// The "DATA" card of the Settings page: export, import, clear and load demo, with the questions
// asked before the last three and the progress of the one running.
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
    // "export", "import", "clear" or "demo" while that action runs; empty otherwise.
    Q_PROPERTY(QString running READ running NOTIFY runningChanged)
    Q_PROPERTY(QString progressText READ progressText NOTIFY runningChanged)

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

signals:
    void runningChanged();

private:
    bool syncFolderSet() const;
};

} // namespace scrubline
