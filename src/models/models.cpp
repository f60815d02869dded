#include "models/models.h"

#include "core/text/unicode_text.h"
#include "models/json_read.h"
#include "models/json_scan.h"

#include <cstring>

namespace scrubline {

using json_read::Members;
using json_read::orNull;

namespace {

template<class S> Json stringArray(const std::vector<S> &values)
{
    Json out = Json::array();
    for (const S &v : values)
        out.push_back(std::string_view(v));
    return out;
}

template<class T> Json objectArray(const std::vector<T> &values)
{
    Json out = Json::array();
    for (const T &v : values)
        out.push_back(v.toJson());
    return out;
}

} // namespace

// ---- Client ----

namespace {
constexpr std::array<std::string_view, 13> kClientMembers = {
    "id",         "userId", "email",      "firstName", "lastName",  "phone",    "businessName",
    "clientType", "status", "leadSource", "tags",      "createdAt", "updatedAt"};
}

std::string Client::fullName() const
{
    return firstName + " " + lastName;
}

std::string Client::displayName() const
{
    return businessName ? *businessName : fullName();
}

Client Client::copyWith(std::optional<ClientStatus> newStatus, const Clock &clock) const
{
    Client copy = *this;
    if (newStatus)
        copy.status = *newStatus;
    copy.updatedAt = Stamp::editedAfter(updatedAt, clock);
    return copy;
}

Json Client::toJson() const
{
    Json j = Json::object();
    j["id"] = id;
    j["userId"] = orNull(userId);
    j["email"] = email;
    j["firstName"] = firstName;
    j["lastName"] = lastName;
    j["phone"] = phone;
    j["businessName"] = orNull(businessName);
    j["clientType"] = enumName(clientType);
    j["status"] = enumName(status);
    j["leadSource"] = orNull(leadSource);
    j["tags"] = stringArray(tags);
    j["createdAt"] = createdAt.toIso();
    j["updatedAt"] = updatedAt.toIso();
    return j;
}

Client Client::fromJson(simdjson::dom::element element)
{
    const Members<13> m(element, "Client", kClientMembers);
    Client c;
    c.id = m.string(0);
    c.userId = m.optString(1);
    c.email = m.string(2);
    c.firstName = m.string(3);
    c.lastName = m.string(4);
    c.phone = m.string(5);
    c.businessName = m.optString(6);
    c.clientType = m.enumeration<ClientType>(7);
    c.status = m.enumeration<ClientStatus>(8);
    c.leadSource = m.optString(9);
    c.tags = m.strings(10);
    c.createdAt = m.stamp(11);
    c.updatedAt = m.stamp(12);
    return c;
}

Client Client::fromJsonText(std::string_view text)
{
    return fromJson(json_read::parseText(text, "Client"));
}

// ---- Property ----

namespace {
constexpr std::array<std::string_view, 18> kPropertyMembers = {
    "id",        "clientId",    "name",          "address",    "city",
    "state",     "zipCode",     "propertyType",  "squareFeet", "bedrooms",
    "bathrooms", "accessNotes", "cleaningNotes", "photos",     "latitude",
    "longitude", "createdAt",   "updatedAt"};
}

std::string Property::fullAddress() const
{
    return address + ", " + city + ", " + state + " " + zipCode;
}

Json Property::toJson() const
{
    Json j = Json::object();
    j["id"] = id;
    j["clientId"] = clientId;
    j["name"] = name;
    j["address"] = address;
    j["city"] = city;
    j["state"] = state;
    j["zipCode"] = zipCode;
    j["propertyType"] = enumName(propertyType);
    j["squareFeet"] = orNull(squareFeet);
    j["bedrooms"] = orNull(bedrooms);
    j["bathrooms"] = orNull(bathrooms);
    j["accessNotes"] = orNull(accessNotes);
    j["cleaningNotes"] = orNull(cleaningNotes);
    j["photos"] = stringArray(photos);
    j["latitude"] = orNull(latitude);
    j["longitude"] = orNull(longitude);
    j["createdAt"] = createdAt.toIso();
    j["updatedAt"] = updatedAt.toIso();
    return j;
}

Property Property::fromJson(simdjson::dom::element element)
{
    const Members<18> m(element, "Property", kPropertyMembers);
    Property p;
    p.id = m.string(0);
    p.clientId = m.string(1);
    p.name = m.string(2);
    p.address = m.string(3);
    p.city = m.string(4);
    p.state = m.stringOr(5, "ME");
    p.zipCode = m.string(6);
    p.propertyType = m.enumeration<PropertyType>(7);
    p.squareFeet = m.optInteger(8);
    p.bedrooms = m.optInteger(9);
    p.bathrooms = m.optNumber(10);
    p.accessNotes = m.optString(11);
    p.cleaningNotes = m.optString(12);
    p.photos = m.strings(13);
    p.latitude = m.optNumber(14);
    p.longitude = m.optNumber(15);
    p.createdAt = m.stamp(16);
    p.updatedAt = m.stamp(17);
    return p;
}

Property Property::fromJsonText(std::string_view text)
{
    return fromJson(json_read::parseText(text, "Property"));
}

// ---- ChecklistItem and Job ----

namespace {
constexpr std::array<std::string_view, 5> kChecklistMembers = {"id", "task", "completed", "order",
                                                               "notes"};
constexpr std::array<std::string_view, 19> kJobMembers = {"id",
                                                          "jobNumber",
                                                          "clientId",
                                                          "propertyId",
                                                          "serviceType",
                                                          "status",
                                                          "scheduledDate",
                                                          "scheduledTime",
                                                          "estimatedHours",
                                                          "actualStartTime",
                                                          "actualEndTime",
                                                          "assignedCleanerIds",
                                                          "checklist",
                                                          "clientNotes",
                                                          "internalNotes",
                                                          "recurringJobId",
                                                          "completedAt",
                                                          "createdAt",
                                                          "updatedAt"};
} // namespace

Json ChecklistItem::toJson() const
{
    Json j = Json::object();
    j["id"] = id;
    j["task"] = task;
    j["completed"] = completed;
    j["order"] = order;
    j["notes"] = orNull(notes);
    return j;
}

ChecklistItem ChecklistItem::fromJson(simdjson::dom::element element)
{
    const Members<5> m(element, "Checklist item", kChecklistMembers);
    ChecklistItem c;
    c.id = m.string(0);
    c.task = m.string(1);
    c.completed = m.booleanOr(2, false);
    c.order = m.integer(3);
    c.notes = m.optString(4);
    return c;
}

Job Job::copyWith(std::optional<JobStatus> newStatus,
                  std::optional<std::vector<Id>> newAssignedCleanerIds,
                  std::optional<Stamp> newCompletedAt, const Clock &clock) const
{
    Job copy = *this;
    if (newStatus)
        copy.status = *newStatus;
    if (newAssignedCleanerIds)
        copy.assignedCleanerIds = std::move(*newAssignedCleanerIds);
    if (newCompletedAt)
        copy.completedAt = *newCompletedAt;
    copy.updatedAt = Stamp::editedAfter(updatedAt, clock);
    return copy;
}

Json Job::toJson() const
{
    Json j = Json::object();
    j["id"] = id;
    j["jobNumber"] = jobNumber;
    j["clientId"] = clientId;
    j["propertyId"] = propertyId;
    j["serviceType"] = enumName(serviceType);
    j["status"] = enumName(status);
    j["scheduledDate"] = scheduledDate.toIso();
    j["scheduledTime"] = scheduledTime;
    j["estimatedHours"] = estimatedHours;
    j["actualStartTime"] = orNull(actualStartTime);
    j["actualEndTime"] = orNull(actualEndTime);
    j["assignedCleanerIds"] = stringArray(assignedCleanerIds);
    j["checklist"] = objectArray(checklist);
    j["clientNotes"] = orNull(clientNotes);
    j["internalNotes"] = orNull(internalNotes);
    j["recurringJobId"] = orNull(recurringJobId);
    j["completedAt"] = orNull(completedAt);
    j["createdAt"] = createdAt.toIso();
    j["updatedAt"] = updatedAt.toIso();
    return j;
}

Job Job::fromJson(simdjson::dom::element element)
{
    const Members<19> m(element, "Job", kJobMembers);
    Job job;
    job.id = m.string(0);
    job.jobNumber = m.string(1);
    job.clientId = m.string(2);
    job.propertyId = m.string(3);
    job.serviceType = m.enumeration<ServiceType>(4);
    job.status = m.enumeration<JobStatus>(5);
    job.scheduledDate = m.stamp(6);
    job.scheduledTime = m.string(7);
    job.estimatedHours = m.numberOr(8, 2.0);
    job.actualStartTime = m.optStamp(9);
    job.actualEndTime = m.optStamp(10);
    job.assignedCleanerIds = m.strings<Id>(11);
    job.checklist = m.objects<ChecklistItem>(12);
    job.clientNotes = m.optString(13);
    job.internalNotes = m.optString(14);
    job.recurringJobId = m.optString(15);
    job.completedAt = m.optStamp(16);
    job.createdAt = m.stamp(17);
    job.updatedAt = m.stamp(18);
    return job;
}

namespace {

// The fast path of Job::fromJsonText: one pass over the text, each member
// read straight into the record. It gives up (false) on anything unusual -
// an unknown or repeated member, a wrong type, a missing required member,
// invalid JSON - and the general reader above, which owns every rule and
// message, reads the text again.
using json_scan::Cursor;
constexpr json_scan::MemberTable kChecklistTable(kChecklistMembers);
constexpr json_scan::MemberTable kJobTable(kJobMembers);

// Out of line: most jobs have no checklist, and their walk stays small.
[[gnu::noinline]] bool readChecklistItem(Cursor &c, ChecklistItem &item)
{
    std::uint32_t seen = 0;
    const bool ok = json_scan::walkObject<kChecklistTable>(c, seen, [&](std::size_t i, Cursor &m) {
        switch (i) {
        case 0:
            return m.readString(item.id);
        case 1:
            return m.readString(item.task);
        case 2:
            return m.readBool(item.completed);
        case 3:
            return m.readInteger(item.order);
        default:
            return json_scan::readOptString(m, item.notes);
        }
    });
    constexpr std::uint32_t kRequired = 0b1011; // id, task, order
    return ok && (seen & kRequired) == kRequired;
}

bool readJobFast(std::string_view text, Job &job)
{
    using namespace json_scan;
    Cursor c(text);
    std::uint32_t seen = 0;
    const bool ok =
        walkObject<kJobTable>(c, seen, [&](std::size_t i, Cursor &v) SCRUBLINE_JSON_INLINE_LAMBDA {
            switch (i) {
            case 0:
                return v.readString(job.id);
            case 1:
                return v.readString(job.jobNumber);
            case 2:
                return v.readString(job.clientId);
            case 3:
                return v.readString(job.propertyId);
            case 4:
                return readEnum(v, job.serviceType);
            case 5:
                return readEnum(v, job.status);
            case 6:
                return readStamp(v, job.scheduledDate);
            case 7:
                return v.readString(job.scheduledTime);
            case 8:
                return v.readNumber(job.estimatedHours);
            case 9:
                return readOptStamp(v, job.actualStartTime);
            case 10:
                return readOptStamp(v, job.actualEndTime);
            case 11:
                return readStrings(v, job.assignedCleanerIds);
            case 12:
                return walkArray(v, [&job](Cursor &item) {
                    return readChecklistItem(item, job.checklist.emplace_back());
                });
            case 13:
                return readOptString(v, job.clientNotes);
            case 14:
                return readOptString(v, job.internalNotes);
            case 15:
                return readOptString(v, job.recurringJobId);
            case 16:
                return readOptStamp(v, job.completedAt);
            case 17:
                return readStamp(v, job.createdAt);
            default:
                return readStamp(v, job.updatedAt);
            }
        });
    // id, jobNumber, clientId, propertyId, scheduledDate, scheduledTime, createdAt, updatedAt
    constexpr std::uint32_t kRequired = 0b1111 | (1u << 6) | (1u << 7) | (1u << 17) | (1u << 18);
    return ok && (seen & kRequired) == kRequired && c.atEnd();
}

} // namespace

Job Job::fromJsonText(std::string_view text)
{
    Job job;
    job.serviceType = EnumInfo<ServiceType>::fallback;
    job.status = EnumInfo<JobStatus>::fallback;
    job.estimatedHours = 2.0;
    if (!readJobFast(text, job))
        job = fromJson(json_read::parseText(text, "Job"));
    return job; // one named result, so it is built in place
}

// ---- InvoiceItem, Payment and Invoice ----

namespace {
constexpr std::array<std::string_view, 6> kInvoiceItemMembers = {
    "id", "description", "quantity", "unitPrice", "total", "order"};
constexpr std::array<std::string_view, 8> kPaymentMembers = {
    "id",    "invoiceId",  "amount",   "paymentMethod", "transactionId",
    "notes", "receivedAt", "createdBy"};
constexpr std::array<std::string_view, 16> kInvoiceMembers = {
    "id",    "invoiceNumber", "clientId",  "jobId",    "lineItems", "subtotal",
    "tax",   "total",         "status",    "dueDate",  "paidAt",    "sentAt",
    "notes", "payments",      "createdAt", "updatedAt"};
} // namespace

Json InvoiceItem::toJson() const
{
    Json j = Json::object();
    j["id"] = id;
    j["description"] = description;
    j["quantity"] = quantity;
    j["unitPrice"] = unitPrice;
    j["total"] = total;
    j["order"] = order;
    return j;
}

InvoiceItem InvoiceItem::fromJson(simdjson::dom::element element)
{
    const Members<6> m(element, "Invoice line item", kInvoiceItemMembers);
    InvoiceItem item;
    item.id = m.string(0);
    item.description = m.string(1);
    item.quantity = m.integerOr(2, 1);
    item.unitPrice = m.number(3);
    item.total = m.number(4);
    item.order = m.integer(5);
    return item;
}

Json Payment::toJson() const
{
    Json j = Json::object();
    j["id"] = id;
    j["invoiceId"] = invoiceId;
    j["amount"] = amount;
    j["paymentMethod"] = enumName(paymentMethod);
    j["transactionId"] = orNull(transactionId);
    j["notes"] = orNull(notes);
    j["receivedAt"] = receivedAt.toIso();
    j["createdBy"] = createdBy;
    return j;
}

Payment Payment::fromJson(simdjson::dom::element element)
{
    const Members<8> m(element, "Payment", kPaymentMembers);
    Payment p;
    p.id = m.string(0);
    p.invoiceId = m.string(1);
    p.amount = m.number(2);
    p.paymentMethod = m.enumeration<PaymentMethod>(3);
    p.transactionId = m.optString(4);
    p.notes = m.optString(5);
    p.receivedAt = m.stamp(6);
    p.createdBy = m.string(7);
    return p;
}

double Invoice::amountPaid() const
{
    double sum = 0.0;
    for (const Payment &p : payments)
        sum += p.amount;
    return sum;
}

double Invoice::amountDue() const
{
    return total - amountPaid();
}

Json Invoice::toJson() const
{
    Json j = Json::object();
    j["id"] = id;
    j["invoiceNumber"] = invoiceNumber;
    j["clientId"] = clientId;
    j["jobId"] = orNull(jobId);
    j["lineItems"] = objectArray(lineItems);
    j["subtotal"] = subtotal;
    j["tax"] = tax;
    j["total"] = total;
    j["status"] = enumName(status);
    j["dueDate"] = dueDate.toIso();
    j["paidAt"] = orNull(paidAt);
    j["sentAt"] = orNull(sentAt);
    j["notes"] = orNull(notes);
    j["payments"] = objectArray(payments);
    j["createdAt"] = createdAt.toIso();
    j["updatedAt"] = updatedAt.toIso();
    return j;
}

Invoice Invoice::fromJson(simdjson::dom::element element)
{
    const Members<16> m(element, "Invoice", kInvoiceMembers);
    Invoice inv;
    inv.id = m.string(0);
    inv.invoiceNumber = m.string(1);
    inv.clientId = m.string(2);
    inv.jobId = m.optString(3);
    inv.lineItems = m.objects<InvoiceItem>(4);
    inv.subtotal = m.number(5);
    inv.tax = m.number(6);
    inv.total = m.number(7);
    inv.status = m.enumeration<InvoiceStatus>(8);
    inv.dueDate = m.stamp(9);
    inv.paidAt = m.optStamp(10);
    inv.sentAt = m.optStamp(11);
    inv.notes = m.optString(12);
    inv.payments = m.objects<Payment>(13);
    inv.createdAt = m.stamp(14);
    inv.updatedAt = m.stamp(15);
    return inv;
}

Invoice Invoice::fromJsonText(std::string_view text)
{
    return fromJson(json_read::parseText(text, "Invoice"));
}

// ---- CleanerAvailability and Cleaner ----

namespace {
constexpr std::array<std::string_view, 5> kAvailabilityMembers = {"id", "dayOfWeek", "startTime",
                                                                  "endTime", "available"};
constexpr std::array<std::string_view, 11> kCleanerMembers = {
    "id",         "userId", "firstName",    "lastName",  "email",    "phone",
    "hourlyRate", "status", "availability", "createdAt", "updatedAt"};
} // namespace

Json CleanerAvailability::toJson() const
{
    Json j = Json::object();
    j["id"] = id;
    j["dayOfWeek"] = dayOfWeek;
    j["startTime"] = startTime;
    j["endTime"] = endTime;
    j["available"] = available;
    return j;
}

CleanerAvailability CleanerAvailability::fromJson(simdjson::dom::element element)
{
    const Members<5> m(element, "Availability slot", kAvailabilityMembers);
    CleanerAvailability a;
    a.id = m.string(0);
    a.dayOfWeek = m.integer(1);
    a.startTime = m.string(2);
    a.endTime = m.string(3);
    a.available = m.booleanOr(4, true);
    return a;
}

std::string Cleaner::fullName() const
{
    return trimUnicodeSpace(firstName + " " + lastName);
}

Cleaner Cleaner::copyWith(OptionalChange<std::string> newEmail,
                          std::optional<std::string> newFirstName,
                          OptionalChange<double> newHourlyRate,
                          std::optional<std::string> newLastName,
                          OptionalChange<std::string> newPhone,
                          std::optional<CleanerStatus> newStatus, const Clock &clock) const
{
    Cleaner copy = *this;
    if (newEmail)
        copy.email = std::move(*newEmail);
    if (newFirstName)
        copy.firstName = std::move(*newFirstName);
    if (newHourlyRate)
        copy.hourlyRate = *newHourlyRate;
    if (newLastName)
        copy.lastName = std::move(*newLastName);
    if (newPhone)
        copy.phone = std::move(*newPhone);
    if (newStatus)
        copy.status = *newStatus;
    copy.updatedAt = Stamp::editedAfter(updatedAt, clock);
    return copy;
}

Json Cleaner::toJson() const
{
    Json j = Json::object();
    j["id"] = id;
    j["userId"] = userId;
    j["firstName"] = firstName;
    j["lastName"] = lastName;
    j["email"] = orNull(email);
    j["phone"] = orNull(phone);
    j["hourlyRate"] = orNull(hourlyRate);
    j["status"] = enumName(status);
    j["availability"] = objectArray(availability);
    j["createdAt"] = createdAt.toIso();
    j["updatedAt"] = updatedAt.toIso();
    return j;
}

Cleaner Cleaner::fromJson(simdjson::dom::element element)
{
    const Members<11> m(element, "Cleaner", kCleanerMembers);
    Cleaner c;
    c.id = m.string(0);
    c.userId = m.string(1);
    c.firstName = m.stringOr(2, "");
    c.lastName = m.stringOr(3, "");
    c.email = m.optString(4);
    c.phone = m.optString(5);
    c.hourlyRate = m.optNumber(6);
    c.status = m.enumeration<CleanerStatus>(7);
    c.availability = m.objects<CleanerAvailability>(8);
    c.createdAt = m.stamp(9);
    c.updatedAt = m.stamp(10);
    return c;
}

Cleaner Cleaner::fromJsonText(std::string_view text)
{
    return fromJson(json_read::parseText(text, "Cleaner"));
}

} // namespace scrubline
