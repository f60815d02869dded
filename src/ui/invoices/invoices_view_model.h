// The invoices list: the status filter, one row per invoice with its client, due date, total,
// outstanding amount and overdue mark, and delete.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "models/models.h"
#include "ui/lists/record_index.h"
#include "ui/lists/record_list_model.h"

namespace scrubline {

class AppContainer;
class Clock;
class ClientListNotifier;
class InvoiceListNotifier;

class InvoicesViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // The status menu: "All", then the stored value names in declaration order.
    Q_PROPERTY(QStringList filterEntries READ filterEntries CONSTANT)
    Q_PROPERTY(int filterIndex READ filterIndex NOTIFY changed)
    Q_PROPERTY(RecordListModelBase *invoices READ invoices CONSTANT)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY changed)
    // Why the list itself could not be loaded (drawn in place of the list), or "".
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    // What the shown rows lack because a list they look into failed to load, or "".
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY changed)

public:
    enum Role {
        InvoiceId,
        InvoiceNumber,
        StatusLabel,
        StatusTone,
        LeadIcon,  // "check_circle", "warning" or "receipt"
        LeadTone,  // its colour role
        ClientLine,
        DueLine,
        HasOutstanding,
        OutstandingLine,
        DeleteMessage
    };

    explicit InvoicesViewModel(QObject *parent = nullptr);
    explicit InvoicesViewModel(AppContainer &container, QObject *parent = nullptr);
    ~InvoicesViewModel() override;

    QStringList filterEntries() const;
    int filterIndex() const { return m_filter ? static_cast<int>(*m_filter) + 1 : 0; }
    RecordListModelBase *invoices() { return m_model; }
    const RecordListModel<Invoice> &model() const { return *m_model; }
    bool isEmpty() const { return m_model->rowCount() == 0; }
    QString errorText() const { return m_errorText; }
    QString noticeText() const { return m_noticeText; }

    // Menu entry 0 ("All") clears the filter; entry i sets status i - 1.
    Q_INVOKABLE void chooseFilter(int entry);
    Q_INVOKABLE void removeInvoice(const QString &id);
    // False (and "Add a client first" shown) when there is no client to bill.
    Q_INVOKABLE bool requestCreate();

    // Past its due moment and neither paid nor cancelled: by the clock, not the stored status.
    static bool isOverdue(const Invoice &invoice, const Stamp &now);

signals:
    void changed();

private:
    void rebuild();
    void onInvoicesChanged();
    // The rows of the filter shown are kept (when up to date), to come back without a pass when
    // the filter is chosen again or the invoices open again; the model is empty after it.
    void keepRows();
    static constexpr int kKeepFrom = 2048;
    QVariant rowData(const Invoice &invoice, int role) const;

    ClientListNotifier *m_clientHolder;
    InvoiceListNotifier *m_invoiceHolder;
    const Clock &m_clock;
    std::shared_ptr<const RecordIndex<Client>> m_clients;
    std::optional<InvoiceStatus> m_filter;
    Stamp m_now; // the moment the rows were built: the overdue look follows rebuilds
    RecordListModel<Invoice> *m_model;
    std::uint64_t m_rowsVersion = 0; // the holder's version the rows are of (0: none)
    QString m_errorText, m_noticeText;
};

} // namespace scrubline
