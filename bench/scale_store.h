// The generated business the scale benchmarks share: N = SCRUBLINE_BENCH_N clients (20,000
// unless set, about 200,000 jobs), made once per size and seed in the temp folder and reused.
#pragma once

#include <cstdint>
#include <filesystem>

namespace scale {

const std::filesystem::path &storeDir();
// The size of its box files on disk.
std::uint64_t storeBytes();

} // namespace scale
