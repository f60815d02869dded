/*
 * Builds an invented cleaning business in memory from constant tables and writes it to the store,
 * one putMany() per collection. The tables refer to each other by position, so seed() builds
 * clients, properties, jobs and invoices in that order and keeps the built records, whose fresh
 * ids the later ones need. All dates and stamps derive from a single reading of the clock. seed()
 * does nothing while a client is stored, which is why load() calls clearAll() before it.
 */
#include "services/demo_data_service.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/time/ids.h"
#include "core/time/stamp.h"
#include "models/models.h"
#include "services/service_catalog_service.h"

namespace scrubline {

namespace {

// A domain reserved for examples, so a demo address belongs to no real mailbox.
constexpr std::string_view kClientMailDomain = "example.com";

// One demo client. Its place in the table matters as much as its content: kProperties pairs with
// it by index, and kJobs and kInvoices name it by its 1-based position.
struct ClientRow
{
    const char *firstName;
    const char *lastName;
    ClientType type;
    ClientStatus status;
    const char *businessSuffix; // businessName = last name + suffix; none when null
};

// Inserting or reordering rows shifts the clients that properties, jobs and invoices point at, and
// also the phone numbers, which end in the row's position.
constexpr std::array<ClientRow, 15> kClients = {{
    {"Ingrid", "Ashcombe", ClientType::residential, ClientStatus::active, nullptr},
    {"Tobias", "Wrenfield", ClientType::residential, ClientStatus::active, nullptr},
    {"Celeste", "Marlowe", ClientType::residential, ClientStatus::active, nullptr},
    {"Desmond", "Pryce", ClientType::commercial, ClientStatus::active, " & Associates Law"},
    {"Harriet", "Okonkwo", ClientType::residential, ClientStatus::active, nullptr},
    {"Rowan", "Delacourt", ClientType::shortTermRental, ClientStatus::active, nullptr},
    {"Elsie", "Brannigan", ClientType::residential, ClientStatus::quoted, nullptr},
    {"Marcus", "Thornbury", ClientType::commercial, ClientStatus::active, " Dental Care"},
    {"Priya", "Castellan", ClientType::residential, ClientStatus::lead, nullptr},
    {"Gideon", "Falkner", ClientType::shortTermRental, ClientStatus::active, nullptr},
    {"Nadia", "Sorenby", ClientType::residential, ClientStatus::active, nullptr},
    {"Felix", "Abernathy", ClientType::commercial, ClientStatus::contacted, " Restaurant Group"},
    {"Josephine", "Kearsley", ClientType::residential, ClientStatus::inactive, nullptr},
    {"Lionel", "Ravensholt", ClientType::shortTermRental, ClientStatus::active, nullptr},
    {"Beatrix", "Hollowell", ClientType::residential, ClientStatus::active, nullptr},
}};

// One demo property, owned by the client in the same row of kClients. Rooms are left out for the
// office, the dental practice and the restaurant, so those records carry no bedroom or bathroom
// count.
struct PropertyRow
{
    const char *name;  // after the client's last name, or the whole name when fixed
    bool fixedName;
    PropertyType type;
    std::int64_t squareFeet;
    std::optional<std::int64_t> bedrooms;
    std::optional<double> bathrooms;
    const char *address;
    const char *city;
    const char *zipCode;
};

// Must not have more rows than kClients, because seed() takes the owner of row i from clients[i].
// The leading space in a name separates it from the last name put before it.
const std::array<PropertyRow, 15> kProperties = {{
    {" Residence", false, PropertyType::house, 2200, 3, 2.5, "42 Oak Street", "Buxton", "04093"},
    {" Home", false, PropertyType::house, 1800, 4, 2.0, "18 Pine Lane", "Scarborough", "04074"},
    {" Condo", false, PropertyType::condo, 1100, 2, 1.0, "305 Shore Road Unit 4B",
     "Old Orchard Beach", "04064"},
    {" & Associates Office", false, PropertyType::office, 3500, std::nullopt, std::nullopt,
     "200 Congress St Suite 300", "Portland", "04101"},
    {" Farmhouse", false, PropertyType::house, 2800, 4, 3.0, "77 River Road", "Hollis", "04042"},
    {"Seaside Cottage STR", true, PropertyType::airbnb, 950, 2, 1.0, "12 Beach Avenue",
     "Old Orchard Beach", "04064"},
    {" Apartment", false, PropertyType::apartment, 800, 1, 1.0, "88 Forest Ave Apt 7", "Portland",
     "04101"},
    {" Dental Office", false, PropertyType::medicalFacility, 2000, std::nullopt, std::nullopt,
     "45 Main Street", "Gorham", "04038"},
    {" Townhouse", false, PropertyType::townhouse, 1500, 3, 1.5, "22 Maple Court", "Westbrook",
     "04092"},
    {"Lake View Retreat STR", true, PropertyType::vrbo, 1200, 3, 2.0, "5 Lakeshore Drive",
     "Standish", "04084"},
    {" Family Home", false, PropertyType::house, 2400, 4, 2.5, "60 Elm Street", "Buxton", "04093"},
    {" Restaurant", false, PropertyType::restaurant, 2800, std::nullopt, std::nullopt,
     "125 Commercial St", "Portland", "04101"},
    {" Residence", false, PropertyType::house, 1600, 3, 2.0, "33 Cedar Lane", "Saco", "04072"},
    {"Mountain Cabin STR", true, PropertyType::airbnb, 800, 2, 1.0, "8 Hillside Path", "Standish",
     "04084"},
    {" Home", false, PropertyType::house, 2100, 3, 2.0, "15 Birch Street", "Buxton", "04093"},
}};

// One demo job, dated in whole calendar days from today: 1 is tomorrow, -7 is a week ago.
struct JobRow
{
    int client; // 1-based; the job is at that client's property
    ServiceType service;
    int days;
    // Kept as text in the job and also parsed by hoursFromTime(), so it has to stay in the form
    // "HH:MM-HH:MM".
    const char *window;
    JobStatus status;
};

// The completed jobs are rows 11 to 15, and kInvoices refers to them by those positions. New rows
// belong at the end, unless the job numbers in kInvoices are changed too.
constexpr std::array<JobRow, 15> kJobs = {{
    {1, ServiceType::standardClean, 1, "09:00-11:00", JobStatus::scheduled},
    {2, ServiceType::deepClean, 1, "13:00-16:00", JobStatus::assigned},
    {3, ServiceType::standardClean, 2, "10:00-11:30", JobStatus::scheduled},
    {4, ServiceType::standardClean, 2, "18:00-21:00", JobStatus::scheduled},
    {5, ServiceType::deepClean, 3, "09:00-13:00", JobStatus::scheduled},
    {6, ServiceType::turnoverClean, 3, "14:00-16:00", JobStatus::scheduled},
    {11, ServiceType::standardClean, 4, "09:00-11:00", JobStatus::scheduled},
    {15, ServiceType::standardClean, 5, "10:00-12:00", JobStatus::scheduled},
    {8, ServiceType::standardClean, 5, "18:00-20:00", JobStatus::scheduled},
    {10, ServiceType::turnoverClean, 6, "10:00-12:00", JobStatus::scheduled},
    {1, ServiceType::standardClean, -7, "09:00-11:00", JobStatus::completed},
    {2, ServiceType::standardClean, -6, "13:00-15:00", JobStatus::completed},
    {6, ServiceType::turnoverClean, -5, "14:00-16:00", JobStatus::completed},
    {4, ServiceType::standardClean, -4, "18:00-21:00", JobStatus::completed},
    {11, ServiceType::deepClean, -3, "09:00-13:00", JobStatus::completed},
}};

// One demo invoice. Client and job are looked up separately and not compared, so the client given
// here has to be the one in the job's row: invoice 3 names client 6 and job 13, and row 13 of
// kJobs is for client 6.
struct InvoiceRow
{
    int client; // 1-based
    int job;    // 1-based
    InvoiceStatus status;
    int dueDays;
    // Before tax; seed() adds the tax on top.
    double amount;
};

constexpr std::array<InvoiceRow, 5> kInvoices = {{
    {1, 11, InvoiceStatus::paid, -5, 150.0},
    {2, 12, InvoiceStatus::paid, -4, 150.0},
    {6, 13, InvoiceStatus::sent, 10, 200.0},
    {4, 14, InvoiceStatus::sent, 15, 350.0},
    {11, 15, InvoiceStatus::draft, 25, 300.0},
}};

// The same rate is written as the text "0.055" into the settings at the end of seed(). Both have
// to change together, or the demo invoices disagree with the business's own rate.
constexpr double kTaxRate = 0.055;

// Changes only A to Z, whatever the locale; other bytes, including those of UTF-8 sequences, stay
// as they are.
std::string lowerAscii(std::string text)
{
    for (char &c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The same wall-clock time `days` calendar days away: a demo job "tomorrow" stays tomorrow
// across a change to or from summer time.
Stamp daysAway(const Stamp &now, int days)
{
    // The day can leave its month here, as in 30 + 5 = 35 or 3 - 7 = -4, so this relies on
    // fromLocal() carrying it into the neighbouring month.
    const CivilTime t = now.fields();
    return Stamp::fromLocal(t.year, t.month, t.day + days, t.hour, t.minute, t.second,
                            t.microsecond);
}

// The demo numbers' last part: nine digits of the microsecond count (what is left of a
// 16-digit count without its first seven), stepped per record so no two demo numbers are alike.
std::string nineDigits(std::int64_t micros)
{
    constexpr std::int64_t kModulus = 1000000000;
    // The remainder takes the sign of the count, so a clock set before 1970 gives a negative one;
    // adding the modulus brings -1 to 999999999.
    std::int64_t v = micros % kModulus;
    if (v < 0)
        v += kModulus;
    std::string digits = std::to_string(v);
    // v is below 1000000000 and so has at most nine digits, which keeps the subtraction from going
    // below zero. 1700000000000042 leaves 42 and becomes "000000042".
    return std::string(9 - digits.size(), '0') + digits;
}

using Batch = std::vector<std::pair<std::string, std::string>>;

// Stores the record's JSON under its own id. The JSON is made at this moment, so a record must be
// complete when it is added, and must be added before it is moved elsewhere.
template <class T>
void add(Batch &batch, const T &record)
{
    batch.emplace_back(record.id, record.toJson().dump());
}

// The whole text has to be one number: "", "9a", " 9" and a value too large for int all give none.
std::optional<int> wholeNumber(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Minutes of "HH:MM", or none.
std::optional<int> minutesOf(std::string_view time)
{
    // Exactly one colon is accepted, so "0900" and "09:00:30" both give none.
    const std::size_t colon = time.find(':');
    if (colon == std::string_view::npos || time.find(':', colon + 1) != std::string_view::npos)
        return std::nullopt;
    const auto hours = wholeNumber(time.substr(0, colon));
    const auto minutes = wholeNumber(time.substr(colon + 1));
    if (!hours || !minutes)
        return std::nullopt;
    // "09:30" gives 9 * 60 + 30 = 570.
    return *hours * 60 + *minutes;
}

} // namespace

// Both are kept as references and have to outlive this object.
DemoDataService::DemoDataService(StorageService &storage, const Clock &clock)
    : m_storage(storage), m_clock(clock)
{
}

bool DemoDataService::hasData() const { return m_storage.boxFor("clients").liveCount() > 0; }

double DemoDataService::hoursFromTime(std::string_view window)
{
    constexpr double kFallback = 2.0;
    const std::size_t dash = window.find('-');
    // A second dash is refused as well, so neither half can hold a minus sign when it reaches
    // minutesOf().
    if (dash == std::string_view::npos || window.find('-', dash + 1) != std::string_view::npos)
        return kFallback;
    const auto start = minutesOf(window.substr(0, dash));
    const auto end = minutesOf(window.substr(dash + 1));
    if (!start || !end)
        return kFallback;
    // Dividing by 60.0 keeps the fraction: "10:00-11:30" gives (690 - 600) / 60.0 = 1.5.
    return (*end - *start) / 60.0;
}

void DemoDataService::seed()
{
    if (hasData())
        return;
    // One reading of the clock: every demo record is built "now".
    const Stamp now = Stamp::nowLocal(m_clock);

    // Kept beside the batch, which holds only ids and JSON text: the properties need the last
    // names, and properties, jobs and invoices need the ids.
    std::vector<Client> clients;
    Batch batch;
    for (std::size_t i = 0; i < kClients.size(); ++i) {
        const ClientRow &row = kClients[i];
        Client c;
        c.id = newRecordId();
        c.firstName = row.firstName;
        c.lastName = row.lastName;
        c.email = lowerAscii(c.firstName + "." + c.lastName) + "@" + std::string(kClientMailDomain);
        // Padded to two digits, so row 1 gives "(207) 555-0101" and row 15 "(207) 555-0115". The
        // numbers 555-0100 to 555-0199 are set aside for fiction; the business itself takes 0100.
        const std::string position = (i + 1 < 10 ? "0" : "") + std::to_string(i + 1);
        c.phone = "(207) 555-01" + position;
        if (row.businessSuffix)
            c.businessName = c.lastName + row.businessSuffix;
        c.clientType = row.type;
        c.status = row.status;
        c.leadSource = "seed";
        c.createdAt = now;
        c.updatedAt = now;
        // Before the move below, which would leave the record without its strings.
        add(batch, c);
        clients.push_back(std::move(c));
    }
    m_storage.putMany("clients", std::move(batch));

    std::vector<Property> properties;
    // The batch was moved from, and a moved-from vector has no specified content, so it is set to
    // empty before it is filled again.
    batch = {};
    for (std::size_t i = 0; i < kProperties.size(); ++i) {
        const PropertyRow &row = kProperties[i];
        Property p;
        p.id = newRecordId();
        p.clientId = clients[i].id;
        // A fixed name such as "Seaside Cottage STR" stands alone; otherwise " Condo" in row 3
        // becomes "Marlowe Condo".
        p.name = row.fixedName ? std::string(row.name) : clients[i].lastName + row.name;
        p.address = row.address;
        p.city = row.city;
        p.state = "ME";
        p.zipCode = row.zipCode;
        p.propertyType = row.type;
        p.squareFeet = row.squareFeet;
        p.bedrooms = row.bedrooms;
        p.bathrooms = row.bathrooms;
        p.createdAt = now;
        p.updatedAt = now;
        add(batch, p);
        properties.push_back(std::move(p));
    }
    m_storage.putMany("properties", std::move(batch));

    // One counter runs through jobs and invoices: starting at n, the fifteen jobs take n to n + 14
    // and the five invoices n + 15 to n + 19, so no two share their last part.
    std::int64_t numberMicros = now.micros();
    std::vector<Job> jobs;
    batch = {};
    for (const JobRow &row : kJobs) {
        Job j;
        j.id = newRecordId();
        j.scheduledDate = daysAway(now, row.days);
        // The year is that of the scheduled day, not of today: a job seeded in late December for
        // January carries the new year.
        j.jobNumber = "JOB-" + std::to_string(j.scheduledDate.fields().year) + "-" +
                      nineDigits(numberMicros++);
        j.clientId = clients[row.client - 1].id;
        // The client's index serves for the property too, since each client has one property,
        // built in the same order.
        j.propertyId = properties[row.client - 1].id;
        j.serviceType = row.service;
        j.status = row.status;
        j.scheduledTime = row.window;
        j.estimatedHours = hoursFromTime(row.window);
        // Completed jobs count as finished at their scheduled moment, which lies in the past for
        // those rows.
        if (row.status == JobStatus::completed)
            j.completedAt = j.scheduledDate;
        j.createdAt = now;
        j.updatedAt = now;
        add(batch, j);
        // Pushed in table order, because the invoices find their job by its row number.
        jobs.push_back(std::move(j));
    }
    m_storage.putMany("jobs", std::move(batch));

    batch = {};
    for (const InvoiceRow &row : kInvoices) {
        Invoice inv;
        inv.id = newRecordId();
        inv.invoiceNumber =
            "INV-" + std::to_string(now.fields().year) + "-" + nineDigits(numberMicros++);
        inv.clientId = clients[row.client - 1].id;
        inv.jobId = jobs[row.job - 1].id;
        // A single line of quantity 1, so its unit price, its total and the invoice's subtotal are
        // the same amount.
        InvoiceItem item;
        item.id = newRecordId();
        item.description = "Cleaning service";
        item.quantity = 1;
        item.unitPrice = row.amount;
        item.total = row.amount;
        item.order = 0;
        inv.lineItems.push_back(std::move(item));
        inv.subtotal = row.amount;
        // For 200.0 the tax is 11.0 and the total 211.0.
        inv.tax = kTaxRate * row.amount;
        inv.total = row.amount + inv.tax;
        inv.status = row.status;
        inv.dueDate = daysAway(now, row.dueDays);
        if (row.status == InvoiceStatus::paid) {
            inv.paidAt = now;
            Payment payment;
            payment.id = newRecordId();
            // The payment names its invoice, so it can be traced back on its own.
            payment.invoiceId = inv.id;
            // The full total with tax, so a paid demo invoice has nothing left to pay: 150.0 +
            // 8.25 = 158.25. The total therefore has to be set before this block.
            payment.amount = inv.total;
            payment.paymentMethod = PaymentMethod::check;
            payment.receivedAt = now;
            payment.createdBy = "system";
            inv.payments.push_back(std::move(payment));
        }
        inv.createdAt = now;
        inv.updatedAt = now;
        // After the payment has been attached, or a paid invoice would be stored without it.
        add(batch, inv);
    }
    m_storage.putMany("invoices", std::move(batch));

    m_storage.setSettings({
        {"businessName", "Tessaly Cleaning Co."},
        {"businessPhone", "(207) 555-0100"},
        {"businessEmail", "office@tessaly-cleaning.example.com"},
        {"businessAddress", "Buxton, ME 04093"},
        {"taxRate", "0.055"},
    });
}

void DemoDataService::clearAll()
{
    for (std::string_view collection : StorageService::kRecordCollections)
        m_storage.clear(collection);
    // Comes after the loop, so that nothing is emptied once the default catalog has been written.
    ServiceCatalogService(m_storage, m_clock).seedDefaults();
}

void DemoDataService::load()
{
    clearAll();
    seed();
}

} // namespace scrubline
