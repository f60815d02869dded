// Internal to the file layer: what its two implementations (file_io_posix.cpp,
// file_io_windows.cpp) share from file_io.cpp.
#pragma once

#include <filesystem>

#include "core/storage/file_io.h"

namespace scrubline::storage::detail {

// Calls the hook set by setFaultHook, if any, before an operation of this layer.
void checkFault(FileOp op, const std::filesystem::path &path);

// The page size a ReadBuffer is aligned to.
inline constexpr std::size_t kHugePage = std::size_t(2) << 20;

} // namespace scrubline::storage::detail
