// Replays a fuzz target's corpus without libFuzzer: every file of the folder goes to the
// target's entry point once. A finding aborts, so ctest sees the failure and its message.
//   fuzz_replay <target> <corpus folder>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

using Entry = int (*)(const std::uint8_t *, std::size_t);

extern "C" {
// These names have C linkage, so each definition must have it as well or the program does not
// link.
int fuzz_box(const std::uint8_t *, std::size_t);
int fuzz_records(const std::uint8_t *, std::size_t);
int fuzz_job_diff(const std::uint8_t *, std::size_t);
int fuzz_stamp(const std::uint8_t *, std::size_t);
int fuzz_export(const std::uint8_t *, std::size_t);
int fuzz_manifest(const std::uint8_t *, std::size_t);
int fuzz_changelog(const std::uint8_t *, std::size_t);
int fuzz_backup(const std::uint8_t *, std::size_t);
int fuzz_update(const std::uint8_t *, std::size_t);
}

int main(int argc, char **argv)
{
    // The text is the name given on the command line. A new target needs a declaration above and a
    // row here.
    const std::pair<std::string_view, Entry> targets[] = {
        {"box", fuzz_box},           {"records", fuzz_records},     {"job_diff", fuzz_job_diff},
        {"stamp", fuzz_stamp},       {"export", fuzz_export},       {"manifest", fuzz_manifest},
        {"changelog", fuzz_changelog}, {"backup", fuzz_backup},     {"update", fuzz_update}};
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz_replay <target> <corpus folder>\n");
        return 2;
    }
    const auto target = std::find_if(std::begin(targets), std::end(targets),
                                     [&](const auto &t) { return t.first == argv[1]; });
    if (target == std::end(targets)) {
        std::fprintf(stderr, "unknown target %s\n", argv[1]);
        return 2;
    }
    std::vector<std::filesystem::path> files;
    // Subfolders are not entered, and a folder that cannot be opened throws, which ends the
    // program.
    for (const auto &entry : std::filesystem::directory_iterator(argv[2]))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    // A run that replays nothing counts as a failure, so a lost or misnamed corpus does not pass.
    if (files.empty()) {
        std::fprintf(stderr, "no corpus files in %s\n", argv[2]);
        return 1;
    }
    // The directory gives its entries in no set order; sorting makes runs comparable.
    std::sort(files.begin(), files.end());
    for (const auto &path : files) {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Printed before the call and to stderr, which is not buffered, so after an abort the last
        // name shown is the file that caused it.
        std::fprintf(stderr, "%s\n", path.filename().c_str());
        // The returned value is not looked at: a finding shows by aborting.
        target->second(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
    }
    std::printf("%zu files of %s replayed\n", files.size(), argv[1]);
    return 0;
}
