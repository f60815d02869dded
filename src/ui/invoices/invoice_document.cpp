#include "invoice_document.h"

#include <QBuffer>
#include <QFont>
#include <QImageReader>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLocale>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>

#include "services/invoice_billing.h"
#include "ui/lists/money.h"
#include "ui/lists/screen_texts.h"

namespace scrubline {

using namespace screens;

QPageSize defaultPageSize()
{
    switch (QLocale::system().territory()) {
    case QLocale::UnitedStates:
    case QLocale::Canada:
    case QLocale::Mexico:
    case QLocale::Chile:
    case QLocale::Colombia:
    case QLocale::Venezuela:
    case QLocale::Philippines:
        return QPageSize(QPageSize::Letter);
    default:
        return QPageSize(QPageSize::A4);
    }
}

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

// Lays the document out in points from the top of each page's printable area; paints only when
// given a painter (the first pass counts the pages for "Page n of m").
class Pages
{
public:
    Pages(QPagedPaintDevice &device, QPainter *painter, const InvoiceDocument &doc, int total)
        : m_device(device), m_painter(painter), m_doc(doc), m_total(total)
    {
        const QRectF area = device.pageLayout().paintRectPoints();
        m_width = area.width();
        m_height = area.height();
        m_unit = device.logicalDpiY() / 72.0;
        m_base = QGuiApplication::font();
    }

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
    static constexpr qreal kFooter = 28; // room kept at each page's foot
    static constexpr qreal kQty = 44, kPrice = 84, kAmount = 84, kGap = 8;

    QFont font(qreal points, bool bold = false) const
    {
        QFont f = m_base;
        f.setPointSizeF(points);
        f.setBold(bold);
        return f;
    }
    QRectF box(qreal x, qreal y, qreal w, qreal h) const
    {
        return QRectF(x * m_unit, y * m_unit, w * m_unit, h * m_unit);
    }
    // Height in points of text set in width w.
    qreal height(const QString &text, const QFont &f, qreal w) const
    {
        // Metrics of the device, in its units.
        const QFontMetricsF m(f, &m_device);
        const QRectF r = m.boundingRect(QRectF(0, 0, w * m_unit, 1e6),
                                        Qt::TextWordWrap, text);
        return r.height() / m_unit;
    }
    void text(qreal x, qreal y, qreal w, const QString &t, const QFont &f,
              Qt::Alignment align = Qt::AlignLeft, const QColor &color = Qt::black)
    {
        if (!m_painter)
            return;
        m_painter->setFont(f);
        m_painter->setPen(color);
        m_painter->drawText(box(x, y, w, height(t, f, w) + 1),
                            int(align) | Qt::TextWordWrap, t);
    }
    void rule(qreal y, qreal weight = 0.5)
    {
        if (!m_painter)
            return;
        m_painter->setPen(QPen(QColor(0x88, 0x88, 0x88), weight * m_unit));
        m_painter->drawLine(QPointF(0, y * m_unit), QPointF(m_width * m_unit, y * m_unit));
    }
    void footer()
    {
        text(0, m_height - 14, m_width,
             QStringLiteral("Page %1 of %2").arg(m_page).arg(std::max(m_total, m_page)),
             font(8), Qt::AlignRight, QColor(0x55, 0x55, 0x55));
    }
    // Room for h more points on this page, else the next page (with the short header).
    void need(qreal h, bool tableHeading = false)
    {
        if (m_y + h <= m_height - kFooter)
            return;
        footer();
        if (m_painter)
            m_device.newPage();
        ++m_page;
        m_y = 0;
        const QString who = m_doc.business.name.empty() ? QString() : qs(m_doc.business.name) + QStringLiteral(" · ");
        text(0, m_y, m_width, who + QStringLiteral("Invoice ") + qs(m_doc.invoice.invoiceNumber) +
                                 QStringLiteral(" (continued)"),
             font(9, true));
        m_y += 20;
        rule(m_y - 6);
        if (tableHeading)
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
                const QSizeF size = QSizeF(logo.size()).scaled(170, 56, Qt::KeepAspectRatio);
                if (m_painter)
                    m_painter->drawImage(box(0, 0, size.width(), size.height()), logo);
                left = size.height() + 8;
            }
        }
        qreal y = left;
        const qreal half = m_width * 0.55;
        if (!b.name.empty()) {
            text(0, y, half, qs(b.name), font(14, true));
            y += height(qs(b.name), font(14, true), half) + 2;
        }
        QStringList contact;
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
        need(40);
        columnHeadings();
        std::vector<const InvoiceItem *> items;
        for (const InvoiceItem &item : m_doc.invoice.lineItems)
            items.push_back(&item);
        std::stable_sort(items.begin(), items.end(),
                         [](const auto *a, const auto *b) { return a->order < b->order; });
        const QFont f = font(10);
        const qreal d = descriptionWidth();
        for (const InvoiceItem *item : items) {
            const QString description = qs(item->description);
            const qreal h = height(description, f, d) + 6;
            need(h, true);
            text(0, m_y, d, description, f);
            text(d + kGap, m_y, kQty, QString::number(item->quantity), f, Qt::AlignRight);
            text(d + kQty + 2 * kGap, m_y, kPrice, centsText(toCents(item->unitPrice)), f,
                 Qt::AlignRight);
            text(m_width - kAmount, m_y, kAmount, centsText(toCents(item->total)), f,
                 Qt::AlignRight);
            m_y += h;
        }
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
        need(5 * 16 + 10);
        const qreal labelX = m_width - kAmount - kGap - 120;
        for (const auto &[label, cents] : rows) {
            text(labelX, m_y, 120, label, font(10), Qt::AlignRight);
            text(m_width - kAmount, m_y, kAmount, centsText(cents), font(10), Qt::AlignRight);
            m_y += 15;
        }
        m_y += 3;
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
        need(34);
        text(0, m_y, m_width, QStringLiteral("Payments"), font(10, true));
        m_y += 16;
        for (const Payment &p : inv.payments) {
            QString line = shortDate(p.receivedAt) + QStringLiteral(" · ") +
                           paymentMethodLabel(p.paymentMethod);
            if (p.transactionId && !p.transactionId->empty())
                line += QStringLiteral(" · #") + qs(*p.transactionId);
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
        if (body.trimmed().isEmpty())
            return;
        need(34);
        text(0, m_y, m_width, title, font(10, true));
        m_y += 16;
        // Paragraph by paragraph, so that a long text also continues on the next page.
        for (const QString &paragraph : body.split(QLatin1Char('\n'))) {
            const qreal h = height(paragraph.isEmpty() ? QStringLiteral(" ") : paragraph, font(10),
                                   m_width) + 1;
            need(h);
            text(0, m_y, m_width, paragraph, font(10));
            m_y += h;
        }
        m_y += 14;
    }

    QPagedPaintDevice &m_device;
    QPainter *m_painter;
    const InvoiceDocument &m_doc;
    int m_total;
    QFont m_base;
    qreal m_width = 0, m_height = 0, m_unit = 1, m_y = 0;
    int m_page = 1;
};

} // namespace

int paintInvoiceDocument(QPagedPaintDevice &device, const InvoiceDocument &document)
{
    const int pages = Pages(device, nullptr, document, 0).run();
    QPainter painter(&device);
    if (!painter.isActive())
        return 0;
    painter.setRenderHint(QPainter::Antialiasing);
    Pages(device, &painter, document, pages).run();
    return pages;
}

bool writeInvoicePdf(const QString &path, const InvoiceDocument &document,
                     const QPageSize &pageSize, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    {
        QPdfWriter writer(&file);
        writer.setResolution(300);
        writer.setPageSize(pageSize);
        writer.setPageMargins(QMarginsF(40, 40, 40, 32), QPageLayout::Point);
        writer.setTitle(QStringLiteral("Invoice ") + qs(document.invoice.invoiceNumber));
        writer.setCreator(QStringLiteral("Scrubline"));
        if (paintInvoiceDocument(writer, document) == 0) {
            if (error)
                *error = QStringLiteral("The document could not be drawn.");
            file.cancelWriting();
            return false;
        }
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace scrubline
