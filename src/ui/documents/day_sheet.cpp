/*
 * Builds the sheet of one day's jobs and paints it to a paged device or a PDF. buildDaySheet()
 * picks and sorts the jobs, groups them by cleaner and turns the records into display texts, so
 * painting needs only the DaySheet. DaySheetPages lays the sections out by moving m_y down the
 * page; need() and flow() see to page breaks and continued() heads the page after one.
 * paintDaySheet() runs that layout in two passes, so it must come to the same page count with or
 * without a painter.
 */
#include "day_sheet.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "core/time/date_format.h"
#include "core/time/stamp.h"
#include "core/time/time_window.h"
#include "ui/documents/paged_document.h"
#include "ui/lists/screen_texts.h"

namespace scrubline {

using namespace screens;

std::size_t DaySheet::jobCount() const
{
    // Counts entries, not distinct jobs: a job with two cleaners stands in both their sections and
    // adds 2.
    std::size_t count = 0;
    for (const DaySheetSection &s : sections)
        count += s.jobs.size();
    return count;
}

namespace {

QString cleanerName(const Cleaner &c)
{
    const std::string name = c.fullName();
    return name.empty() ? QStringLiteral("Unnamed Cleaner") : qs(name);
}

QString optionalText(const std::optional<std::string> &text)
{
    // A missing note and one of blanks both become empty, and pieces() then leaves out the label
    // as well.
    return text ? qs(*text).trimmed() : QString();
}

DaySheetJob sheetJob(const Job &j, const DaySheetSources &from)
{
    DaySheetJob out;
    out.timeWindow = qs(j.scheduledTime);
    out.jobNumber = qs(j.jobNumber);
    out.service = serviceTypeLabel(j.serviceType);
    out.hours = hoursText(j.estimatedHours);
    // Client and property are looked up by id and may not be found. The name test below also
    // catches a client whose name is blank; a missing phone stays empty and is left off the
    // printed line.
    if (const Client *c = from.clients.byId(j.clientId)) {
        out.clientName = qs(c->fullName()).trimmed();
        out.clientPhone = qs(c->phone).trimmed();
    }
    if (out.clientName.isEmpty())
        out.clientName = QStringLiteral("Unknown client");
    const Property *p = from.properties.byId(j.propertyId);
    out.address = p ? qs(p->fullAddress()) : QStringLiteral("No address");
    out.accessNotes = p ? optionalText(p->accessNotes) : QString();
    out.clientNotes = optionalText(j.clientNotes);
    for (const ChecklistItem *item : byOrder(j.checklist))
        out.tasks.push_back({qs(item->task), item->completed});
    return out;
}

} // namespace

DaySheet buildDaySheet(const DaySheetSources &from, QDate day,
                       const std::optional<std::string> &cleanerId)
{
    DaySheet sheet;
    sheet.dayText = qs(formatDate(Stamp::fromLocal(day.year(), day.month(), day.day(), 12),
                                  "yMMMMEEEEd"));
    const std::int64_t dayNumber = daysFromCivil(day.year(), static_cast<unsigned>(day.month()),
                                                 static_cast<unsigned>(day.day()));
    std::vector<const Job *> jobs;
    // Compares calendar days in local time, so a day of 23 or 25 hours needs no special case. The
    // pointers borrow from from.jobs and are used only within this call.
    for (const auto &j : from.jobs)
        if (j->status != JobStatus::cancelled && localDayOf(j->scheduledDate) == dayNumber)
            jobs.push_back(j.get());
    // By the time the window starts (what the cleaner reads), else the stored moment's time of
    // day: a job stored at midnight with "14:00-16:00" comes after one at 09:00.
    auto startMinute = [](const Job *j) {
        // Minutes since midnight: a window from 14:00 gives 14 * 60 + 0 = 840, one from 09:30
        // gives 570.
        if (const auto start = timeWindowStart(j->scheduledTime))
            return start->first * 60 + start->second;
        const CivilTime t = j->scheduledDate.toLocal().fields();
        return t.hour * 60 + t.minute;
    };
    std::stable_sort(jobs.begin(), jobs.end(), [&](const Job *a, const Job *b) {
        if (startMinute(a) != startMinute(b))
            return startMinute(a) < startMinute(b);
        // Equal starts go by the stored moment, then by the window's text; the stable sort leaves
        // full ties in the list's order.
        if (a->scheduledDate != b->scheduledDate)
            return a->scheduledDate < b->scheduledDate;
        return a->scheduledTime < b->scheduledTime;
    });

    std::vector<const Cleaner *> cleaners;
    for (const auto &c : from.cleaners)
        if (!cleanerId || c->id == *cleanerId)
            cleaners.push_back(c.get());
    // An id that was asked for gives one section at most, even if the list holds it twice.
    if (cleanerId && cleaners.size() > 1)
        cleaners.resize(1);
    std::stable_sort(cleaners.begin(), cleaners.end(), [](const Cleaner *a, const Cleaner *b) {
        return QString::localeAwareCompare(cleanerName(*a), cleanerName(*b)) < 0;
    });

    const auto assigned = [](const Job &j, const std::string &id) {
        return std::find(j.assignedCleanerIds.begin(), j.assignedCleanerIds.end(), id) !=
               j.assignedCleanerIds.end();
    };
    std::vector<bool> placed(jobs.size(), false);
    for (const Cleaner *c : cleaners) {
        DaySheetSection section{cleanerName(*c), {}};
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            // A job goes to each of its cleaners on the sheet, so placed[i] only records that it
            // has landed somewhere. Sections inherit the time order of jobs.
            if (assigned(*jobs[i], c->id)) {
                section.jobs.push_back(sheetJob(*jobs[i], from));
                placed[i] = true;
            }
        }
        if (!section.jobs.empty())
            sheet.sections.push_back(std::move(section));
    }
    // On a sheet for one cleaner, placed is false for other cleaners' jobs too, so only a sheet of
    // all cleaners can tell which jobs are unassigned.
    if (!cleanerId) {
        DaySheetSection unassigned{QStringLiteral("Unassigned"), {}};
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            // A job whose cleaners are all off the list has no one to go.
            if (!placed[i])
                unassigned.jobs.push_back(sheetJob(*jobs[i], from));
        }
        if (!unassigned.jobs.empty())
            sheet.sections.push_back(std::move(unassigned));
    }
    return sheet;
}

namespace {

// The sheet on the shared page layout, sized for reading on a phone: one column, 14 pt body,
// bold time lines. A job is kept on one page when it fits on one; a longer one keeps at least its
// heading lines together and runs on line by line under a "continued" line.
class DaySheetPages : public PageLayout
{
public:
    DaySheetPages(QPagedPaintDevice &device, QPainter *painter, const DaySheet &sheet, int total)
        : PageLayout(device, painter, total), m_sheet(sheet)
    {
        m_footerPoints = 10;
    }

    int run()
    {
        // Each section starts a page; the address test spares the first one, which uses the page
        // already open. A sheet without sections skips the loop and still gets its footer and page
        // count.
        for (const DaySheetSection &section : m_sheet.sections) {
            if (&section != &m_sheet.sections.front()) {
                m_section = nullptr; // a section's own heading, not a continuation
                nextPage();
            }
            m_section = &section;
            sectionHeading(section);
            for (const DaySheetJob &job : section.jobs)
                jobBlock(job);
        }
        footer();
        return m_page;
    }

private:
    static constexpr qreal kBody = 14, kTime = 18, kMeta = 13, kLabel = 11;
    static constexpr qreal kIndent = 22; // checklist text, right of its box
    // Height of the section line in continued(): 18 down to the rule and 8 below it. jobBlock()
    // takes it off the page height when it tests whether a job fits.
    static constexpr qreal kContinuedHeight = 26;

    // One run of text in a job's block.
    struct Piece
    {
        QString text;
        QFont font;
        QColor color = Qt::black;
        qreal gapAfter = 0;
        enum Kind { plain, label, task } kind = plain;
        bool done = false;
    };

    static QColor muted() { return QColor(0x44, 0x44, 0x44); }

    void continued() override
    {
        if (!m_section)
            return;
        text(0, m_y, m_width,
             m_section->title + QStringLiteral(" · ") + m_sheet.dayText +
                 QStringLiteral(" (continued)"),
             font(kLabel, true), Qt::AlignLeft, muted());
        m_y += kContinuedHeight - 8;
        rule(m_y);
        m_y += 8;
        // Set only while jobBlock() prints a job, so a page break between two jobs repeats the
        // section line alone.
        if (m_job) {
            const QString line = m_job->timeWindow + QStringLiteral(" · ") + m_job->jobNumber +
                                 QStringLiteral(" (continued)");
            text(0, m_y, m_width, line, font(kMeta, true));
            m_y += height(line, font(kMeta, true), m_width) + 6;
        }
    }

    void sectionHeading(const DaySheetSection &section)
    {
        QString kicker = QStringLiteral("DAY SHEET");
        if (!m_sheet.businessName.isEmpty())
            kicker += QStringLiteral(" · ") + m_sheet.businessName;
        // Each text is followed by its own height, taken with the same font and width, so a name
        // that wraps pushes the rest down instead of being printed over.
        text(0, m_y, m_width, kicker, font(kLabel, true), Qt::AlignLeft, muted());
        m_y += height(kicker, font(kLabel, true), m_width) + 4;
        text(0, m_y, m_width, section.title, font(24, true));
        m_y += height(section.title, font(24, true), m_width) + 2;
        const QString when = m_sheet.dayText + QStringLiteral(" · ") +
                             QString::number(section.jobs.size()) +
                             (section.jobs.size() == 1 ? QStringLiteral(" job")
                                                       : QStringLiteral(" jobs"));
        text(0, m_y, m_width, when, font(15));
        m_y += height(when, font(15), m_width) + 8;
        rule(m_y, 1.5);
        m_y += 16;
    }

    std::vector<Piece> pieces(const DaySheetJob &job) const
    {
        // The first four pieces are there for every job, in this order; jobBlock() counts on that
        // when it adds up the heading lines.
        std::vector<Piece> out;
        out.push_back({job.timeWindow.isEmpty() ? QStringLiteral("Time not set") : job.timeWindow,
                       font(kTime, true), Qt::black, 2});
        out.push_back({job.jobNumber + QStringLiteral(" · ") + job.service + QStringLiteral(" · ") +
                           job.hours,
                       font(kMeta), muted(), 6});
        QString client = job.clientName;
        if (!job.clientPhone.isEmpty())
            client += QStringLiteral(" · ") + job.clientPhone;
        out.push_back({client, font(kBody, true), Qt::black, 2});
        out.push_back({job.address, font(kBody), Qt::black, 8});
        const auto labelled = [&](const QString &label, const QString &body) {
            if (body.isEmpty())
                return;
            out.push_back({label, font(kLabel, true), muted(), 1, Piece::label});
            out.push_back({body, font(kBody), Qt::black, 8});
        };
        labelled(QStringLiteral("ACCESS"), job.accessNotes);
        labelled(QStringLiteral("CLIENT NOTES"), job.clientNotes);
        if (!job.tasks.empty()) {
            out.push_back({QStringLiteral("CHECKLIST"), font(kLabel, true), muted(), 2,
                           Piece::label});
            for (const DaySheetTask &t : job.tasks)
                out.push_back({t.text, font(kBody), Qt::black, 3, Piece::task, t.done});
        }
        return out;
    }

    qreal pieceHeight(const Piece &p) const
    {
        // The width has to match the one jobBlock() passes to flow(), or the height would miss
        // wrapped lines. A task that wraps to two lines takes twice its line height plus its gap
        // of 3.
        const qreal w = p.kind == Piece::task ? m_width - kIndent : m_width;
        return lines(p.text, p.font, w).size() * lineHeight(p.font) + p.gapAfter;
    }

    void jobBlock(const DaySheetJob &job)
    {
        const std::vector<Piece> parts = pieces(job);
        qreal total = 0, head = 0;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const qreal h = pieceHeight(parts[i]);
            total += h;
            if (i < 4) // time, number and service, client, address
                head += h;
        }
        // The whole job on one page when a page holds it; else at least its heading lines.
        need(total <= pageBottom() - kContinuedHeight ? total : head);
        // Set only after need(): a page turned before the job begins must not call the job
        // continued.
        m_job = &job;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const Piece &p = parts[i];
            // Asks for room for the label, its gap and the first line of the text after it. For
            // ACCESS that is an 11 pt line, 1 point and a 14 pt line.
            if (p.kind == Piece::label && i + 1 < parts.size()) // not alone at a page's foot
                need(lineHeight(p.font) + p.gapAfter + lineHeight(parts[i + 1].font));
            if (p.kind == Piece::task) {
                // Room for the first line is secured before the box is drawn; if flow() were the
                // one to turn the page, the box would stay behind on the old one.
                need(lineHeight(p.font));
                checkBox(m_y, lineHeight(p.font), p.done);
                flow(kIndent, m_width - kIndent, p.text, p.font, p.color);
            } else {
                flow(0, m_width, p.text, p.font, p.color);
            }
            m_y += p.gapAfter;
        }
        m_job = nullptr;
        // This closing space is not part of total, so a job that just fills the page is not moved
        // on because of it. The rule is left out when there is no room above the page's foot.
        m_y += 6;
        if (m_y + 1 < pageBottom())
            rule(m_y);
        m_y += 18;
    }

    void checkBox(qreal y, qreal line, bool done)
    {
        // Drawing here never moves m_y, so a pass without a painter can skip it and still lay out
        // the same pages.
        if (!m_painter)
            return;
        // The box takes 0.62 of the line and is centred in it: a line of 20 gives a side of 12.4,
        // starting 3.8 down.
        const qreal side = line * 0.62;
        const QRectF r = box(0, y + (line - side) / 2, side, side);
        m_painter->setPen(QPen(Qt::black, 1 * m_unit));
        m_painter->setBrush(Qt::NoBrush);
        m_painter->drawRect(r);
        if (done) {
            QPainterPath tick;
            tick.moveTo(r.left() + r.width() * 0.2, r.top() + r.height() * 0.55);
            tick.lineTo(r.left() + r.width() * 0.42, r.top() + r.height() * 0.78);
            tick.lineTo(r.left() + r.width() * 0.82, r.top() + r.height() * 0.25);
            m_painter->setPen(QPen(Qt::black, 1.6 * m_unit));
            m_painter->drawPath(tick);
        }
    }

    const DaySheet &m_sheet;
    const DaySheetSection *m_section = nullptr; // the section under way, for "continued"
    const DaySheetJob *m_job = nullptr;         // the job under way, likewise
};

} // namespace

int paintDaySheet(QPagedPaintDevice &device, const DaySheet &sheet)
{
    return paintInTwoPasses(device, [&](QPainter *painter, int total) {
        return DaySheetPages(device, painter, sheet, total).run();
    });
}

bool writeDaySheetPdf(const QString &path, const DaySheet &sheet, const QPageSize &pageSize,
                      QString *error)
{
    QString title = QStringLiteral("Day Sheet ") + sheet.dayText;
    // With one section, as on a sheet for one cleaner, the title names it too; with none or
    // several it gives the day alone.
    if (sheet.sections.size() == 1)
        title += QStringLiteral(" · ") + sheet.sections.front().title;
    return writePdf(path, title, pageSize,
                    [&](QPagedPaintDevice &device) { return paintDaySheet(device, sheet); },
                    error);
}

} // namespace scrubline
