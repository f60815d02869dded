// The create-invoice dialog: one client, one line item, 5.5 % tax worked out in cents on every
// change of the amount. Creating writes the invoice through the invoice holder.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <optional>

namespace scrubline {

class AppContainer;
class Clock;

class CreateInvoiceForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // {text, value}: the clients' full names in list order, the id as value.
    Q_PROPERTY(QVariantList clients READ clients CONSTANT)
    Q_PROPERTY(int clientIndex READ clientIndex WRITE setClientIndex NOTIFY inputsChanged)
    Q_PROPERTY(QString description MEMBER m_description NOTIFY inputsChanged)
    Q_PROPERTY(QString amount READ amount WRITE setAmount NOTIFY inputsChanged)
    Q_PROPERTY(QString amountError READ amountError NOTIFY inputsChanged)
    Q_PROPERTY(QString taxText READ taxText NOTIFY inputsChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY inputsChanged)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY inputsChanged)

public:
    static constexpr std::int64_t kTaxThousandths = 55; // 5.5 %, not a setting

    explicit CreateInvoiceForm(QObject *parent = nullptr);
    explicit CreateInvoiceForm(AppContainer &container, QObject *parent = nullptr);

    QVariantList clients() const { return m_clients; }
    int clientIndex() const { return m_clientIndex; }
    void setClientIndex(int index);
    QString amount() const { return m_amount; }
    void setAmount(const QString &amount);
    QString amountError() const;
    QString taxText() const;
    QString totalText() const;
    bool canCreate() const;

    // Writes the invoice (due in 30 calendar days) and returns true; on a failure the message
    // goes to the snack bar and the dialog stays open.
    Q_INVOKABLE bool create();

signals:
    void inputsChanged();
    void created();

private:
    AppContainer &m_container;
    const Clock &m_clock;
    QVariantList m_clients;
    int m_clientIndex = -1;
    QString m_description = QStringLiteral("Cleaning service");
    QString m_amount = QStringLiteral("150.00");
    std::optional<std::int64_t> m_amountCents;
};

} // namespace scrubline
