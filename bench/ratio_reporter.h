#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// Console output as usual, plus one "NAME ratio=X" line per comparison:
// benchmarks named "NAME/ours" and "NAME/baseline" measured in the same run.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override;
    void Finalize() override;
    // Extra lines printed after the ratios (figures measured outside Google Benchmark).
    static void addNote(const std::string &line);

private:
    std::map<std::string, double> m_ours;
    std::map<std::string, double> m_baseline;
};
