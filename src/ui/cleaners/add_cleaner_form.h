// The add-cleaner dialog's five inputs. No field is checked; "Add" with both names blank does
// nothing and keeps the dialog open.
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

public:
    explicit AddCleanerForm(QObject *parent = nullptr);
    // Saving writes through this container's holders (the app's one when made from QML; none in
    // checks-only tests, where a passing save writes nothing).
    explicit AddCleanerForm(AppContainer *container, QObject *parent = nullptr);

    void setInputs(const QString &firstName, const QString &lastName, const QString &phone,
                   const QString &email, const QString &hourlyRate);

    // True (and saved() emitted) when at least one name is filled in.
    Q_INVOKABLE bool add();

signals:
    void inputsChanged();
    // Names trimmed; e-mail, phone and rate null when blank (the rate also when not a number).
    void saved(const QVariant &email, const QString &firstName, const QVariant &hourlyRate,
               const QString &lastName, const QVariant &phone);

private:
    AppContainer *m_container = nullptr;
    QString m_firstName, m_lastName, m_phone, m_email, m_hourlyRate;
};

} // namespace scrubline
