/*
 * Writes new contents to a temporary file beside the target and renames it into place, so a failed
 * write leaves the old file as it was.
 */
#include <system_error>

#include "core/storage/file_io.h"

namespace scrubline::storage {

void replaceFile(const std::filesystem::path &target, std::string_view data)
{
    const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    const std::filesystem::path temp = folder / ("." + target.filename().string() + ".tmp");
    try {
        File file(temp, File::Mode::WriteTruncate);
        file.writeAt(0, data);
        // Synced before the rename, so the target's name cannot reach disk ahead of its data.
        file.sync();
        file.close();
        std::error_code ec;
        std::filesystem::rename(temp, target, ec);
        if (ec)
            throw IoError("Cannot write " + target.string() + ": " + ec.message());
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        throw;
    }
    syncDirectory(folder);
}

} // namespace scrubline::storage
