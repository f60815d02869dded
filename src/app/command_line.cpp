/*
 * Splits the work in two: parsing turns the arguments into a CommandLine without printing, and
 * answering turns that value into text and an exit status. The first bad argument ends parsing
 * through refused(), whose message is kept in the result until answerCommandLine writes it. A run
 * that is to start the app yields no status, so the caller carries on.
 */
#include "command_line.h"

#include <string_view>

#include "core/app_version.h"

namespace scrubline {

namespace {

constexpr const char *kProgram = "scrubline";

constexpr const char *kUsage =
    "Usage: scrubline [OPTION]...\n"
    "Runs a small cleaning business: clients, properties, cleaners, jobs, a calendar,\n"
    "invoices, and sync between office computers. The data lives in ~/Documents.\n"
    "\n"
    "      --help                    display this help and exit\n"
    "      --version                 output version information and exit\n"
    "      --quit-after-first-frame  print \"first frame\" once the window has drawn its\n"
    "                                first frame, then quit (for timing start-up)\n";

CommandLine refused(std::string error)
{
    CommandLine result;
    result.action = CommandLine::Action::Refuse;
    result.error = std::move(error);
    return result;
}

} // namespace

CommandLine parseCommandLine(int argc, char *argv[])
{
    CommandLine result;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // The empty test must precede front(), which is undefined on an empty view. After "--"
        // even "--help" is refused as a stray argument.
        if (optionsEnded || argument.empty() || argument.front() != '-' || argument == "-")
            return refused("unexpected argument '" + std::string(argument) + "'");
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        // Without '=', find returns npos and substr keeps everything, so the sizes match.
        // "--help=x" gives a name of 6 characters out of 8, and "--help=" also counts as having a
        // value.
        const std::string_view name = argument.substr(0, argument.find('='));
        const bool hasValue = name.size() != argument.size();
        if (name == "--help" || name == "--version" || name == "--quit-after-first-frame") {
            if (hasValue)
                return refused("option '" + std::string(name) + "' doesn't allow an argument");
            if (name == "--help")
                result.action = CommandLine::Action::ShowHelp;
            else if (name == "--version")
                result.action = CommandLine::Action::ShowVersion;
            else
                result.quitAfterFirstFrame = true;
            // Later arguments stay unread: "--help --bogus" shows the help, "--bogus --help" is
            // refused.
            if (result.action != CommandLine::Action::Run)
                return result;
            continue;
        }
        if (argument.starts_with("--"))
            return refused("unrecognized option '" + std::string(argument) + "'");
        // A lone "-" was refused above, so a second character exists; "-xyz" reports 'x'.
        return refused("invalid option -- '" + std::string(argument.substr(1, 1)) + "'");
    }
    return result;
}

std::optional<int> answerCommandLine(const CommandLine &commandLine, std::FILE *out,
                                     std::FILE *err)
{
    switch (commandLine.action) {
    case CommandLine::Action::Run:
        return std::nullopt;
    case CommandLine::Action::ShowHelp:
        std::fputs(kUsage, out);
        return 0;
    case CommandLine::Action::ShowVersion:
        std::fprintf(out, "Scrubline %s\n", kAppVersion);
        return 0;
    case CommandLine::Action::Refuse:
        std::fprintf(err, "%s: %s\nTry '%s --help' for more information.\n", kProgram,
                     commandLine.error.c_str(), kProgram);
        return 2;
    }
    // Reached only when action holds none of the enumerators.
    return 2;
}

} // namespace scrubline
