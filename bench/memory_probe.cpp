// Opens a store, loads the six lists the app shows and prints its own peak
// RSS in kB (VmHWM). The memory benchmark runs it as a separate process so
// that nothing of the benchmark process is counted. (wait4's ru_maxrss is no
// use here: Linux carries the high-water mark of the mm replaced by exec
// into the child's figure, and a spawned child starts in the parent's mm.)
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/storage/storage_service.h"
#include "providers/providers.h"
#include "providers/list_holders.h"
#include "services/sync/sync_service.h"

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
    long peakKb = -1;
    if (std::FILE *status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::strncmp(line, "VmHWM:", 6) == 0)
                peakKb = std::strtol(line + 6, nullptr, 10);
        std::fclose(status);
    }
    std::printf("%ld %zu\n", peakKb, n);
    return peakKb > 0 ? 0 : 1;
}
