/*
 * Shows one cleaner with contact rows, availability and jobs, and edits the record in place.
 * rebuild() is the single path for shown data: it runs on a new id or a change in any of the four
 * lists, looks the cleaner up again, refills the four models and emits changed(). The text getters
 * read the m_cleaner it leaves behind. Editing keeps its own input fields, which rebuild() does
 * not touch, so a list change during an edit leaves typed text alone. edit() fills those fields,
 * save() checks and writes them, and cancelEdit() closes the edit in both outcomes.
 */
#include "cleaner_detail_view_model.h"

#include <algorithm>

#include "providers/providers.h"
#include "providers/list_holders.h"
#include "ui/lists/form_checks.h"
#include "ui/lists/owned_records.h"
#include "ui/lists/screen_texts.h"
#include "ui/app_context.h"

namespace scrubline {

using namespace screens;

namespace {

// The order must match the jobRoles names in the constructor, since jobData() turns a role number
// back into one of these by its position.
enum JobRole { JobId, IconName, IconTone, Title, Subtitle };

} // namespace

CleanerDetailViewModel::CleanerDetailViewModel(QObject *parent)
    : CleanerDetailViewModel(AppContext::container(), parent)
{
}

CleanerDetailViewModel::CleanerDetailViewModel(AppContainer &container, QObject *parent)
    : QObject(parent), m_cleanerHolder(&container.cleanerList()),
      m_jobHolder(&container.jobList()), m_clientHolder(&container.clientList()),
      m_propertyHolder(&container.propertyList())
{
    m_contactRows = new MapListModel({"label", "value"}, this);
    m_availability = new MapListModel({"day", "iconName", "iconTone", "hours"}, this);
    const QList<QByteArray> jobRoles{"jobId", "iconName", "iconTone", "title", "subtitle"};
    m_activeJobs = new RecordListModel<Job>(
        jobRoles, [this](const Job &j, int role) { return jobData(j, role, false); }, this);
    m_completedJobs = new RecordListModel<Job>(
        jobRoles, [this](const Job &j, int role) { return jobData(j, role, true); }, this);
    // Clients and properties are watched too, because job rows show their names. The models are
    // created first, as rebuild() writes to all four of them.
    for (ListHolderBase *h : std::initializer_list<ListHolderBase *>{
             m_cleanerHolder, m_jobHolder, m_clientHolder, m_propertyHolder})
        connect(h, &ListHolderBase::changed, this, &CleanerDetailViewModel::rebuild);
    rebuild();
}

CleanerDetailViewModel::~CleanerDetailViewModel() = default;

void CleanerDetailViewModel::setCleanerId(const QString &id)
{
    if (id == m_cleanerId)
        return;
    m_cleanerId = id;
    emit cleanerIdChanged();
    rebuild();
}

QString CleanerDetailViewModel::title() const
{
    if (!m_cleaner)
        return QStringLiteral("Cleaner");
    const std::string name = m_cleaner->fullName();
    return name.empty() ? QStringLiteral("Cleaner Details") : qs(name);
}

QString CleanerDetailViewModel::initials() const
{
    return m_cleaner ? cleanerInitials(*m_cleaner) : QString();
}

QString CleanerDetailViewModel::bannerName() const
{
    if (!m_cleaner)
        return {};
    const std::string name = m_cleaner->fullName();
    return name.empty() ? QStringLiteral("Unnamed Cleaner") : qs(name);
}

QString CleanerDetailViewModel::statusLabel() const
{
    return m_cleaner ? cleanerStatusLabel(m_cleaner->status) : QString();
}

// Without a cleaner, tone and icon fall back to those of the active status, while the label is
// blank.
QString CleanerDetailViewModel::statusTone() const
{
    return cleanerStatusTone(m_cleaner ? m_cleaner->status : CleanerStatus::active);
}

QString CleanerDetailViewModel::statusIcon() const
{
    return cleanerStatusIcon(m_cleaner ? m_cleaner->status : CleanerStatus::active);
}

// An option's position is the status number that setInputs() takes and save() looks up in
// enumValues(). loadFromCleaner() casts the enum straight to that number, so the enum's values
// must equal their positions in this list.
QStringList CleanerDetailViewModel::statusOptions() const
{
    QStringList out;
    for (CleanerStatus s : enumValues<CleanerStatus>())
        out << cleanerStatusLabel(s);
    return out;
}

// Counts the completed jobs left out of the list. Were the limit 5, 8 completed jobs would give "+
// 3 more" and 5 would give an empty text.
QString CleanerDetailViewModel::moreText() const
{
    if (m_completedTotal <= kCompletedShown)
        return {};
    return QStringLiteral("+ ") + QString::number(m_completedTotal - kCompletedShown) +
           QStringLiteral(" more");
}

void CleanerDetailViewModel::rebuild()
{
    const std::string id = m_cleanerId.toStdString();
    // With no match this becomes null and the lists built below stay empty, so the page of a
    // deleted cleaner is cleared instead of keeping its old rows.
    m_cleaner = findById(*m_cleanerHolder->state(), id);

    std::vector<Ref<Job>> active, completed;
    if (m_cleaner) {
        // Shared by every cleaner page and kept up to date from the job list's changes (see
        // owned_records.h); in the list's order, earliest first.
        static OwnedRecords<Job> kept;
        const std::vector<Ref<Job>> jobs =
            pickOwned(kept, *m_jobHolder, id,
                      [&](const Job &j) {
                          return std::find(j.assignedCleanerIds.begin(),
                                           j.assignedCleanerIds.end(),
                                           id) != j.assignedCleanerIds.end();
                      },
                      jobListOrder);
        for (const auto &j : jobs) {
            // Cancelled jobs go into neither list, and the completed total does not count them.
            if (j->status == JobStatus::completed)
                completed.push_back(j);
            else if (j->status != JobStatus::cancelled)
                active.push_back(j);
        }
    }
    // Taken before the cut, because moreText() needs the full number.
    m_completedTotal = static_cast<int>(completed.size());
    if (completed.size() > static_cast<std::size_t>(kCompletedShown))
        completed.resize(kCompletedShown);

    QList<QVariantList> contact, availability;
    if (m_cleaner) {
        const Cleaner &c = *m_cleaner;
        const std::string name = c.fullName();
        contact.append({QStringLiteral("Name"),
                        name.empty() ? QStringLiteral("Not set") : qs(name)});
        if (c.phone)
            contact.append({QStringLiteral("Phone"), qs(*c.phone)});
        if (c.email)
            contact.append({QStringLiteral("Email"), qs(*c.email)});
        if (c.hourlyRate)
            contact.append({QStringLiteral("Hourly Rate"), money(*c.hourlyRate)});
        contact.append({QStringLiteral("Since"), shortDate(c.createdAt)});
        // One row per stored entry, not per weekday: two Monday shifts give two rows, and entries
        // marked as not available are listed with the cancel icon.
        for (const CleanerAvailability &a : c.availability)
            availability.append({weekdayShort(a.dayOfWeek),
                                 a.available ? QStringLiteral("check_circle")
                                             : QStringLiteral("cancel"),
                                 a.available ? QStringLiteral("success") : QStringLiteral("error"),
                                 qs(a.startTime) + QStringLiteral(" - ") + qs(a.endTime)});
    }
    m_contactRows->setRows(std::move(contact));
    m_availability->setRows(std::move(availability));
    m_activeJobs->setRows(std::move(active));
    m_activeJobs->refreshAll(); // client and property names may have changed
    m_completedJobs->setRows(std::move(completed));
    m_completedJobs->refreshAll();
    emit changed();
}

QVariant CleanerDetailViewModel::jobData(const Job &j, int role, bool completed) const
{
    // Model roles start at Qt::UserRole + 1, which is 257, so 257 maps to JobId (0) and 260 to
    // Title (3). Other roles fall through to an empty QVariant.
    switch (role - Qt::UserRole - 1) {
    case JobId:
        return qs(j.id);
    case IconName:
        return completed ? QStringLiteral("check_circle") : jobStatusIcon(j.status);
    case IconTone:
        return completed ? QStringLiteral("success") : jobStatusTone(j.status);
    case Title: {
        // Looked up on each read, so a job whose client is gone still gets a title, such as
        // "Unknown - " and its number.
        const Ref<Client> c = m_clientHolder->find(j.clientId);
        return (c ? qs(c->fullName()) : QStringLiteral("Unknown")) + QStringLiteral(" - ") +
               qs(j.jobNumber);
    }
    case Subtitle: {
        QString text = shortDate(j.scheduledDate);
        if (!completed) {
            const Ref<Property> p = m_propertyHolder->find(j.propertyId);
            text += QStringLiteral(" | ") + (p ? qs(p->name) : QStringLiteral("Unknown"));
        }
        return text;
    }
    }
    return {};
}

void CleanerDetailViewModel::setInputs(const QString &firstName, const QString &lastName,
                                       const QString &email, const QString &phone,
                                       const QString &rate, int status)
{
    m_firstNameInput = firstName;
    m_lastNameInput = lastName;
    m_emailInput = email;
    m_phoneInput = phone;
    m_rateInput = rate;
    m_statusInput = status;
    emit inputsChanged();
}

// The rate is written with two decimals, so 18.5 opens as "18.50"; a missing e-mail, phone or rate
// opens as blank text, which save() turns back into none.
void CleanerDetailViewModel::loadFromCleaner(const Cleaner &c)
{
    setInputs(qs(c.firstName), qs(c.lastName), c.email ? qs(*c.email) : QString(),
              c.phone ? qs(*c.phone) : QString(),
              c.hourlyRate ? QString::number(*c.hourlyRate, 'f', 2) : QString(),
              static_cast<int>(c.status));
}

// Emits only on a real change, so clearing errors that are already clear notifies nobody.
void CleanerDetailViewModel::setErrors(const QString &name, const QString &rate)
{
    if (name == m_nameError && rate == m_rateError)
        return;
    m_nameError = name;
    m_rateError = rate;
    emit errorsChanged();
}

QStringList CleanerDetailViewModel::inputs() const
{
    return {m_firstNameInput, m_lastNameInput, m_emailInput,
            m_phoneInput,     m_rateInput,     QString::number(m_statusInput)};
}

void CleanerDetailViewModel::edit()
{
    if (!m_cleaner)
        return;
    loadFromCleaner(*m_cleaner);
    // Must follow the load: the snapshot is of the inputs as they were filled in, before the user
    // types. Calling edit() during an edit reloads the stored values and replaces what was typed.
    m_openedWith = inputs();
    setErrors({}, {});
    if (!m_editing) {
        m_editing = true;
        emit editingChanged();
        emit inputsChanged();
    }
}

void CleanerDetailViewModel::cancelEdit()
{
    setErrors({}, {});
    if (m_editing) {
        m_editing = false;
        emit editingChanged();
        // Sent again after m_editing has flipped, so whatever listens to inputsChanged is read
        // once more in the new mode.
        emit inputsChanged();
    }
}

bool CleanerDetailViewModel::save()
{
    // The cleaner can vanish from the list while the form is open; there is nothing left to
    // update, so the edit is closed.
    if (!m_cleaner) {
        cancelEdit();
        return false;
    }
    setErrors(cleanerNameError(m_firstNameInput, m_lastNameInput), decimalError(m_rateInput));
    if (!m_nameError.isEmpty() || !m_rateError.isEmpty())
        return false;

    const auto statuses = enumValues<CleanerStatus>();
    // A number outside the list becomes nullopt instead of indexing past the end.
    const std::optional<CleanerStatus> status =
        m_statusInput >= 0 && m_statusInput < static_cast<int>(statuses.size())
            ? std::optional(statuses[static_cast<std::size_t>(m_statusInput)])
            : std::nullopt;
    // Every field is given: a blank e-mail, phone or rate is given as none and clears the
    // stored value rather than keeping it without a word.
    const std::optional<double> rate = parseDecimal(m_rateInput);
    // Built on the current m_cleaner, which rebuild() may have replaced since edit(), so fields
    // that are not on the form keep their latest values. The arguments are not in setInputs()
    // order, and e-mail and phone have the same type, so swapping them would still compile.
    const Cleaner copy = m_cleaner->copyWith(
        trimmedOrNone(m_emailInput), m_firstNameInput.trimmed().toStdString(), rate,
        m_lastNameInput.trimmed().toStdString(), trimmedOrNone(m_phoneInput), status);
    try {
        m_cleanerHolder->updateCleaner(copy);
    } catch (const std::exception &e) {
        AppContext::instance()->snackBar()->show(QStringLiteral("Save failed: ") +
                                                 QString::fromUtf8(e.what()));
        // The edit stays open with its inputs intact, so the user can try again.
        return false;
    }
    // Only closes the edit; the input fields keep the saved text until the next edit() refills
    // them.
    cancelEdit();
    return true;
}

} // namespace scrubline
