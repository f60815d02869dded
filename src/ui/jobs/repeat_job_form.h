// The job page's "Repeat…" dialog: how an existing job repeats, and the save that makes it the
// first visit of a new series.
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "ui/jobs/repeat_form.h"

namespace scrubline {

class AppContainer;

class RepeatJobForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // Setting it words the choices for the job's day; "Every week…" is chosen to start with.
    Q_PROPERTY(QString jobId READ jobId WRITE setJobId NOTIFY jobIdChanged)
    Q_PROPERTY(RepeatForm *repeat READ repeat CONSTANT)

public:
    explicit RepeatJobForm(QObject *parent = nullptr);
    explicit RepeatJobForm(AppContainer &container, QObject *parent = nullptr);

    QString jobId() const { return m_jobId; }
    void setJobId(const QString &id);
    RepeatForm *repeat() { return m_repeat; }

    // Makes the series; false (the reason on the snack bar or in repeat.error) when it cannot.
    Q_INVOKABLE bool save();

signals:
    void jobIdChanged();

private:
    AppContainer &m_container;
    QString m_jobId;
    RepeatForm *m_repeat;
};

} // namespace scrubline
