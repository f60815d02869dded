// The business's own details, printed on every invoice document, and its tax rate. Kept as
// settings ("business_…"), so backups carry them like any setting.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/storage/storage_service.h"

namespace scrubline {

struct BusinessProfile
{
    std::string name;
    std::string address; // lines separated by '\n'
    std::string phone;
    std::string email;
    std::int64_t taxBasisPoints = 550; // 5.5 %
    std::string paymentInstructions;
    std::string logo; // a PNG or JPEG file's bytes, at most kMaxLogoBytes; empty for none
};

inline constexpr std::size_t kMaxLogoBytes = 256 * 1024;
// A rate above this is a typing mistake, not a tax.
inline constexpr std::int64_t kMaxTaxBasisPoints = 5000;

// What is stored; anything unreadable (a rate that does not read, a logo too big or not base64)
// reads as unset, so a hand-edited or restored store cannot stop an invoice from printing.
BusinessProfile readBusinessProfile(const StorageService &storage);
void writeBusinessProfile(StorageService &storage, const BusinessProfile &profile);

// "5.5", "8.25", "0", " 7 " -> basis points; none for anything else (more than two decimals, a
// sign, a rate above kMaxTaxBasisPoints).
std::optional<std::int64_t> parseTaxRate(std::string_view text);
// 550 -> "5.5", 825 -> "8.25", 0 -> "0".
std::string taxRateText(std::int64_t basisPoints);

} // namespace scrubline
