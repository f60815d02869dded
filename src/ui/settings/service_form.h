// The catalog entry dialog: a service the business offers (name, description, price, hours,
// its place in the list, and when editing whether it is bookable). load(id) edits a stored
// entry; without it "Save" adds a new, active one. Booking lists the active entries at once.
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <string>

namespace scrubline {

class AppContainer;

class ServiceForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString name MEMBER m_name NOTIFY inputsChanged)
    Q_PROPERTY(QString description MEMBER m_description NOTIFY inputsChanged)
    Q_PROPERTY(QString price MEMBER m_price NOTIFY inputsChanged)
    Q_PROPERTY(QString hours MEMBER m_hours NOTIFY inputsChanged)
    Q_PROPERTY(bool active MEMBER m_active NOTIFY inputsChanged)
    Q_PROPERTY(QString order MEMBER m_order NOTIFY inputsChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY inputsChanged)
    Q_PROPERTY(QString nameError READ nameError NOTIFY errorsChanged)
    Q_PROPERTY(QString priceError READ priceError NOTIFY errorsChanged)
    Q_PROPERTY(QString hoursError READ hoursError NOTIFY errorsChanged)
    Q_PROPERTY(QString orderError READ orderError NOTIFY errorsChanged)

public:
    explicit ServiceForm(QObject *parent = nullptr);
    explicit ServiceForm(AppContainer *container, QObject *parent = nullptr);

    bool editing() const { return !m_editId.empty(); }
    QString nameError() const { return m_errors[0]; }
    QString priceError() const { return m_errors[1]; }
    QString hoursError() const { return m_errors[2]; }
    QString orderError() const { return m_errors[3]; }

    // Fills the inputs from the stored entry; false when there is none. Without a load, the
    // order starts after the last entry.
    Q_INVOKABLE bool load(const QString &serviceId);
    // Checks and stores; false (messages under the fields, or the reason on the snack bar).
    Q_INVOKABLE bool save();

signals:
    void inputsChanged();
    void errorsChanged();

private:
    AppContainer *m_container = nullptr;
    std::string m_editId;
    QString m_name, m_description, m_price, m_hours = QStringLiteral("2.0"), m_order;
    bool m_active = true;
    QString m_errors[4];
};

} // namespace scrubline
