// Shared by the fuzz targets: a scratch folder in memory and the way a target reports a fault.
// A target returns normally for every input a reader may refuse (with its documented error);
// anything it reports here is a finding.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

// The entry point: LLVMFuzzerTestOneInput for libFuzzer; fuzz_<name> in the replay program,
// which links every target into one binary.
#ifdef SCRUBLINE_FUZZ_REPLAY
#define SCRUBLINE_FUZZ_TARGET(name) extern "C" int fuzz_##name(const std::uint8_t *data, std::size_t size)
#else
#define SCRUBLINE_FUZZ_TARGET(name) \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
#endif

namespace fuzz {

[[noreturn]] inline void fail(std::string_view target, std::string_view what)
{
    std::fprintf(stderr, "FUZZ FINDING [%.*s]: %.*s\n", int(target.size()), target.data(),
                 int(what.size()), what.data());
    std::abort();
}

inline std::string_view text(const std::uint8_t *data, std::size_t size)
{
    return {reinterpret_cast<const char *>(data), size};
}

// A folder of this process under /dev/shm (files there cost no disk flush), emptied on each call.
inline const std::filesystem::path &scratch(std::string_view name)
{
    static const std::filesystem::path dir = [&] {
        std::error_code ec;
        std::filesystem::path base = "/dev/shm";
        if (!std::filesystem::is_directory(base, ec))
            base = std::filesystem::temp_directory_path();
        return base / ("scrubline-fuzz-" + std::string(name) + "-" + std::to_string(getpid()));
    }();
    static const bool cleanup = [] {
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        });
        return true;
    }();
    (void)cleanup;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir);
    return dir;
}

inline void writeFile(const std::filesystem::path &path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        fail("support", "cannot write " + path.string());
}

} // namespace fuzz
