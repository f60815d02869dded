// The add-cleaner dialog's five inputs and their checks: at least one name, and a rate that is
// empty or a number of 0 or more. Checks run on "Add" only.
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace scrubline {

class AppContainer;

class AddCleanerForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString firstName MEMBER m_firstName NOTIFY inputsChanged)
    Q_PROPERTY(QString lastName MEMBER m_lastName NOTIFY inputsChanged)
    Q_PROPERTY(QString phone MEMBER m_phone NOTIFY inputsChanged)
    Q_PROPERTY(QString email MEMBER m_email NOTIFY inputsChanged)
    Q_PROPERTY(QString hourlyRate MEMBER m_hourlyRate NOTIFY inputsChanged)
    Q_PROPERTY(QString nameError READ nameError NOTIFY errorsChanged)
    Q_PROPERTY(QString rateError READ rateError NOTIFY errorsChanged)

public:
    explicit AddCleanerForm(QObject *parent = nullptr);
    // Saving writes through this container's holders (the app's one when made from QML);
    // without one a save is refused and reported.
    explicit AddCleanerForm(AppContainer *container, QObject *parent = nullptr);

    void setInputs(const QString &firstName, const QString &lastName, const QString &phone,
                   const QString &email, const QString &hourlyRate);

    // Shown under "First Name" when both names are blank.
    QString nameError() const { return m_nameError; }
    QString rateError() const { return m_rateError; }

    // True (and saved() emitted) when every check passes.
    Q_INVOKABLE bool add();

signals:
    void inputsChanged();
    void errorsChanged();
    // Names trimmed; e-mail, phone and rate null when blank.
    void saved(const QVariant &email, const QString &firstName, const QVariant &hourlyRate,
               const QString &lastName, const QVariant &phone);

private:
    AppContainer *m_container = nullptr;
    QString m_firstName, m_lastName, m_phone, m_email, m_hourlyRate;
    QString m_nameError, m_rateError;
};

} // namespace scrubline
