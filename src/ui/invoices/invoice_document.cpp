/*
 * Draws an invoice on any paged device, be it a PDF file or a printer. paintInvoiceDocument()
 * hands paintInTwoPasses() a callback that builds a Pages object and runs it, and each section
 * there draws at m_y and moves it down for the next. The sections ask for room with need() before
 * drawing, and continued() heads the pages that follow. The layout must come out the same with or
 * without a painter, so positions never depend on whether something is really drawn.
 */
#include "invoice_document.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

#include "services/invoice_billing.h"
#include "ui/lists/money.h"
#include "ui/lists/record_index.h"
#include "ui/lists/screen_texts.h"

namespace scrubline {

using namespace screens;

// Gives a null image for whatever it doesn't accept, and the header then leaves the logo out.
// Format and size are asked of the reader before read(), so an oversized picture is turned down
// without decoding its pixels. The limits are inclusive: 1200 by 400 passes, 1201 by 400 does not.
QImage logoImage(const std::string &bytes)
{
    QByteArray data = QByteArray::fromStdString(bytes);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if ((reader.format() != "png" && reader.format() != "jpeg") || !size.isValid() ||
        size.width() > 1200 || size.height() > 400)
        return {};
    return reader.read();
}

namespace {

// The invoice laid out on the shared page layout: the short header heads each further page,
// and the column headings too while the lines run on.
class Pages : public PageLayout
{
public:
    // Keeps a reference to doc, which must outlive this object. The painter may be null.
    Pages(QPagedPaintDevice &device, QPainter *painter, const InvoiceDocument &doc, int total)
        : PageLayout(device, painter, total), m_doc(doc)
    {}

    // The order of the calls is the order on paper, since each one starts at the m_y left by the
    // one before. The page number is read after the footer and is the number of pages used.
    int run()
    {
        firstHeader();
        lineItems();
        totals();
        payments();
        block(QStringLiteral("Payment Instructions"), qs(m_doc.business.paymentInstructions));
        block(QStringLiteral("Notes"), m_doc.invoice.notes ? qs(*m_doc.invoice.notes) : QString());
        footer();
        return m_page;
    }

private:
    // Widths of the three number columns and the gap between columns; the description takes what
    // is left.
    static constexpr qreal kQty = 44, kPrice = 84, kAmount = 84, kGap = 8;

    void continued() override
    {
        const QString who = m_doc.business.name.empty() ? QString() : qs(m_doc.business.name) + QStringLiteral(" · ");
        text(0, m_y, m_width, who + QStringLiteral("Invoice ") + qs(m_doc.invoice.invoiceNumber) +
                                 QStringLiteral(" (continued)"),
             font(9, true));
        m_y += 20;
        rule(m_y - 6);
        // Only a break between two lines needs the headings again; totals, payments and notes run
        // with the flag off.
        if (m_inTable)
            columnHeadings();
    }

    void firstHeader()
    {
        const BusinessProfile &b = m_doc.business;
        const Invoice &inv = m_doc.invoice;
        qreal left = 0;
        if (!b.logo.empty()) {
            const QImage logo = logoImage(b.logo);
            if (!logo.isNull()) {
                // Fits the logo into 170 by 56 and keeps its proportions: 1200 by 400 becomes 168
                // by 56. A smaller one is scaled up to the same box.
                const QSizeF size = QSizeF(logo.size()).scaled(170, 56, Qt::KeepAspectRatio);
                // Only the drawing is skipped without a painter; the space is still reserved
                // below, so that both kinds of pass break pages at the same places.
                if (m_painter)
                    m_painter->drawImage(box(0, 0, size.width(), size.height()), logo);
                left = size.height() + 8;
            }
        }
        // The business's name starts below the logo, at 64 for one 56 high, or at the top when
        // there is none.
        qreal y = left;
        const qreal half = m_width * 0.55;
        if (!b.name.empty()) {
            text(0, y, half, qs(b.name), font(14, true));
            y += height(qs(b.name), font(14, true), half) + 2;
        }
        QStringList contact;
        // Empty parts are dropped before joining, so they leave no blank lines.
        for (const std::string *line : {&b.address, &b.phone, &b.email})
            if (!line->empty())
                contact << qs(*line);
        if (!contact.isEmpty()) {
            const QString t = contact.join(QLatin1Char('\n'));
            text(0, y, half, t, font(9), Qt::AlignLeft, QColor(0x33, 0x33, 0x33));
            y += height(t, font(9), half);
        }

        const qreal right = m_width - half;
        text(half, 0, right, QStringLiteral("INVOICE"), font(22, true), Qt::AlignRight);
        QStringList facts{QStringLiteral("No. ") + qs(inv.invoiceNumber),
                          QStringLiteral("Date: ") + shortDate(inv.createdAt),
                          QStringLiteral("Due: ") + shortDate(inv.dueDate)};
        if (inv.status == InvoiceStatus::paid)
            facts << QStringLiteral("PAID");
        else if (inv.status == InvoiceStatus::cancelled)
            facts << QStringLiteral("CANCELLED");
        const QString f = facts.join(QLatin1Char('\n'));
        text(half, 30, right, f, font(10), Qt::AlignRight);
        // The two columns grow independently, so the next section starts 18 below the longer one:
        // with the left ending at 90 and the facts at 66, m_y becomes 108.
        m_y = std::max(y, 30 + height(f, font(10), right)) + 18;

        text(0, m_y, m_width, QStringLiteral("BILL TO"), font(8, true), Qt::AlignLeft,
             QColor(0x55, 0x55, 0x55));
        m_y += 12;
        text(0, m_y, half, qs(m_doc.clientName), font(11, true));
        m_y += height(qs(m_doc.clientName), font(11, true), half) + 1;
        QStringList address;
        for (const std::string &line : m_doc.billingAddress)
            address << qs(line);
        if (!address.isEmpty()) {
            const QString a = address.join(QLatin1Char('\n'));
            text(0, m_y, half, a, font(10));
            m_y += height(a, font(10), half);
        }
        m_y += 18;
    }

    // On a width of 540 this is 540 - 212 - 24 = 304. Quantity then starts at 312, price at 364
    // and amount at 456, each 8 after the column before.
    qreal descriptionWidth() const { return m_width - kQty - kPrice - kAmount - 3 * kGap; }

    void columnHeadings()
    {
        const QFont f = font(9, true);
        const qreal d = descriptionWidth();
        text(0, m_y, d, QStringLiteral("Description"), f);
        text(d + kGap, m_y, kQty, QStringLiteral("Qty"), f, Qt::AlignRight);
        text(d + kQty + 2 * kGap, m_y, kPrice, QStringLiteral("Unit Price"), f, Qt::AlignRight);
        text(m_width - kAmount, m_y, kAmount, QStringLiteral("Amount"), f, Qt::AlignRight);
        m_y += 14;
        rule(m_y);
        m_y += 6;
    }

    void lineItems()
    {
        // Room is asked for while m_inTable is still false; otherwise a break here would print the
        // column headings twice, once from continued() and once below.
        need(40);
        columnHeadings();
        m_inTable = true;
        const QFont f = font(10);
        const qreal d = descriptionWidth();
        for (const InvoiceItem *item : byOrder(m_doc.invoice.lineItems)) {
            const QString description = qs(item->description);
            const qreal h = height(description, f, d) + 6;
            // Must come after measuring and before the first text of the row, so that all four
            // cells land on the same page at the same m_y.
            need(h);
            text(0, m_y, d, description, f);
            text(d + kGap, m_y, kQty, QString::number(item->quantity), f, Qt::AlignRight);
            text(d + kQty + 2 * kGap, m_y, kPrice, centsText(toCents(item->unitPrice)), f,
                 Qt::AlignRight);
            text(m_width - kAmount, m_y, kAmount, centsText(toCents(item->total)), f,
                 Qt::AlignRight);
            m_y += h;
        }
        // Cleared before the totals, which may move to a new page and must not get column headings
        // there.
        m_inTable = false;
        rule(m_y);
        m_y += 8;
    }

    void totals()
    {
        const Invoice &inv = m_doc.invoice;
        const std::pair<QString, std::int64_t> rows[] = {
            {QStringLiteral("Subtotal"), toCents(inv.subtotal)},
            {QStringLiteral("Tax"), toCents(inv.tax)},
            {QStringLiteral("Total"), toCents(inv.total)},
            {QStringLiteral("Paid"), billing::paidCents(inv)},
        };
        // Asks for 90 at once to keep the block together: four rows of 15 and a gap of 3 put
        // "Amount Due" at 63, which leaves 27 for it.
        need(5 * 16 + 10);
        const qreal labelX = m_width - kAmount - kGap - 120;
        for (const auto &[label, cents] : rows) {
            text(labelX, m_y, 120, label, font(10), Qt::AlignRight);
            text(m_width - kAmount, m_y, kAmount, centsText(cents), font(10), Qt::AlignRight);
            m_y += 15;
        }
        m_y += 3;
        // The larger font gets wider boxes, extended to the left by 40 and 20, so the right edges
        // still line up with the rows above.
        text(labelX - 40, m_y, 160, QStringLiteral("Amount Due"), font(12, true), Qt::AlignRight);
        text(m_width - kAmount - 20, m_y, kAmount + 20, centsText(billing::dueCents(inv)),
             font(12, true), Qt::AlignRight);
        m_y += 28;
    }

    void payments()
    {
        const Invoice &inv = m_doc.invoice;
        if (inv.payments.empty())
            return;
        // Room for the heading's 16 and 18 more, so that the heading doesn't stand alone at the
        // foot of a page.
        need(34);
        text(0, m_y, m_width, QStringLiteral("Payments"), font(10, true));
        m_y += 16;
        for (const Payment &p : inv.payments) {
            QString line = shortDate(p.receivedAt) + QStringLiteral(" · ") +
                           paymentMethodLabel(p.paymentMethod);
            if (p.transactionId && !p.transactionId->empty())
                line += QStringLiteral(" · #") + qs(*p.transactionId);
            // Measured at the width left of the amount column, so a long transaction number wraps
            // there and makes the row higher.
            const qreal h = height(line, font(10), m_width - kAmount - kGap) + 3;
            need(h);
            text(0, m_y, m_width - kAmount - kGap, line, font(10));
            text(m_width - kAmount, m_y, kAmount, centsText(toCents(p.amount)), font(10),
                 Qt::AlignRight);
            m_y += h;
        }
        m_y += 14;
    }

    void block(const QString &title, const QString &body)
    {
        // Text of nothing but spaces or line breaks counts as empty, and the title is left out
        // with it.
        if (body.trimmed().isEmpty())
            return;
        need(34);
        text(0, m_y, m_width, title, font(10, true));
        m_y += 16;
        flow(0, m_width, body, font(10));
        m_y += 14;
    }

    const InvoiceDocument &m_doc;
    bool m_inTable = false; // the lines run on: a new page repeats the column headings
};

} // namespace

// Each call of the callback builds a new Pages, so position, page number and table flag start
// afresh. The page count returned by run() is the callback's result.
int paintInvoiceDocument(QPagedPaintDevice &device, const InvoiceDocument &document)
{
    return paintInTwoPasses(device, [&](QPainter *painter, int total) {
        return Pages(device, painter, document, total).run();
    });
}

bool writeInvoicePdf(const QString &path, const InvoiceDocument &document,
                     const QPageSize &pageSize, QString *error)
{
    return writePdf(path, QStringLiteral("Invoice ") + qs(document.invoice.invoiceNumber),
                    pageSize,
                    [&](QPagedPaintDevice &device) { return paintInvoiceDocument(device, document); },
                    error);
}

} // namespace scrubline
