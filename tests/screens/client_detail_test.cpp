// The client page: summary cards and figures from the client's jobs and invoices, information
// rows, the tabs' rows, the status change and a client that does not exist.
#include "screens_fixture.h"
#include "ui/clients/client_detail_view_model.h"
#include "ui/cleaners/cleaner_detail_view_model.h"
#include "ui/lists/record_index.h"

#include <random>
#include "ui/lists/screen_texts.h"

namespace scrubline::testing {
namespace {

using ClientDetail = ScreensFixture;

// Reads one role from each row, top to bottom, as text. Comparing the result with a whole list
// therefore checks the number of rows and their order as well as the content.
QStringList values(const MapListModel &m, const char *role)
{
    QStringList out;
    for (int i = 0; i < m.rowCount(); ++i)
        out << m.value(i, role).toString();
    return out;
}

TEST_F(ClientDetail, FiguresCountOnlyThisClientsRecords)
{
    const Client c = client("Ann", "Lee", "ann@lee.com", "207-555-0101", ClientStatus::quoted);
    const Client other = client("Bob", "Stone");
    const Property home = property(c.id, "Home");
    // The last job belongs to the other client but takes place at this client's property, so
    // picking jobs by property instead of by client would give a total of five, not four.
    store(c, other, home, property(other.id, "Elsewhere"),
          job(c.id, home.id, JobStatus::completed), job(c.id, home.id, JobStatus::scheduled),
          job(c.id, home.id, JobStatus::assigned), job(c.id, home.id, JobStatus::inProgress),
          job(other.id, home.id, JobStatus::completed),
          // Revenue: paid totals whatever their payments; Outstanding: the unpaid rest of the
          // open ones; cancelled counts nowhere.
          invoice(c.id, InvoiceStatus::paid, 100.0), invoice(c.id, InvoiceStatus::paid, 50.5, {10}),
          invoice(c.id, InvoiceStatus::partiallyPaid, 200.0, {41.75}),
          invoice(c.id, InvoiceStatus::cancelled, 999.0),
          invoice(other.id, InvoiceStatus::paid, 1000.0));

    ClientDetailViewModel vm(*container);
    vm.setClientId(QString::fromStdString(c.id));
    ASSERT_TRUE(vm.found());
    EXPECT_EQ(vm.title(), "Ann Lee");
    EXPECT_EQ(vm.statusName(), "quoted");
    EXPECT_EQ(vm.statusTone(), "accent");
    EXPECT_EQ(values(*vm.cards(), "label"),
              QStringList({"Email", "Phone", "Properties", "Revenue"}));
    // Revenue is 100.00 + 50.50 = 150.50: the second invoice counts in full although only 10 of it
    // was paid. The other client's 1000 and the cancelled 999 are left out.
    EXPECT_EQ(values(*vm.cards(), "value"),
              QStringList({"ann@lee.com", "207-555-0101", "1", "$150.50"}));
    // Outstanding must stay at row 3, because the rounding test below reads it by that position.
    EXPECT_EQ(values(*vm.stats(), "label"),
              QStringList({"Total Jobs", "Completed", "Scheduled", "Outstanding"}));
    // inProgress counts in the total only; 200 - 41.75 = 158.25 shows as $158.
    EXPECT_EQ(values(*vm.stats(), "value"), QStringList({"4", "1", "2", "$158"}));
    EXPECT_EQ(values(*vm.stats(), "tone"),
              QStringList({"accent", "success", "warning", "error"}));
    // The cancelled invoice is listed here although it adds to no figure: two paid, one partially
    // paid and one cancelled make four rows.
    EXPECT_EQ(vm.invoiceRows().rowCount(), 4);
    EXPECT_EQ(vm.jobRows().rowCount(), 4);
}

TEST_F(ClientDetail, OutstandingIsRoundedToWholeDollars)
{
    // 158.5 settles how halves round: up to 159, where rounding to the even neighbour would give
    // 158. For negatives, -0.4 must lose its sign and show $0, while -20.6 keeps it after the
    // dollar sign.
    const std::pair<double, const char *> table[] = {
        {158.25, "$158"}, {158.75, "$159"}, {158.5, "$159"}, {0.0, "$0"},
        {-0.4, "$0"},     {-20.6, "$-21"}};
    for (const auto &[amount, text] : table)
        EXPECT_EQ(screens::wholeMoney(amount), text) << amount;

    // An open invoice paid more than its total gives a negative figure.
    const Client c = client("Ann", "Lee");
    // The first invoice leaves 80 - (60 + 40.4) = -20.4 and the second a full 10, so the sum is
    // -10.4, shown as $-10. If the overpaid part were cut off at zero, the figure would be $10
    // instead.
    store(c, invoice(c.id, InvoiceStatus::sent, 80.0, {60.0, 40.4}),
          invoice(c.id, InvoiceStatus::overdue, 10.0));
    ClientDetailViewModel vm(*container);
    vm.setClientId(QString::fromStdString(c.id));
    EXPECT_EQ(vm.stats()->value(3, "value").toString(), "$-10");
}

TEST_F(ClientDetail, InformationRowsShowOnlyWhatIsPresent)
{
    Client plain = client("Ann", "Lee");
    Client full = client("Bob", "Stone", "b@s", "1", ClientStatus::active, "Stone & Co");
    full.leadSource = "Referral";
    full.clientType = ClientType::commercial;
    store(plain, full);

    ClientDetailViewModel vm(*container);
    // This client has neither a business name nor a lead source; those rows must be missing
    // altogether, not present with an empty value.
    vm.setClientId(QString::fromStdString(plain.id));
    EXPECT_EQ(values(*vm.infoRows(), "label"), QStringList({"Type", "Status", "Client Since"}));
    EXPECT_EQ(values(*vm.infoRows(), "value"),
              QStringList({"residential", "lead", screens::shortDate(plain.createdAt)}));

    // The same view model is switched to another client, so the rows of the first one have to be
    // replaced, not added to.
    vm.setClientId(QString::fromStdString(full.id));
    // A business name takes the place of the person's name in the title.
    EXPECT_EQ(vm.title(), "Stone & Co");
    EXPECT_EQ(values(*vm.infoRows(), "label"),
              QStringList({"Type", "Status", "Business", "Lead Source", "Client Since"}));
    // The fifth value, the creation date, is left out here; the plain client above already checks
    // how it is formatted.
    EXPECT_EQ(values(*vm.infoRows(), "value").mid(0, 4),
              QStringList({"commercial", "active", "Stone & Co", "Referral"}));
}

TEST_F(ClientDetail, TabRows)
{
    const Client c = client("Ann", "Lee");
    const Client other = client("Bob", "Stone");
    const Property home = property(c.id, "Home", PropertyType::medicalFacility);
    const Property foreign = property(other.id, "Bob's place"); // looked up among all
    Job done = job(c.id, home.id, JobStatus::completed);
    done.serviceType = ServiceType::deepClean;
    // The third job names a property id that is never stored, which stands for a property deleted
    // after the job was made.
    store(c, other, home, foreign, done, job(c.id, foreign.id, JobStatus::scheduled, 1),
          job(c.id, "deleted-property", JobStatus::inProgress, 2));
    // Made oldest first (one statement each: arguments have no order of evaluation).
    for (auto [status, total] : {std::pair{InvoiceStatus::paid, 10.0}, {InvoiceStatus::overdue, 20.0},
                                 {InvoiceStatus::draft, 30.0}, {InvoiceStatus::partiallyPaid, 40.0}})
        store(invoice(c.id, status, total));

    ClientDetailViewModel vm(*container);
    vm.setClientId(QString::fromStdString(c.id));

    // The tab goes by the property's owner: Bob's place is absent although one of this client's
    // jobs is there.
    EXPECT_EQ(column(vm.propertyRows(), "name"), QStringList({"Home"}));
    EXPECT_EQ(column(vm.propertyRows(), "address"),
              QStringList({"1 Main St, Portland, ME 04101"}));
    EXPECT_EQ(column(vm.propertyRows(), "typeName"), QStringList({"medicalFacility"}));

    // The date text is built with the same function the rows are compared against, so this test
    // fixes where the date stands in the subtitle, not how it is written.
    const QString date = screens::shortDate(done.scheduledDate);
    const QStringList subtitles = column(vm.jobRows(), "subtitle");
    // Stops the test on a wrong count, since the lines below index the list directly and would
    // read past its end.
    ASSERT_EQ(subtitles.size(), 3);
    EXPECT_EQ(subtitles[0], date + " at 09:00-11:00\nHome");
    EXPECT_TRUE(subtitles[1].endsWith("\nBob's place"));
    EXPECT_FALSE(subtitles[2].contains('\n')); // the property was deleted: two lines
    EXPECT_EQ(column(vm.jobRows(), "title")[0], QString::fromStdString(done.jobNumber) + " - deepClean");
    // A job in progress shares the icon and tone of a scheduled one; of these three only the
    // completed job differs.
    EXPECT_EQ(column(vm.jobRows(), "iconName"),
              QStringList({"check_circle", "schedule", "schedule"}));
    EXPECT_EQ(column(vm.jobRows(), "iconTone"), QStringList({"success", "accent", "accent"}));

    // Invoices newest first: partiallyPaid, draft, overdue, paid.
    EXPECT_EQ(column(vm.invoiceRows(), "tone"),
              QStringList({"accent", "mutedText", "error", "success"}));
    // Of these four only the paid invoice gets the check mark; an overdue one is told apart by its
    // tone alone.
    EXPECT_EQ(column(vm.invoiceRows(), "iconName"),
              QStringList({"receipt", "receipt", "receipt", "check_circle"}));
    EXPECT_EQ(column(vm.invoiceRows(), "statusName")[0], "partiallyPaid");
    EXPECT_EQ(column(vm.invoiceRows(), "subtitle")[0], "Due: Mar 19, 2025 | $40.00");
}

TEST_F(ClientDetail, StatusChangeAlsoToTheCurrentStatus)
{
    const Client c = client("Ann", "Lee", "a@l", "1", ClientStatus::lead);
    store(c);
    ClientDetailViewModel vm(*container);
    vm.setClientId(QString::fromStdString(c.id));
    EXPECT_EQ(vm.statusOptions(),
              QStringList({"lead", "contacted", "quoted", "active", "inactive", "blocked"}));

    // Time has to move before the write; otherwise the new updatedAt could equal the old one and
    // the check below could not tell a rewrite from no write.
    clock.advance(5 * 1000000);
    vm.setStatus(0); // the current one: still written
    // Refers to the stored record without holding a Ref of its own, so it is read only before the
    // next status change replaces anything.
    const Client &again = *container->clientList().list()[0];
    EXPECT_EQ(again.status, ClientStatus::lead);
    EXPECT_GT(again.updatedAt, c.updatedAt);

    // The number is a position in statusOptions, counted from 0, so 5 is the last entry, blocked;
    // statusIndex gives the same position back.
    vm.setStatus(5);
    EXPECT_EQ(vm.statusName(), "blocked");
    EXPECT_EQ(vm.statusTone(), "error");
    EXPECT_EQ(vm.statusIndex(), 5);
}

TEST_F(ClientDetail, UnknownOrDeletedClientIsNotFound)
{
    const Client c = client("Ann", "Lee");
    // Gives the invoices tab a row to lose; without it the zero at the end would hold even if the
    // page cleared nothing.
    store(c, invoice(c.id, InvoiceStatus::paid, 5));
    ClientDetailViewModel vm(*container);
    vm.setClientId("no-such-client");
    EXPECT_FALSE(vm.found());
    EXPECT_EQ(vm.title(), "Client");

    // Recovers from the unknown id on the same view model, so not being found is no final state.
    vm.setClientId(QString::fromStdString(c.id));
    ASSERT_TRUE(vm.found());
    // Deleted through the list, not through the page, and setClientId is not called again: the
    // open page has to notice by itself.
    container->clientList().remove(c.id);
    EXPECT_FALSE(vm.found());
    EXPECT_EQ(vm.title(), "Client");
    EXPECT_EQ(vm.cards()->rowCount(), 0);
    EXPECT_EQ(vm.invoiceRows().rowCount(), 0);
}

} // namespace
} // namespace scrubline::testing

namespace scrubline::testing {
namespace {

// A client's and a cleaner's jobs are kept between pages and brought up to date from each write
// of the job list (not picked again): after every kind of write, in any order, the pages show
// exactly what a pass over the list picks, in the list's order.
TEST_F(ClientDetail, OwnJobsFollowEveryWriteAsAPassWouldPickThem)
{
    const Client ann = client("Ann", "Lee");
    const Client bob = client("Bob", "Ray");
    const Property lake = property(ann.id, "Lake");
    const Property barn = property(bob.id, "Barn");
    const Cleaner kim = cleaner("Kim", "Park");
    store(ann, bob, lake, barn, kim);
    auto &jobs = container->jobList();
    // The fixed seed gives the same sequence of writes in each run, so a step number in a failure
    // message can be reproduced.
    std::mt19937 rng(11);
    // Gives null for an empty list, which also avoids a remainder by zero; the cases that need a
    // job test for it. The returned Ref keeps the picked job usable while the list changes.
    auto pickAny = [&]() -> Ref<Job> {
        const auto &list = jobs.list();
        return list.empty() ? nullptr : list[rng() % list.size()];
    };
    // Keeps the order of the rows, so the comparisons below fail on a misplaced job as well as on
    // a missing or extra one.
    auto ids = [](const std::vector<Ref<Job>> &rows) {
        QStringList out;
        for (const auto &j : rows)
            out << QString::fromStdString(j->id.str());
        return out;
    };
    // This page and Kim's stay open through all the steps and are never given their id again, so
    // they can be right only by following the writes.
    ClientDetailViewModel annPage(*container);
    annPage.setClientId(QString::fromStdString(ann.id));
    CleanerDetailViewModel kimPage(*container);
    kimPage.setCleanerId(QString::fromStdString(kim.id));

    for (int step = 0; step < 150; ++step) {
        const Ref<Job> some = pickAny();
        // Two of the six outcomes add and one removes, so the list tends to grow and the later
        // steps work on more jobs.
        switch (rng() % 6) {
        case 0:
        case 1: {
            const bool forAnn = rng() % 2;
            // Dates fall on one of only 20 days, so jobs often share a day and the order among
            // equals is tested too.
            jobs.add({.clientId = forAnn ? ann.id : bob.id,
                      .propertyId = forAnn ? lake.id : barn.id,
                      .scheduledDate = Stamp(kNow + static_cast<std::int64_t>(rng() % 20) * kDay,
                                             false),
                      .scheduledTime = "09:00-11:00",
                      .estimatedHours = 2});
            break;
        }
        case 2:
            // Completing a job takes it out of Kim's open jobs if she is assigned, and setting it
            // back to scheduled returns it, while Ann's page must keep it either way.
            if (some)
                jobs.updateStatus(some->id, rng() % 2 ? JobStatus::completed : JobStatus::scheduled);
            break;
        case 3:
            // The job is picked blindly, so this also assigns Kim where she already is and
            // unassigns her where she is not.
            if (some)
                rng() % 2 ? jobs.assignCleaner(some->id, kim.id)
                          : jobs.unassignCleaner(some->id, kim.id);
            break;
        case 4:
            if (some) { // another day: the job moves in the list
                // The change is made on a copy and handed over with updateJob, so the list learns
                // of the new date and can move the job.
                Job moved = *some;
                moved.scheduledDate = Stamp(kNow + static_cast<std::int64_t>(rng() % 20) * kDay,
                                            false);
                jobs.updateJob(moved);
            }
            break;
        case 5:
            if (some)
                jobs.remove(some->id);
            break;
        }
        // Another client's page in between: the kept records move to Bob and back.
        if (step % 7 == 0) {
            ClientDetailViewModel bobPage(*container);
            bobPage.setClientId(QString::fromStdString(bob.id));
            ASSERT_EQ(ids(bobPage.jobRows().rows()),
                      ids(select(jobs.list(), [&](const Job &j) { return j.clientId == bob.id; })));
        }
        // Picked afresh from the list after each write, so the expected rows do not depend on what
        // the pages keep.
        const auto annsJobs = select(jobs.list(), [&](const Job &j) { return j.clientId == ann.id; });
        ASSERT_EQ(ids(annPage.jobRows().rows()), ids(annsJobs)) << "step " << step;
        // A page opened after the write must agree with the one that has been open since the
        // start.
        ClientDetailViewModel reopened(*container);
        reopened.setClientId(QString::fromStdString(ann.id));
        ASSERT_EQ(ids(reopened.jobRows().rows()), ids(annsJobs)) << "step " << step;

        // Kim's jobs are picked across both clients, so this follows a different selection from
        // Ann's over the same writes.
        const auto kimsOpen = select(jobs.list(), [&](const Job &j) {
            const bool hers = std::find(j.assignedCleanerIds.begin(), j.assignedCleanerIds.end(),
                                        kim.id) != j.assignedCleanerIds.end();
            return hers && j.status != JobStatus::completed && j.status != JobStatus::cancelled;
        });
        ASSERT_EQ(ids(kimPage.activeJobRows().rows()), ids(kimsOpen)) << "step " << step;
    }
}

} // namespace
} // namespace scrubline::testing
