// The add-property dialog's inputs and checks, over the client list it was opened with; also
// used to edit a property (load(id)). A passing save hands the read values to the opener
// through saved().
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace scrubline {

class AppContainer;

class AddPropertyForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // The choices the dialog was opened with: {text, value} with value the client id.
    Q_PROPERTY(QVariantList clients MEMBER m_clients NOTIFY clientsChanged)
    // Index into clients; -1 while none is chosen.
    Q_PROPERTY(int clientIndex MEMBER m_clientIndex NOTIFY inputsChanged)
    Q_PROPERTY(QString name MEMBER m_name NOTIFY inputsChanged)
    Q_PROPERTY(QString address MEMBER m_address NOTIFY inputsChanged)
    Q_PROPERTY(QString city MEMBER m_city NOTIFY inputsChanged)
    Q_PROPERTY(QString state MEMBER m_state NOTIFY inputsChanged)
    Q_PROPERTY(QString zipCode MEMBER m_zipCode NOTIFY inputsChanged)
    // Index into propertyTypeOptions (a PropertyType); house at first.
    Q_PROPERTY(int propertyType MEMBER m_propertyType NOTIFY inputsChanged)
    Q_PROPERTY(QString squareFeet MEMBER m_squareFeet NOTIFY inputsChanged)
    Q_PROPERTY(QString bedrooms MEMBER m_bedrooms NOTIFY inputsChanged)
    Q_PROPERTY(QString bathrooms MEMBER m_bathrooms NOTIFY inputsChanged)
    Q_PROPERTY(QString accessNotes MEMBER m_accessNotes NOTIFY inputsChanged)
    Q_PROPERTY(QString cleaningNotes MEMBER m_cleaningNotes NOTIFY inputsChanged)
    Q_PROPERTY(QStringList propertyTypeOptions READ propertyTypeOptions CONSTANT)
    // A property was loaded: save() updates it instead of adding one.
    Q_PROPERTY(bool editing READ editing NOTIFY inputsChanged)
    Q_PROPERTY(QString clientError READ clientError NOTIFY errorsChanged)
    Q_PROPERTY(QString nameError READ nameError NOTIFY errorsChanged)
    Q_PROPERTY(QString addressError READ addressError NOTIFY errorsChanged)
    Q_PROPERTY(QString cityError READ cityError NOTIFY errorsChanged)
    Q_PROPERTY(QString zipError READ zipError NOTIFY errorsChanged)
    Q_PROPERTY(QString squareFeetError READ squareFeetError NOTIFY errorsChanged)
    Q_PROPERTY(QString bedroomsError READ bedroomsError NOTIFY errorsChanged)
    Q_PROPERTY(QString bathroomsError READ bathroomsError NOTIFY errorsChanged)

public:
    explicit AddPropertyForm(QObject *parent = nullptr);
    // Saving writes through this container's holders (the app's one when made from QML);
    // without one a save is refused and reported.
    explicit AddPropertyForm(AppContainer *container, QObject *parent = nullptr);

    QStringList propertyTypeOptions() const;
    bool editing() const { return !m_editId.isEmpty(); }
    QString clientError() const { return m_errors[0]; }
    QString nameError() const { return m_errors[1]; }
    QString addressError() const { return m_errors[2]; }
    QString cityError() const { return m_errors[3]; }
    QString zipError() const { return m_errors[4]; }
    QString squareFeetError() const { return m_errors[5]; }
    QString bedroomsError() const { return m_errors[6]; }
    QString bathroomsError() const { return m_errors[7]; }

    void setClients(const QVariantList &clients);
    void setClientIndex(int index);
    void setInputs(const QString &name, const QString &address, const QString &city,
                   const QString &state, const QString &zipCode, int propertyType = 0,
                   const QString &squareFeet = {}, const QString &bedrooms = {},
                   const QString &bathrooms = {});

    // Fills the inputs from the stored property (and, when none were given, the client choices
    // from the client list); false (and nothing changed) when there is none.
    Q_INVOKABLE bool load(const QString &propertyId);

    Q_INVOKABLE bool save();

signals:
    void clientsChanged();
    void inputsChanged();
    void errorsChanged();
    // Trimmed texts; the three numbers null when empty (other texts do not pass the checks).
    void saved(const QString &clientId, const QString &name, const QString &address,
               const QString &city, const QString &state, const QString &zipCode, int propertyType,
               const QVariant &squareFeet, const QVariant &bedrooms, const QVariant &bathrooms);

private:
    AppContainer *m_container = nullptr;
    QVariantList m_clients;
    int m_clientIndex = -1;
    QString m_name, m_address, m_city, m_state = QStringLiteral("ME"), m_zipCode;
    int m_propertyType = 0;
    QString m_squareFeet, m_bedrooms, m_bathrooms;
    QString m_accessNotes, m_cleaningNotes;
    QString m_editId;
    QString m_errors[8];
};

} // namespace scrubline
