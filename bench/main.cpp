#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "services/background_work.h"
#include "ratio_reporter.h"

#include <vector>

int main(int argc, char **argv)
{
    // Ratios are medians of repetitions run in random order, so that a slow
    // spell of the disk or of a neighbour does not fall on one side only.
    // Flags given on the command line come later and win.
    std::vector<char *> args(argv, argv + argc);
    static char repetitions[] = "--benchmark_repetitions=3";
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, {repetitions, interleave});
    args.push_back(nullptr);
    argc = static_cast<int>(args.size()) - 1;
    argv = args.data();
    // The screens' code runs as in the app: with an application object, which the background
    // helper hands results through and timers need (a view model starts one).
    int qtArgc = 1;
    QCoreApplication app(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Rows handed to the workers are let go of before anything is torn down.
    scrubline::waitForBackgroundWork();
    return 0;
}
