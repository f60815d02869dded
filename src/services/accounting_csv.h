// Exports for the accountant: invoices, payments or clients over a range of local calendar days
// as CSV. One header row, fields quoted as RFC 4180 says (and text that a spreadsheet would run
// as a formula written so that it is not), amounts as plain decimals, dates as ISO 8601
// (YYYY-MM-DD), CRLF line ends, UTF-8 with a byte-order mark so that spreadsheet programs read
// accented names correctly.
#pragma once

#include <string>
#include <string_view>

#include "models/models.h"
#include "services/record_cache.h"

namespace scrubline::csv {

enum class Export { invoices, payments, clients };

// A local calendar day, as the range's ends.
struct Day
{
    int year, month, day;
    friend auto operator<=>(const Day &, const Day &) = default;
};
Day dayOf(const Stamp &stamp);

// One field: quoted when it holds a comma, a quote, CR or LF (quotes doubled); text starting
// with '=', '+', '-', '@', a tab or CR gets a leading apostrophe first.
std::string textField(std::string_view text);

// The rows whose day (invoices: created; payments: received; clients: created) lies in
// [from, to], oldest first, after the header row and the byte-order mark.
std::string exportCsv(Export what, const RecordList<Invoice> &invoices,
                      const RecordList<Client> &clients, Day from, Day to);

} // namespace scrubline::csv
