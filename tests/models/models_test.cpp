// Record types: JSON member order, nulls, number rules, enum defaults,
// required members, derived texts and copyWith. TZ=America/New_York.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <simdjson.h>

#include "core/storage/errors.h"
#include "models/models.h"

using namespace scrubline;

namespace {

const char *kCreated = "2025-03-05T14:07:09.123";
const char *kUpdated = "2025-03-06T08:00:00.000";

// Parses a fresh value on each call, so a test can change its sample without touching another
// one's. The members stand in the order toJson() writes them, nulls included, because MemberOrder
// compares the text of the round trip with the text of this value. A member added to the record
// belongs here too, at its place.
Json clientJson()
{
    return Json::parse(
        R"({"id":"c1","userId":null,"email":"a@b.c","firstName":"Ann","lastName":"Lee",
        "phone":"555","businessName":null,"clientType":"commercial","status":"active",
        "leadSource":null,"tags":["vip"],"createdAt":"2025-03-05T14:07:09.123",
        "updatedAt":"2025-03-06T08:00:00.000"})");
}

// Decimals such as bathrooms and latitude are given with a fraction, whole numbers such as
// bedrooms without one. With "bathrooms":2 the record would write 2.0 and the text comparison in
// MemberOrder would fail. The state OR differs from the default ME, so a reader that ignored the
// member would be noticed.
Json propertyJson()
{
    return Json::parse(R"({"id":"p1","clientId":"c1","name":"Home","address":"1 Main St",
        "city":"Portland","state":"OR","zipCode":"04101","propertyType":"condo","squareFeet":1200,
        "bedrooms":3,"bathrooms":1.5,"accessNotes":null,"cleaningNotes":"mind the cat","photos":[],
        "latitude":43.66,"longitude":-70.25,"createdAt":"2025-03-05T14:07:09.123",
        "updatedAt":"2025-03-06T08:00:00.000"})");
}

// JobReaders edits the dump of this sample by searching for exact pieces such as
// "estimatedHours":2.5 or "order":0, so a value changed here must be changed in those searches as
// well. Line breaks and spaces between members do not matter, since dump() writes the value
// without them.
Json jobJson()
{
    return Json::parse(
        R"({"id":"j1","jobNumber":"JOB-2025-123456","clientId":"c1","propertyId":"p1",
        "serviceType":"deepClean","status":"assigned","scheduledDate":"2025-03-10T09:00:00.000",
        "scheduledTime":"09:00-11:00","estimatedHours":2.5,"actualStartTime":null,"actualEndTime":null,
        "assignedCleanerIds":["k1"],"checklist":[{"id":"t1","task":"Dust","completed":true,"order":0,
        "notes":null}],"clientNotes":null,"internalNotes":null,"recurringJobId":null,
        "completedAt":null,"createdAt":"2025-03-05T14:07:09.123","updatedAt":"2025-03-06T08:00:00.000"})");
}

Json invoiceJson()
{
    return Json::parse(R"({"id":"i1","invoiceNumber":"INV-2025-000042","clientId":"c1","jobId":null,
        "lineItems":[{"id":"l1","description":"Deep clean","quantity":2,"unitPrice":100.0,
        "total":200.0,"order":0}],"subtotal":200.0,"tax":11.0,"total":211.0,"status":"sent",
        "dueDate":"2025-04-01T00:00:00.000","paidAt":null,"sentAt":"2025-03-07T10:00:00.000",
        "notes":null,"payments":[{"id":"y1","invoiceId":"i1","amount":100.0,"paymentMethod":"zelle",
        "transactionId":null,"notes":null,"receivedAt":"2025-03-08T10:00:00.000","createdBy":"me"}],
        "createdAt":"2025-03-05T14:07:09.123","updatedAt":"2025-03-06T08:00:00.000"})");
}

// The values onLeave and false differ from what an unknown status or a missing available reads as
// (active and true), so a reader that skipped either member would fail the round trip instead of
// passing by luck.
Json cleanerJson()
{
    return Json::parse(R"({"id":"k1","userId":"u1","firstName":"Bo","lastName":"Kim","email":null,
        "phone":"555","hourlyRate":22.5,"status":"onLeave","availability":[{"id":"a1","dayOfWeek":1,
        "startTime":"08:00","endTime":"16:00","available":false}],
        "createdAt":"2025-03-05T14:07:09.123","updatedAt":"2025-03-06T08:00:00.000"})");
}

Json catalogJson()
{
    return Json::parse(R"({"id":"s1","name":"Regular Clean","description":"d","basePrice":120.0,
        "estimatedHours":2.0,"active":false,"sortOrder":3,"createdAt":"2025-03-05T14:07:09.123",
        "updatedAt":"2025-03-06T08:00:00.000"})");
}

// Reads a JSON value as record type T and writes it back.
using RoundTrip = std::function<Json(const Json &)>;

// Wraps a record type in a plain function, so that table rows for different types can share one
// case struct. The value passes through text: dump(), then fromJsonText(), then toJson(). A
// FormatError is let through, since the cases for unreadable input catch it in the test body.
template<class T> RoundTrip roundTrip()
{
    return [](const Json &j) { return T::fromJsonText(j.dump()).toJson(); };
}

std::vector<std::string> keys(const Json &j)
{
    std::vector<std::string> out;
    for (auto it = j.begin(); it != j.end(); ++it)
        out.push_back(it.key());
    return out;
}

// ---- member order and round trip ----

struct OrderCase
{
    // Also the last part of the test's name, as in
    // Records/MemberOrder.AllMembersInTableOrderAndRoundTrip/Client, so it must be unique in the
    // table and hold nothing but letters, digits and underscores.
    const char *type;
    std::function<Json()> sample;
    RoundTrip read;
    std::vector<std::string> members;
};

class MemberOrder : public ::testing::TestWithParam<OrderCase>
{
};

TEST_P(MemberOrder, AllMembersInTableOrderAndRoundTrip)
{
    const OrderCase &c = GetParam();
    // Shuffle the input order: the output order is the table's anyway.
    Json input = c.sample();
    // Inserting the members back to front puts updatedAt first and id last. A writer that echoed
    // the input order would fail, while one that follows its own table gives the sample's order
    // again. Nested objects are copied as they are, so their order is not shuffled.
    Json reversed = Json::object();
    std::vector<std::string> k = keys(input);
    for (auto it = k.rbegin(); it != k.rend(); ++it)
        reversed[*it] = input[*it];
    const Json out = c.read(reversed);
    EXPECT_EQ(keys(out), c.members) << c.type;
    // Texts are compared rather than Json values, because 200 and 200.0 are equal as values but
    // not as text. This also covers the nested objects and their member order.
    EXPECT_EQ(out.dump(), input.dump()) << c.type;
}

INSTANTIATE_TEST_SUITE_P(
    Records, MemberOrder,
    ::testing::Values(
        OrderCase{"Client",
                  clientJson,
                  roundTrip<Client>(),
                  {"id", "userId", "email", "firstName", "lastName", "phone", "businessName",
                   "clientType", "status", "leadSource", "tags", "createdAt", "updatedAt"}},
        OrderCase{"Property",
                  propertyJson,
                  roundTrip<Property>(),
                  {"id", "clientId", "name", "address", "city", "state", "zipCode", "propertyType",
                   "squareFeet", "bedrooms", "bathrooms", "accessNotes", "cleaningNotes", "photos",
                   "latitude", "longitude", "createdAt", "updatedAt"}},
        OrderCase{"Job",
                  jobJson,
                  roundTrip<Job>(),
                  {"id", "jobNumber", "clientId", "propertyId", "serviceType", "status",
                   "scheduledDate", "scheduledTime", "estimatedHours", "actualStartTime",
                   "actualEndTime", "assignedCleanerIds", "checklist", "clientNotes",
                   "internalNotes", "recurringJobId", "completedAt", "createdAt", "updatedAt"}},
        OrderCase{"Invoice",
                  invoiceJson,
                  roundTrip<Invoice>(),
                  {"id", "invoiceNumber", "clientId", "jobId", "lineItems", "subtotal", "tax",
                   "total", "status", "dueDate", "paidAt", "sentAt", "notes", "payments",
                   "createdAt", "updatedAt"}},
        OrderCase{"Cleaner",
                  cleanerJson,
                  roundTrip<Cleaner>(),
                  {"id", "userId", "firstName", "lastName", "email", "phone", "hourlyRate",
                   "status", "availability", "createdAt", "updatedAt"}},
        OrderCase{"CatalogService",
                  catalogJson,
                  roundTrip<CatalogService>(),
                  {"id", "name", "description", "basePrice", "estimatedHours", "active",
                   "sortOrder", "createdAt", "updatedAt"}}),
    [](const auto &info) { return std::string(info.param.type); });

// Covers the records held in lists, whose names the table above does not spell out. Index 0 is
// enough because each of these sample lists has one element. Despite the shared name this is a
// separate suite: GoogleTest runs the parameterised one as Records/MemberOrder.
TEST(MemberOrder, NestedRecordsInTableOrder)
{
    const Json job = Job::fromJsonText(jobJson().dump()).toJson();
    EXPECT_EQ(keys(job["checklist"][0]),
              (std::vector<std::string>{"id", "task", "completed", "order", "notes"}));
    const Json inv = Invoice::fromJsonText(invoiceJson().dump()).toJson();
    EXPECT_EQ(keys(inv["lineItems"][0]), (std::vector<std::string>{"id", "description", "quantity",
                                                                   "unitPrice", "total", "order"}));
    EXPECT_EQ(keys(inv["payments"][0]),
              (std::vector<std::string>{"id", "invoiceId", "amount", "paymentMethod",
                                        "transactionId", "notes", "receivedAt", "createdBy"}));
    const Json cleaner = Cleaner::fromJsonText(cleanerJson().dump()).toJson();
    EXPECT_EQ(keys(cleaner["availability"][0]),
              (std::vector<std::string>{"id", "dayOfWeek", "startTime", "endTime", "available"}));
}

TEST(Nulls, DefaultRecordsWriteEveryOptionalMemberAsNull)
{
    // Nothing is read here: the record is built with its defaults, so the test looks at the writer
    // alone. Members not named in the braces keep their default initial values, which makes the
    // status lead.
    Client client{.id = "c", .email = "e", .firstName = "f", .lastName = "l", .phone = "p"};
    const Json c = client.toJson();
    EXPECT_TRUE(c["userId"].is_null());
    EXPECT_TRUE(c["businessName"].is_null());
    EXPECT_TRUE(c["leadSource"].is_null());
    EXPECT_EQ(c["tags"], Json::array());
    EXPECT_EQ(c["status"], "lead");
    // 13 is the length of the Client list in MemberOrder. A null member dropped from the output
    // would lower it, so the count must grow with the record.
    EXPECT_EQ(c.size(), 13u);

    // On a const Json, operator[] does not add a missing member. On a non-const one the lookup
    // would insert null, and a member the writer left out would pass as null.
    const Json p = Property{.id = "p"}.toJson();
    for (const char *m : {"squareFeet", "bedrooms", "bathrooms", "accessNotes", "cleaningNotes",
                          "latitude", "longitude"})
        EXPECT_TRUE(p[m].is_null()) << m;
    EXPECT_EQ(p["photos"], Json::array());

    const Json j = Job{.id = "j"}.toJson();
    for (const char *m : {"actualStartTime", "actualEndTime", "clientNotes", "internalNotes",
                          "recurringJobId", "completedAt"})
        EXPECT_TRUE(j[m].is_null()) << m;
    EXPECT_EQ(j["checklist"], Json::array());
    EXPECT_EQ(j["assignedCleanerIds"], Json::array());

    const Json i = Invoice{.id = "i"}.toJson();
    for (const char *m : {"jobId", "paidAt", "sentAt", "notes"})
        EXPECT_TRUE(i[m].is_null()) << m;

    const Json k = Cleaner{.id = "k"}.toJson();
    for (const char *m : {"email", "phone", "hourlyRate"})
        EXPECT_TRUE(k[m].is_null()) << m;
}

// ---- numbers ----

struct NumberCase
{
    const char *name;
    std::function<Json()> sample;
    RoundTrip read;
    const char *member;
    const char *stored;   // JSON text of the member's value
    const char *expected; // how it is written back, or nullptr when unreadable
};

class Numbers : public ::testing::TestWithParam<NumberCase>
{
};

// Puts one value into an otherwise good sample and looks at how it comes back. The value is held
// as text in the case so that 3 and 3.0 stay different: parsed, they become an integer and a
// floating-point value, and dump() writes them apart again.
TEST_P(Numbers, IntegersAndDecimals)
{
    const NumberCase &c = GetParam();
    Json input = c.sample();
    input[c.member] = Json::parse(c.stored);
    if (!c.expected) {
        try {
            c.read(input);
            FAIL() << c.name << " should be unreadable";
        } catch (const FormatError &e) {
            EXPECT_NE(std::string(e.what()).find(c.member), std::string::npos) << e.what();
        }
        return;
    }
    const Json out = c.read(input);
    EXPECT_EQ(out[c.member].dump(), c.expected) << c.name;
}

// Decimal members accept whole numbers and write them with a fraction, so 2 in bathrooms comes
// back as 2.0. Integer members refuse a fraction even when it is zero: 3.0 in bedrooms is
// unreadable. Quoted numbers are refused for both kinds. 18446744073709551615 is 2^64 - 1, which
// is too large for a signed 64-bit integer.
INSTANTIATE_TEST_SUITE_P(
    Records, Numbers,
    ::testing::Values(
        NumberCase{"bathroomsIntReadsAsDecimal", propertyJson, roundTrip<Property>(), "bathrooms",
                   "2", "2.0"},
        NumberCase{"bathroomsFraction", propertyJson, roundTrip<Property>(), "bathrooms", "2.5",
                   "2.5"},
        NumberCase{"bedroomsWithFractionUnreadable", propertyJson, roundTrip<Property>(),
                   "bedrooms", "3.0", nullptr},
        NumberCase{"bedroomsInt", propertyJson, roundTrip<Property>(), "bedrooms", "3", "3"},
        NumberCase{"squareFeetWithFractionUnreadable", propertyJson, roundTrip<Property>(),
                   "squareFeet", "1200.5", nullptr},
        NumberCase{"bedroomsAsStringUnreadable", propertyJson, roundTrip<Property>(), "bedrooms",
                   "\"3\"", nullptr},
        NumberCase{"latitudeInt", propertyJson, roundTrip<Property>(), "latitude", "44", "44.0"},
        NumberCase{"estimatedHoursInt", jobJson, roundTrip<Job>(), "estimatedHours", "3", "3.0"},
        NumberCase{"basePriceInt", catalogJson, roundTrip<CatalogService>(), "basePrice", "120",
                   "120.0"},
        NumberCase{"sortOrderWithFractionUnreadable", catalogJson, roundTrip<CatalogService>(),
                   "sortOrder", "1.0", nullptr},
        NumberCase{"hourlyRateInt", cleanerJson, roundTrip<Cleaner>(), "hourlyRate", "25", "25.0"},
        NumberCase{"subtotalInt", invoiceJson, roundTrip<Invoice>(), "subtotal", "200", "200.0"},
        NumberCase{"totalAsStringUnreadable", invoiceJson, roundTrip<Invoice>(), "total", "\"211\"",
                   nullptr},
        NumberCase{"hugeIntegerUnreadable", propertyJson, roundTrip<Property>(), "squareFeet",
                   "18446744073709551615", nullptr}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- enumerations ----

struct EnumCase
{
    const char *name;
    std::function<Json()> sample;
    RoundTrip read;
    const char *member;
    std::optional<const char *> stored; // nullopt: member removed
    const char *expected;
};

class EnumDefaults : public ::testing::TestWithParam<EnumCase>
{
};

// An unknown name does not make the record unreadable; it turns into the default and is written
// back as such, so "mansion" is stored as "residential" after one round trip. The leniency covers
// names, null and absence, not types: the clientTypeNumber case in Readability expects an error.
TEST_P(EnumDefaults, UnknownOrMissingReadsAsDefault)
{
    const EnumCase &c = GetParam();
    Json input = c.sample();
    if (c.stored)
        input[c.member] = Json::parse(*c.stored);
    else
        input.erase(c.member);
    EXPECT_EQ(c.read(input)[c.member], c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Records, EnumDefaults,
    ::testing::Values(
        EnumCase{"clientTypeUnknown", clientJson, roundTrip<Client>(), "clientType", "\"mansion\"",
                 "residential"},
        EnumCase{"clientTypeWrongCase", clientJson, roundTrip<Client>(), "clientType",
                 "\"Commercial\"", "residential"},
        EnumCase{"clientStatusMissing", clientJson, roundTrip<Client>(), "status", std::nullopt,
                 "lead"},
        EnumCase{"clientStatusNull", clientJson, roundTrip<Client>(), "status", "null", "lead"},
        EnumCase{"clientTypeKnown", clientJson, roundTrip<Client>(), "clientType",
                 "\"shortTermRental\"", "shortTermRental"},
        EnumCase{"propertyTypeUnknown", propertyJson, roundTrip<Property>(), "propertyType",
                 "\"castle\"", "house"},
        EnumCase{"propertyTypeKnown", propertyJson, roundTrip<Property>(), "propertyType",
                 "\"medicalFacility\"", "medicalFacility"},
        EnumCase{"serviceTypeUnknown", jobJson, roundTrip<Job>(), "serviceType", "\"sparkle\"",
                 "standardClean"},
        EnumCase{"jobStatusUnknown", jobJson, roundTrip<Job>(), "status", "\"done\"", "scheduled"},
        EnumCase{"jobStatusKnown", jobJson, roundTrip<Job>(), "status", "\"requiresFollowup\"",
                 "requiresFollowup"},
        EnumCase{"invoiceStatusUnknown", invoiceJson, roundTrip<Invoice>(), "status", "\"lost\"",
                 "draft"},
        EnumCase{"cleanerStatusUnknown", cleanerJson, roundTrip<Cleaner>(), "status", "\"retired\"",
                 "active"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(EnumDefaults, PaymentMethodUnknownReadsAsOther)
{
    Json input = invoiceJson();
    input["payments"][0]["paymentMethod"] = "bitcoin";
    EXPECT_EQ(Invoice::fromJsonText(input.dump()).payments[0].paymentMethod, PaymentMethod::other);
}

TEST(EnumDefaults, NameTables)
{
    EXPECT_EQ(enumName(JobStatus::noShow), "noShow");
    EXPECT_EQ(enumFromName<JobStatus>("inProgress"), JobStatus::inProgress);
    EXPECT_EQ(enumFromName<PaymentMethod>(""), PaymentMethod::other);
    // A new property type changes this count, and a service type added after custom breaks the
    // next check, so these two lines tie the test to the size and order of the enumerations.
    EXPECT_EQ(enumValues<PropertyType>().size(), 11u);
    EXPECT_EQ(enumName(enumValues<ServiceType>().back()), "custom");
}

// ---- missing members and wrong types ----

struct ReadCase
{
    const char *name;
    std::function<Json()> sample;
    RoundTrip read;
    std::function<void(Json &)> change;
    const char *member; // named in the error, or nullptr when the record stays readable
};

class Readability : public ::testing::TestWithParam<ReadCase>
{
};

// A case either must read without error or must throw FormatError naming the member. For a fault
// inside a list element the name expected is that of the list: a checklist entry without its task
// has to mention "checklist".
TEST_P(Readability, RequiredMembersAndTypes)
{
    const ReadCase &c = GetParam();
    Json input = c.sample();
    c.change(input);
    if (!c.member) {
        EXPECT_NO_THROW(c.read(input)) << c.name;
        return;
    }
    try {
        c.read(input);
        FAIL() << c.name << " should be unreadable";
    } catch (const FormatError &e) {
        // The quotes are part of the search. Without them "id" would also be found inside a word
        // such as invalid, and the check would pass on an unrelated message.
        EXPECT_NE(std::string(e.what()).find(std::string("\"") + c.member + "\""),
                  std::string::npos)
            << e.what();
    }
}

// The lambda keeps the pointer and not a copy of the text, so the argument must outlive the table;
// string literals do. Erasing a member the sample lacks would do nothing and leave the case
// testing the unchanged sample.
auto erase(const char *member)
{
    return [member](Json &j) { j.erase(member); };
}
auto setTo(const char *member, const char *json)
{
    return [member, json](Json &j) { j[member] = Json::parse(json); };
}

// Two kinds of member show in the rows. Required ones, such as phone, zipCode or dueDate, make the
// record unreadable when missing, and phone also when null. Optional ones, such as tags or state,
// may be missing, but a value of the wrong type still fails, as with tags [1]. Unknown members are
// ignored. An enumeration given as a number is an error, while an unknown name is not.
INSTANTIATE_TEST_SUITE_P(
    Records, Readability,
    ::testing::Values(ReadCase{"clientWithoutPhone", clientJson, roundTrip<Client>(),
                               erase("phone"), "phone"},
                      ReadCase{"clientPhoneNull", clientJson, roundTrip<Client>(),
                               setTo("phone", "null"), "phone"},
                      ReadCase{"clientPhoneNumber", clientJson, roundTrip<Client>(),
                               setTo("phone", "5551234"), "phone"},
                      ReadCase{"clientWithoutId", clientJson, roundTrip<Client>(), erase("id"),
                               "id"},
                      ReadCase{"clientBadCreatedAt", clientJson, roundTrip<Client>(),
                               setTo("createdAt", "\"yesterday\""), "createdAt"},
                      ReadCase{"clientWithoutTags", clientJson, roundTrip<Client>(), erase("tags"),
                               nullptr},
                      ReadCase{"clientTagsNotStrings", clientJson, roundTrip<Client>(),
                               setTo("tags", "[1]"), "tags"},
                      ReadCase{"clientTypeNumber", clientJson, roundTrip<Client>(),
                               setTo("clientType", "1"), "clientType"},
                      ReadCase{"clientUserIdNumber", clientJson, roundTrip<Client>(),
                               setTo("userId", "7"), "userId"},
                      ReadCase{"clientUnknownMemberIgnored", clientJson, roundTrip<Client>(),
                               setTo("extra", "[1,2]"), nullptr},
                      ReadCase{"propertyWithoutState", propertyJson, roundTrip<Property>(),
                               erase("state"), nullptr},
                      ReadCase{"propertyWithoutZip", propertyJson, roundTrip<Property>(),
                               erase("zipCode"), "zipCode"},
                      ReadCase{"propertyPhotosNotArray", propertyJson, roundTrip<Property>(),
                               setTo("photos", "\"a.jpg\""), "photos"},
                      ReadCase{"jobWithoutScheduledTime", jobJson, roundTrip<Job>(),
                               erase("scheduledTime"), "scheduledTime"},
                      ReadCase{"jobWithoutScheduledDate", jobJson, roundTrip<Job>(),
                               erase("scheduledDate"), "scheduledDate"},
                      ReadCase{"jobChecklistElementNotObject", jobJson, roundTrip<Job>(),
                               setTo("checklist", "[\"Dust\"]"), "checklist"},
                      ReadCase{"jobChecklistOrderFraction", jobJson, roundTrip<Job>(),
                               [](Json &j) { j["checklist"][0]["order"] = 1.0; }, "checklist"},
                      ReadCase{"jobChecklistWithoutTask", jobJson, roundTrip<Job>(),
                               [](Json &j) { j["checklist"][0].erase("task"); }, "checklist"},
                      ReadCase{"jobCompletedAtNotStamp", jobJson, roundTrip<Job>(),
                               setTo("completedAt", "\"soon\""), "completedAt"},
                      ReadCase{"jobEstimatedHoursString", jobJson, roundTrip<Job>(),
                               setTo("estimatedHours", "\"2\""), "estimatedHours"},
                      ReadCase{"invoiceWithoutDueDate", invoiceJson, roundTrip<Invoice>(),
                               erase("dueDate"), "dueDate"},
                      ReadCase{"invoicePaymentNotObject", invoiceJson, roundTrip<Invoice>(),
                               setTo("payments", "[12]"), "payments"},
                      ReadCase{"invoiceLineItemNotObject", invoiceJson, roundTrip<Invoice>(),
                               setTo("lineItems", "[null]"), "lineItems"},
                      ReadCase{"invoiceLineItemWithoutOrder", invoiceJson, roundTrip<Invoice>(),
                               [](Json &j) { j["lineItems"][0].erase("order"); }, "lineItems"},
                      ReadCase{"invoicePaymentWithoutCreatedBy", invoiceJson, roundTrip<Invoice>(),
                               [](Json &j) { j["payments"][0].erase("createdBy"); }, "payments"},
                      ReadCase{"cleanerWithoutUserId", cleanerJson, roundTrip<Cleaner>(),
                               erase("userId"), "userId"},
                      ReadCase{"cleanerWithoutNames", cleanerJson, roundTrip<Cleaner>(),
                               [](Json &j) {
                                   j.erase("firstName");
                                   j["lastName"] = nullptr;
                               },
                               nullptr},
                      ReadCase{"cleanerAvailabilityNotObject", cleanerJson, roundTrip<Cleaner>(),
                               setTo("availability", "[[1]]"), "availability"},
                      ReadCase{"cleanerAvailableNotBool", cleanerJson, roundTrip<Cleaner>(),
                               [](Json &j) { j["availability"][0]["available"] = "yes"; },
                               "availability"},
                      ReadCase{"catalogWithoutBasePrice", catalogJson, roundTrip<CatalogService>(),
                               erase("basePrice"), "basePrice"},
                      ReadCase{"catalogActiveNotBool", catalogJson, roundTrip<CatalogService>(),
                               setTo("active", "1"), "active"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Readability, NotAnObjectOrNotJson)
{
    EXPECT_THROW(Client::fromJsonText("[1,2]"), FormatError);
    EXPECT_THROW(Client::fromJsonText("{\"id\":"), FormatError);
    EXPECT_THROW(Job::fromJsonText(""), FormatError);
}

TEST(Readability, ErrorNamesTheRecord)
{
    Json input = clientJson();
    input.erase("phone");
    try {
        Client::fromJsonText(input.dump());
        FAIL();
    } catch (const FormatError &e) {
        // Compares the entire message. The id c1 appears although the record could not be built,
        // so the reader has to know the id by the time it reports phone. Rewording the message
        // means changing this line.
        EXPECT_STREQ(e.what(), "Client c1: member \"phone\" is missing");
    }
}

TEST(Readability, DefaultsOfOptionalMembers)
{
    Json j = jobJson();
    for (const char *m : {"estimatedHours", "checklist", "assignedCleanerIds"})
        j.erase(m);
    const Job job = Job::fromJsonText(j.dump());
    // The sample holds 2.5, so 2.0 can only come from the default. Checks further down work
    // likewise: quantity is 2 in the sample and reads as 1, and available is false and reads as
    // true.
    EXPECT_EQ(job.estimatedHours, 2.0);
    EXPECT_TRUE(job.checklist.empty());
    EXPECT_TRUE(job.assignedCleanerIds.empty());

    Json inv = invoiceJson();
    inv["lineItems"][0].erase("quantity");
    EXPECT_EQ(Invoice::fromJsonText(inv.dump()).lineItems[0].quantity, 1);

    Json k = cleanerJson();
    k["availability"][0].erase("available");
    EXPECT_TRUE(Cleaner::fromJsonText(k.dump()).availability[0].available);

    Json s = catalogJson();
    s.erase("active");
    s.erase("sortOrder");
    const CatalogService entry = CatalogService::fromJsonText(s.dump());
    EXPECT_TRUE(entry.active);
    EXPECT_EQ(entry.sortOrder, 0);

    Json p = propertyJson();
    p.erase("state");
    const Property prop = Property::fromJsonText(p.dump());
    EXPECT_EQ(prop.state, "ME");
    EXPECT_EQ(prop.fullAddress(), "1 Main St, Portland, ME 04101");
}

TEST(Readability, FromDomElement)
{
    // The parser owns the document that the element points into, so it has to live until
    // fromJson() has returned. simdjson may read some bytes beyond the end of the text, which is
    // why the text sits in a padded_string with spare room after it.
    simdjson::dom::parser parser;
    simdjson::padded_string text(clientJson().dump());
    const Client c = Client::fromJson(parser.parse(text).value());
    EXPECT_EQ(c.firstName, "Ann");
    EXPECT_EQ(c.createdAt.toIso(), kCreated);
    EXPECT_EQ(c.updatedAt.toIso(), kUpdated);
    EXPECT_EQ(c.tags, std::vector<std::string>{"vip"});
}

// ---- derived texts and amounts ----

TEST(DerivedTexts, Table)
{
    struct Case
    {
        std::string actual;
        std::string expected;
    };
    const Client ann{.firstName = "Ann", .lastName = "Lee"};
    // Client::fullName() keeps the joining space when the last name is empty, giving "Ann " with a
    // space at the end. Cleaner::fullName() trims, so a first name alone gives "Bo".
    const Client noLast{.firstName = "Ann", .lastName = ""};
    const Client business{.firstName = "Ann", .lastName = "Lee", .businessName = "Acme"};
    // An empty business name is still present, and displayName() goes by presence: the result is
    // an empty text and not "Ann Lee".
    const Client emptyBusiness{.firstName = "Ann", .lastName = "Lee", .businessName = ""};
    const Property prop{
        .address = "1 Main St", .city = "Portland", .state = "ME", .zipCode = "04101"};
    // The separators are fixed and do not depend on the parts. With no state, ", " and " " meet
    // and leave two spaces before 04101; with four empty parts the separators are what remains.
    const Property emptyState{
        .address = "1 Main St", .city = "Portland", .state = "", .zipCode = "04101"};
    const Property empty{.address = "", .city = "", .state = "", .zipCode = ""};
    // Cleaner names are joined with one space and then trimmed at the ends: " Bo " and " Kim "
    // give "Bo   Kim", with three spaces kept inside. Trimming works on characters, not bytes: a
    // no-break space is the bytes C2 A0 in UTF-8, so a lone A0 or C2 stays. The literal "\xA0" is
    // split from "Bo" because B is a hex digit and would be read as part of the escape.
    const std::vector<Case> cases = {
        {ann.fullName(), "Ann Lee"},
        {noLast.fullName(), "Ann "},
        {ann.displayName(), "Ann Lee"},
        {business.displayName(), "Acme"},
        {emptyBusiness.displayName(), ""},
        {prop.fullAddress(), "1 Main St, Portland, ME 04101"},
        {emptyState.fullAddress(), "1 Main St, Portland,  04101"},
        {empty.fullAddress(), ", ,  "},
        {Cleaner{.firstName = "Bo", .lastName = "Kim"}.fullName(), "Bo Kim"},
        {Cleaner{.firstName = "Bo", .lastName = ""}.fullName(), "Bo"},
        {Cleaner{.firstName = "", .lastName = "Kim"}.fullName(), "Kim"},
        {Cleaner{.firstName = "", .lastName = ""}.fullName(), ""},
        {Cleaner{.firstName = " Bo ", .lastName = " Kim "}.fullName(), "Bo   Kim"},
        // Unicode white space: no-break, ideographic, line separator; inner ones stay.
        {Cleaner{.firstName = "\u00A0Bo\u2009", .lastName = "\u3000"}.fullName(), "Bo"},
        {Cleaner{.firstName = "\u2028Zo\u00A0\u00EB", .lastName = "\u202F"}.fullName(),
         "Zo\u00A0\u00EB"},
        // Not white space: a letter ending in a continuation byte, and bytes that are not UTF-8.
        {Cleaner{.firstName = "", .lastName = "Ren\u00E9e"}.fullName(), "Ren\u00E9e"},
        {Cleaner{.firstName = "\xA0"
                              "Bo",
                 .lastName = "\xC2"}
             .fullName(),
         "\xA0"
         "Bo \xC2"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(cases[i].actual, cases[i].expected) << "case " << i;
}

TEST(DerivedAmounts, Table)
{
    struct Case
    {
        double total;
        std::vector<double> payments;
        double paid;
        double due;
    };
    // An overpaid invoice has a negative amount due: 80 and 40 paid on 100 give 120 and -20, with
    // no floor at zero.
    const std::vector<Case> cases = {
        {100.0, {}, 0.0, 100.0},
        {100.0, {30.0, 20.0}, 50.0, 50.0},
        {100.0, {80.0, 40.0}, 120.0, -20.0},
        {0.0, {}, 0.0, 0.0},
    };
    for (const Case &c : cases) {
        // The status is paid in each row, yet the first row, without payments, still has 100 due,
        // so the amounts must come from the payments and not from the status.
        Invoice inv{.total = c.total, .status = InvoiceStatus::paid};
        for (double a : c.payments)
            inv.payments.push_back(Payment{.amount = a});
        EXPECT_DOUBLE_EQ(inv.amountPaid(), c.paid);
        EXPECT_DOUBLE_EQ(inv.amountDue(), c.due);
    }
}

// ---- copyWith ----

TEST(CopyWith, ClientStampsUpdatedAtOnly)
{
    // Noon UTC on 1 April is 08:00 in New York, which is four hours behind during daylight saving
    // time. The expected updatedAt texts hold only with that time zone set for the run.
    FixedClock clock(Stamp::parse("2025-04-01T12:00:00Z").micros());
    const Client c = Client::fromJsonText(clientJson().dump());
    // No status given means the old one is kept, but updatedAt moves to the clock's time all the
    // same: a copy with no change still counts as an update.
    const Client same = c.copyWith(std::nullopt, clock);
    EXPECT_EQ(same.status, ClientStatus::active);
    EXPECT_EQ(same.updatedAt.toIso(), "2025-04-01T08:00:00.000");
    EXPECT_EQ(same.createdAt.toIso(), kCreated);
    const Client blocked = c.copyWith(ClientStatus::blocked, clock);
    EXPECT_EQ(blocked.status, ClientStatus::blocked);
    EXPECT_EQ(blocked.email, c.email);
}

TEST(CopyWith, JobTable)
{
    FixedClock clock(Stamp::parse("2025-04-01T12:00:00Z").micros());
    const Job job = Job::fromJsonText(jobJson().dump());
    const Stamp done = Stamp::parse("2025-03-10T11:00:00");

    const Job a = job.copyWith(std::nullopt, std::nullopt, std::nullopt, clock);
    EXPECT_EQ(a.status, JobStatus::assigned);
    EXPECT_EQ(a.assignedCleanerIds, job.assignedCleanerIds);
    EXPECT_FALSE(a.completedAt);
    EXPECT_EQ(a.updatedAt.toIso(), "2025-04-01T08:00:00.000");
    EXPECT_EQ(a.createdAt, job.createdAt);

    // An empty list is a given value and differs from std::nullopt: it removes the assigned
    // cleaners, where std::nullopt would keep k1.
    const Job b = job.copyWith(JobStatus::completed, std::vector<Id>{}, done, clock);
    EXPECT_EQ(b.status, JobStatus::completed);
    EXPECT_TRUE(b.assignedCleanerIds.empty());
    EXPECT_EQ(b.completedAt, done);
    EXPECT_EQ(b.checklist.size(), 1u);
    EXPECT_EQ(b.jobNumber, job.jobNumber);

    // None keeps the old value: completedAt cannot be cleared.
    const Job c = b.copyWith(JobStatus::scheduled, std::nullopt, std::nullopt, clock);
    EXPECT_EQ(c.completedAt, done);
    EXPECT_TRUE(c.assignedCleanerIds.empty());
}

TEST(CopyWith, CleanerTable)
{
    FixedClock clock(Stamp::parse("2025-04-01T12:00:00Z").micros());
    const Cleaner k = Cleaner::fromJsonText(cleanerJson().dump());
    // The arguments go email, first name, hourly rate, last name, phone, status, clock. Four of
    // them are texts, so swapping two would still compile; the checks on changed below tell them
    // apart where the values differ.
    const Cleaner same = k.copyWith(std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                    std::nullopt, std::nullopt, clock);
    EXPECT_EQ(same.toJson()["updatedAt"], "2025-04-01T08:00:00.000");
    Json expected = cleanerJson();
    expected["updatedAt"] = "2025-04-01T08:00:00.000";
    EXPECT_EQ(same.toJson(), expected);

    // Empty texts are real values here: email and phone become "" and not none. userId,
    // availability and createdAt have no argument in this call, so they carry over from k.
    const Cleaner changed = k.copyWith(std::string(""), std::string("Al"), 30.0, std::string("Ng"),
                                       std::string(""), CleanerStatus::inactive, clock);
    EXPECT_EQ(changed.email, std::optional<std::string>(""));
    EXPECT_EQ(changed.firstName, "Al");
    EXPECT_EQ(changed.hourlyRate, 30.0);
    EXPECT_EQ(changed.lastName, "Ng");
    EXPECT_EQ(changed.phone, std::optional<std::string>(""));
    EXPECT_EQ(changed.status, CleanerStatus::inactive);
    EXPECT_EQ(changed.userId, k.userId);
    EXPECT_EQ(changed.availability.size(), 1u);
    EXPECT_EQ(changed.createdAt, k.createdAt);

    // Given as none, the three optional fields are cleared and written as null; not given, kept.
    const Cleaner cleared =
        changed.copyWith(std::optional<std::string>(), std::nullopt, std::optional<double>(),
                         std::nullopt, std::optional<std::string>(), std::nullopt, clock);
    // The type of the argument decides. std::nullopt stands for an argument not given, while an
    // empty std::optional<std::string> or std::optional<double> is a given value that is none.
    // Mixing them up turns clearing a field into keeping it, with no compile error.
    EXPECT_EQ(cleared.email, std::nullopt);
    EXPECT_EQ(cleared.hourlyRate, std::nullopt);
    EXPECT_EQ(cleared.phone, std::nullopt);
    EXPECT_EQ(cleared.firstName, "Al");
    EXPECT_TRUE(cleared.toJson()["email"].is_null());
    EXPECT_TRUE(cleared.toJson()["hourlyRate"].is_null());
    EXPECT_TRUE(cleared.toJson()["phone"].is_null());
    // Without arguments a none stays none and 30.0 stays 30.0, so a cleared rate is not mistaken
    // for one that was left out.
    EXPECT_EQ(cleared.copyWith().hourlyRate, std::nullopt);
    EXPECT_EQ(changed.copyWith().hourlyRate, 30.0);
}

} // namespace

namespace {

// Both readers on one text: the record as written back, or the error.
void expectReadersAgree(std::string_view text)
{
    std::string fast, general;
    try {
        fast = Job::fromJsonText(text).toJson().dump();
    } catch (const FormatError &e) {
        fast = std::string("error: ") + e.what();
    }
    try {
        simdjson::dom::parser parser;
        simdjson::dom::element root;
        // Called with a pointer and a length, parse() by default copies a text that lacks padding
        // before reading it, so callers may pass buffers of the exact size. A parser error becomes
        // a fixed text, which the comparison below treats apart.
        if (parser.parse(text.data(), text.size()).get(root) != simdjson::SUCCESS)
            general = "error: invalid";
        else
            general = Job::fromJson(root).toJson().dump();
    } catch (const FormatError &e) {
        general = std::string("error: ") + e.what();
    }
    // For invalid JSON the fast result only has to begin with the given text; rfind() with
    // position 0 looks at the start and nowhere else. In other cases the record or the message
    // must match exactly, so one reader failing where the other succeeds shows too.
    if (general == "error: invalid")
        EXPECT_EQ(fast.rfind("error: Job is not valid JSON", 0), 0u) << text << "\n" << fast;
    else
        EXPECT_EQ(fast, general) << text;
}

} // namespace

// Job texts are read by a fast path that hands anything unusual to the
// general reader; both must agree on every text: the same record, or the
// same error.
TEST(JobReaders, FastPathAgreesWithTheGeneralReader)
{
    const std::string base = jobJson().dump();
    // Changes the first match of from in a copy of the base text. A piece that is not there fails
    // the check, and the replace() that follows throws std::out_of_range for npos, so a search
    // gone stale ends the test instead of testing the unchanged text.
    auto replaced = [&](std::string_view from, std::string_view to) {
        std::string s = base;
        const auto at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return s.replace(at, from.size(), to);
    };
    // The rows carry no expected result, since agreement is what is tested. Raw literals pass a
    // backslash on as a JSON escape, while ordinary ones put the bytes themselves in, such as a
    // bare tab, which JSON forbids inside a string. The digits of 9007199254.7409933 make
    // 90071992547409933, beyond 2^53, so a double cannot hold them exactly and a shortcut that
    // scales the digits could round differently. The rows with a repeated member check that both
    // readers settle on the same one.
    const std::vector<std::string> texts = {
        base,
        replaced(R"("estimatedHours":2.5)", R"("estimatedHours":3)"),
        replaced(R"("estimatedHours":2.5)", R"("estimatedHours":"3")"),
        replaced(R"("estimatedHours":2.5)", R"("estimatedHours":18446744073709551615)"),
        replaced(R"("estimatedHours":2.5,)", ""),
        replaced(R"("estimatedHours":2.5)", R"("estimatedHours":null)"),
        replaced(R"("serviceType":"deepClean")", R"("serviceType":"laserClean")"),
        replaced(R"("serviceType":"deepClean")", R"("serviceType":7)"),
        replaced(R"("status":"assigned",)", ""),
        replaced(R"("jobNumber":"JOB-2025-123456")", R"("jobNumber":null)"),
        replaced(R"("clientId":"c1",)", ""),
        replaced(R"("clientId":"c1")", R"("clientId":1)"),
        replaced(R"("scheduledDate":"2025-03-10T09:00:00.000")", R"("scheduledDate":"2025-03-10")"),
        replaced(R"("scheduledDate":"2025-03-10T09:00:00.000")", R"("scheduledDate":"soon")"),
        replaced(R"("scheduledDate":"2025-03-10T09:00:00.000")",
                 R"("scheduledDate":"2025-03-10T09:00:00+0100")"),
        replaced(R"("scheduledDate":"2025-03-10T09:00:00.000")",
                 R"("scheduledDate":"2025-03-10T09:00:00.000Z")"),
        replaced(R"("actualStartTime":null)", R"("actualStartTime":"2025-03-10T09:05:00Z")"),
        replaced(R"("actualEndTime":null)", R"("actualEndTime":false)"),
        replaced(R"("assignedCleanerIds":["k1"])", R"("assignedCleanerIds":null)"),
        replaced(R"("assignedCleanerIds":["k1"])", R"("assignedCleanerIds":["k1",2])"),
        replaced(R"("completed":true)", R"("completed":null)"),
        replaced(R"("order":0)", R"("order":0.0)"),
        replaced(R"("order":0,)", ""),
        replaced(R"("checklist":[)", R"("checklist":[1,)"),
        replaced(R"("clientNotes":null)", R"("clientNotes":"gate \"4411\" \u00e9")"),
        replaced(R"("clientNotes":null)",
                 "\"clientNotes\":\"line\\nnext\\t\\/\\\\ caf\xc3\xa9 \xe2\x82\xac\""),
        replaced(R"("clientNotes":null)", "\"clientNotes\":\"bad \xc3\""),
        replaced(R"("clientNotes":null)", "\"clientNotes\":\"tab\there\""),
        replaced(R"("estimatedHours":2.5)", R"("estimatedHours":-0)"),
        replaced(R"("estimatedHours":2.5)", R"("estimatedHours":2.5e-1)"),
        replaced(R"("estimatedHours":2.5)", R"("estimatedHours":1e400)"),
        replaced(R"("estimatedHours":2.5)", R"("estimatedHours":02.5)"),
        // decimals read without the general number parser, and the longest ones that are not
        replaced(R"("estimatedHours":2.5)", R"("estimatedHours":2.675)"),
        replaced(R"("estimatedHours":2.5)", R"("estimatedHours":-0.0)"),
        replaced(R"("estimatedHours":2.5)", R"("estimatedHours":0.1)"),
        replaced(R"("estimatedHours":2.5)", R"("estimatedHours":123456789.012345)"),
        replaced(R"("estimatedHours":2.5)", R"("estimatedHours":1234567890.123456)"),
        replaced(R"("estimatedHours":2.5)", R"("estimatedHours":0.000000000000001)"),
        replaced(R"("estimatedHours":2.5)", R"("estimatedHours":9007199254.7409933)"),
        replaced(R"("order":0)", R"("order":-12)"),
        replaced(R"("internalNotes":null)", R"("internalNotes":["x"])"),
        replaced(R"("recurringJobId":null)", R"("recurringJobId":null,"extra":{"a":[1,2]})"),
        replaced(R"("recurringJobId":null)", R"("recurringJobId":null,"id":"j2")"),
        replaced(R"("clientNotes":null)", R"("clientNotes":"x","clientNotes":null)"),
        replaced(R"("assignedCleanerIds":["k1"])",
                 R"("assignedCleanerIds":["k1"],"assignedCleanerIds":["k2"])"),
        replaced(R"("completed":true)", R"("completed":false)"),
        replaced(R"("completed":true)", R"("completed":falsy)"),
        replaced(R"("id":"j1")", R"("i\u0064":"j1")"),
        // ids of the written length, plain and with bytes that need the full string scan
        replaced(R"("id":"j1")", R"("id":"ba07c1fd-f888-46e8-9304-4f0c18a89e6f")"),
        replaced(R"("id":"j1")", R"("id":"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\"more")"),
        replaced(R"("id":"j1")", R"("id":"xxxxxxxxxxxxxxxxxxxx","xxxxxxxxxxxxx")"),
        replaced(R"("id":"j1")", "\"id\":\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\xc3\xa9\""),
        replaced(R"("id":"j1")", "\"id\":\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\t\""),
        replaced(R"("clientId":"c1")", R"("clientId":"ba07c1fd-f888-46e8-9304-4f0c18a89e6")"),
        // ids longer than a record keeps inline, and with escapes
        replaced(R"("id":"j1")", R"("id":"0123456789012345678901234567890123456789")"),
        replaced(R"("clientId":"c1")", R"("clientId":"012345678901234567890123456789012345678")"),
        replaced(
            R"("assignedCleanerIds":["k1"])",
            R"("assignedCleanerIds":["k1","a-very-long-cleaner-id-from-another-program-0123456789"])"),
        replaced(R"("propertyId":"p1")", R"("propertyId":"p\"1\n")"),
        replaced(R"("status":"assigned")", R"("status":"assigned" )"),
        base + " ",
        base + " x",
        base + "{}",
        base.substr(0, base.size() - 1),
        "[" + base + "]",
        "",
    };
    for (const std::string &text : texts)
        expectReadersAgree(text);
}

// Every cut-off piece of a text, each in a buffer of exactly its size (so a
// memory checker sees any read past the end).
TEST(JobReaders, AgreeOnEveryPrefix)
{
    const std::string base = jobJson().dump();
    // The bounds include 0 and the full size, so the empty text and the complete record are read
    // too. The pieces between end before the closing brace and are therefore invalid JSON.
    for (std::size_t n = 0; n <= base.size(); ++n) {
        // There is no terminator and no spare byte after the piece, so a reader that looks for a
        // closing NUL would step outside.
        auto exact = std::make_unique<char[]>(n);
        std::memcpy(exact.get(), base.data(), n);
        expectReadersAgree(std::string_view(exact.get(), n));
    }
}

// Random damage to a real text (bytes dropped, doubled, replaced by JSON's
// own punctuation, escapes and non-ASCII bytes) must never make the readers
// disagree.
TEST(JobReaders, AgreeOnDamagedTexts)
{
    const std::string base = jobJson().dump();
    // Besides punctuation the list has bytes that break UTF-8: \xc3 starts a two-byte character
    // and is left without its second byte, and \xff occurs in no valid UTF-8 text. \x01 is a
    // control character, which JSON strings may not hold unescaped.
    const std::vector<std::string> pieces = {
        "\"",   "\\",   "\\n",  "\\u0041",  "{",    "}",    "[",           "]",
        ",",    ":",    " ",    "\n",       "-",    "0",    "1e9",         ".",
        "null", "true", "\x01", "\xc3\xa9", "\xc3", "\xff", "\xe2\x82\xac"};
    // A fixed seed makes the same 4000 texts in each run, so a failure can be repeated. The
    // numbers are taken with % and not through a standard distribution, whose results may differ
    // between libraries.
    std::mt19937 random(7);
    for (int round = 0; round < 4000; ++round) {
        std::string text = base;
        const int edits = 1 + static_cast<int>(random() % 3);
        // The check for an empty text guards the next line, where % text.size() would divide by
        // zero.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const std::size_t at = random() % text.size();
            switch (random() % 3) {
            case 0:
                text.erase(at, 1 + random() % 4);
                break;
            case 1:
                // Doubles one to eight bytes in place: with at = 1 and two bytes, "abcd" becomes
                // "abcbcd". substr() makes a copy first, so the string is not inserted from its
                // own moving bytes.
                text.insert(at, text.substr(at, 1 + random() % 8));
                break;
            default:
                // Trades one byte for a piece that may be longer, so the text can grow. Hitting a
                // quote or brace changes the structure, while hitting a letter in a value may
                // leave valid JSON, so the comparison can meet records as well as errors.
                text.replace(at, 1, pieces[random() % pieces.size()]);
                break;
            }
        }
        expectReadersAgree(text);
    }
}
