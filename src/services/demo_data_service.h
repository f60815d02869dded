// A sample business for trying the program out: fifteen clients with one
// property each, fifteen jobs around today, five invoices (two paid) and the
// business settings; and the emptying of all record collections.
//
// Records are built with their record types and written with toJson(), one
// batch per collection, so each reads back through its record service.
// After seed(), clearAll() or load() the caller reloads the lists
// (AppContainer::refreshAll()). Store thread only (see backup_service.h).
#pragma once

#include <string_view>

#include "core/storage/storage_service.h"
#include "core/time/clock.h"

namespace scrubline {

class DemoDataService
{
public:
    explicit DemoDataService(StorageService &storage, const Clock &clock = systemClock());

    // The "clients" collection holds at least one record.
    bool hasData() const;
    // Writes the demo business, unless the store holds a client (then nothing).
    void seed();
    // Empties the six record collections and the catalog, then writes the default catalog
    // again, so booking works at once. Settings stay as they are.
    void clearAll();
    // "Load Demo Data": clearAll(), then seed().
    void load();

    // Decimal hours of a window "HH:MM-HH:MM" (end minus start); 2.0 when the text does not
    // have that form.
    static double hoursFromTime(std::string_view window);

private:
    StorageService &m_storage;
    const Clock &m_clock;
};

} // namespace scrubline
