// The create-invoice dialog: one client, one or more line items (description, whole quantity,
// unit price), with the subtotal, tax (the business's rate, 5.5 % unless set) and total of the lines that read worked out in cents
// on every change.
// Opened for a job, it is filled in from the job: its client and one line with the catalog's
// name and price for the job's service. Creating writes the invoice through the invoice holder.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace scrubline {

class AppContainer;
class Clock;

class CreateInvoiceForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // {text, value}: the clients' full names in list order, the id as value.
    // It follows the clients list; the chosen client stays chosen while it exists.
    Q_PROPERTY(QVariantList clients READ clients NOTIFY clientsChanged)
    Q_PROPERTY(int clientIndex READ clientIndex WRITE setClientIndex NOTIFY inputsChanged)
    // The job the invoice is for, or "" (set before the dialog shows: it fills the form in).
    Q_PROPERTY(QString jobId READ jobId WRITE setJobId NOTIFY jobChanged)
    // "For JOB-2025-123456 · Mar 5, 2025 at 09:00", or "".
    Q_PROPERTY(QString jobText READ jobText NOTIFY jobChanged)
    // Lines are added and removed as a whole (linesChanged); their texts change one by one
    // (inputsChanged), so a line's fields keep their focus while typing.
    Q_PROPERTY(int lineCount READ lineCount NOTIFY linesChanged)
    Q_PROPERTY(QString subtotalText READ subtotalText NOTIFY inputsChanged)
    Q_PROPERTY(QString taxText READ taxText NOTIFY inputsChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY inputsChanged)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY inputsChanged)

public:
    explicit CreateInvoiceForm(QObject *parent = nullptr);
    explicit CreateInvoiceForm(AppContainer &container, QObject *parent = nullptr);

    QVariantList clients() const { return m_clients; }
    int clientIndex() const { return m_clientIndex; }
    void setClientIndex(int index);
    QString jobId() const { return m_jobId; }
    void setJobId(const QString &id);
    QString jobText() const { return m_jobText; }
    int lineCount() const { return static_cast<int>(m_lines.size()); }

    Q_INVOKABLE QString description(int line) const;
    Q_INVOKABLE QString quantity(int line) const;
    Q_INVOKABLE QString unitPrice(int line) const;
    Q_INVOKABLE void setDescription(int line, const QString &text);
    Q_INVOKABLE void setQuantity(int line, const QString &text);
    Q_INVOKABLE void setUnitPrice(int line, const QString &text);
    // "" when the line's quantity (a whole number from 1) or price (a plain decimal, left empty
    // so far) reads.
    Q_INVOKABLE QString quantityError(int line) const;
    Q_INVOKABLE QString unitPriceError(int line) const;
    // "$300.00", or "" while the line does not read.
    Q_INVOKABLE QString lineTotalText(int line) const;
    Q_INVOKABLE void addLine();
    // The last line stays.
    Q_INVOKABLE void removeLine(int line);

    QString subtotalText() const;
    QString taxText() const;
    QString totalText() const;
    bool canCreate() const;

    // Writes the invoice (due in 30 calendar days) and returns true; on a failure the message
    // goes to the snack bar and the dialog stays open.
    Q_INVOKABLE bool create();
    // The id of the invoice created last, for opening it.
    Q_INVOKABLE QString createdId() const { return m_createdId; }

signals:
    void clientsChanged();
    void inputsChanged();
    void linesChanged();
    void jobChanged();
    void created();

private:
    struct Line
    {
        QString description, quantity, unitPrice;
        std::optional<std::int64_t> quantityValue, unitCents;
    };
    const Line *line(int index) const;
    Line *line(int index);
    void read(Line &line);
    bool allLinesRead() const;
    // The lines that read, in cents.
    std::int64_t subtotalCents() const;

    AppContainer &m_container;
    const Clock &m_clock;
    QVariantList m_clients;
    int m_clientIndex = -1;
    QString m_jobId, m_jobText, m_createdId;
    std::int64_t m_taxBasisPoints;
    std::vector<Line> m_lines;
};

} // namespace scrubline
