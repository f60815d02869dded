/*
 * Collects one time per comparison side as results arrive and prints the quotients below the usual
 * console table. ReportRuns files each time under the benchmark's name up to its last slash;
 * Finalize then joins the two maps on that name, so a side without its partner gives no line.
 */
#include "ratio_reporter.h"

#include <cstdio>

namespace {
std::vector<std::string> &notes()
{
    static std::vector<std::string> n;
    return n;
}
} // namespace

void RatioReporter::addNote(const std::string &line) { notes().push_back(line); }

void RatioReporter::ReportRuns(const std::vector<Run> &runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs) {
        // Use the median of repetitions when there are some, else the single run.
        if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
            continue;
        if (run.run_type == Run::RT_Iteration && run.repetitions > 1)
            continue;
        // Leaves out suffixes such as "/iterations:5", so "open/ours" splits into "open" and
        // "ours".
        std::string name = run.run_name.function_name;
        const auto slash = name.rfind('/');
        if (slash == std::string::npos)
            continue;
        const std::string base = name.substr(0, slash);
        const std::string side = name.substr(slash + 1);
        // Given in the run's own time unit: both sides need the same Unit.
        const double t = run.GetAdjustedRealTime();
        if (side == "ours")
            m_ours[base] = t;
        else if (side == "baseline")
            m_baseline[base] = t;
    }
}

void RatioReporter::Finalize()
{
    ConsoleReporter::Finalize();
    std::printf("\n");
    for (const auto &[name, ours] : m_ours) {
        auto it = m_baseline.find(name);
        if (it != m_baseline.end() && it->second > 0)
            std::printf("%s ratio=%.3f\n", name.c_str(), ours / it->second);
    }
    for (const std::string &line : notes())
        std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}
