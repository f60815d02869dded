/*
 * Finds a free six-digit number for a prefix and year by flagging the ones in use and stepping on
 * from the clock's milliseconds.
 */
#include "services/record_cache.h"

#include "core/storage/errors.h"

namespace scrubline::detail {

std::string nextFreeNumber(std::string_view prefix, int year, std::int64_t millis,
                           const std::vector<std::string> &existing)
{
    constexpr std::int64_t kRange = 1'000'000;
    const std::string head = std::string(prefix) + std::to_string(year) + "-";
    std::vector<bool> taken(kRange, false);
    for (const std::string &number : existing) {
        // Another prefix, year or length cannot collide. The length check also keeps value within
        // 0 to 999999 for all-digit endings, so it fits the table.
        if (number.size() != head.size() + 6 || number.compare(0, head.size(), head) != 0)
            continue;
        std::int64_t value = 0;
        bool digits = true;
        for (std::size_t i = head.size(); i < number.size(); ++i) {
            const char c = number[i];
            digits = digits && c >= '0' && c <= '9';
            value = value * 10 + (c - '0');
        }
        if (digits)
            taken[static_cast<std::size_t>(value)] = true;
    }
    // The second modulo keeps the index from going negative: 1700000123456 gives 123456, and -1
    // gives 999999.
    std::int64_t candidate = ((millis % kRange) + kRange) % kRange;
    for (std::int64_t step = 0; step < kRange; ++step) {
        if (!taken[static_cast<std::size_t>(candidate)]) {
            std::string digits = std::to_string(candidate);
            return head + std::string(6 - digits.size(), '0') + digits;
        }
        candidate = (candidate + 1) % kRange;
    }
    throw StateError("No free number left for " + head);
}

} // namespace scrubline::detail
