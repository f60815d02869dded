// Topping up repeat cleanings at scale: the generated business of the scale benchmarks with
// 2,000 series added (weekly, every 2 and 4 weeks, monthly by day and by weekday), as at
// start-up: nothing to make on a day already topped up, and a week's visits after a week away.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/storage/storage_service.h"
#include "ratio_reporter.h"
#include "scale_store.h"
#include "services/job_service.h"
#include "services/property_service.h"
#include "services/recurrence.h"
#include "services/recurring_job_service.h"

namespace fs = std::filesystem;
using namespace scrubline;

namespace {

constexpr std::size_t kSeries = 2000;
constexpr std::int64_t kDay = 24 * 3600LL * 1000000;
// The day the series were made, at noon: after the generated business's own days.
const std::int64_t kMadeAt = Stamp::fromLocal(2026, 12, 16, 12).micros();

// A copy of the scale store with the series and their first twelve weeks, made once.
const fs::path &seriesStore()
{
    static const fs::path dir = [] {
        fs::path p = scale::storeDir().parent_path() /
                     (scale::storeDir().filename().string() + "-series");
        if (!fs::exists(p / "complete")) {
            fs::remove_all(p);
            fs::create_directories(p);
            for (const auto &e : fs::directory_iterator(scale::storeDir()))
                if (e.path().extension() == ".box")
                    fs::copy_file(e.path(), p / e.path().filename());
            StorageService store(p, [](std::string_view) {});
            store.init();
            FixedClock clock(kMadeAt);
            JobService jobs(store, clock);
            RecurringJobService series(store, jobs, clock);
            const auto properties = PropertyService(store, clock).getAll();
            for (std::size_t i = 0; i < kSeries && i < properties.size(); ++i) {
                const Property &p = *properties[i];
                const int hour = 8 + int(i % 9);
                series.create({.clientId = p.clientId,
                               .propertyId = p.id,
                               .scheduledDate =
                                   Stamp::fromLocal(2026, 12, 17 + int(i % 7), hour),
                               .scheduledTime = std::to_string(hour) + ":00-" +
                                                std::to_string(hour + 2) + ":00",
                               .estimatedHours = 2.0},
                              {.frequency = RepeatFrequency(i % 5)});
            }
            if (std::FILE *f = std::fopen((p / "complete").c_str(), "w"))
                std::fclose(f);
        }
        return p;
    }();
    return dir;
}

// Opening the store is not measured; every list it needs is read once before timing.
struct Opened
{
    Opened() : store(seriesStore(), [](std::string_view) {}), jobs(store, clock),
               series(store, jobs, clock)
    {
        store.init();
        benchmark::DoNotOptimize(series.getAll().size());
    }
    FixedClock clock{kMadeAt};
    StorageService store;
    JobService jobs;
    RecurringJobService series;
};

// Start-up on a day already topped up: every series looked at, nothing to make.
void recurring_topup_unchanged(benchmark::State &state)
{
    Opened o;
    std::size_t made = 0;
    for (auto _ : state)
        made += o.series.topUp();
    state.counters["made"] = static_cast<double>(made);
    state.counters["series"] = static_cast<double>(o.series.getAll().size());
}

// The visits a week away makes: those of the seven new days, written in one batch. The
// baseline writes the same records with the same one batch (the floor of the write).
void recurring_topup_week_ours(benchmark::State &state)
{
    Opened o;
    o.clock.set(kMadeAt + 7 * kDay);
    std::size_t made = 0;
    for (auto _ : state) {
        made = o.series.topUp();
        state.PauseTiming();
        std::vector<storage::BoxWrite> undo;
        for (const auto &s : o.series.getAll())
            for (std::int64_t d = 0; d < 7; ++d) {
                const std::int64_t day =
                    localDayOf(Stamp(kMadeAt, false)) + RecurringJobService::kHorizonDays + 1 + d;
                const std::string id = RecurringJobService::visitId(s->id, day);
                if (o.store.boxFor("jobs").find(id))
                    undo.push_back({id, std::nullopt});
            }
        o.store.writeMany("jobs", std::move(undo));
        state.ResumeTiming();
    }
    state.counters["made"] = static_cast<double>(made);
}

void recurring_topup_week_baseline(benchmark::State &state)
{
    Opened o;
    std::vector<std::pair<std::string, std::string>> texts;
    const std::int64_t first = localDayOf(Stamp(kMadeAt, false)) + RecurringJobService::kHorizonDays + 1;
    for (const auto &s : o.series.getAll()) {
        const recurrence::Rule rule = recurrence::ruleOf(*s);
        for (const auto &occurrence : recurrence::occurrences(rule, first, first + 6))
            texts.emplace_back(RecurringJobService::visitId(s->id, occurrence.day),
                               RecurringJobService::makeVisit(*s, occurrence.day).toJson().dump());
    }
    for (auto _ : state) {
        o.store.putMany("jobs", texts);
        state.PauseTiming();
        std::vector<storage::BoxWrite> undo;
        for (const auto &[id, text] : texts)
            undo.push_back({id, std::nullopt});
        o.store.writeMany("jobs", std::move(undo));
        state.ResumeTiming();
    }
    state.counters["made"] = static_cast<double>(texts.size());
}

} // namespace

BENCHMARK(recurring_topup_unchanged)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(recurring_topup_week_ours)->Name("recurring_topup_week/ours")->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(recurring_topup_week_baseline)->Name("recurring_topup_week/baseline")->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
