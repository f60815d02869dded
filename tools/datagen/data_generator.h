// Fills a store folder with a realistic business of a given size, for the
// benchmarks and for looking at screens full of data.
#pragma once

#include <cstdint>
#include <filesystem>

namespace scrubline {

class StorageService;

struct GeneratedCounts
{
    std::size_t clients = 0, properties = 0, jobs = 0, invoices = 0, cleaners = 0, catalog = 0;
};

// For a size factor n: n clients, n properties, 10·n jobs over five years in
// every status, 3·n invoices with line items and payments, n/200 cleaners (at
// least one) with availability, and the seven catalog entries. The same seed
// gives the same records (ids and stamps included). The store must be open
// and its record collections empty.
GeneratedCounts generateBusiness(StorageService &store, std::size_t n, std::uint64_t seed);

} // namespace scrubline
