// One owner's records out of a holder's list (a client's jobs, a cleaner's jobs), in list order,
// kept for the owner a page asked about last. Opening that page again picks nothing, and after a
// write the records are brought up to date from the holder's last change (the few records taken
// out and put in) instead of a pass over 500,000 jobs. Anything else picks again.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "models/record.h"
#include "ui/lists/record_index.h"

namespace scrubline {

template <class T>
struct OwnedRecords
{
    std::uint64_t version = 0; // the holder's list they were picked from (0: none)
    std::string owner;
    std::vector<Ref<T>> records;
};

// `belongs(record)`: the record is the owner's. `before(a, b)`: a comes before b in the holder's
// list (where the change's new records go).
template <class T, class Holder, class Belongs, class Before>
const std::vector<Ref<T>> &pickOwned(OwnedRecords<T> &kept, const Holder &holder,
                                     const std::string &owner, Belongs belongs, Before before)
{
    if (kept.version == holder.version() && kept.owner == owner)
        return kept.records;
    const ListChange<T> *change = nullptr;
    if constexpr (requires { holder.lastChange(); })
        change = holder.lastChange();
    if (change && kept.version != 0 && kept.version == holder.previousVersion() &&
        kept.owner == owner) {
        auto &records = kept.records;
        for (const Ref<T> &gone : change->removed)
            if (belongs(*gone))
                records.erase(std::remove(records.begin(), records.end(), gone), records.end());
        for (const Ref<T> &added : change->added)
            if (belongs(*added))
                records.insert(std::upper_bound(records.begin(), records.end(), added,
                                                [&](const Ref<T> &a, const Ref<T> &b) {
                                                    return before(*a, *b);
                                                }),
                               added);
    } else {
        kept.records = select(holder.list(), belongs);
    }
    kept.version = holder.version();
    kept.owner = owner;
    return kept.records;
}

// The job list's order: earliest scheduledDate first, then by id (the store's key).
inline bool jobListOrder(const Job &a, const Job &b)
{
    if (a.scheduledDate.micros() != b.scheduledDate.micros())
        return a.scheduledDate.micros() < b.scheduledDate.micros();
    return a.id.view() < b.id.view();
}

// The client list's order: newest createdAt first, then by id (the store's key).
inline bool clientListOrder(const Client &a, const Client &b)
{
    if (a.createdAt.micros() != b.createdAt.micros())
        return a.createdAt.micros() > b.createdAt.micros();
    return a.id < b.id;
}

// The invoice list's order: newest createdAt first, then by id (the store's key).
inline bool invoiceListOrder(const Invoice &a, const Invoice &b)
{
    if (a.createdAt.micros() != b.createdAt.micros())
        return a.createdAt.micros() > b.createdAt.micros();
    return a.id < b.id;
}

} // namespace scrubline
