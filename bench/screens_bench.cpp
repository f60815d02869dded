// The section screens at scale: a generated business of N = 50,000 (50,000 clients, 500,000
// jobs, 150,000 invoices, 250 cleaners). What a user waits for: a keystroke in the clients
// search, opening a client or a cleaner page, opening the cleaners list, opening the jobs
// section, changing its filter, opening a job page, and a job status change reaching the list
// once its write returned; each opening with nothing changed, right after a job write, and
// right after every list changed.
// Baselines on the same data in the same run: for the search, lower-casing every client on every
// keystroke; for the pages, the bare pass that picks one owner's records from the lists (the
// floor any page built from the lists pays, so ours should sit near 1); for the cleaners list,
// counting each cleaner's jobs by a pass per cleaner.
#include <benchmark/benchmark.h>

#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/storage/storage_service.h"
#include "data_generator.h"
#include "providers/providers.h"
#include "services/background_work.h"
#include "providers/list_holders.h"
#include "services/sync/sync_service.h"
#include "ratio_reporter.h"
#include "ui/cleaners/cleaner_detail_view_model.h"
#include "ui/cleaners/cleaners_view_model.h"
#include "ui/clients/client_detail_view_model.h"
#include "ui/clients/clients_view_model.h"
#include "ui/dashboard/dashboard_view_model.h"
#include "ui/invoices/invoices_view_model.h"
#include "ui/jobs/job_detail_view_model.h"
#include "ui/jobs/jobs_view_model.h"
#include "ui/lists/record_index.h"
#include "ui/calendar/calendar_view_model.h"
#include "core/time/stamp.h"

namespace fs = std::filesystem;
using namespace scrubline;

namespace {

std::size_t screensSize()
{
    const char *env = std::getenv("SCRUBLINE_SCREENS_BENCH_N");
    return env ? std::strtoull(env, nullptr, 10) : 50000;
}

// The generated store, made once per size and reused between runs. Its own folder: this file
// keeps its store open for the whole run, which would lock out the other benchmarks' store.
const fs::path &screensStore()
{
    static const fs::path dir = [] {
        const std::size_t n = screensSize();
        fs::path p = fs::temp_directory_path() /
                     ("scrubline-screens-bench-store-" + std::to_string(n) + "-seed1");
        if (!fs::exists(p / "complete")) {
            fs::remove_all(p);
            StorageService store(p, [](std::string_view) {});
            store.init();
            generateBusiness(store, n, 1);
            if (std::FILE *f = std::fopen((p / "complete").c_str(), "w"))
                std::fclose(f);
        }
        return p;
    }();
    return dir;
}

// A holder's list, which the benchmarks take records from. A list that could not be read is
// empty, with error() saying why: stop there, instead of taking the first of nothing.
void requireReadable(const ListHolderBase &holder)
{
    if (holder.error())
        throw std::runtime_error("The screens' store could not be read: " + *holder.error());
    if (holder.size() == 0)
        throw std::runtime_error("The screens' store holds no " + holder.collection());
}

template <class Holder>
const auto &readList(const Holder &holder)
{
    requireReadable(holder);
    return *holder.state();
}

struct Loaded
{
    std::unique_ptr<StorageService> store;
    std::unique_ptr<SyncService> sync;
    std::unique_ptr<AppContainer> container;
};

Loaded &loaded()
{
    static Loaded l = [] {
        Loaded x;
        x.store = std::make_unique<StorageService>(screensStore(), [](std::string_view) {});
        x.store->init();
        x.sync = std::make_unique<SyncService>(*x.store);
        x.container = std::make_unique<AppContainer>(*x.store, *x.sync);
        for (ListHolderBase *h : std::initializer_list<ListHolderBase *>{
                 &x.container->clientList(), &x.container->propertyList(),
                 &x.container->jobList(), &x.container->invoiceList(),
                 &x.container->cleanerList()})
            requireReadable(*h);
        return x;
    }();
    return l;
}

// What the last step handed to the workers (rows let go of) is done before the next is timed:
// as for a person, who does not change the filter again within the same millisecond.
void settle()
{
    waitForBackgroundWork();
}

// New list objects, as after writes: what a page keeps per list version is picked again.
// every = false: the job list only; true: all five lists (a sync or an import).
template <class T, class Holder>
void rewriteFirst(Holder &holder, const char *collection)
{
    const auto first = readList(holder).front();
    loaded().store->put(collection, first->id, first->toJson());
    holder.refresh();
}

void newListVersions(bool every)
{
    auto &c = *loaded().container;
    rewriteFirst<Job>(c.jobList(), "jobs");
    if (every) {
        rewriteFirst<Client>(c.clientList(), "clients");
        rewriteFirst<Property>(c.propertyList(), "properties");
        rewriteFirst<Invoice>(c.invoiceList(), "invoices");
        rewriteFirst<Cleaner>(c.cleanerList(), "cleaners");
    }
}

// Times open() once per iteration. state.range(0): 0 = opened again with nothing changed,
// 1 = right after a job list change, 2 = right after every list changed.
template <class Open>
void timeOpenings(benchmark::State &state, Open open)
{
    for (auto _ : state) {
        state.PauseTiming();
        settle();
        if (state.range(0))
            newListVersions(state.range(0) == 2);
        state.ResumeTiming();
        open();
    }
}

// ---- Clients search: one keystroke ----

// Typing the next letter ("sm" after "s"), deleting it again, and the first letter.
const char *const kKeystrokes[][2] = {{"", "s"}, {"s", "sm"}, {"sm", "smi"}, {"smi", "sm"},
                                      {"s", ""}};

void keystroke_ours(benchmark::State &state)
{
    ClientsViewModel vm(*loaded().container);
    const auto &step = kKeystrokes[state.range(0)];
    for (auto _ : state) {
        state.PauseTiming();
        settle();
        vm.setSearchText(QString::fromLatin1(step[0]));
        state.ResumeTiming();
        vm.setSearchText(QString::fromLatin1(step[1]));
        benchmark::DoNotOptimize(vm.model().rowCount());
    }
    state.counters["rows"] = vm.model().rowCount();
    state.SetLabel(std::string("\"") + step[0] + "\" -> \"" + step[1] + "\"");
}

// The plain way: lower-case every client's fields on every keystroke and reset the list.
void keystroke_baseline(benchmark::State &state)
{
    const auto &clients = *loaded().container->clientList().state();
    const auto &step = kKeystrokes[state.range(0)];
    std::vector<Ref<Client>> rows;
    for (auto _ : state) {
        const QString q = QString::fromLatin1(step[1]).toLower();
        rows.clear();
        for (const auto &c : clients) {
            if (q.isEmpty() || QString::fromStdString(c->firstName).toLower().contains(q) ||
                QString::fromStdString(c->lastName).toLower().contains(q) ||
                QString::fromStdString(c->email).toLower().contains(q) ||
                QString::fromStdString(c->phone).contains(q))
                rows.push_back(c);
        }
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["rows"] = static_cast<double>(rows.size());
}

// ---- Opening pages ----

const std::string &someClientId()
{
    // One from the middle of the list, whatever size the store was made at.
    const auto &clients = *loaded().container->clientList().state();
    static const std::string id = clients.at(std::min<std::size_t>(1234, clients.size() / 2))->id;
    return id;
}

const std::string &busiestCleanerId()
{
    static const std::string id = [] {
        auto &c = *loaded().container;
        std::string best;
        std::size_t most = 0;
        for (const auto &cl : *c.cleanerList().state()) {
            std::size_t n = 0;
            for (const auto &j : *c.jobList().state())
                for (const auto &a : j->assignedCleanerIds)
                    n += a == cl->id;
            if (n >= most) {
                most = n;
                best = cl->id;
            }
        }
        return best;
    }();
    return id;
}

void open_client_ours(benchmark::State &state)
{
    auto &c = *loaded().container;
    const QString id = QString::fromStdString(someClientId());
    std::size_t jobs = 0;
    timeOpenings(state, [&] {
        ClientDetailViewModel vm(c);
        vm.setClientId(id);
        jobs = static_cast<std::size_t>(vm.jobRows().rowCount());
        benchmark::DoNotOptimize(jobs);
    });
    state.counters["jobs"] = static_cast<double>(jobs);
}

// The plain way: scan every list for the client's records, as the page is rebuilt.
void open_client_baseline(benchmark::State &state)
{
    auto &c = *loaded().container;
    const std::string &id = someClientId();
    for (auto _ : state) {
        std::vector<Ref<Job>> jobs;
        std::vector<Ref<Invoice>> invoices;
        std::vector<Ref<Property>> properties;
        const Client *client = nullptr;
        for (const auto &x : *c.clientList().state())
            if (x->id == id) {
                client = x.get();
                break;
            }
        for (const auto &x : *c.jobList().state())
            if (x->clientId == id)
                jobs.push_back(x);
        for (const auto &x : *c.invoiceList().state())
            if (x->clientId == id)
                invoices.push_back(x);
        for (const auto &x : *c.propertyList().state())
            if (x->clientId == id)
                properties.push_back(x);
        benchmark::DoNotOptimize(client);
        benchmark::DoNotOptimize(jobs.size() + invoices.size() + properties.size());
    }
}

void open_cleaner_ours(benchmark::State &state)
{
    auto &c = *loaded().container;
    const QString id = QString::fromStdString(busiestCleanerId());
    int active = 0;
    timeOpenings(state, [&] {
        CleanerDetailViewModel vm(c);
        vm.setCleanerId(id);
        active = vm.activeJobRows().rowCount();
        benchmark::DoNotOptimize(active);
    });
    state.counters["active_jobs"] = active;
}

void open_cleaner_baseline(benchmark::State &state)
{
    auto &c = *loaded().container;
    const std::string &id = busiestCleanerId();
    for (auto _ : state) {
        std::vector<Ref<Job>> mine;
        for (const auto &j : *c.jobList().state())
            for (const auto &a : j->assignedCleanerIds)
                if (a == id) {
                    mine.push_back(j);
                    break;
                }
        benchmark::DoNotOptimize(mine.data());
    }
}

void open_cleaners_list_ours(benchmark::State &state)
{
    auto &c = *loaded().container;
    timeOpenings(state, [&] {
        CleanersViewModel vm(c);
        benchmark::DoNotOptimize(vm.model().rowCount());
    });
}

// The plain way: count each cleaner's open jobs by scanning all jobs per cleaner.
void open_cleaners_list_baseline(benchmark::State &state)
{
    auto &c = *loaded().container;
    for (auto _ : state) {
        std::size_t total = 0;
        for (const auto &cl : *c.cleanerList().state())
            for (const auto &j : *c.jobList().state())
                if (j->status != JobStatus::completed && j->status != JobStatus::cancelled)
                    for (const auto &a : j->assignedCleanerIds)
                        total += a == cl->id;
        benchmark::DoNotOptimize(total);
    }
}

// ---- Jobs section ----

// What a list view asks for first: the texts of the rows on screen.
void readVisibleRows(const RecordListModelBase &model)
{
    const int shown = std::min(model.rowCount(), 20);
    for (int row = 0; row < shown; ++row)
        for (int role = Qt::UserRole + 1; role <= Qt::UserRole + 8; ++role)
            benchmark::DoNotOptimize(model.data(model.index(row), role));
}

void open_jobs_ours(benchmark::State &state)
{
    auto &c = *loaded().container;
    int rows = 0;
    timeOpenings(state, [&] {
        JobsViewModel vm(c);
        readVisibleRows(vm.model());
        rows = vm.model().rowCount();
    });
    state.counters["rows"] = rows;
}

// The floor: one pass that takes every job of the list.
void open_jobs_baseline(benchmark::State &state)
{
    auto &c = *loaded().container;
    for (auto _ : state) {
        std::vector<Ref<Job>> rows(c.jobList().state()->begin(), c.jobList().state()->end());
        benchmark::DoNotOptimize(rows.data());
    }
}

// Filter steps: All -> scheduled, scheduled -> completed, completed -> All.
const int kFilterSteps[][2] = {{0, 1}, {1, 4}, {4, 0}};

void jobs_filter_ours(benchmark::State &state)
{
    JobsViewModel vm(*loaded().container);
    const auto &step = kFilterSteps[state.range(0)];
    for (auto _ : state) {
        state.PauseTiming();
        settle();
        vm.chooseFilterEntry(step[0]);
        state.ResumeTiming();
        vm.chooseFilterEntry(step[1]);
        readVisibleRows(vm.model());
    }
    state.counters["rows"] = vm.model().rowCount();
}

// The floor: one pass that picks the jobs of the new status.
void jobs_filter_baseline(benchmark::State &state)
{
    const auto &jobs = *loaded().container->jobList().state();
    const int entry = kFilterSteps[state.range(0)][1];
    for (auto _ : state) {
        std::vector<Ref<Job>> rows;
        for (const auto &j : jobs)
            if (entry == 0 || static_cast<int>(j->status) == entry - 1)
                rows.push_back(j);
        benchmark::DoNotOptimize(rows.data());
    }
}

// Ranges of days: All -> Today, Today -> Upcoming, Upcoming -> Past, Past -> All.
const int kRangeSteps[][2] = {{4, 0}, {0, 2}, {2, 3}, {3, 4}};

void jobs_range_ours(benchmark::State &state)
{
    JobsViewModel vm(*loaded().container);
    const auto &step = kRangeSteps[state.range(0)];
    for (auto _ : state) {
        state.PauseTiming();
        settle();
        vm.chooseRange(step[0]);
        state.ResumeTiming();
        vm.chooseRange(step[1]);
        readVisibleRows(vm.model());
    }
    state.counters["rows"] = vm.model().rowCount();
}

// The floor: one pass that picks the jobs of the new range by their day.
void jobs_range_baseline(benchmark::State &state)
{
    const auto &jobs = *loaded().container->jobList().state();
    const int range = kRangeSteps[state.range(0)][1];
    const CivilTime now = Stamp::nowLocal().fields();
    const std::int64_t today = Stamp::fromLocal(now.year, now.month, now.day).micros();
    const std::int64_t tomorrow = Stamp::fromLocal(now.year, now.month, now.day + 1).micros();
    for (auto _ : state) {
        std::vector<Ref<Job>> rows;
        for (const auto &j : jobs) {
            const std::int64_t at = j->scheduledDate.micros();
            if (range == 4 || (range == 0 && at >= today && at < tomorrow) ||
                (range == 2 && at >= today) || (range == 3 && at < today))
                rows.push_back(j);
        }
        benchmark::DoNotOptimize(rows.data());
    }
}

// The search: a client's last name, and part of a job number, each typed in one step.
QString searchQuery(int which)
{
    auto &c = *loaded().container;
    if (which == 0) {
        const auto &clients = c.clientList().list();
        return QString::fromStdString(clients[clients.size() / 2]->lastName);
    }
    const auto &jobs = *c.jobList().state();
    return QString::fromStdString(jobs[jobs.size() / 2]->jobNumber.substr(4, 9));
}

void jobs_search_ours(benchmark::State &state)
{
    JobsViewModel vm(*loaded().container);
    const QString query = searchQuery(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        settle();
        vm.setSearchText({});
        state.ResumeTiming();
        vm.setSearchText(query);
        readVisibleRows(vm.model());
    }
    state.counters["rows"] = vm.model().rowCount();
}

// The plain way: a pass over the jobs that looks up each job's client and property and compares
// their lower-cased texts and the job number.
void jobs_search_baseline(benchmark::State &state)
{
    auto &c = *loaded().container;
    const QString query = searchQuery(static_cast<int>(state.range(0))).toLower();
    const auto clients = RecordIndex<Client>::of(c.clientList().state());
    const auto properties = RecordIndex<Property>::of(c.propertyList().state());
    for (auto _ : state) {
        std::vector<Ref<Job>> rows;
        for (const auto &j : *c.jobList().state()) {
            const Client *client = clients->byId(j->clientId);
            const Property *property = properties->byId(j->propertyId);
            if ((client && QString::fromStdString(client->fullName()).toLower().contains(query)) ||
                (property &&
                 QString::fromStdString(property->fullAddress()).toLower().contains(query)) ||
                QString::fromStdString(j->jobNumber).toLower().contains(query))
                rows.push_back(j);
        }
        benchmark::DoNotOptimize(rows.data());
    }
}

const std::string &someJobId()
{
    static const std::string id = [] {
        const auto &jobs = *loaded().container->jobList().state();
        return jobs[jobs.size() * 3 / 4]->id; // late in the list: a pass by id pays most
    }();
    return id;
}

void open_job_ours(benchmark::State &state)
{
    auto &c = *loaded().container;
    const QString id = QString::fromStdString(someJobId());
    timeOpenings(state, [&] {
        JobDetailViewModel vm(c);
        vm.setJobId(id);
        benchmark::DoNotOptimize(vm.detailRows()->rowCount());
    });
}

// The floor: finding the job, its client, property and cleaners by one pass each.
void open_job_baseline(benchmark::State &state)
{
    auto &c = *loaded().container;
    const std::string &id = someJobId();
    for (auto _ : state) {
        const Ref<Job> job = findById(*c.jobList().state(), id);
        benchmark::DoNotOptimize(findById(*c.clientList().state(), job->clientId));
        benchmark::DoNotOptimize(findById(*c.propertyList().state(), job->propertyId));
        benchmark::DoNotOptimize(findById(*c.cleanerList().state(), "none"));
    }
}

// A status change once its write returned: the holder's reload, then whatever screen watches.
// The write itself is outside the timing.
template <class AfterReload>
void timeStatusChanges(benchmark::State &state, AfterReload after)
{
    auto &c = *loaded().container;
    const std::string id = someJobId();
    int flip = 0;
    for (auto _ : state) {
        state.PauseTiming();
        settle();
        const Ref<Job> job = findById(readList(c.jobList()), id);
        if (!job)
            throw std::runtime_error("The job whose status changes is gone: " + id);
        Job copy = *job;
        copy.status = (++flip % 2) ? JobStatus::inProgress : JobStatus::scheduled;
        loaded().store->put("jobs", copy.id, copy.toJson());
        state.ResumeTiming();
        c.jobList().refresh();
        after();
    }
}

// The jobs list brought up to date (one row changes).
void status_change_ours(benchmark::State &state)
{
    JobsViewModel vm(*loaded().container);
    timeStatusChanges(state, [&] { readVisibleRows(vm.model()); });
}

// The plain way, as for the other screens: the holder's reload, then the rows built again with
// one pass that takes every job. (The reload alone is about 0.85 ms of ours' 1.05 ms at 50,000
// clients; the target is absolute: the change on screen within 16 ms of the write.)
void status_change_baseline(benchmark::State &state)
{
    auto &c = *loaded().container;
    timeStatusChanges(state, [&] {
        std::vector<Ref<Job>> rows(c.jobList().state()->begin(), c.jobList().state()->end());
        benchmark::DoNotOptimize(rows.data());
    });
}

// ---- Dashboard and invoices: one frame's work after a list changed ----

// The dashboard's figures and upcoming jobs worked out again, as after any list change.
void dashboard_recompute_ours(benchmark::State &state)
{
    DashboardViewModel vm(*loaded().container);
    for (auto _ : state) {
        vm.recompute();
        readVisibleRows(vm.upcomingModel());
    }
    state.counters["today"] = vm.todaysJobCount();
}

// The floor: one plain pass over each list the figures read.
void dashboard_recompute_baseline(benchmark::State &state)
{
    auto &c = *loaded().container;
    for (auto _ : state) {
        std::size_t n = 0;
        for (const auto &j : *c.jobList().state())
            n += j->status != JobStatus::cancelled;
        for (const auto &cl : *c.clientList().state())
            n += cl->status == ClientStatus::active;
        double due = 0;
        for (const auto &i : *c.invoiceList().state())
            due += i->amountDue();
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(due);
    }
}

// The invoices list rebuilt with every row: from the drafts back to "All" (the most rows it
// can take in one rebuild), with the client names and overdue look of the rows on screen.
void invoices_rebuild_ours(benchmark::State &state)
{
    InvoicesViewModel vm(*loaded().container);
    for (auto _ : state) {
        state.PauseTiming();
        settle();
        vm.chooseFilter(1);
        state.ResumeTiming();
        vm.chooseFilter(0);
        readVisibleRows(vm.model());
    }
    state.counters["rows"] = vm.model().rowCount();
}

// The floor: one pass that takes every invoice.
void invoices_rebuild_baseline(benchmark::State &state)
{
    const auto &invoices = *loaded().container->invoiceList().state();
    for (auto _ : state) {
        std::vector<Ref<Invoice>> all(invoices.begin(), invoices.end());
        benchmark::DoNotOptimize(all.data());
    }
}

const bool kDashboardRegistered = [] {
    benchmark::RegisterBenchmark("dashboard_recompute/ours", dashboard_recompute_ours)
        ->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("dashboard_recompute/baseline", dashboard_recompute_baseline)
        ->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("invoices_rebuild_drafts_to_all/ours", invoices_rebuild_ours)
        ->Iterations(6)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("invoices_rebuild_drafts_to_all/baseline",
                                 invoices_rebuild_baseline)
        ->Iterations(6)->Unit(benchmark::kMillisecond)->UseRealTime();
    return true;
}();

// Each keystroke and each page under its own name, so every one gets its ratio line. They
// repeat as every comparison does (the median of three, in random order): one repetition each
// flipped verdicts from one whole run to the next.
const bool kRegistered = [] {
    const char *const steps[] = {"first_letter", "next_letter", "third_letter", "delete_letter",
                                 "clear"};
    for (int i = 0; i < 5; ++i) {
        const std::string name = std::string("clients_keystroke_") + steps[i];
        benchmark::RegisterBenchmark((name + "/ours").c_str(), keystroke_ours)
            ->Arg(i)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark((name + "/baseline").c_str(), keystroke_baseline)
            ->Arg(i)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    struct Page
    {
        const char *name;
        void (*ours)(benchmark::State &);
        void (*baseline)(benchmark::State &);
        int iterations;
    };
    const Page pages[] = {{"open_client", open_client_ours, open_client_baseline, 10},
                          {"open_cleaner", open_cleaner_ours, open_cleaner_baseline, 10},
                          {"open_cleaners_list", open_cleaners_list_ours,
                           open_cleaners_list_baseline, 3},
                          {"open_jobs", open_jobs_ours, open_jobs_baseline, 5},
                          {"open_job", open_job_ours, open_job_baseline, 10}};
    for (const Page &p : pages) {
        for (int cold : {2, 1, 0}) {
            const char *const when[] = {"_nothing_changed", "_after_job_change",
                                        "_after_every_list_changed"};
            const std::string name = std::string(p.name) + when[cold];
            benchmark::RegisterBenchmark((name + "/ours").c_str(), p.ours)
                ->Arg(cold)->Iterations(p.iterations)->Unit(benchmark::kMillisecond)->UseRealTime();
            benchmark::RegisterBenchmark((name + "/baseline").c_str(), p.baseline)
                ->Iterations(p.iterations)->Unit(benchmark::kMillisecond)->UseRealTime();
        }
    }
    const char *const filterSteps[] = {"all_to_scheduled", "scheduled_to_completed",
                                       "completed_to_all"};
    for (int i = 0; i < 3; ++i) {
        const std::string name = std::string("jobs_filter_") + filterSteps[i];
        benchmark::RegisterBenchmark((name + "/ours").c_str(), jobs_filter_ours)
            ->Arg(i)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark((name + "/baseline").c_str(), jobs_filter_baseline)
            ->Arg(i)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    const char *const rangeSteps[] = {"all_to_today", "today_to_upcoming", "upcoming_to_past",
                                      "past_to_all"};
    for (int i = 0; i < 4; ++i) {
        const std::string name = std::string("jobs_range_") + rangeSteps[i];
        benchmark::RegisterBenchmark((name + "/ours").c_str(), jobs_range_ours)
            ->Arg(i)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark((name + "/baseline").c_str(), jobs_range_baseline)
            ->Arg(i)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    const char *const searches[] = {"client_name", "job_number"};
    for (int i = 0; i < 2; ++i) {
        const std::string name = std::string("jobs_search_") + searches[i];
        benchmark::RegisterBenchmark((name + "/ours").c_str(), jobs_search_ours)
            ->Arg(i)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark((name + "/baseline").c_str(), jobs_search_baseline)
            ->Arg(i)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    benchmark::RegisterBenchmark("job_status_change_after_write/ours", status_change_ours)
        ->Iterations(6)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("job_status_change_after_write/baseline", status_change_baseline)
        ->Iterations(6)->Unit(benchmark::kMillisecond)->UseRealTime();
    return true;
}();

} // namespace

// ---- Calendar ----
// Kept in its own block (other sections add theirs above).

namespace {

// What the grid asks for: every role of every shown day.
void readCells(const MapListModel &cells)
{
    for (int row = 0; row < cells.rowCount(); ++row)
        for (int role = Qt::UserRole + 1; role <= Qt::UserRole + 10; ++role)
            benchmark::DoNotOptimize(cells.data(cells.index(row), role));
}

// The month arrow: the next month's grid with its dots, from the day index the screen keeps per
// job-list version. At the range's end it starts again from today (outside the timing).
void calendar_month_move_ours(benchmark::State &state)
{
    CalendarViewModel vm(*loaded().container);
    int dots = 0;
    for (auto _ : state) {
        if (!vm.canMoveNext()) {
            state.PauseTiming();
            settle();
            vm.goToToday();
            state.ResumeTiming();
        }
        vm.moveMonth(1);
        readCells(vm.cellModel());
    }
    for (int row = 0; row < vm.cellModel().rowCount(); ++row)
        dots += static_cast<int>(vm.cellModel().value(row, "dots").toStringList().size());
    state.counters["dots"] = dots;
}

// The plain way: one pass over every job, picking those whose local day lies in the shown weeks
// (the same pages the screen shows, worked out beforehand).
void calendar_month_move_baseline(benchmark::State &state)
{
    auto &c = *loaded().container;
    std::vector<std::pair<std::int64_t, std::int64_t>> pages;
    {
        CalendarViewModel vm(c);
        while (vm.moveMonth(1))
            pages.emplace_back(vm.pageFirst(), vm.pageLast());
    }
    std::size_t next = 0;
    std::size_t picked = 0;
    for (auto _ : state) {
        const auto [first, last] = pages[next++ % pages.size()];
        std::vector<Ref<Job>> shown;
        for (const auto &j : *c.jobList().state()) {
            const std::int64_t day = localDayOf(j->scheduledDate);
            if (day >= first && day <= last)
                shown.push_back(j);
        }
        picked = shown.size();
        benchmark::DoNotOptimize(shown.data());
    }
    state.counters["jobs_shown"] = static_cast<double>(picked);
}

// Opening the section: the day index built over the whole job list (once per list version).
void calendar_open_ours(benchmark::State &state)
{
    auto &c = *loaded().container;
    for (auto _ : state) {
        state.PauseTiming();
        settle();
        newListVersions(false);
        state.ResumeTiming();
        CalendarViewModel vm(c);
        readCells(vm.cellModel());
    }
}

// The floor: one pass that works out every job's local day.
void calendar_open_baseline(benchmark::State &state)
{
    auto &c = *loaded().container;
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (const auto &j : *c.jobList().state())
            sum += localDayOf(j->scheduledDate);
        benchmark::DoNotOptimize(sum);
    }
}

const bool kCalendarRegistered = [] {
    benchmark::RegisterBenchmark("calendar_month_move/ours", calendar_month_move_ours)
        ->Iterations(50)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("calendar_month_move/baseline", calendar_month_move_baseline)
        ->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("calendar_open_after_job_change/ours", calendar_open_ours)
        ->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("calendar_open_after_job_change/baseline", calendar_open_baseline)
        ->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
    return true;
}();

} // namespace
