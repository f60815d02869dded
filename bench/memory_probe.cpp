// Opens a store and loads the six lists the app shows, then exits: the
// memory benchmark reads this process's peak RSS from outside, so nothing
// of the benchmark process itself is counted.
#include <cstdio>

#include "core/storage/storage_service.h"
#include "providers/providers.h"
#include "services/sync_service.h"

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s STORE_DIR\n", argv[0]);
        return 2;
    }
    using namespace scrubline;
    StorageService store(argv[1], [](std::string_view) {});
    store.init();
    SyncService sync(store);
    AppContainer container(store, sync);
    const std::size_t n = container.clientList().size() + container.propertyList().size() +
                          container.jobList().size() + container.invoiceList().size() +
                          container.cleanerList().size() + container.serviceCatalog().size();
    std::printf("%zu\n", n);
    return 0;
}
