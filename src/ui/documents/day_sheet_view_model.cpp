/*
 * Keeps one built day sheet in step with the chosen day, the chosen cleaner and four record lists,
 * and turns it into a summary, a PDF or a printout. A setter that really changes something, or a
 * change in one of the lists, leads to rebuild(), which replaces m_sheet whole and emits
 * changed(). summaryText() and hasJobs() read that sheet. Saving and printing both start at
 * document(), which hands out a copy to draw or reports the empty day and stops them.
 */
#include "day_sheet_view_model.h"

#include <QStringList>

#include "core/time/date_format.h"
#include "providers/list_holders.h"
#include "providers/providers.h"
#include "services/business_profile.h"
#include "ui/app_context.h"
#include "ui/documents/document_output.h"
#include "ui/documents/paged_document.h"
#include "ui/lists/screen_texts.h"

namespace scrubline {

using namespace screens;

DaySheetViewModel::DaySheetViewModel(QObject *parent)
    : DaySheetViewModel(AppContext::container(), parent)
{}

DaySheetViewModel::DaySheetViewModel(AppContainer &container, QObject *parent)
    : QObject(parent), m_container(container)
{
    // Today in local time by the container's clock. It is read once, so the day does not move by
    // itself at midnight.
    const CivilTime now = Stamp::nowLocal(container.clock()).fields();
    m_day = QDate(now.year, now.month, now.day);
    for (ListHolderBase *h : std::initializer_list<ListHolderBase *>{
             &container.jobList(), &container.cleanerList(), &container.clientList(),
             &container.propertyList()})
        connect(h, &ListHolderBase::changed, this, &DaySheetViewModel::rebuild);
    rebuild();
}

void DaySheetViewModel::setCleanerId(const QString &id)
{
    // Stopping on an unchanged id keeps a two-way binding that writes back the same value from
    // rebuilding and signalling again.
    if (id == m_cleanerId)
        return;
    m_cleanerId = id;
    rebuild();
}

void DaySheetViewModel::setDayIso(const QString &iso)
{
    const QDate day = QDate::fromString(iso, Qt::ISODate);
    if (!day.isValid() || day == m_day)
        return;
    m_day = day;
    rebuild();
}

void DaySheetViewModel::rebuild()
{
    // Both indexes stay in locals until buildDaySheet() returns, because DaySheetSources holds
    // only references to them.
    const auto clients = RecordIndex<Client>::of(m_container.clientList().state());
    const auto properties = RecordIndex<Property>::of(m_container.propertyList().state());
    // An empty id has to become "no value" here: passed on as a string, it would be looked up as a
    // cleaner and give no sections.
    const std::optional<std::string> cleaner =
        m_cleanerId.isEmpty() ? std::nullopt : std::optional(m_cleanerId.toStdString());
    m_sheet = buildDaySheet({m_container.jobList().list(), m_container.cleanerList().list(),
                             *clients, *properties},
                            m_day, cleaner);
    emit changed();
}

QString DaySheetViewModel::dayText() const
{
    // Noon stands for the day because a clock change can leave a local day without a midnight.
    return qs(formatDate(Stamp::fromLocal(m_day.year(), m_day.month(), m_day.day(), 12), "yMMMEd"));
}

QString DaySheetViewModel::cleanerName() const
{
    // Callers test for an empty id first, so a failed lookup here means that the chosen cleaner is
    // not on the list.
    const Ref<Cleaner> c = findById(m_container.cleanerList().list(), m_cleanerId.toStdString());
    if (!c)
        return QStringLiteral("an unknown cleaner");
    const std::string name = c->fullName();
    return name.empty() ? QStringLiteral("Unnamed Cleaner") : qs(name);
}

QString DaySheetViewModel::whoText() const
{
    return m_cleanerId.isEmpty() ? QStringLiteral("All cleaners") : cleanerName();
}

QString DaySheetViewModel::summaryText() const
{
    const QString forWhom = m_cleanerId.isEmpty() ? QString() : QStringLiteral(" for ") + cleanerName();
    const std::size_t count = m_sheet.jobCount();
    if (count == 0)
        return QStringLiteral("No jobs") + forWhom + QStringLiteral(" on ") + dayText() +
               QLatin1Char('.');
    QString text = QString::number(count) + (count == 1 ? QStringLiteral(" job") : QStringLiteral(" jobs")) +
                   forWhom + QStringLiteral(" on ") + dayText();
    if (m_cleanerId.isEmpty()) {
        QStringList parts;
        // A job with two cleaners sits in both sections, so it counts in both of their bracketed
        // numbers.
        for (const DaySheetSection &s : m_sheet.sections)
            parts << QStringLiteral("%1 (%2)").arg(s.title, QString::number(s.jobs.size()));
        text += QStringLiteral(": ") + parts.join(QStringLiteral(", "));
    }
    return text + QLatin1Char('.');
}

QUrl DaySheetViewModel::suggestedPdfUrl() const
{
    QString name = QStringLiteral("Day Sheet ");
    if (!m_cleanerId.isEmpty()) {
        // A name is typed by people: keep it from making a folder or an unusable file name.
        QString who = cleanerName();
        // Characters are swapped one for one, so "Kim/Park" gives "Day Sheet Kim-Park
        // 2026-03-03.pdf".
        for (QChar &c : who)
            if (c.category() == QChar::Other_Control || QStringLiteral("/\\:*?\"<>|").contains(c))
                c = QLatin1Char('-');
        name += who + QLatin1Char(' ');
    }
    return documentsFileUrl(name + dayIso() + QStringLiteral(".pdf"));
}

std::optional<DaySheet> DaySheetViewModel::document() const
{
    if (!hasJobs()) {
        AppContext::instance()->snackBar()->show(summaryText());
        return std::nullopt;
    }
    DaySheet sheet = m_sheet;
    // The name is read at each save or print, so a profile edited while the dialog is open is
    // picked up. It goes into the copy, and m_sheet stays as built.
    sheet.businessName = qs(readBusinessProfile(m_container.storage()).name);
    return sheet;
}

bool DaySheetViewModel::savePdf(const QUrl &file)
{
    const std::optional<DaySheet> sheet = document();
    // Without a sheet the right side is not run, so the message from document() is the only one
    // shown.
    return sheet && savePdfReported(file, [&](const QString &path, QString *error) {
               return writeDaySheetPdf(path, *sheet, defaultPageSize(), error);
           });
}

bool DaySheetViewModel::print()
{
    const std::optional<DaySheet> sheet = document();
    return sheet &&
           printReported(QStringLiteral("Day Sheet ") + dayText(),
                         [&](QPagedPaintDevice &printer) { return paintDaySheet(printer, *sheet); },
                         QStringLiteral("The day sheet could not be printed."));
}

} // namespace scrubline
