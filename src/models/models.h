// The record types (the catalog entry is in service_catalog.h, included at
// the end).
//
// Records are plain values, immutable by convention: the services build them,
// copyWith makes changed copies. Fields are in the order of their JSON members.
//
// JSON: toJson() writes every member in table order, none as null, decimals
// as numbers with a fraction (2.0), enumerations by value name, stamps as
// ISO 8601 local texts. fromJson() reads with simdjson: a missing (or null)
// required member, or a member of the wrong JSON type, throws FormatError
// naming the member; an unknown enumeration name reads as its default.
// fromJsonText() parses a text first, with a reused per-thread parser.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/time/clock.h"
#include "core/time/stamp.h"
#include "models/field_table.h"
#include "models/id.h"
#include "models/record.h"

namespace scrubline {

// ---- Clients ----

enum class ClientType { residential, commercial, shortTermRental };
enum class ClientStatus { lead, contacted, quoted, active, inactive, blocked };

template<> struct EnumInfo<ClientType>
{
    static constexpr std::array<std::string_view, 3> names = {"residential", "commercial",
                                                              "shortTermRental"};
    static constexpr ClientType fallback = ClientType::residential;
};

template<> struct EnumInfo<ClientStatus>
{
    static constexpr std::array<std::string_view, 6> names = {"lead",   "contacted", "quoted",
                                                              "active", "inactive",  "blocked"};
    static constexpr ClientStatus fallback = ClientStatus::lead;
};

struct Client
{
    std::string id;
    std::optional<std::string> userId;
    std::string email;
    std::string firstName;
    std::string lastName;
    std::string phone;
    std::optional<std::string> businessName;
    ClientType clientType = ClientType::residential;
    ClientStatus status = ClientStatus::lead;
    std::optional<std::string> leadSource;
    std::vector<std::string> tags;
    Stamp createdAt;
    Stamp updatedAt;

    // firstName + " " + lastName, untrimmed.
    std::string fullName() const;
    // businessName when present (even when empty), else fullName().
    std::string displayName() const;

    // A copy with status replaced when given, and updatedAt = now (or just after the stamp it had,
    // when that is later).
    Client copyWith(std::optional<ClientStatus> status = std::nullopt,
                    const Clock &clock = systemClock()) const;

    Json toJson() const;
    static Client fromJson(simdjson::dom::element element);
    static Client fromJsonText(std::string_view text);
};

template<> struct FieldTable<Client>
{
    static constexpr std::string_view what = "Client";
    static constexpr std::tuple fields{
        field("id", &Client::id),
        field("userId", &Client::userId),
        field("email", &Client::email),
        field("firstName", &Client::firstName),
        field("lastName", &Client::lastName),
        field("phone", &Client::phone),
        field("businessName", &Client::businessName),
        field("clientType", &Client::clientType),
        field("status", &Client::status),
        field("leadSource", &Client::leadSource),
        field("tags", &Client::tags),
        field("createdAt", &Client::createdAt),
        field("updatedAt", &Client::updatedAt),
    };
};

// ---- Properties ----

enum class PropertyType {
    house,
    apartment,
    condo,
    townhouse,
    office,
    retail,
    warehouse,
    restaurant,
    medicalFacility,
    airbnb,
    vrbo
};

template<> struct EnumInfo<PropertyType>
{
    static constexpr std::array<std::string_view, 11> names = {
        "house",     "apartment",  "condo",           "townhouse", "office", "retail",
        "warehouse", "restaurant", "medicalFacility", "airbnb",    "vrbo"};
    static constexpr PropertyType fallback = PropertyType::house;
};

struct Property
{
    std::string id;
    std::string clientId;
    std::string name;
    std::string address;
    std::string city;
    std::string state = "ME";
    std::string zipCode;
    PropertyType propertyType = PropertyType::house;
    std::optional<std::int64_t> squareFeet;
    std::optional<std::int64_t> bedrooms;
    std::optional<double> bathrooms;
    std::optional<std::string> accessNotes;
    std::optional<std::string> cleaningNotes;
    std::vector<std::string> photos;
    std::optional<double> latitude;
    std::optional<double> longitude;
    Stamp createdAt;
    Stamp updatedAt;

    // address + ", " + city + ", " + state + " " + zipCode, nothing trimmed or skipped.
    std::string fullAddress() const;

    Json toJson() const;
    static Property fromJson(simdjson::dom::element element);
    static Property fromJsonText(std::string_view text);
};

template<> struct FieldTable<Property>
{
    static constexpr std::string_view what = "Property";
    static constexpr std::tuple fields{
        field("id", &Property::id),
        field("clientId", &Property::clientId),
        field("name", &Property::name),
        field("address", &Property::address),
        field("city", &Property::city),
        field("state", &Property::state, kKeepDefault),
        field("zipCode", &Property::zipCode),
        field("propertyType", &Property::propertyType),
        field("squareFeet", &Property::squareFeet),
        field("bedrooms", &Property::bedrooms),
        field("bathrooms", &Property::bathrooms),
        field("accessNotes", &Property::accessNotes),
        field("cleaningNotes", &Property::cleaningNotes),
        field("photos", &Property::photos),
        field("latitude", &Property::latitude),
        field("longitude", &Property::longitude),
        field("createdAt", &Property::createdAt),
        field("updatedAt", &Property::updatedAt),
    };
};

// ---- Jobs ----

enum class ServiceType {
    standardClean,
    deepClean,
    moveInOut,
    postConstruction,
    carpetCleaning,
    windowCleaning,
    turnoverClean,
    custom
};
enum class JobStatus {
    scheduled,
    assigned,
    inProgress,
    completed,
    cancelled,
    noShow,
    requiresFollowup
};

template<> struct EnumInfo<ServiceType>
{
    static constexpr std::array<std::string_view, 8> names = {
        "standardClean",  "deepClean",      "moveInOut",     "postConstruction",
        "carpetCleaning", "windowCleaning", "turnoverClean", "custom"};
    static constexpr ServiceType fallback = ServiceType::standardClean;
};

template<> struct EnumInfo<JobStatus>
{
    static constexpr std::array<std::string_view, 7> names = {
        "scheduled", "assigned", "inProgress",      "completed",
        "cancelled", "noShow",   "requiresFollowup"};
    static constexpr JobStatus fallback = JobStatus::scheduled;
};

struct ChecklistItem
{
    Id id; // inline: one allocation less per item
    std::string task;
    bool completed = false;
    std::int64_t order = 0;
    std::optional<std::string> notes;

    Json toJson() const;
    static ChecklistItem fromJson(simdjson::dom::element element);
};

template<> struct FieldTable<ChecklistItem>
{
    static constexpr std::string_view what = "Checklist item";
    static constexpr std::tuple fields{
        field("id", &ChecklistItem::id),
        field("task", &ChecklistItem::task),
        field("completed", &ChecklistItem::completed),
        field("order", &ChecklistItem::order),
        field("notes", &ChecklistItem::notes),
    };
};

struct Job
{
    Id id;
    std::string jobNumber;
    Id clientId;
    Id propertyId;
    ServiceType serviceType = ServiceType::standardClean;
    JobStatus status = JobStatus::scheduled;
    Stamp scheduledDate;
    std::string scheduledTime;
    double estimatedHours = 2.0;
    std::optional<Stamp> actualStartTime;
    std::optional<Stamp> actualEndTime;
    std::vector<Id> assignedCleanerIds;
    std::vector<ChecklistItem> checklist;
    std::optional<std::string> clientNotes;
    std::optional<std::string> internalNotes;
    std::optional<std::string> recurringJobId;
    std::optional<Stamp> completedAt;
    Stamp createdAt;
    Stamp updatedAt;

    // A copy where each given field replaces the old value (none keeps it, so
    // completedAt cannot be cleared), and updatedAt = now (or just after the stamp it had, when
    // that is later).
    Job copyWith(std::optional<JobStatus> status = std::nullopt,
                 std::optional<std::vector<Id>> assignedCleanerIds = std::nullopt,
                 std::optional<Stamp> completedAt = std::nullopt,
                 const Clock &clock = systemClock()) const;

    Json toJson() const;
    static Job fromJson(simdjson::dom::element element);
    static Job fromJsonText(std::string_view text);
};

template<> struct FieldTable<Job>
{
    static constexpr std::string_view what = "Job";
    static constexpr std::tuple fields{
        field("id", &Job::id),
        field("jobNumber", &Job::jobNumber),
        field("clientId", &Job::clientId),
        field("propertyId", &Job::propertyId),
        field("serviceType", &Job::serviceType),
        field("status", &Job::status),
        field("scheduledDate", &Job::scheduledDate),
        field("scheduledTime", &Job::scheduledTime),
        field("estimatedHours", &Job::estimatedHours, kKeepDefault),
        field("actualStartTime", &Job::actualStartTime),
        field("actualEndTime", &Job::actualEndTime),
        field("assignedCleanerIds", &Job::assignedCleanerIds),
        field("checklist", &Job::checklist),
        field("clientNotes", &Job::clientNotes),
        field("internalNotes", &Job::internalNotes),
        field("recurringJobId", &Job::recurringJobId),
        field("completedAt", &Job::completedAt),
        field("createdAt", &Job::createdAt),
        field("updatedAt", &Job::updatedAt),
    };
};

// ---- Recurring jobs ----

// How often a series repeats. monthlyOnDay: the start's day of the month (the month's last day
// when it is shorter); monthlyOnWeekday: the start's weekday and its place in the month
// ("2nd Tuesday"), a fifth one read as the month's last.
enum class RepeatFrequency { weekly, everyTwoWeeks, everyFourWeeks, monthlyOnDay, monthlyOnWeekday };

template<> struct EnumInfo<RepeatFrequency>
{
    static constexpr std::array<std::string_view, 5> names = {
        "weekly", "everyTwoWeeks", "everyFourWeeks", "monthlyOnDay", "monthlyOnWeekday"};
    static constexpr RepeatFrequency fallback = RepeatFrequency::weekly;
};

// A series of repeat cleanings. Its visits are ordinary jobs whose recurringJobId is the
// series' id, made ahead by RecurringJobService::topUp.
struct RecurringJob
{
    Id id;
    Id clientId;
    Id propertyId;
    ServiceType serviceType = ServiceType::standardClean;
    RepeatFrequency frequency = RepeatFrequency::weekly;
    // The first visit: its day and, as the time of day, every visit's start (local).
    Stamp startDate;
    std::string scheduledTime;
    double estimatedHours = 2.0;
    // The last day a visit may fall on, and how many visits there are at most; none: no end.
    std::optional<Stamp> endDate;
    std::optional<std::int64_t> maxVisits;
    std::vector<Id> assignedCleanerIds;
    std::optional<std::string> clientNotes;
    std::optional<std::string> internalNotes;
    // The job the series was made from: it is the first visit, so that one is never made.
    std::optional<std::string> originJobId;
    Stamp createdAt;
    Stamp updatedAt;

    Json toJson() const;
    static RecurringJob fromJson(simdjson::dom::element element);
    static RecurringJob fromJsonText(std::string_view text);
};

template<> struct FieldTable<RecurringJob>
{
    static constexpr std::string_view what = "Recurring job";
    static constexpr std::tuple fields{
        field("id", &RecurringJob::id),
        field("clientId", &RecurringJob::clientId),
        field("propertyId", &RecurringJob::propertyId),
        field("serviceType", &RecurringJob::serviceType),
        field("frequency", &RecurringJob::frequency),
        field("startDate", &RecurringJob::startDate),
        field("scheduledTime", &RecurringJob::scheduledTime),
        field("estimatedHours", &RecurringJob::estimatedHours, kKeepDefault),
        field("endDate", &RecurringJob::endDate),
        field("maxVisits", &RecurringJob::maxVisits),
        field("assignedCleanerIds", &RecurringJob::assignedCleanerIds),
        field("clientNotes", &RecurringJob::clientNotes),
        field("internalNotes", &RecurringJob::internalNotes),
        field("originJobId", &RecurringJob::originJobId),
        field("createdAt", &RecurringJob::createdAt),
        field("updatedAt", &RecurringJob::updatedAt),
    };
};

// ---- Invoices and payments ----

enum class InvoiceStatus { draft, sent, viewed, paid, partiallyPaid, overdue, cancelled };
enum class PaymentMethod {
    cash,
    check,
    creditCard,
    debitCard,
    bankTransfer,
    venmo,
    paypal,
    zelle,
    other
};

template<> struct EnumInfo<InvoiceStatus>
{
    static constexpr std::array<std::string_view, 7> names = {
        "draft", "sent", "viewed", "paid", "partiallyPaid", "overdue", "cancelled"};
    static constexpr InvoiceStatus fallback = InvoiceStatus::draft;
};

template<> struct EnumInfo<PaymentMethod>
{
    static constexpr std::array<std::string_view, 9> names = {
        "cash",  "check",  "creditCard", "debitCard", "bankTransfer",
        "venmo", "paypal", "zelle",      "other"};
    static constexpr PaymentMethod fallback = PaymentMethod::other;
};

struct InvoiceItem
{
    std::string id;
    std::string description;
    std::int64_t quantity = 1;
    double unitPrice = 0.0;
    double total = 0.0; // as stored, not recomputed
    std::int64_t order = 0;

    Json toJson() const;
    static InvoiceItem fromJson(simdjson::dom::element element);
};

template<> struct FieldTable<InvoiceItem>
{
    static constexpr std::string_view what = "Invoice line item";
    static constexpr std::tuple fields{
        field("id", &InvoiceItem::id),
        field("description", &InvoiceItem::description),
        field("quantity", &InvoiceItem::quantity, kKeepDefault),
        field("unitPrice", &InvoiceItem::unitPrice),
        field("total", &InvoiceItem::total),
        field("order", &InvoiceItem::order),
    };
};

struct Payment
{
    std::string id;
    std::string invoiceId;
    double amount = 0.0;
    PaymentMethod paymentMethod = PaymentMethod::other;
    std::optional<std::string> transactionId;
    std::optional<std::string> notes;
    Stamp receivedAt;
    std::string createdBy;

    Json toJson() const;
    static Payment fromJson(simdjson::dom::element element);
};

template<> struct FieldTable<Payment>
{
    static constexpr std::string_view what = "Payment";
    static constexpr std::tuple fields{
        field("id", &Payment::id),
        field("invoiceId", &Payment::invoiceId),
        field("amount", &Payment::amount),
        field("paymentMethod", &Payment::paymentMethod),
        field("transactionId", &Payment::transactionId),
        field("notes", &Payment::notes),
        field("receivedAt", &Payment::receivedAt),
        field("createdBy", &Payment::createdBy),
    };
};

struct Invoice
{
    std::string id;
    std::string invoiceNumber;
    std::string clientId;
    std::optional<std::string> jobId;
    std::vector<InvoiceItem> lineItems;
    double subtotal = 0.0;
    double tax = 0.0;
    double total = 0.0;
    InvoiceStatus status = InvoiceStatus::draft;
    Stamp dueDate;
    std::optional<Stamp> paidAt;
    std::optional<Stamp> sentAt;
    std::optional<std::string> notes;
    std::vector<Payment> payments;
    Stamp createdAt;
    Stamp updatedAt;

    // Sum of the payments' amounts in list order, from 0.0.
    double amountPaid() const;
    // total - amountPaid(), not clamped (negative when overpaid).
    double amountDue() const;

    Json toJson() const;
    static Invoice fromJson(simdjson::dom::element element);
    static Invoice fromJsonText(std::string_view text);
};

template<> struct FieldTable<Invoice>
{
    static constexpr std::string_view what = "Invoice";
    static constexpr std::tuple fields{
        field("id", &Invoice::id),
        field("invoiceNumber", &Invoice::invoiceNumber),
        field("clientId", &Invoice::clientId),
        field("jobId", &Invoice::jobId),
        field("lineItems", &Invoice::lineItems),
        field("subtotal", &Invoice::subtotal),
        field("tax", &Invoice::tax),
        field("total", &Invoice::total),
        field("status", &Invoice::status),
        field("dueDate", &Invoice::dueDate),
        field("paidAt", &Invoice::paidAt),
        field("sentAt", &Invoice::sentAt),
        field("notes", &Invoice::notes),
        field("payments", &Invoice::payments),
        field("createdAt", &Invoice::createdAt),
        field("updatedAt", &Invoice::updatedAt),
    };
};

// ---- Cleaners ----

enum class CleanerStatus { active, inactive, onLeave };

template<> struct EnumInfo<CleanerStatus>
{
    static constexpr std::array<std::string_view, 3> names = {"active", "inactive", "onLeave"};
    static constexpr CleanerStatus fallback = CleanerStatus::active;
};

struct CleanerAvailability
{
    std::string id;
    std::int64_t dayOfWeek = 1; // 1 = Monday … 7 = Sunday, not checked
    std::string startTime;
    std::string endTime;
    bool available = true;

    Json toJson() const;
    static CleanerAvailability fromJson(simdjson::dom::element element);
};

template<> struct FieldTable<CleanerAvailability>
{
    static constexpr std::string_view what = "Availability slot";
    static constexpr std::tuple fields{
        field("id", &CleanerAvailability::id),
        field("dayOfWeek", &CleanerAvailability::dayOfWeek),
        field("startTime", &CleanerAvailability::startTime),
        field("endTime", &CleanerAvailability::endTime),
        field("available", &CleanerAvailability::available),
    };
};

// A change to an optional field: not given (std::nullopt) keeps the old value; given, it is
// either a value or none (std::optional<T>()), which clears the field.
template<typename T> using OptionalChange = std::optional<std::optional<T>>;

struct Cleaner
{
    std::string id;
    std::string userId;
    std::string firstName;
    std::string lastName;
    std::optional<std::string> email;
    std::optional<std::string> phone;
    std::optional<double> hourlyRate;
    CleanerStatus status = CleanerStatus::active;
    std::vector<CleanerAvailability> availability;
    Stamp createdAt;
    Stamp updatedAt;

    // firstName + " " + lastName with blanks trimmed from both ends.
    std::string fullName() const;

    // A copy where each given field replaces the old value (not given keeps it); e-mail, phone
    // and rate may be given as none, which clears them, so a value can be removed again.
    // id, userId, availability and createdAt unchanged; updatedAt = now (or just after the stamp it
    // had, when that is later).
    Cleaner copyWith(OptionalChange<std::string> email = std::nullopt,
                     std::optional<std::string> firstName = std::nullopt,
                     OptionalChange<double> hourlyRate = std::nullopt,
                     std::optional<std::string> lastName = std::nullopt,
                     OptionalChange<std::string> phone = std::nullopt,
                     std::optional<CleanerStatus> status = std::nullopt,
                     const Clock &clock = systemClock()) const;

    Json toJson() const;
    static Cleaner fromJson(simdjson::dom::element element);
    static Cleaner fromJsonText(std::string_view text);
};

template<> struct FieldTable<Cleaner>
{
    static constexpr std::string_view what = "Cleaner";
    static constexpr std::tuple fields{
        field("id", &Cleaner::id),
        field("userId", &Cleaner::userId),
        field("firstName", &Cleaner::firstName, kKeepDefault),
        field("lastName", &Cleaner::lastName, kKeepDefault),
        field("email", &Cleaner::email),
        field("phone", &Cleaner::phone),
        field("hourlyRate", &Cleaner::hourlyRate),
        field("status", &Cleaner::status),
        field("availability", &Cleaner::availability),
        field("createdAt", &Cleaner::createdAt),
        field("updatedAt", &Cleaner::updatedAt),
    };
};

} // namespace scrubline

#include "models/service_catalog.h"
