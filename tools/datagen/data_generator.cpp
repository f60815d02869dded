/*
 * Builds a synthetic business and writes it to the store as pairs of id and JSON text, one batch
 * per collection. The random record data comes from a single seeded engine inside Gen, so each
 * draw shifts what later draws return, and adding, removing or reordering one changes the records
 * that follow. Clients come first, then properties, cleaners, jobs and invoices, because later
 * steps take their references from vectors the earlier ones filled. Dates hang on fixed stamps
 * instead of the clock. The batch vector is shared by the steps and emptied by put(); the service
 * catalog comes last, through its own service.
 */
#include "data_generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/storage/storage_service.h"
#include "core/time/stamp.h"
#include "models/models.h"
#include "models/service_catalog.h"
#include "services/service_catalog_service.h"

namespace scrubline {

namespace {

// The accented entries carry non-ASCII bytes into the records and into the email addresses built
// from the names.
constexpr std::array kFirstNames = {
    "James", "Mary", "Robert", "Patricia", "John", "Jennifer", "Michael", "Linda", "David",
    "Elizabeth", "William", "Barbara", "Richard", "Susan", "Joseph", "Jessica", "Thomas", "Sarah",
    "Charles", "Karen", "Daniel", "Lisa", "Matthew", "Nancy", "Anthony", "Betty", "Mark", "Sandra",
    "Donald", "Ashley", "Steven", "Kimberly", "Andrew", "Emily", "Paul", "Donna", "Joshua",
    "Michelle", "Kenneth", "Carol", "Kevin", "Amanda", "Brian", "Melissa", "George", "Deborah",
    "Timothy", "Stephanie", "Ronald", "Rebecca", "Jason", "Laura", "Edward", "Helen", "Jeffrey",
    "Sharon", "Ryan", "Cynthia", "Jacob", "Kathleen", "Chloé", "José", "Zoë", "Renée"};
constexpr std::array kLastNames = {
    "Smith", "Johnson", "Williams", "Brown", "Jones", "Garcia", "Miller", "Davis", "Rodriguez",
    "Martinez", "Hernandez", "Lopez", "Gonzalez", "Wilson", "Anderson", "Thomas", "Taylor",
    "Moore", "Jackson", "Martin", "Lee", "Perez", "Thompson", "White", "Harris", "Sanchez", "Clark",
    "Ramirez", "Lewis", "Robinson", "Walker", "Young", "Allen", "King", "Wright", "Scott", "Torres",
    "Nguyen", "Hill", "Flores", "Green", "Adams", "Nelson", "Baker", "Hall", "Rivera", "Campbell",
    "Mitchell", "Carter", "Roberts", "O'Brien", "Lévesque", "Thibodeau", "Pelletier", "Ouellette"};
constexpr std::array kStreets = {
    "Main St", "Congress St", "Forest Ave", "Ocean Ave", "Pine St", "Maple Ave", "Elm St",
    "Commercial St", "Exchange St", "Washington Ave", "State St", "High St", "Park Ave",
    "Brackett St", "Spring St", "Danforth St", "Fore St", "Middle St", "Baxter Blvd", "Stevens Ave",
    "Harbor Rd", "Shore Rd", "Route 1", "Bayview Dr", "Lighthouse Ln", "Birch Rd", "Cedar Ln"};
// The size is spelled out because nested braces cannot be deduced. Keep it equal to the number of
// rows: a larger size would compile and leave pairs of null pointers for pick() to return. Zip
// codes are text so that the leading zero survives.
constexpr std::array<std::pair<const char *, const char *>, 16> kCities = {{
    {"Portland", "04101"}, {"South Portland", "04106"}, {"Westbrook", "04092"},
    {"Falmouth", "04105"}, {"Cape Elizabeth", "04107"}, {"Scarborough", "04074"},
    {"Yarmouth", "04096"}, {"Freeport", "04032"}, {"Brunswick", "04011"}, {"Bath", "04530"},
    {"Saco", "04072"}, {"Biddeford", "04005"}, {"Kennebunk", "04043"}, {"Ogunquit", "03907"},
    {"Bar Harbor", "04609"}, {"Camden", "04843"}}};
constexpr std::array kBusinessWords = {"Harbor", "Pine", "Coastal", "Granite", "Lighthouse",
                                       "Bayside", "Evergreen", "Northern", "Maritime", "Summit"};
constexpr std::array kBusinessKinds = {"Dental", "Law Office", "Realty", "Cafe", "Fitness",
                                       "Bakery", "Clinic", "Studio", "Inn", "Partners"};
constexpr std::array kPropertyNames = {"Home", "Main House", "Beach House", "Cottage", "Office",
                                       "Unit 2B", "Lake Camp", "Downtown Loft", "Rental", "Studio"};
constexpr std::array kNotes = {"Gate code 4411", "Dog is friendly, keep the side door closed",
                               "Key under the blue planter", "Please use unscented products",
                               "Park on the street, not in the driveway",
                               "Focus on the kitchen this time", "Call on arrival"};
constexpr std::array kTasks = {"Dust all surfaces", "Vacuum carpets", "Mop floors",
                               "Clean bathrooms", "Wipe kitchen counters", "Empty trash",
                               "Change linens", "Clean inside microwave"};
constexpr std::array kSlots = {"08:00-10:00", "09:00-11:00", "10:00-12:00", "12:00-14:00",
                               "13:00-15:00", "14:00-16:00", "15:00-17:00"};
// The second value is the unit price of an invoice line; jobs use the service type alone.
constexpr std::array<std::pair<ServiceType, double>, 7> kServices = {{
    {ServiceType::standardClean, 120.0}, {ServiceType::deepClean, 200.0},
    {ServiceType::moveInOut, 250.0}, {ServiceType::windowCleaning, 80.0},
    {ServiceType::postConstruction, 300.0}, {ServiceType::carpetCleaning, 150.0},
    {ServiceType::turnoverClean, 100.0}}};

// Pass it by reference: a copy would fork the stream, and both copies would then return the same
// values.
class Gen
{
public:
    explicit Gen(std::uint64_t seed) : m_rng(seed) {}

    std::uint64_t next() { return m_rng(); }
    // Gives 0 to n - 1, so below(6) is 0 to 5. n must not be zero, since the remainder would be
    // undefined.
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(m_rng() % n); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(m_rng) < p; }
    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(m_rng); }
    // Returns a reference into the container, not a copy, so the container must outlive its use.
    // An empty container is not allowed, because below() would get zero.
    template <class A>
    auto pick(const A &a) -> decltype(a[0])
    {
        return a[below(a.size())];
    }

    // A deterministic UUID v4 text from the generator's stream.
    std::string uuid()
    {
        // The two draws happen in this order, hi before lo, which the fixed stream relies on.
        std::uint64_t hi = next(), lo = next();
        // Forces the top digit of the third group to 4, the version: a low word of 0xABCD becomes
        // 0x4BCD.
        hi = (hi & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;
        // Sets the top two bits to 10, the standard variant, so the fourth group starts with 8, 9,
        // a or b. A leading f becomes b.
        lo = (lo & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;
        // 32 hex digits, 4 hyphens and the closing null.
        char buf[37];
        std::snprintf(buf, sizeof buf, "%08x-%04x-%04x-%04x-%012llx",
                      static_cast<unsigned>(hi >> 32), static_cast<unsigned>((hi >> 16) & 0xffff),
                      static_cast<unsigned>(hi & 0xffff), static_cast<unsigned>(lo >> 48),
                      static_cast<unsigned long long>(lo & 0xFFFFFFFFFFFFull));
        return buf;
    }

private:
    std::mt19937_64 m_rng;
};

// Changes ASCII letters alone. The bytes of an accented letter lie outside A to Z and pass
// through, so "Lévesque" becomes "lévesque" and stays valid UTF-8.
std::string lower(std::string s)
{
    for (char &c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The middle group runs from 200 to 999 and the last from 0000 to 9999, zero-padded, so the text
// is 14 characters long and fits the buffer.
std::string phone(Gen &g)
{
    char buf[24];
    std::snprintf(buf, sizeof buf, "(207) %03u-%04u", static_cast<unsigned>(200 + g.below(800)),
                  static_cast<unsigned>(g.below(10000)));
    return buf;
}

// Rounds to the nearest hundredth, removing the noise of binary fractions: 33.7600001 becomes
// 33.76.
double cents(double v) { return std::round(v * 100.0) / 100.0; }

// A fixed 24 hours in microseconds, the unit of Stamp arithmetic here. The LL suffixes matter:
// 86,400,000,000 does not fit in 32 bits.
constexpr std::int64_t kDay = 86400LL * 1000000LL;

// Hands the batch over and leaves it empty for the next collection, so callers must read its size
// first.
void put(StorageService &store, std::string_view collection,
         std::vector<std::pair<std::string, std::string>> &batch)
{
    store.putMany(collection, std::move(batch));
    // A moved-from vector has an unspecified content; clearing it gives the next step a known
    // empty start.
    batch.clear();
}

} // namespace

// With n = 0 the loops over clients, properties, jobs and invoices do not run, while one cleaner
// and the catalog are still written. Exceptions pass to the caller, and collections written before
// one stay in the store.
GeneratedCounts generateBusiness(StorageService &store, std::size_t n, std::uint64_t seed)
{
    Gen g(seed);
    GeneratedCounts counts;
    // Five years of history ending half a year after a fixed day, so that the
    // same seed always gives the same store.
    const Stamp end = Stamp::fromLocal(2027, 6, 30, 17, 0);
    // Splits past from future: jobs dated before it get an outcome, later ones stay open, and
    // createdAt and updatedAt never exceed it.
    const Stamp today = Stamp::fromLocal(2026, 12, 15, 9, 0);
    // 1825 days, without leap days. The window holds 29 February 2024, so it starts on 1 July
    // 2022, not 30 June.
    const std::int64_t span = 5 * 365 * kDay;
    const Stamp start = end.plusMicros(-span);
    // A record is never stamped after the day the business is made on: other computers hold
    // back records dated more than a day ahead of their clocks.
    auto notAfterToday = [&](Stamp s) { return s.micros() > today.micros() ? today : s; };
    // Includes the first stamp and excludes the second. The minimum of 1 avoids a remainder by
    // zero and makes an empty or reversed range return the first stamp.
    auto randomStamp = [&](Stamp from, Stamp to) {
        const std::int64_t range = std::max<std::int64_t>(1, to.micros() - from.micros());
        return Stamp(from.micros() + static_cast<std::int64_t>(g.next() % static_cast<std::uint64_t>(range)), false);
    };
    std::vector<std::pair<std::string, std::string>> batch;

    // Clients
    std::vector<std::string> clientIds;
    // Runs parallel to clientIds: the same index means the same client.
    std::vector<Stamp> clientCreated;
    clientIds.reserve(n);
    batch.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        Client c;
        c.id = g.uuid();
        c.firstName = g.pick(kFirstNames);
        c.lastName = g.pick(kLastNames);
        c.email = lower(c.firstName + "." + c.lastName + std::to_string(i) + "@example.com");
        c.phone = phone(g);
        // One draw split by thresholds: 70% residential, 20% commercial, 10% short-term rental.
        const double kind = g.uniform(0, 1);
        c.clientType = kind < 0.7 ? ClientType::residential
                       : kind < 0.9 ? ClientType::commercial
                                    : ClientType::shortTermRental;
        if (c.clientType == ClientType::commercial)
            c.businessName = std::string(g.pick(kBusinessWords)) + " " + g.pick(kBusinessKinds);
        // The cast takes 0 to 5 as valid statuses, so the bound has to follow the enum. The
        // property type and payment method below work the same way.
        c.status = static_cast<ClientStatus>(g.below(6));
        if (g.chance(0.4))
            c.leadSource = g.chance(0.5) ? "Referral" : "Website";
        if (g.chance(0.2))
            c.tags = {"vip"};
        c.createdAt = randomStamp(start, today);
        // Up to 29 days after creation, which could pass the fixed day for a recent client, hence
        // the cap.
        c.updatedAt = notAfterToday(c.createdAt.plusMicros(static_cast<std::int64_t>(g.below(30)) * kDay));
        clientIds.push_back(c.id);
        clientCreated.push_back(c.createdAt);
        batch.emplace_back(c.id, c.toJson().dump());
    }
    counts.clients = batch.size();
    put(store, "clients", batch);

    // Properties: one per client, in the client's city.
    std::vector<std::string> propertyIds;
    // For each property, the index of its client. Jobs use it to get from a drawn property to the
    // matching client, so the two references agree.
    std::vector<std::size_t> propertyOwner;
    for (std::size_t i = 0; i < n; ++i) {
        Property p;
        p.id = g.uuid();
        const std::size_t owner = i < clientIds.size() ? i : g.below(clientIds.size());
        p.clientId = clientIds[owner];
        p.name = g.pick(kPropertyNames);
        p.address = std::to_string(1 + g.below(400)) + " " + g.pick(kStreets);
        const auto &city = g.pick(kCities);
        p.city = city.first;
        p.zipCode = city.second;
        p.state = g.chance(0.95) ? "ME" : "NH";
        p.propertyType = static_cast<PropertyType>(g.below(11));
        // Left unset in the remaining cases, so the data also holds properties without a size. Set
        // values run from 500 to 4900 in steps of 100.
        if (g.chance(0.85))
            p.squareFeet = 500 + static_cast<std::int64_t>(g.below(45)) * 100;
        if (g.chance(0.8))
            p.bedrooms = 1 + static_cast<std::int64_t>(g.below(6));
        if (g.chance(0.8))
            p.bathrooms = 1.0 + 0.5 * static_cast<double>(g.below(6));
        if (g.chance(0.3))
            p.accessNotes = std::string(g.pick(kNotes));
        // Starts from the owner's creation, so a property is never older than its client.
        p.createdAt = notAfterToday(clientCreated[owner].plusMicros(static_cast<std::int64_t>(g.below(10)) * kDay));
        p.updatedAt = p.createdAt;
        propertyIds.push_back(p.id);
        propertyOwner.push_back(owner);
        batch.emplace_back(p.id, p.toJson().dump());
    }
    counts.properties = batch.size();
    put(store, "properties", batch);

    // Cleaners with a weekly availability.
    std::vector<std::string> cleanerIds;
    // Integer division: 1000 clients give 5 cleaners, 199 would give 0. The minimum of 1 matters
    // because jobs pick from this list, which must not be empty.
    const std::size_t cleaners = std::max<std::size_t>(1, n / 200);
    for (std::size_t i = 0; i < cleaners; ++i) {
        Cleaner c;
        c.id = g.uuid();
        c.userId = g.uuid();
        c.firstName = g.pick(kFirstNames);
        c.lastName = g.pick(kLastNames);
        c.email = lower(c.firstName + "." + c.lastName + "@sparkle.example");
        c.phone = phone(g);
        c.hourlyRate = 18.0 + static_cast<double>(g.below(15));
        // 80% active, then an even split of the rest, 10% each. The second draw happens only when
        // the first fails.
        c.status = g.chance(0.8) ? CleanerStatus::active
                                 : (g.chance(0.5) ? CleanerStatus::inactive : CleanerStatus::onLeave);
        // Values in braces are evaluated left to right, so the id, the end time and the flag take
        // their draws in a fixed order.
        for (int day = 1; day <= 5; ++day)
            c.availability.push_back({g.uuid(), day, "08:00", g.chance(0.5) ? "16:00" : "12:00", g.chance(0.9)});
        c.createdAt = randomStamp(start, today);
        c.updatedAt = c.createdAt;
        cleanerIds.push_back(c.id);
        batch.emplace_back(c.id, c.toJson().dump());
    }
    counts.cleaners = batch.size();
    put(store, "cleaners", batch);

    // Jobs: ten per client over five years; the status follows the date.
    std::vector<std::size_t> completedJobs;
    // Kept in memory after writing, because invoices look up completed jobs here by index.
    std::vector<Job> jobs;
    const std::size_t jobCount = 10 * n;
    jobs.reserve(jobCount);
    for (std::size_t i = 0; i < jobCount; ++i) {
        Job j;
        j.id = g.uuid();
        // Properties are drawn at random, so ten jobs per client is an average; a given property
        // may get more, fewer or none.
        const std::size_t prop = g.below(propertyIds.size());
        j.propertyId = propertyIds[prop];
        j.clientId = clientIds[propertyOwner[prop]];
        const auto &service = g.pick(kServices);
        j.serviceType = service.first;
        const Stamp day = randomStamp(start, end);
        const CivilTime f = day.fields();
        // Rebuilt from year, month and day alone, which drops the drawn time of day.
        j.scheduledDate = Stamp::fromLocal(f.year, f.month, f.day);
        j.scheduledTime = g.pick(kSlots);
        j.estimatedHours = 1.5 + 0.5 * static_cast<double>(g.below(8));
        char number[32];
        // The number is the index over the whole run, not a count per year: index 42 in 2025 gives
        // JOB-2025-000042. The remainder holds it to six digits.
        std::snprintf(number, sizeof number, "JOB-%d-%06zu", f.year, i % 1000000);
        j.jobNumber = number;
        const bool past = j.scheduledDate < today;
        if (past) {
            // Shares of past jobs: 82% completed, 8% cancelled, 4% no-show, 4% follow-up and 2%
            // still in progress.
            const double r = g.uniform(0, 1);
            j.status = r < 0.82   ? JobStatus::completed
                       : r < 0.9  ? JobStatus::cancelled
                       : r < 0.94 ? JobStatus::noShow
                       : r < 0.98 ? JobStatus::requiresFollowup
                                  : JobStatus::inProgress;
        } else {
            j.status = g.chance(0.6) ? JobStatus::assigned : JobStatus::scheduled;
        }
        // Scheduled jobs are the ones without a cleaner. The others get one, and a quarter of them
        // a second draw.
        if (j.status != JobStatus::scheduled) {
            j.assignedCleanerIds.push_back(g.pick(cleanerIds));
            if (g.chance(0.25))
                j.assignedCleanerIds.push_back(g.pick(cleanerIds));
        }
        if (j.status == JobStatus::completed) {
            j.actualStartTime = j.scheduledDate.plusMicros(9LL * 3600 * 1000000);
            // Hours to microseconds: 2.5 hours is 9,000,000,000, so the work ends two and a half
            // hours after its start.
            j.actualEndTime = j.actualStartTime->plusMicros(static_cast<std::int64_t>(j.estimatedHours * 3600e6));
            j.completedAt = j.actualEndTime;
            completedJobs.push_back(i);
        }
        if (g.chance(0.3)) {
            // The items are ticked exactly when the job is completed, and k gives their order.
            for (std::int64_t k = 0; k < 3; ++k)
                j.checklist.push_back({g.uuid(), g.pick(kTasks), j.status == JobStatus::completed, k, std::nullopt});
        }
        if (g.chance(0.35))
            j.clientNotes = std::string(g.pick(kNotes));
        if (g.chance(0.1))
            j.internalNotes = "Bring the ladder";
        // 1 to 30 days before the visit. The cast comes before the minus, since negating an
        // unsigned value would wrap. Jobs planned months ahead would be created in the future, so
        // the cap moves them back to the fixed day.
        j.createdAt = notAfterToday(j.scheduledDate.plusMicros(-static_cast<std::int64_t>(1 + g.below(30)) * kDay));
        j.updatedAt = notAfterToday(j.completedAt.value_or(j.createdAt));
        // One push per pass keeps a job's position equal to i, which completedJobs relies on.
        jobs.push_back(std::move(j));
    }
    batch.reserve(jobs.size());
    for (const Job &j : jobs)
        batch.emplace_back(j.id, j.toJson().dump());
    counts.jobs = batch.size();
    put(store, "jobs", batch);

    // Invoices: three per client, mostly for completed jobs.
    const std::size_t invoiceCount = 3 * n;
    for (std::size_t i = 0; i < invoiceCount; ++i) {
        Invoice inv;
        inv.id = g.uuid();
        // The pointer stays valid because jobs no longer grows. A small run may have no completed
        // job; the invoice then has no job and takes a random client. One job can be drawn for
        // several invoices.
        const Job *job = completedJobs.empty() ? nullptr : &jobs[completedJobs[g.below(completedJobs.size())]];
        inv.clientId = job ? job->clientId.str() : clientIds[g.below(clientIds.size())];
        if (job)
            inv.jobId = job->id;
        // Dereferencing is allowed because each index in completedJobs belongs to a job whose
        // completedAt was set.
        const Stamp issued = job ? *job->completedAt : randomStamp(start, today);
        const CivilTime f = issued.fields();
        char number[32];
        std::snprintf(number, sizeof number, "INV-%d-%06zu", f.year, i % 1000000);
        inv.invoiceNumber = number;
        const std::size_t lines = 1 + g.below(3);
        double subtotal = 0;
        for (std::size_t k = 0; k < lines; ++k) {
            const auto &service = g.pick(kServices);
            const std::int64_t qty = 1 + static_cast<std::int64_t>(g.below(2));
            const double price = service.second;
            const double total = price * static_cast<double>(qty);
            subtotal += total;
            inv.lineItems.push_back({g.uuid(), std::string(enumName(service.first)) + " service", qty,
                                     price, total, static_cast<std::int64_t>(k)});
        }
        // For example, two standard cleans at 120 and one window cleaning at 80 give 320, tax
        // 17.60 and total 337.60.
        inv.subtotal = subtotal;
        inv.tax = subtotal * 0.055;
        inv.total = subtotal + inv.tax;
        inv.dueDate = issued.plusMicros(14 * kDay);
        const double r = g.uniform(0, 1);
        // Shares: 60% paid, 10% partially paid, 8% sent, 7% overdue, 7% draft, 4% viewed, 4%
        // cancelled.
        inv.status = r < 0.6    ? InvoiceStatus::paid
                     : r < 0.7  ? InvoiceStatus::partiallyPaid
                     : r < 0.78 ? InvoiceStatus::sent
                     : r < 0.85 ? InvoiceStatus::overdue
                     : r < 0.92 ? InvoiceStatus::draft
                     : r < 0.96 ? InvoiceStatus::viewed
                                : InvoiceStatus::cancelled;
        if (inv.status != InvoiceStatus::draft)
            inv.sentAt = issued.plusMicros(kDay);
        // Works on the invoice by reference and copies its id, so the id must be set before the
        // call.
        auto pay = [&](double amount) {
            Payment p;
            p.id = g.uuid();
            p.invoiceId = inv.id;
            p.amount = cents(amount);
            p.paymentMethod = static_cast<PaymentMethod>(g.below(9));
            // 2 to 13 days after issue, which falls after the sending date (1 day) and before the
            // due date (14 days).
            p.receivedAt = issued.plusMicros(static_cast<std::int64_t>(2 + g.below(12)) * kDay);
            p.createdBy = "office";
            inv.payments.push_back(std::move(p));
        };
        if (inv.status == InvoiceStatus::paid) {
            pay(inv.total);
            // Read back from the payment just added, so the two dates match; pay() has to run
            // first.
            inv.paidAt = inv.payments.back().receivedAt;
        } else if (inv.status == InvoiceStatus::partiallyPaid) {
            // 40% of the total: 337.60 gives a payment of 135.04, and paidAt stays unset.
            pay(inv.total * 0.4);
        }
        if (g.chance(0.1))
            inv.notes = "Thank you for your business";
        inv.createdAt = notAfterToday(issued);
        // A payment can arrive up to 13 days after issue and so pass the fixed day, hence the cap.
        inv.updatedAt = notAfterToday(inv.paidAt.value_or(issued));
        batch.emplace_back(inv.id, inv.toJson().dump());
    }
    counts.invoices = batch.size();
    put(store, "invoices", batch);

    // The catalog: the seven defaults, as a first start writes them.
    ServiceCatalogService catalog(store);
    catalog.seedDefaults();
    // Counted in the store, since these entries did not go through the batch.
    counts.catalog = store.boxFor("service_catalog").liveCount();
    return counts;
}

} // namespace scrubline
