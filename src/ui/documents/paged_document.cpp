/*
 * Lays out documents in points, page by page, and writes them as PDF. The cursor m_y moves down
 * the page; need() turns the page when the next piece does not fit, and flow() calls it for each
 * line. paintInTwoPasses() runs the same layout once to count and once to draw, so page breaks
 * must not depend on whether there is a painter. writePdf() puts a PDF device under such a paint
 * function and keeps the file only if everything succeeded.
 */
#include "paged_document.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLocale>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextLayout>

#include <algorithm>

namespace scrubline {

QPageSize defaultPageSize()
{
    // The territory decides, not the language: English set for Canada gives Letter, English set
    // for Britain gives A4.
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

PageLayout::PageLayout(QPagedPaintDevice &device, QPainter *painter, int totalPages)
    : m_device(device), m_painter(painter), m_total(totalPages)
{
    const QRectF area = device.pageLayout().paintRectPoints();
    m_width = area.width();
    m_height = area.height();
    // Device units per point: at 300 dpi this is 300 / 72, so a measure of 72 points becomes 300
    // units. The same factor serves both directions.
    m_unit = device.logicalDpiY() / 72.0;
    m_base = QGuiApplication::font();
}

QFont PageLayout::font(qreal points, bool bold) const
{
    QFont f = m_base;
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QRectF PageLayout::box(qreal x, qreal y, qreal w, qreal h) const
{
    return QRectF(x * m_unit, y * m_unit, w * m_unit, h * m_unit);
}

qreal PageLayout::height(const QString &text, const QFont &f, qreal w) const
{
    // Metrics of the device, in its units.
    const QFontMetricsF m(f, &m_device);
    // The huge height leaves the width as the only limit, so the result is the full height of the
    // wrapped text.
    const QRectF r = m.boundingRect(QRectF(0, 0, w * m_unit, 1e6), Qt::TextWordWrap, text);
    return r.height() / m_unit;
}

qreal PageLayout::lineHeight(const QFont &f) const
{
    return QFontMetricsF(f, &m_device).lineSpacing() / m_unit;
}

QStringList PageLayout::lines(const QString &text, const QFont &f, qreal w) const
{
    QString plain = text;
    // With the carriage returns gone, "a\r\n\r\nb" splits into "a", an empty line and "b".
    plain.remove(QLatin1Char('\r'));
    QStringList out;
    QTextOption option;
    // A word wider than the column (a long link) breaks anywhere rather than running off it.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QString &paragraph : plain.split(QLatin1Char('\n'))) {
        if (paragraph.isEmpty()) {
            out << QString();
            continue;
        }
        QTextLayout layout(paragraph, f, &m_device);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width must be set before the line's length is read, since it decides where the
            // line breaks and where the next one starts.
            line.setLineWidth(w * m_unit);
            out << paragraph.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
    }
    return out;
}

void PageLayout::text(qreal x, qreal y, qreal w, const QString &t, const QFont &f,
                      Qt::Alignment align, const QColor &color)
{
    // Neither text() nor rule() moves m_y, in either pass; the caller advances the cursor itself.
    if (!m_painter)
        return;
    m_painter->setFont(f);
    m_painter->setPen(color);
    m_painter->drawText(box(x, y, w, height(t, f, w) + 1), int(align) | Qt::TextWordWrap, t);
}

void PageLayout::rule(qreal y, qreal weight)
{
    if (!m_painter)
        return;
    m_painter->setPen(QPen(QColor(0x88, 0x88, 0x88), weight * m_unit));
    m_painter->drawLine(QPointF(0, y * m_unit), QPointF(m_width * m_unit, y * m_unit));
}

void PageLayout::flow(qreal x, qreal w, const QString &t, const QFont &f, const QColor &color)
{
    const qreal h = lineHeight(f);
    for (const QString &line : lines(t, f, w)) {
        // This comes before drawing because it may move m_y to a new page. It and the advance
        // below also run without a painter, so both passes break alike: with 30 points left and
        // lines of 12, two lines fit and the third goes over.
        need(h);
        if (m_painter && !line.isEmpty()) {
            m_painter->setFont(f);
            m_painter->setPen(color);
            m_painter->drawText(box(x, m_y, w, h + 1), Qt::AlignLeft | Qt::TextSingleLine, line);
        }
        m_y += h;
    }
}

void PageLayout::footer()
{
    // With the default size of 8 the text starts 14 points above the bottom, inside the 28 that
    // pageBottom() keeps free. While counting, the total is still 0, hence the maximum with the
    // current page.
    text(0, m_height - m_footerPoints - 6, m_width,
         QStringLiteral("Page %1 of %2").arg(m_page).arg(std::max(m_total, m_page)),
         font(m_footerPoints), Qt::AlignRight, QColor(0x55, 0x55, 0x55));
}

void PageLayout::need(qreal h)
{
    // A piece that ends exactly at pageBottom() still fits. One taller than a whole page gets a
    // fresh page but is not split; flow() is for such text.
    if (m_y + h > pageBottom())
        nextPage();
}

void PageLayout::nextPage()
{
    // The footer must come first, while the painter is still on the old page and m_page still has
    // its number. continued() comes last, so that its heading starts from the top of the new page.
    footer();
    if (m_painter)
        m_device.newPage();
    ++m_page;
    m_y = 0;
    continued();
}

int paintInTwoPasses(QPagedPaintDevice &device,
                     const std::function<int(QPainter *painter, int totalPages)> &run)
{
    // The count returned at the end comes from this pass, so run has to produce the same pages
    // both times.
    const int pages = run(nullptr, 0);
    QPainter painter(&device);
    if (!painter.isActive())
        return 0;
    painter.setRenderHint(QPainter::Antialiasing);
    run(&painter, pages);
    return pages;
}

bool writePdf(const QString &path, const QString &title, const QPageSize &pageSize,
              const std::function<int(QPagedPaintDevice &)> &paint, QString *error)
{
    // QSaveFile writes to a temporary file and replaces the target on commit(), so an existing PDF
    // survives a failed attempt.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    {
        // The inner block destroys the writer before commit(), so nothing is still attached to the
        // file when it is put in place.
        QPdfWriter writer(&file);
        writer.setResolution(300);
        writer.setPageSize(pageSize);
        writer.setPageMargins(QMarginsF(40, 40, 40, 32), QPageLayout::Point);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Scrubline"));
        if (paint(writer) == 0) {
            if (error)
                *error = QStringLiteral("The document could not be drawn.");
            file.cancelWriting();
            return false;
        }
    }
    // A write that failed earlier, for instance on a full disk, also surfaces here.
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace scrubline
