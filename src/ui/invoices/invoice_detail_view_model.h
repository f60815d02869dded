// One invoice's page: status banner, client and job, dates, line items, totals, payments with
// the amount paid and due, notes; and what can be done with it (mark as sent, cancel, delete,
// take a payment off). Everything is derived from the holders' lists on each change.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "models/models.h"
#include "ui/lists/map_list_model.h"

namespace scrubline {

class AppContainer;
struct InvoiceDocument;

class InvoiceDetailViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString invoiceId READ invoiceId WRITE setInvoiceId NOTIFY invoiceIdChanged)
    Q_PROPERTY(bool found READ found NOTIFY changed)
    // The invoice number, or "Invoice" when there is no such invoice.
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString statusLabel READ statusLabel NOTIFY changed)
    Q_PROPERTY(QString statusTone READ statusTone NOTIFY changed)
    Q_PROPERTY(QString statusIcon READ statusIcon NOTIFY changed)
    // "Bill To" and dates: label, value.
    Q_PROPERTY(MapListModel *detailRows READ detailRows CONSTANT)
    Q_PROPERTY(QString jobId READ jobId NOTIFY changed)
    Q_PROPERTY(QString jobText READ jobText NOTIFY changed)
    // description, quantityText ("2 × $100.00"), totalText.
    Q_PROPERTY(MapListModel *lineItems READ lineItems CONSTANT)
    Q_PROPERTY(QString subtotalText READ subtotalText NOTIFY changed)
    Q_PROPERTY(QString taxText READ taxText NOTIFY changed)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    Q_PROPERTY(QString paidText READ paidText NOTIFY changed)
    Q_PROPERTY(QString dueText READ dueText NOTIFY changed)
    Q_PROPERTY(bool hasDue READ hasDue NOTIFY changed)
    // paymentId, amountText, line ("Check · Mar 5, 2025 · #1042"), notes, createdBy.
    Q_PROPERTY(MapListModel *payments READ payments CONSTANT)
    Q_PROPERTY(QString notesText READ notesText NOTIFY changed)
    Q_PROPERTY(bool canRecordPayment READ canRecordPayment NOTIFY changed)
    Q_PROPERTY(bool canMarkSent READ canMarkSent NOTIFY changed)
    Q_PROPERTY(bool canCancel READ canCancel NOTIFY changed)
    Q_PROPERTY(QString deleteMessage READ deleteMessage NOTIFY changed)

public:
    explicit InvoiceDetailViewModel(QObject *parent = nullptr);
    explicit InvoiceDetailViewModel(AppContainer &container, QObject *parent = nullptr);
    ~InvoiceDetailViewModel() override;

    QString invoiceId() const { return m_invoiceId; }
    void setInvoiceId(const QString &id);
    bool found() const { return m_invoice != nullptr; }
    const Invoice *invoice() const { return m_invoice.get(); }
    QString title() const;
    QString statusLabel() const;
    QString statusTone() const;
    QString statusIcon() const;
    MapListModel *detailRows() { return m_detailRows; }
    QString jobId() const { return m_jobId; }
    QString jobText() const { return m_jobText; }
    MapListModel *lineItems() { return m_lineItems; }
    QString subtotalText() const;
    QString taxText() const;
    QString totalText() const;
    QString paidText() const;
    QString dueText() const;
    bool hasDue() const;
    MapListModel *payments() { return m_payments; }
    QString notesText() const;
    bool canRecordPayment() const;
    bool canMarkSent() const;
    bool canCancel() const;
    QString deleteMessage() const;

    // Each writes through the invoice holder; false, with the reason on the snack bar, when not.
    Q_INVOKABLE bool markSent();
    Q_INVOKABLE bool cancel();
    Q_INVOKABLE bool remove();
    Q_INVOKABLE bool removePayment(const QString &paymentId);
    // "INV-2025-123456.pdf" in the user's documents folder.
    Q_INVOKABLE QUrl suggestedPdfUrl() const;
    // Writes the invoice document (Letter or A4 by the system's locale); the snack bar says
    // where it went or why it did not.
    Q_INVOKABLE bool savePdf(const QUrl &file);
    // The system's print dialog, then the document on the printer chosen.
    Q_INVOKABLE void print();

signals:
    void invoiceIdChanged();
    void changed();

private:
    void rebuild();
    // Shows "Could not <what>: <reason>" when work throws.
    bool write(const QString &what, const std::function<void()> &work);
    InvoiceDocument document() const;

    AppContainer &m_container;
    QString m_invoiceId;
    Ref<Invoice> m_invoice;
    Stamp m_now; // when the rows were built: the overdue look follows rebuilds
    QString m_jobId, m_jobText;
    MapListModel *m_detailRows;
    MapListModel *m_lineItems;
    MapListModel *m_payments;
};

} // namespace scrubline
