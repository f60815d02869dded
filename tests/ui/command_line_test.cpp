// The real binary's command line, started with no display to open a window on: --help and
// --version answer on standard output with status 0, anything else is refused on standard error
// with status 2, and none of them opens the store (Documents stays empty).
#include <QProcess>
#include <QProcessEnvironment>

#include <filesystem>

#include <gtest/gtest.h>

#include "core/app_version.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

struct CommandLineCase
{
    QStringList arguments;
    int status;
    std::string out; // expected within standard output; empty: nothing printed there
    std::string err; // expected within standard error; empty: nothing printed there
};

} // namespace

TEST(CommandLine, AnswersOrRefusesBeforeAnyWindowOrStore)
{
    const std::string version = std::string("Scrubline ") + scrubline::kAppVersion + "\n";
    const std::string tryHelp = "\nTry 'scrubline --help' for more information.\n";
    const std::vector<CommandLineCase> cases = {
        {{"--version"}, 0, version, ""},
        {{"--help"}, 0, "Usage: scrubline [OPTION]...\n", ""},
        {{"--help"}, 0, "  --quit-after-first-frame  ", ""},
        // Read in order: a valid option may come first, the first answer wins.
        {{"--quit-after-first-frame", "--version"}, 0, version, ""},
        {{"--help", "--bogus"}, 0, "Usage: scrubline", ""},
        {{"--bogus", "--help"}, 2, "", "scrubline: unrecognized option '--bogus'" + tryHelp},
        {{"-x"}, 2, "", "scrubline: invalid option -- 'x'" + tryHelp},
        {{"--version=2"}, 2, "", "scrubline: option '--version' doesn't allow an argument"},
        {{"notes.txt"}, 2, "", "scrubline: unexpected argument 'notes.txt'" + tryHelp},
        {{"--", "--help"}, 2, "", "scrubline: unexpected argument '--help'"},
    };
    for (const CommandLineCase &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        TempDir home;
        fs::create_directories(home / "Documents");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), QString::fromStdString(home.path().string()));
        env.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));
        // Reaching Qt's window system here would abort on the missing display.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));

        QProcess app;
        app.setProcessEnvironment(env);
        app.start(QStringLiteral(SCRUBLINE_BINARY), c.arguments);
        ASSERT_TRUE(app.waitForFinished(20000));
        const std::string out = app.readAllStandardOutput().toStdString();
        const std::string err = app.readAllStandardError().toStdString();
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(app.exitCode(), c.status) << err;
        if (c.out.empty())
            EXPECT_EQ(out, "");
        else
            EXPECT_NE(out.find(c.out), std::string::npos) << out;
        if (c.err.empty())
            EXPECT_EQ(err, "");
        else
            EXPECT_NE(err.find(c.err), std::string::npos) << err;
        EXPECT_TRUE(fs::is_empty(home / "Documents"));
    }
}
