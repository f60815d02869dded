/*
 * Writes the invoices, payments or clients of a span of local days as CSV text for a spreadsheet.
 * exportCsv() puts out the header, picks and sorts the records by time, turns their values into
 * cells with helpers such as date(), amount() and textField(), and hands the cells to row(). row()
 * joins them as they are, so free text has to go through textField() first. The pointers used on
 * the way are borrowed from the source lists.
 */
#include "services/accounting_csv.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "models/money.h"
#include "services/invoice_billing.h"

namespace scrubline::csv {

namespace {

// Tells spreadsheet programs that the text is UTF-8, so accented names are read correctly.
constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kEnd = "\r\n";

std::string date(const Stamp &stamp)
{
    const Day d = dayOf(stamp);
    char out[16];
    std::snprintf(out, sizeof out, "%04d-%02d-%02d", d.year, d.month, d.day);
    return out;
}

std::string optionalDate(const std::optional<Stamp> &stamp)
{
    return stamp ? date(*stamp) : std::string();
}

// 104.45, -3.10, 0.00: what every spreadsheet reads as a number.
std::string amount(std::int64_t cents)
{
    // The sign is split off because -5 / 100 is 0 and would lose it: -5 gives magnitude 5 and the
    // text -0.05.
    const std::int64_t magnitude = cents < 0 ? -cents : cents;
    char out[32];
    std::snprintf(out, sizeof out, "%s%lld.%02lld", cents < 0 ? "-" : "",
                  static_cast<long long>(magnitude / 100), static_cast<long long>(magnitude % 100));
    return out;
}

void row(std::string &out, std::initializer_list<std::string> fields)
{
    bool first = true;
    for (const std::string &f : fields) {
        if (!first)
            out += ',';
        out += f;
        first = false;
    }
    out += kEnd;
}

// Both end days count, and a from later than to gives nothing. Sorting is by exact time;
// stable_sort leaves records of the same microsecond in list order.
template<class T> std::vector<const T *> inRange(const RecordList<T> &list, Day from, Day to,
                                                 Stamp (*when)(const T &))
{
    std::vector<const T *> out;
    for (const auto &r : list) {
        const Day d = dayOf(when(*r));
        if (from <= d && d <= to)
            out.push_back(r.get());
    }
    std::stable_sort(out.begin(), out.end(), [when](const T *a, const T *b) {
        return when(*a).micros() < when(*b).micros();
    });
    return out;
}

} // namespace

// The day in local time, not in UTC: two hours ahead of UTC, 23:30 UTC on 31 March counts as 1
// April.
Day dayOf(const Stamp &stamp)
{
    const CivilTime t = stamp.toLocal().fields();
    return {t.year, t.month, t.day};
}

std::string textField(std::string_view text)
{
    std::string value;
    // A spreadsheet may take text starting with these characters for a formula; with the
    // apostrophe, =1+2 becomes '=1+2 and stays text. It goes in before the quoting check, so it
    // ends up inside the quotes.
    if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos)
        value += '\'';
    value += text;
    if (value.find_first_of(",\"\r\n") == std::string::npos)
        return value;
    std::string quoted = "\"";
    // Inner quotes are doubled: 5" pipe, old becomes "5"" pipe, old".
    for (char c : value) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string exportCsv(Export what, const RecordList<Invoice> &invoices,
                      const RecordList<Client> &clients, Day from, Day to)
{
    // The keys are views into the clients' own ids, so the list must outlive the map. Of two
    // clients with one id the first is kept.
    std::unordered_map<std::string_view, const Client *> byId;
    for (const auto &c : clients)
        byId.emplace(c->id, c.get());
    const auto clientName = [&](const std::string &id) {
        const auto it = byId.find(id);
        return textField(it == byId.end() ? std::string_view("Unknown")
                                          : std::string_view(it->second->fullName()));
    };

    std::string out(kBom);
    switch (what) {
    case Export::invoices:
        row(out, {"Invoice Number", "Client", "Status", "Created", "Due", "Sent", "Paid",
                  "Subtotal", "Tax", "Total", "Amount Paid", "Amount Due"});
        // Chosen by creation day, whatever the due or paid day. paidCents() and dueCents() give
        // cents already and skip toCents().
        for (const Invoice *i :
             inRange<Invoice>(invoices, from, to, [](const Invoice &i) { return i.createdAt; }))
            row(out, {textField(i->invoiceNumber), clientName(i->clientId),
                      std::string(enumName(i->status)), date(i->createdAt), date(i->dueDate),
                      optionalDate(i->sentAt), optionalDate(i->paidAt), amount(toCents(i->subtotal)),
                      amount(toCents(i->tax)), amount(toCents(i->total)),
                      amount(billing::paidCents(*i)), amount(billing::dueCents(*i))});
        break;
    case Export::payments: {
        row(out, {"Received", "Invoice Number", "Client", "Amount", "Method", "Reference", "Notes",
                  "Recorded By"});
        struct Line
        {
            const Invoice *invoice;
            const Payment *payment;
        };
        // Chosen by the day received, so a March invoice paid in April belongs to April. Payments
        // of different invoices are gathered first, then sorted into one sequence.
        std::vector<Line> lines;
        for (const auto &i : invoices)
            for (const Payment &p : i->payments) {
                const Day d = dayOf(p.receivedAt);
                if (from <= d && d <= to)
                    lines.push_back({i.get(), &p});
            }
        std::stable_sort(lines.begin(), lines.end(), [](const Line &a, const Line &b) {
            return a.payment->receivedAt.micros() < b.payment->receivedAt.micros();
        });
        for (const Line &l : lines)
            row(out, {date(l.payment->receivedAt), textField(l.invoice->invoiceNumber),
                      clientName(l.invoice->clientId), amount(toCents(l.payment->amount)),
                      std::string(enumName(l.payment->paymentMethod)),
                      textField(l.payment->transactionId.value_or("")),
                      textField(l.payment->notes.value_or("")), textField(l.payment->createdBy)});
        break;
    }
    case Export::clients:
        row(out, {"First Name", "Last Name", "Business", "Email", "Phone", "Type", "Status",
                  "Created"});
        for (const Client *c :
             inRange<Client>(clients, from, to, [](const Client &c) { return c.createdAt; }))
            row(out, {textField(c->firstName), textField(c->lastName),
                      textField(c->businessName.value_or("")), textField(c->email),
                      textField(c->phone), std::string(enumName(c->clientType)),
                      std::string(enumName(c->status)), date(c->createdAt)});
        break;
    }
    return out;
}

} // namespace scrubline::csv
