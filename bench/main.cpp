#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "services/background_work.h"
#include "ratio_reporter.h"

#include <csignal>
#include <cstring>
#include <execinfo.h>
#include <unistd.h>
#include <vector>

namespace {

// A crash of a whole run is rare and has not been caught twice: it leaves its stack on standard
// error (module + offset, for addr2line) before the process dies as it would have.
void reportCrash(int signal)
{
    const char *what = signal == SIGSEGV ? "segmentation fault"
                       : signal == SIGBUS ? "bus error"
                       : signal == SIGABRT ? "aborted"
                                           : "fatal signal";
    const char head[] = "\nscrubline_bench: ";
    (void)!write(STDERR_FILENO, head, sizeof head - 1);
    (void)!write(STDERR_FILENO, what, std::strlen(what));
    (void)!write(STDERR_FILENO, "\n", 1);
    void *frames[64];
    backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void reportCrashes()
{
    void *warm[1];
    backtrace(warm, 1); // loads the unwinder now, not inside the handler
    for (int s : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT})
        std::signal(s, reportCrash);
}

} // namespace

int main(int argc, char **argv)
{
    reportCrashes();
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
