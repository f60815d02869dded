// The file layer as the store uses it, on every system: folders whose names are not ASCII
// (wide-character paths on Windows), the lock refusing a second opener, whole-file
// replacement by rename, and values read at open surviving compactions (on Windows the data
// file must be unmapped and closed before its copy replaces it).
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>
#ifndef _WIN32
#include <sys/stat.h>
#endif
#include <set>

#include "core/storage/box.h"
#include "core/storage/file_io.h"
#include "core/storage/replaced_files.h"
#include "support/fault_injection.h"
#include "support/temp_dir.h"

using scrubline::storage::Box;
using scrubline::storage::File;
using scrubline::storage::IoError;
namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path &p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::unique_ptr<Box> openQuiet(const fs::path &dir, std::string_view name,
                               std::vector<std::string> *warnings = nullptr)
{
    return Box::open(dir, name, [](std::string_view) {}, [warnings](std::string_view l) {
        if (warnings)
            warnings->emplace_back(l);
    });
}

} // namespace

TEST(FileLayer, StoreInFoldersNamedOutsideAscii)
{
    for (const char8_t *name : {u8"Büro é", u8"日本 オフィス"}) {
        const fs::path leaf(name);
        SCOPED_TRACE(reinterpret_cast<const char *>(name));
        TempDir temp;
        const fs::path dir = temp.path() / leaf / u8"Données";
        {
            auto box = openQuiet(dir, "clients");
            box->put("c1", "Zoë 日本");
            EXPECT_THROW(openQuiet(dir, "clients"), IoError) << "a second opener is refused";
        }
        auto box = openQuiet(dir, "clients");
        ASSERT_NE(box->find("c1"), nullptr);
        EXPECT_EQ(box->find("c1")->value(), "Zoë 日本");
        // UTF-8 in std::string: Debian's GoogleTest is built without char8_t printers.
        std::set<std::string> names;
        for (const auto &entry : fs::directory_iterator(dir)) {
            const std::u8string n = entry.path().filename().u8string();
            names.emplace(n.begin(), n.end());
        }
        EXPECT_EQ(names, (std::set<std::string>{"clients.box", "clients.lock"}));
    }
}

TEST(FileLayer, RenameReplacesTheTargetAndTheFileStaysOpen)
{
    TempDir temp;
    const fs::path target = temp.path() / u8"export é.json";
    const fs::path staged = temp.path() / u8".export é.json.tmp";
    std::ofstream(target, std::ios::binary) << "old contents";
    File file(staged, File::Mode::WriteTruncate);
    file.writeAt(0, "new");
    file.sync();
    file.renameTo(target);
    EXPECT_EQ(readFile(target), "new");
    EXPECT_FALSE(fs::exists(staged));
    EXPECT_EQ(file.path(), target);
    file.writeAt(3, "er");
    file.sync();
    EXPECT_EQ(file.readAll(), "newer");
    file.close();
    EXPECT_EQ(readFile(target), "newer");
    EXPECT_THROW(scrubline::storage::renameFile(staged, target), IoError) << "no source";
    EXPECT_EQ(readFile(target), "newer");
}

// replaceFile takes the place of whatever holds the name, opening none of it: a FIFO planted in
// the shared folder under the name is not waited on, a link is replaced rather than followed.
TEST(FileLayer, ReplaceTakesThePlaceOfAnyFileAndOpensNone)
{
    TempDir temp;
    const fs::path outside = temp.path() / "outside.json";
    std::ofstream(outside, std::ios::binary) << "kept";
    struct Case
    {
        const char *what;
        std::function<void(const fs::path &)> make;
    };
    std::vector<Case> cases{
        {"nothing there", [](const fs::path &) {}},
        {"a file", [](const fs::path &p) { std::ofstream(p, std::ios::binary) << "old"; }},
#ifndef _WIN32
        {"a FIFO", [](const fs::path &p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
        {"a link", [&](const fs::path &p) { fs::create_symlink(outside, p); }},
#endif
    };
    int n = 0;
    for (const Case &c : cases) {
        const fs::path target = temp.path() / ("target" + std::to_string(++n) + ".json");
        const fs::path staged = temp.path() / ("staged" + std::to_string(n) + ".tmp");
        c.make(target);
        std::ofstream(staged, std::ios::binary) << "new";
        scrubline::storage::replaceFile(staged, target);
        EXPECT_EQ(readFile(target), "new") << c.what;
        EXPECT_FALSE(fs::is_symlink(target)) << c.what;
        EXPECT_FALSE(fs::exists(staged)) << c.what;
    }
    EXPECT_EQ(readFile(outside), "kept");
    EXPECT_THROW(
        scrubline::storage::replaceFile(temp.path() / "none.tmp", temp.path() / "target2.json"),
        IoError);
    EXPECT_EQ(readFile(temp.path() / "target2.json"), "new");
#ifndef _WIN32
    // Once waited for, none of the replaced files is held any more.
    scrubline::storage::waitForReplacedFiles();
    for (const auto &fd : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        const std::string to = fs::read_symlink(fd.path(), ec).string();
        EXPECT_EQ(to.find(temp.path().string()), std::string::npos) << to;
    }
#endif
}

// Values read at open are views of the data file's mapping: a compaction moves them to the
// copy, and a compaction whose rename fails moves them back to the reopened data file.
TEST(FileLayer, ValuesReadAtOpenSurviveCompactionsThatSucceedOrFail)
{
    using Op = scrubline::storage::FileOp;
    TempDir temp;
    const auto expectAll = [](const Box &box, const std::string &hot) {
        ASSERT_EQ(box.entries().size(), 101u);
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ(box.find("other" + std::to_string(i))->value(),
                      "value " + std::string(static_cast<std::size_t>(i), '*'))
                << i;
        EXPECT_EQ(box.find("hot")->value(), hot);
    };
    {
        auto box = openQuiet(temp.path(), "jobs");
        for (int i = 0; i < 100; ++i)
            box->put("other" + std::to_string(i),
                     "value " + std::string(static_cast<std::size_t>(i), '*'));
        box->put("hot", "write 0");
    }
    std::vector<std::string> warnings;
    auto box = openQuiet(temp.path(), "jobs", &warnings);
    {
        FaultInjector disk({{Op::Rename}, ".box", 1, 0, EIO});
        for (int write = 1; write <= 70; ++write)
            box->put("hot", "write " + std::to_string(write));
        EXPECT_GT(disk.failed(), 0);
    }
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_FALSE(fs::exists(temp.path() / "jobs.boxc"));
    expectAll(*box, "write 70");
    int write = 70;
    while (box->compactionFailures() > 0 && write < 300)
        box->put("hot", "write " + std::to_string(++write));
    EXPECT_EQ(box->compactionFailures(), 0u);
    expectAll(*box, "write " + std::to_string(write));
    std::uint64_t live = 0;
    for (const auto &[key, e] : box->entries())
        live += e.length;
    EXPECT_EQ(box->deadFrames(), 0u);
    EXPECT_EQ(fs::file_size(temp.path() / "jobs.box"), live) << "the copy replaced the file";
    box.reset();
    expectAll(*openQuiet(temp.path(), "jobs"), "write " + std::to_string(write));
}
