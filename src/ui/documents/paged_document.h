// What every printed document shares: the paper size by locale, a layout that works in points
// from the top of each page's printable area with "Page n of m" at each page's foot, text that
// wraps and continues line by line onto the next page, and the PDF file written whole or not at
// all. The invoice and the day sheet are built on it.
#pragma once

#include <QColor>
#include <QFont>
#include <QPageSize>
#include <QString>
#include <QStringList>

#include <functional>

class QPagedPaintDevice;
class QPainter;

namespace scrubline {

// Letter where the system's locale says the United States, Canada, Mexico or the Philippines…
// (the countries that use it), A4 elsewhere.
QPageSize defaultPageSize();

// A document is laid out twice: first without a painter, which only counts the pages, then with
// one, which knows the total for "Page n of m". Subclasses lay their content out with these
// helpers; every measure is in points.
class PageLayout
{
public:
    PageLayout(QPagedPaintDevice &device, QPainter *painter, int totalPages);
    virtual ~PageLayout() = default;
    PageLayout(const PageLayout &) = delete;
    PageLayout &operator=(const PageLayout &) = delete;

protected:
    QFont font(qreal points, bool bold = false) const;
    QRectF box(qreal x, qreal y, qreal w, qreal h) const;
    // Height of the text set in width w.
    qreal height(const QString &text, const QFont &f, qreal w) const;
    qreal lineHeight(const QFont &f) const;
    // The text as it wraps in width w, a line an entry; an empty paragraph is an empty line.
    QStringList lines(const QString &text, const QFont &f, qreal w) const;
    void text(qreal x, qreal y, qreal w, const QString &t, const QFont &f,
              Qt::Alignment align = Qt::AlignLeft, const QColor &color = Qt::black);
    void rule(qreal y, qreal weight = 0.5);
    // Sets the text from the cursor at x in width w, line by line, so that a text longer than
    // what is left of the page (or than a whole page) continues on the next; the cursor ends
    // below it.
    void flow(qreal x, qreal w, const QString &text, const QFont &f,
              const QColor &color = Qt::black);
    // Room for h more points on this page, else the next page (see continued()).
    void need(qreal h);
    // Ends this page and starts the next at its top, headed by continued().
    void nextPage();
    // "Page n of m" at the foot of the current page; call it once more after the last content.
    void footer();
    // What heads every page after the first; nothing by default.
    virtual void continued() {}

    qreal pageBottom() const { return m_height - kFooter; }

    static constexpr qreal kFooter = 28; // room kept at each page's foot

    QPagedPaintDevice &m_device;
    QPainter *m_painter;
    int m_total;
    QFont m_base;
    qreal m_footerPoints = 8;
    qreal m_width = 0, m_height = 0, m_unit = 1, m_y = 0;
    int m_page = 1;
};

// Runs a layout twice (see PageLayout): run(painter, total) lays the whole document out and
// returns how many pages it took. Returns the pages painted, 0 when the device cannot be
// painted on.
int paintInTwoPasses(QPagedPaintDevice &device,
                     const std::function<int(QPainter *painter, int totalPages)> &run);

// Writes a PDF of what paint draws (the pages it returns; 0 means it could not) whole or not at
// all; false, with the reason in *error, when it cannot.
bool writePdf(const QString &path, const QString &title, const QPageSize &pageSize,
              const std::function<int(QPagedPaintDevice &)> &paint, QString *error);

} // namespace scrubline
