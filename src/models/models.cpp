/*
 * Gives the record types their derived texts and totals, their changed copies and their JSON
 * conversions. The conversions hold no member lists of their own: each hands its record type to
 * field_io. Reading from text parses to a simdjson element, passes it through fromJson and ends in
 * the same field_io reader; Job tries a direct text reader first. The copyWith methods leave the
 * source record as it was, overwrite only what was given in a full copy, and stamp that copy last.
 */
#include "models/models.h"

#include "core/text/unicode_text.h"
#include "models/field_io.h"
#include "models/json_read.h"

#include <cstring>

namespace scrubline {

// ---- Client ----

std::string Client::fullName() const
{
    // The joining space stays when a name is empty: "Ann" and "" give "Ann ".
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
    // The old stamp goes in beside the clock, so a clock set back cannot date the copy before the
    // record it came from.
    copy.updatedAt = Stamp::editedAfter(updatedAt, clock);
    return copy;
}

Json Client::toJson() const
{
    // Members are found through FieldTable<Client>; one added to the struct but not to the table
    // would be missing from the JSON.
    return field_io::writeJson(*this);
}

Client Client::fromJson(simdjson::dom::element element)
{
    return field_io::readJson<Client>(element);
}

Client Client::fromJsonText(std::string_view text)
{
    // The element points into the parser's reused document, which the next parse on this thread
    // overwrites, so it is turned into a record that owns its data at once.
    return fromJson(json_read::parseText(text, FieldTable<Client>::what));
}

// ---- Property ----

std::string Property::fullAddress() const
{
    // Separators stay around empty parts: with only the default state "ME" set, the result is ", ,
    // ME ".
    return address + ", " + city + ", " + state + " " + zipCode;
}

Json Property::toJson() const
{
    return field_io::writeJson(*this);
}

Property Property::fromJson(simdjson::dom::element element)
{
    return field_io::readJson<Property>(element);
}

Property Property::fromJsonText(std::string_view text)
{
    return fromJson(json_read::parseText(text, FieldTable<Property>::what));
}

// ---- ChecklistItem and Job ----

Json ChecklistItem::toJson() const
{
    return field_io::writeJson(*this);
}

ChecklistItem ChecklistItem::fromJson(simdjson::dom::element element)
{
    return field_io::readJson<ChecklistItem>(element);
}

Job Job::copyWith(std::optional<JobStatus> newStatus,
                  std::optional<std::vector<Id>> newAssignedCleanerIds,
                  std::optional<Stamp> newCompletedAt, const Clock &clock) const
{
    Job copy = *this;
    // Status and completedAt change independently: passing JobStatus::completed alone leaves
    // completedAt as it was.
    if (newStatus)
        copy.status = *newStatus;
    // The test is for presence, so a given empty list unassigns everyone, while std::nullopt keeps
    // the current cleaners.
    if (newAssignedCleanerIds)
        copy.assignedCleanerIds = std::move(*newAssignedCleanerIds);
    if (newCompletedAt)
        copy.completedAt = *newCompletedAt;
    copy.updatedAt = Stamp::editedAfter(updatedAt, clock);
    return copy;
}

Json Job::toJson() const
{
    return field_io::writeJson(*this);
}

Job Job::fromJson(simdjson::dom::element element)
{
    return field_io::readJson<Job>(element);
}

Job Job::fromJsonText(std::string_view text)
{
    // The fast path: one pass over the text, each member read straight into the record. It gives
    // up on anything unusual, and the DOM reader, which owns every rule and message, reads the
    // text again.
    Job job;
    // The fallback assigns a whole new record, so nothing a failed fast read left in job survives.
    if (!field_io::readTextFast(text, job))
        job = fromJson(json_read::parseText(text, FieldTable<Job>::what));
    return job; // one named result, so it is built in place
}

// ---- RecurringJob ----

Json RecurringJob::toJson() const
{
    return field_io::writeJson(*this);
}

RecurringJob RecurringJob::fromJson(simdjson::dom::element element)
{
    return field_io::readJson<RecurringJob>(element);
}

RecurringJob RecurringJob::fromJsonText(std::string_view text)
{
    return fromJson(json_read::parseText(text, FieldTable<RecurringJob>::what));
}

// ---- InvoiceItem, Payment and Invoice ----

Json InvoiceItem::toJson() const
{
    return field_io::writeJson(*this);
}

InvoiceItem InvoiceItem::fromJson(simdjson::dom::element element)
{
    return field_io::readJson<InvoiceItem>(element);
}

Json Payment::toJson() const
{
    return field_io::writeJson(*this);
}

Payment Payment::fromJson(simdjson::dom::element element)
{
    return field_io::readJson<Payment>(element);
}

double Invoice::amountPaid() const
{
    // Without payments the sum stays 0.0, and a negative amount lowers it.
    double sum = 0.0;
    for (const Payment &p : payments)
        sum += p.amount;
    return sum;
}

double Invoice::amountDue() const
{
    // Worked out anew at each call, without looking at status or paidAt: a total of 120 with
    // payments of 50 and 30 leaves 40.
    return total - amountPaid();
}

Json Invoice::toJson() const
{
    return field_io::writeJson(*this);
}

Invoice Invoice::fromJson(simdjson::dom::element element)
{
    return field_io::readJson<Invoice>(element);
}

Invoice Invoice::fromJsonText(std::string_view text)
{
    return fromJson(json_read::parseText(text, FieldTable<Invoice>::what));
}

// ---- CleanerAvailability and Cleaner ----

Json CleanerAvailability::toJson() const
{
    return field_io::writeJson(*this);
}

CleanerAvailability CleanerAvailability::fromJson(simdjson::dom::element element)
{
    return field_io::readJson<CleanerAvailability>(element);
}

std::string Cleaner::fullName() const
{
    // Trimming after joining removes the space left by a missing name: "" and "Lee" give " Lee",
    // then "Lee"; two empty names give "".
    return trimUnicodeSpace(firstName + " " + lastName);
}

// The parameters don't follow the field order: email comes before the names, and the rate between
// them, so check positional calls against this list.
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
    // Only the outer optional is tested, and the inner one is stored as it is. From a rate of
    // 20.0, std::nullopt keeps 20.0, a given empty inner optional clears it, and a given 0.0
    // stores 0.0.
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
    return field_io::writeJson(*this);
}

Cleaner Cleaner::fromJson(simdjson::dom::element element)
{
    return field_io::readJson<Cleaner>(element);
}

Cleaner Cleaner::fromJsonText(std::string_view text)
{
    return fromJson(json_read::parseText(text, FieldTable<Cleaner>::what));
}

} // namespace scrubline
