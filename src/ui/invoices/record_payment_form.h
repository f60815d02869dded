// The record-payment dialog of an invoice: amount (a plain decimal, the amount due to start
// with), method, date received (today to start with), reference and notes. An amount above
// what is due is asked about first (exceedsDue); the status follows the payments.
#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <optional>

namespace scrubline {

class AppContainer;

class RecordPaymentForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString invoiceId READ invoiceId WRITE setInvoiceId NOTIFY inputsChanged)
    // "Amount due: $60.00"
    Q_PROPERTY(QString dueText READ dueText NOTIFY inputsChanged)
    Q_PROPERTY(QString amount READ amount WRITE setAmount NOTIFY inputsChanged)
    Q_PROPERTY(QString amountError READ amountError NOTIFY inputsChanged)
    // The nine methods' labels, in stored order.
    Q_PROPERTY(QStringList methods READ methods CONSTANT)
    Q_PROPERTY(int methodIndex MEMBER m_methodIndex NOTIFY inputsChanged)
    Q_PROPERTY(QString dateIso READ dateIso WRITE setDateIso NOTIFY inputsChanged)
    Q_PROPERTY(QString dateText READ dateText NOTIFY inputsChanged)
    // The picker's range: a year back to today.
    Q_PROPERTY(QString firstDateIso READ firstDateIso CONSTANT)
    Q_PROPERTY(QString todayIso READ todayIso CONSTANT)
    Q_PROPERTY(QString reference MEMBER m_reference NOTIFY inputsChanged)
    Q_PROPERTY(QString notes MEMBER m_notes NOTIFY inputsChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY inputsChanged)
    Q_PROPERTY(bool exceedsDue READ exceedsDue NOTIFY inputsChanged)
    // "$80.00 is more than the $60.00 due. Record it anyway?"
    Q_PROPERTY(QString exceedsText READ exceedsText NOTIFY inputsChanged)

public:
    explicit RecordPaymentForm(QObject *parent = nullptr);
    explicit RecordPaymentForm(AppContainer &container, QObject *parent = nullptr);

    QString invoiceId() const { return m_invoiceId; }
    void setInvoiceId(const QString &id);
    QString dueText() const;
    QString amount() const { return m_amount; }
    void setAmount(const QString &amount);
    QString amountError() const;
    QStringList methods() const;
    QString dateIso() const { return m_date.toString(Qt::ISODate); }
    void setDateIso(const QString &iso);
    QString dateText() const;
    QString firstDateIso() const { return m_today.addYears(-1).toString(Qt::ISODate); }
    QString todayIso() const { return m_today.toString(Qt::ISODate); }
    bool canSave() const;
    bool exceedsDue() const;
    QString exceedsText() const;

    // Records the payment and returns true; on a failure the message goes to the snack bar and
    // the dialog stays open.
    Q_INVOKABLE bool save();

signals:
    void inputsChanged();

private:
    AppContainer &m_container;
    QString m_invoiceId;
    std::int64_t m_dueCents = 0;
    QString m_amount;
    std::optional<std::int64_t> m_amountCents;
    int m_methodIndex = 0;
    QDate m_today, m_date;
    QString m_reference, m_notes;
};

} // namespace scrubline
