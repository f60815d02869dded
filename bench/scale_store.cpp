/*
 * Generates a store in the temp folder on first need and hands out its path and size. The path is
 * fixed at the first call, which also reads the environment. The marker "complete" is created
 * after generation, so a run that stopped halfway leaves none and the next starts afresh.
 */
#include "scale_store.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/storage/storage_service.h"
#include "data_generator.h"

namespace fs = std::filesystem;

namespace scale {

namespace {
std::size_t sizeFactor()
{
    const char *env = std::getenv("SCRUBLINE_BENCH_N");
    return env ? std::strtoull(env, nullptr, 10) : 20000;
}
} // namespace

const fs::path &storeDir()
{
    static const fs::path dir = [] {
        const std::size_t n = sizeFactor();
        fs::path p =
            fs::temp_directory_path() / ("scrubline-bench-store-" + std::to_string(n) + "-seed1");
        if (!fs::exists(p / "complete")) {
            fs::remove_all(p);
            scrubline::StorageService store(p, [](std::string_view) {});
            store.init();
            // The last argument must change together with "seed1" in the folder's name, or an old
            // store would be reused.
            scrubline::generateBusiness(store, n, 1);
            std::FILE *f = std::fopen((p / "complete").c_str(), "w");
            if (f)
                std::fclose(f);
        }
        return p;
    }();
    return dir;
}

std::uint64_t storeBytes()
{
    std::uint64_t total = 0;
    for (const auto &e : fs::directory_iterator(storeDir()))
        if (e.path().extension() == ".box")
            total += e.file_size();
    return total;
}

} // namespace scale
