/*
 * Moves the business details between a BusinessProfile and seven text settings. Reading takes each
 * setting on its own, so one that is missing or does not read leaves only its own field at the
 * struct's default. Writing turns all the fields into text and hands them to the store in a single
 * call. The tax rate is held as whole hundredths of a percent, and the parser accepts what the
 * formatter writes for any rate from 0 to the maximum.
 */
#include "services/business_profile.h"

#include <QByteArray>

#include <cctype>

namespace scrubline {

namespace {
constexpr std::string_view kName = "business_name";
constexpr std::string_view kAddress = "business_address";
constexpr std::string_view kPhone = "business_phone";
constexpr std::string_view kEmail = "business_email";
constexpr std::string_view kTaxRate = "business_tax_rate";
constexpr std::string_view kPaymentInstructions = "business_payment_instructions";
constexpr std::string_view kLogo = "business_logo"; // base64

// A key that is not stored and one stored as empty text look the same to the caller.
std::string setting(const StorageService &storage, std::string_view key)
{
    return storage.getSetting(key).value_or(std::string());
}
} // namespace

// " 5.5% " is trimmed, loses its percent sign, and gives whole 5 and fraction 50, so 550.
std::optional<std::int64_t> parseTaxRate(std::string_view text)
{
    // The cast matters: isspace() is undefined for negative values, which the bytes of non-ASCII
    // text can be where char is signed.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    if (!text.empty() && text.back() == '%')
        text.remove_suffix(1);
    std::int64_t whole = 0, fraction = 0;
    int wholeDigits = 0, fractionDigits = 0;
    bool point = false;
    for (char c : text) {
        if (c == '.' && !point) {
            point = true;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            if (point) {
                // A third decimal is refused, not rounded away.
                if (++fractionDigits > 2)
                    return std::nullopt;
                fraction = fraction * 10 + (c - '0');
            } else {
                // Leading zeros count as digits too. The limit also keeps the sum far from
                // overflow.
                if (++wholeDigits > 4)
                    return std::nullopt;
                whole = whole * 10 + (c - '0');
            }
        } else {
            return std::nullopt;
        }
    }
    // Text such as "." or "%" gets this far without a digit; ".5" and "5." are accepted.
    if (wholeDigits + fractionDigits == 0)
        return std::nullopt;
    // A single decimal stands for tenths: the 5 of "5.5" becomes 50, while "5.05" already has its
    // two digits and stays 5.
    if (fractionDigits == 1)
        fraction *= 10;
    const std::int64_t basisPoints = whole * 100 + fraction;
    if (basisPoints > kMaxTaxBasisPoints)
        return std::nullopt;
    return basisPoints;
}

// Expects a rate that is not negative, because the remainder is turned into digits. 805 gives "8",
// then "0" and "5", so "8.05"; 550 drops its last zero.
std::string taxRateText(std::int64_t basisPoints)
{
    std::string out = std::to_string(basisPoints / 100);
    const std::int64_t fraction = basisPoints % 100;
    if (fraction != 0) {
        out += '.';
        out += static_cast<char>('0' + fraction / 10);
        if (fraction % 10 != 0)
            out += static_cast<char>('0' + fraction % 10);
    }
    return out;
}

BusinessProfile readBusinessProfile(const StorageService &storage)
{
    BusinessProfile p;
    p.name = setting(storage, kName);
    p.address = setting(storage, kAddress);
    p.phone = setting(storage, kPhone);
    p.email = setting(storage, kEmail);
    if (const auto rate = parseTaxRate(setting(storage, kTaxRate)))
        p.taxBasisPoints = *rate;
    p.paymentInstructions = setting(storage, kPaymentInstructions);
    const std::string logo = setting(storage, kLogo);
    // Base64 takes four characters for three bytes.
    if (!logo.empty() && logo.size() <= (kMaxLogoBytes + 2) / 3 * 4) {
        // fromRawData() does not copy, so logo has to outlive the decoding. Without the abort
        // option Qt would skip invalid characters and return altered bytes.
        const auto decoded = QByteArray::fromBase64Encoding(
            QByteArray::fromRawData(logo.data(), static_cast<qsizetype>(logo.size())),
            QByteArray::AbortOnBase64DecodingErrors);
        // The length test above rounds up to whole groups of four characters, which lets through
        // up to two bytes more than the limit, so the decoded size is checked again.
        if (decoded && decoded.decoded.size() <= static_cast<qsizetype>(kMaxLogoBytes))
            p.logo = decoded.decoded.toStdString();
    }
    return p;
}

void writeBusinessProfile(StorageService &storage, const BusinessProfile &p)
{
    const QByteArray logo =
        QByteArray::fromRawData(p.logo.data(), static_cast<qsizetype>(p.logo.size())).toBase64();
    storage.setSettings({{std::string(kName), p.name},
                         {std::string(kAddress), p.address},
                         {std::string(kPhone), p.phone},
                         {std::string(kEmail), p.email},
                         {std::string(kTaxRate), taxRateText(p.taxBasisPoints)},
                         {std::string(kPaymentInstructions), p.paymentInstructions},
                         {std::string(kLogo), logo.toStdString()}});
}

} // namespace scrubline
