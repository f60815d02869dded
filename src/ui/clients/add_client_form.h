// The add-client dialog's inputs and checks, also used to edit a client (load(id)). Checks run on
// save only; a passing save hands the cleaned values to whoever opened the dialog through saved().
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace scrubline {

class AppContainer;

class AddClientForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString firstName MEMBER m_firstName NOTIFY inputsChanged)
    Q_PROPERTY(QString lastName MEMBER m_lastName NOTIFY inputsChanged)
    Q_PROPERTY(QString email MEMBER m_email NOTIFY inputsChanged)
    Q_PROPERTY(QString phone MEMBER m_phone NOTIFY inputsChanged)
    Q_PROPERTY(QString businessName MEMBER m_businessName NOTIFY inputsChanged)
    // Index into clientTypeOptions (a ClientType); residential at first.
    Q_PROPERTY(int clientType MEMBER m_clientType NOTIFY inputsChanged)
    Q_PROPERTY(QStringList clientTypeOptions READ clientTypeOptions CONSTANT)
    // Index into statusOptions (a ClientStatus); only an edit sets it.
    Q_PROPERTY(int status MEMBER m_status NOTIFY inputsChanged)
    Q_PROPERTY(QStringList statusOptions READ statusOptions CONSTANT)
    // A client was loaded: save() updates it instead of adding one.
    Q_PROPERTY(bool editing READ editing NOTIFY inputsChanged)
    Q_PROPERTY(QString firstNameError READ firstNameError NOTIFY errorsChanged)
    Q_PROPERTY(QString lastNameError READ lastNameError NOTIFY errorsChanged)
    Q_PROPERTY(QString emailError READ emailError NOTIFY errorsChanged)
    Q_PROPERTY(QString phoneError READ phoneError NOTIFY errorsChanged)

public:
    explicit AddClientForm(QObject *parent = nullptr);
    // Saving writes through this container's holders (the app's one when made from QML);
    // without one a save is refused and reported.
    explicit AddClientForm(AppContainer *container, QObject *parent = nullptr);

    QStringList clientTypeOptions() const;
    QStringList statusOptions() const;
    bool editing() const { return !m_editId.isEmpty(); }
    QString firstNameError() const { return m_errors[0]; }
    QString lastNameError() const { return m_errors[1]; }
    QString emailError() const { return m_errors[2]; }
    QString phoneError() const { return m_errors[3]; }

    void setInputs(const QString &firstName, const QString &lastName, const QString &email,
                   const QString &phone, const QString &businessName, int clientType = 0);

    // Fills the inputs from the stored client; false (and nothing changed) when there is none.
    Q_INVOKABLE bool load(const QString &clientId);

    // Runs every check; when all pass emits saved() and returns true (the dialog then closes).
    Q_INVOKABLE bool save();

signals:
    void inputsChanged();
    void errorsChanged();
    // Trimmed values; businessName is null when blank.
    void saved(const QString &email, const QString &firstName, const QString &lastName,
               const QString &phone, const QVariant &businessName, int clientType);

private:
    AppContainer *m_container = nullptr;
    QString m_firstName, m_lastName, m_email, m_phone, m_businessName;
    int m_clientType = 0;
    int m_status = 0;
    QString m_editId;
    QString m_errors[4];
};

} // namespace scrubline
