// The dashboard's figures and upcoming jobs over a temp store, with a settable clock.
#include "screens_fixture.h"
#include "ui/lists/minute_ticker.h"

#include <QScopeGuard>
#include "support/gated_loading.h"

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "ui/dashboard/dashboard_view_model.h"

namespace scrubline::testing {
namespace {

class Dashboard : public ScreensFixture
{
protected:
    Job jobAt(const Client &c, JobStatus status, const Stamp &when)
    {
        Job j = job(c.id, "p", status);
        j.scheduledDate = when;
        return j;
    }
};

// Which jobs count as today's: from local midnight to the next local midnight, by the local
// calendar also on the days the clocks change (23 and 25 hours long).
TEST_F(Dashboard, TodaysJobsRunFromMidnightToTheNextLocalMidnight)
{
    struct Case
    {
        const char *what;
        Stamp now;
        Stamp scheduled;
        JobStatus status;
        bool counts;
    };
    const Stamp mar5 = Stamp::fromLocal(2025, 3, 5);
    const Case cases[] = {
        {"at today's midnight", Stamp::fromLocal(2025, 3, 5, 14), mar5, JobStatus::scheduled, true},
        {"half a second before midnight", Stamp::fromLocal(2025, 3, 5, 14),
         mar5.plusMicros(-500000), JobStatus::scheduled, true},
        {"a second before midnight", Stamp::fromLocal(2025, 3, 5, 14), mar5.plusMicros(-1000000),
         JobStatus::scheduled, false},
        {"at tomorrow's midnight", Stamp::fromLocal(2025, 3, 5, 14), Stamp::fromLocal(2025, 3, 6),
         JobStatus::scheduled, false},
        {"earlier today, completed", Stamp::fromLocal(2025, 3, 5, 14),
         Stamp::fromLocal(2025, 3, 5, 8), JobStatus::completed, true},
        {"later today, cancelled", Stamp::fromLocal(2025, 3, 5, 14),
         Stamp::fromLocal(2025, 3, 5, 18), JobStatus::cancelled, false},
        // 2025-03-09 has 23 hours in New York: 00:30 on the 10th is 23.5 hours after midnight.
        {"spring forward: just after the next midnight", Stamp::fromLocal(2025, 3, 9, 10),
         Stamp::fromLocal(2025, 3, 10, 0, 30), JobStatus::scheduled, false},
        {"spring forward: late evening", Stamp::fromLocal(2025, 3, 9, 10),
         Stamp::fromLocal(2025, 3, 9, 23, 30), JobStatus::scheduled, true},
        // 2025-11-02 has 25 hours: 23:30 is 24.5 hours after midnight and still today.
        {"fall back: late evening", Stamp::fromLocal(2025, 11, 2, 10),
         Stamp::fromLocal(2025, 11, 2, 23, 30), JobStatus::scheduled, true},
        {"a stamp written in UTC on the local day", Stamp::fromLocal(2025, 3, 5, 14),
         Stamp::parse("2025-03-06T03:00:00Z"), JobStatus::scheduled, true}, // 22:00 local
    };
    const Client ada = client("Ada", "Lovelace");
    store(ada);
    for (const Case &c : cases) {
        const Job j = jobAt(ada, c.status, c.scheduled);
        store(j);
        clock.set(c.now.micros());
        DashboardViewModel vm(*container);
        EXPECT_EQ(vm.todaysJobCount(), c.counts ? 1 : 0) << c.what;
        erase("jobs", j.id);
    }
}

TEST_F(Dashboard, UpcomingJobsAreTheSevenSoonestOpenOnes)
{
    const Client ada = client("Ada", "Lovelace");
    store(ada);
    // Out of order on purpose: the holder keeps them by date.
    for (int day = 10; day >= 1; --day)
        store(job(ada.id, "p", JobStatus::scheduled, day));
    store(job(ada.id, "p", JobStatus::completed, 0));                      // later today, but done
    store(jobAt(ada, JobStatus::scheduled, Stamp(kNow - 1000000, false))); // today, past
    store(job(ada.id, "p", JobStatus::cancelled, 1));
    // A minute from now, for a client no longer there: the first one listed.
    store(jobAt(client("x", "y"), JobStatus::inProgress, Stamp(kNow + 60000000, false)));
    DashboardViewModel vm(*container);

    ASSERT_TRUE(vm.hasUpcoming());
    const QStringList names = column(vm.upcomingModel(), "clientName");
    ASSERT_EQ(names.size(), 7);
    EXPECT_EQ(names.first(), "Unknown Client");
    EXPECT_EQ(names.count("Ada Lovelace"), 6);
    EXPECT_EQ(cell(vm.upcomingModel(), 1, "whenLine").toString(), "Mar 6, 2025 at 09:00-11:00");
    EXPECT_EQ(cell(vm.upcomingModel(), 0, "statusLabel").toString(), "In Progress");
    EXPECT_EQ(cell(vm.upcomingModel(), 6, "whenLine").toString(), "Mar 11, 2025 at 09:00-11:00");
    // Today's figure: the completed and the past job and the in-progress one.
    EXPECT_EQ(vm.todaysJobs(), "3");
}

TEST_F(Dashboard, MoneyAndOverdueFollowTheClockNotTheStoredStatus)
{
    const Client ada = client("Ada", "Lovelace", "a@b.c", "555", ClientStatus::active);
    const Client bob = client("Bob", "Smith", "b@b.c", "555", ClientStatus::inactive);
    store(ada, bob);
    {
        DashboardViewModel vm(*container);
        EXPECT_EQ(vm.outstanding(), "$0.00");
        EXPECT_EQ(vm.overdue(), "0");
        EXPECT_EQ(vm.activeClients(), "1");
        EXPECT_FALSE(vm.hasUpcoming());
    }
    Invoice overdueAhead = invoice(ada.id, InvoiceStatus::overdue, 100); // due in 14 days
    Invoice sentPast = invoice(ada.id, InvoiceStatus::sent, 1250, {0.1});
    sentPast.dueDate = Stamp(kNow - 1000, false);
    Invoice draftPast = invoice(ada.id, InvoiceStatus::draft, 0.1);
    draftPast.dueDate = Stamp(kNow - kDay, false);
    Invoice paidPast = invoice(ada.id, InvoiceStatus::paid, 999);
    paidPast.dueDate = Stamp(kNow - kDay, false);
    Invoice cancelled = invoice(ada.id, InvoiceStatus::cancelled, 5);
    store(overdueAhead, sentPast, draftPast, paidPast, cancelled);

    DashboardViewModel vm(*container);
    // 100 + (1250 - 0.10) + 0.10, in cents: no binary fraction left over.
    EXPECT_EQ(vm.outstanding(), "$1350.00");
    EXPECT_EQ(vm.overdue(), "2");
}

TEST_F(Dashboard, FiguresFollowChangesMadeElsewhere)
{
    const Client ada = client("Ada", "Lovelace", "a@b.c", "555", ClientStatus::active);
    store(ada);
    DashboardViewModel vm(*container);
    EXPECT_EQ(vm.todaysJobs(), "0");
    container->jobList().add({.clientId = ada.id,
                              .propertyId = "p",
                              .serviceType = ServiceType::standardClean,
                              .scheduledDate = Stamp(kNow + 3600LL * 1000000, false),
                              .scheduledTime = "15:07-17:07",
                              .estimatedHours = 2});
    EXPECT_EQ(vm.todaysJobs(), "1");
    EXPECT_TRUE(vm.hasUpcoming());
}

// Left open overnight: at the minute's turn after midnight, tomorrow's job is today's and an
// invoice due yesterday is overdue, without any list changing.
TEST_F(Dashboard, FiguresFollowTheClockWhileTheScreenStaysOpen)
{
    const Client ada = client("Ada", "Lovelace", "a@b.c", "555", ClientStatus::active);
    clock.set(Stamp::fromLocal(2025, 3, 5, 23, 58).micros());
    Job tomorrow = job(ada.id, "p", JobStatus::scheduled);
    tomorrow.scheduledDate = Stamp::fromLocal(2025, 3, 6, 9, 0);
    Invoice dueToday = invoice(ada.id, InvoiceStatus::sent, 100);
    dueToday.dueDate = Stamp::fromLocal(2025, 3, 5, 23, 59);
    store(ada, tomorrow, dueToday);
    DashboardViewModel vm(*container);
    EXPECT_EQ(vm.todaysJobs(), "0");
    EXPECT_EQ(vm.overdue(), "0");

    clock.set(Stamp::fromLocal(2025, 3, 6, 0, 0, 30).micros());
    MinuteTicker::instance()->tick();
    EXPECT_EQ(vm.todaysJobs(), "1");
    EXPECT_EQ(vm.overdue(), "1");
}

// At start-up over a large store the lists arrive after the window: a figure not yet known is
// shown as loading, never as a wrong 0.
TEST_F(Dashboard, FiguresNotYetLoadedShowAsLoadingNotZero)
{
    const Client ada = client("Ada", "Lovelace", "a@b.c", "555", ClientStatus::active);
    store(ada);
    store(jobAt(ada, JobStatus::scheduled, Stamp(kNow + 3600LL * 1000000, false)));
    store(invoice(ada.id, InvoiceStatus::sent, 100));
    container.reset();
    sync.reset();
    storage.reset();

    std::promise<void> gate;
    std::atomic<int> opened{0};
    storage = std::make_unique<StorageService>(dir.path(), [](std::string_view) {});
    storage->init(gatedBackgroundLoading(gate.get_future().share(),
                                         [&opened](std::string_view) { ++opened; }));
    sync = std::make_unique<SyncService>(*storage);
    container = std::make_unique<AppContainer>(*storage, *sync, clock);

    DashboardViewModel vm(*container);
    const QString loading = QStringLiteral("\u2026");
    EXPECT_EQ(vm.todaysJobs(), loading);
    EXPECT_EQ(vm.activeClients(), loading);
    EXPECT_EQ(vm.outstanding(), loading);
    EXPECT_EQ(vm.overdue(), loading);
    EXPECT_TRUE(vm.jobsLoading());
    EXPECT_FALSE(vm.hasUpcoming());
    // A form that needs a client says they are on their way, not that there are none.
    AppContext::instance()->setContainer(container.get());
    const auto uninstall = qScopeGuard([] { AppContext::instance()->setContainer(nullptr); });
    clearSnacks();
    EXPECT_FALSE(vm.requestClientForm());
    EXPECT_EQ(snack(), "Clients are still loading. Try again in a moment.");

    gate.set_value();
    for (int i = 0; i < 1000 && opened < 4; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(opened, 4);
    for (const char *c : {"clients", "jobs", "invoices", "properties"})
        container->collectionLoaded(c);
    EXPECT_EQ(vm.todaysJobs(), "1");
    EXPECT_EQ(vm.activeClients(), "1");
    EXPECT_EQ(vm.outstanding(), "$100.00");
    EXPECT_EQ(vm.overdue(), "0");
    EXPECT_FALSE(vm.jobsLoading());
    EXPECT_TRUE(vm.hasUpcoming());
    clearSnacks();
    EXPECT_TRUE(vm.requestClientForm());
}

TEST_F(Dashboard, FormsThatNeedAClientSaySo)
{
    clearSnacks();
    DashboardViewModel vm(*container);
    EXPECT_FALSE(vm.requestClientForm());
    EXPECT_EQ(snack(), "Add a client first");
    clearSnacks();
    store(client("Ada", "Lovelace"));
    EXPECT_TRUE(vm.requestClientForm());
    EXPECT_EQ(vm.clientChoices().size(), 1);
    EXPECT_FALSE(AppContext::instance()->snackBar()->showing());
}

} // namespace
} // namespace scrubline::testing
