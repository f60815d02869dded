// Stamps as other devices write them: the ISO 8601 reader and its fixed-form fast path, and the
// sync merge's reading of a stored record's stamp from its tail.
// - parse() throws FormatError exactly when tryParse() says false;
// - the fixed-form reader reads a subset of what parse() reads, to the same instant and zone;
// - what toIso() writes reads back to the same instant;
// - the tail shortcut of storedRecordStamp reads no byte outside the text and, for a JSON text,
//   gives what reading the whole record gives.
#include <simdjson.h>

#include "core/storage/errors.h"
#include "core/time/stamp.h"
#include "fuzz_support.h"
#include "services/sync/sync_exchange.h"

using namespace scrubline;

namespace {

std::string show(const Stamp &s) { return std::to_string(s.micros()) + (s.isUtc() ? "Z" : "L"); }

void checkStamp(std::string_view text)
{
    Stamp loose;
    const bool readable = Stamp::tryParse(text, loose);
    try {
        const Stamp thrown = Stamp::parse(text);
        if (!readable || thrown != loose || thrown.isUtc() != loose.isUtc())
            fuzz::fail("stamp", "parse and tryParse disagree on: " + std::string(text));
    } catch (const FormatError &) {
        if (readable)
            fuzz::fail("stamp", "parse throws where tryParse reads: " + std::string(text));
    }
    Stamp fixed;
    if (Stamp::tryParseWritten(text, fixed) &&
        (!readable || fixed != loose || fixed.isUtc() != loose.isUtc()))
        fuzz::fail("stamp", "the fixed-form reader gives " + show(fixed) + ", parse " +
                                (readable ? show(loose) : "nothing") + ": " + std::string(text));
    if (!readable)
        return;
    const std::string written = loose.toIso();
    Stamp back;
    if (!Stamp::tryParse(written, back) || back != loose || back.isUtc() != loose.isUtc())
        fuzz::fail("stamp", "toIso() of " + std::string(text) + " gives " + written +
                                ", which does not read back");
}

} // namespace

SCRUBLINE_FUZZ_TARGET(stamp)
{
    const std::string_view input = fuzz::text(data, size);
    if (size < 64)
        checkStamp(input);

    const std::optional<std::int64_t> tail = sync::storedRecordStamp(input);
    static simdjson::dom::parser parser;
    simdjson::dom::element record;
    if (parser.parse(input.data(), input.size(), true).get(record) == simdjson::SUCCESS) {
        const std::optional<std::int64_t> whole = sync::recordStamp(record);
        if (tail != whole)
            fuzz::fail("stamp", "storedRecordStamp gives " + (tail ? std::to_string(*tail) : "nothing") +
                                    ", the whole record " + (whole ? std::to_string(*whole) : "nothing") +
                                    ": " + std::string(input));
    }
    return 0;
}
