// scrubline-gen --out DIR --size N [--seed S]
// Writes a generated business into an empty store folder.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/storage/storage_service.h"
#include "data_generator.h"

// Exits with 0 on success, 2 on a usage error, and 1 when the folder already holds records or an
// exception is caught.
int main(int argc, char **argv)
{
    std::string out;
    std::size_t size = 100;
    std::uint64_t seed = 1;
    // Reads names and values in pairs. An unknown name is skipped with its value, and a last name
    // without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--out"))
            out = argv[i + 1];
        else if (!std::strcmp(argv[i], "--size"))
            size = std::strtoull(argv[i + 1], nullptr, 10);
        else if (!std::strcmp(argv[i], "--seed"))
            seed = std::strtoull(argv[i + 1], nullptr, 10);
    }
    // strtoull returns 0 for text without digits, so "--size abc" ends here too.
    if (out.empty() || size == 0) {
        std::fprintf(stderr, "usage: scrubline-gen --out DIR --size N [--seed S]\n");
        return 2;
    }
    try {
        scrubline::StorageService store(out);
        store.init();
        // Checks the collections before the first generated write, so a refusal adds no generated
        // records to the folder.
        for (auto name : scrubline::StorageService::kRecordCollections) {
            if (store.boxFor(name).liveCount() != 0) {
                std::fprintf(stderr, "%s already holds records; use an empty folder\n", out.c_str());
                return 1;
            }
        }
        // The time covers generating and writing, not opening the store.
        const auto t0 = std::chrono::steady_clock::now();
        const auto c = scrubline::generateBusiness(store, size, seed);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        std::printf("%zu clients, %zu properties, %zu jobs, %zu invoices, %zu cleaners, %zu catalog entries in %.0f ms\n",
                    c.clients, c.properties, c.jobs, c.invoices, c.cleaners, c.catalog, ms);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "scrubline-gen: %s\n", e.what());
        return 1;
    }
    return 0;
}
