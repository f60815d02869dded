/*
 * Turns a created job's JSON text, with a service name, a price and a repeat text, into the label
 * and value rows of a confirmation page. Each setter ignores a value equal to the stored one;
 * otherwise it stores the value and runs rebuild(), which replaces the rows and emits changed().
 * The setters can therefore be called in any order, and the last call leaves rows built from all
 * the values. Copying the reference needs a parsed job, while the two navigation methods work
 * without one.
 */
#include "booking_confirmation_view_model.h"

#include "core/time/date_format.h"
#include "platform/clipboard.h"
#include "ui/app_context.h"
#include "ui/lists/screen_texts.h"
#include "ui/section_requests.h"

namespace scrubline {

using namespace screens;

namespace {
constexpr int kDashboardSection = 0;
constexpr int kCopiedMessageMs = 2000;
} // namespace

BookingConfirmationViewModel::BookingConfirmationViewModel(QObject *parent)
    : BookingConfirmationViewModel(systemClipboard(), parent)
{
}

BookingConfirmationViewModel::BookingConfirmationViewModel(Clipboard &clipboard, QObject *parent)
    : QObject(parent), m_clipboard(clipboard)
{
    // rebuild() fills its rows in this column order, so the two must change together.
    m_details = new MapListModel({"iconName", "label", "value"}, this);
}

BookingConfirmationViewModel::~BookingConfirmationViewModel() = default;

void BookingConfirmationViewModel::setJobJson(const QString &json)
{
    if (json == m_jobJson)
        return;
    m_jobJson = json;
    try {
        m_job = Job::fromJsonText(json.toStdString());
    } catch (const std::exception &) {
        // Unreadable text also drops the job read before, so valid() turns false and rebuild()
        // empties the rows instead of leaving the previous booking on show.
        m_job.reset();
    }
    rebuild();
}

void BookingConfirmationViewModel::setServiceName(const QString &name)
{
    if (name == m_serviceName)
        return;
    m_serviceName = name;
    rebuild();
}

void BookingConfirmationViewModel::setPrice(double price)
{
    if (price == m_price)
        return;
    m_price = price;
    rebuild();
}

QString BookingConfirmationViewModel::referenceNumber() const
{
    return m_job ? qs(m_job->jobNumber) : QString();
}

void BookingConfirmationViewModel::rebuild()
{
    QList<QVariantList> rows;
    if (m_job) {
        rows = {
            {QStringLiteral("cleaning_services"), QStringLiteral("Service"), m_serviceName},
            {QStringLiteral("calendar_today"), QStringLiteral("Date"),
             qs(formatDate(m_job->scheduledDate, "yMMMMEEEEd"))},
            {QStringLiteral("access_time"), QStringLiteral("Time"), qs(m_job->scheduledTime)},
            {QStringLiteral("timer"), QStringLiteral("Est. Duration"),
             hoursText(m_job->estimatedHours)},
            {QStringLiteral("attach_money"), QStringLiteral("Est. Price"), money(m_price)},
        };
        // The optional rows come after the five fixed ones, which keep positions 0 to 4. With both
        // present, Repeats is row 5 and Notes row 6.
        if (!m_repeatText.isEmpty())
            rows.append({QStringLiteral("repeat"), QStringLiteral("Repeats"), m_repeatText});
        if (m_job->clientNotes && !m_job->clientNotes->empty())
            rows.append({QStringLiteral("notes"), QStringLiteral("Notes"), qs(*m_job->clientNotes)});
    }
    m_details->setRows(std::move(rows));
    // The properties share this one signal, so it must follow setRows() for handlers to find the
    // new rows.
    emit changed();
}

void BookingConfirmationViewModel::setRepeatText(const QString &text)
{
    if (text == m_repeatText)
        return;
    m_repeatText = text;
    rebuild();
}

void BookingConfirmationViewModel::copyReference()
{
    if (!m_job)
        return;
    m_clipboard.setText(m_job->jobNumber);
    AppContext::instance()->snackBar()->show(QStringLiteral("Reference number copied"),
                                             kCopiedMessageMs);
}

void BookingConfirmationViewModel::backToDashboard()
{
    AppContext::instance()->popToShell();
    SectionRequests::instance().request(kDashboardSection);
}

void BookingConfirmationViewModel::bookAnother()
{
    AppContext::instance()->popPage();
}

} // namespace scrubline
