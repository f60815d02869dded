// The command line, read before Qt starts: --help and --version answer and exit without a
// display, and a mistyped option stops the app before it opens a window or the store.
// GNU style: options are read in order and the first --help or --version wins; an unknown
// option or a stray argument is an error on standard error with exit status 2.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace scrubline {

struct CommandLine
{
    enum class Action { Run, ShowHelp, ShowVersion, Refuse };
    Action action = Action::Run;
    bool quitAfterFirstFrame = false;
    // Why the command line was refused, without the program name.
    std::string error;
};

// Reads argv[1] onwards.
CommandLine parseCommandLine(int argc, char *argv[]);

// Prints what the command line asks for (help and version on out, a refusal on err) and returns
// the exit status when the app should stop there; nothing when it should start.
std::optional<int> answerCommandLine(const CommandLine &commandLine, std::FILE *out = stdout,
                                     std::FILE *err = stderr);

} // namespace scrubline
