// The app's background loading (AppContainer::backgroundLoading) held at a gate: the worker
// opens each box but prepares nothing until the gate's promise is set, so a test sees the lists
// while they are still loading.
#pragma once

#include <functional>
#include <future>
#include <string_view>
#include <utility>

#include "providers/providers.h"
#include "providers/list_holders.h"

inline scrubline::StorageService::Background
gatedBackgroundLoading(std::shared_future<void> gate,
                       std::function<void(std::string_view collection)> opened)
{
    scrubline::StorageService::Background background =
        scrubline::AppContainer::backgroundLoading(std::move(opened));
    background.prepare = [inner = background.prepare, gate = std::move(gate)](
                             std::string_view collection, const scrubline::storage::Box &box) {
        gate.wait();
        return inner(collection, box);
    };
    return background;
}
