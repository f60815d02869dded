/*
 * Recognises the sync folder's files by name and reads or replaces them whole. The name tests
 * compare strings and open nothing. Both write functions end in the one taking a callback, which
 * fills a temporary file beside the target and renames it into place. Reading the changelog turns
 * any failure into an empty list, while reading a whole file throws.
 */
#include "services/sync/sync_files.h"

#include <fstream>
#include <system_error>

#include "core/storage/file_io.h"
#include "core/storage/untrusted_input.h"
#include "core/time/ids.h"

namespace scrubline::sync {

namespace {

bool endsWith(std::string_view text, std::string_view tail)
{
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// Folds ASCII capitals of `text` only, so `word` must be given in lower case: "Conflict" is found
// by "conflict", but a capital in `word` would never match.
bool containsNoCase(std::string_view text, std::string_view word)
{
    if (word.size() > text.size())
        return false;
    for (std::size_t i = 0; i + word.size() <= text.size(); ++i) {
        std::size_t j = 0;
        while (j < word.size()) {
            char c = text[i + j];
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
            if (c != word[j])
                break;
            ++j;
        }
        if (j == word.size())
            return true;
    }
    return false;
}

} // namespace

std::string exportFileName(std::string_view deviceId)
{
    return "scrubline_" + std::string(deviceId) + ".json";
}

bool isPeerExportName(std::string_view name, std::string_view ownDeviceId)
{
    if (!endsWith(name, ".json") || !name.starts_with("scrubline_"))
        return false;
    return name != exportFileName(ownDeviceId) && name != "scrubline_sync-changelog.json" &&
           name != "scrubline_sync-manifest.json";
}

bool isManifestConflictName(std::string_view name)
{
    // 13 is the length of "sync-manifest", so the search covers only what follows the prefix.
    return name != kManifestName && name.starts_with("sync-manifest") && endsWith(name, ".json") &&
           containsNoCase(name.substr(13), "conflict");
}

void writeFileAtomically(const std::filesystem::path &path, std::string_view bytes)
{
    writeFileAtomically(path, [&](storage::File &file) { file.writeAt(0, bytes); });
}

void writeFileAtomically(const std::filesystem::path &path,
                         const std::function<void(storage::File &)> &write)
{
    const std::filesystem::path dir = path.parent_path();
    const std::filesystem::path temp =
        dir / ("." + path.filename().string() + "." + newRecordId().substr(0, 8) + ".tmp");
    try {
        // The order matters: the bytes are flushed and the file closed before the rename, so the
        // target name never refers to content still on its way to disk. If a step throws, the File
        // is destroyed before the handler removes the temporary file.
        storage::File file(temp, storage::File::Mode::WriteTruncate);
        write(file);
        file.sync();
        file.close();
        storage::replaceFile(temp, path);
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        throw;
    }
    storage::syncDirectory(dir.empty() ? std::filesystem::path(".") : dir);
}

std::string readWholeFile(const std::filesystem::path &path)
{
    // Read-only: peers' files on a share may not be writable here.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw storage::IoError("Cannot open " + path.string());
    std::string out;
    char chunk[1 << 16];
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > 0) {
        // The size is only a first guess. If the file shrank, the short read trims `out` and ends
        // the stream, so the loop below is skipped; if the size is unknown, that loop reads
        // everything.
        out.resize(static_cast<std::size_t>(size));
        in.read(out.data(), static_cast<std::streamsize>(out.size()));
        out.resize(static_cast<std::size_t>(in.gcount()));
    }
    // The file may have grown since its size was taken.
    while (in) {
        in.read(chunk, sizeof chunk);
        out.append(chunk, static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad())
        throw storage::IoError("Cannot read " + path.string());
    return out;
}

std::vector<nlohmann::ordered_json> readChangelog(const std::filesystem::path &folder)
{
    using Json = nlohmann::ordered_json;
    const std::filesystem::path path = folder / kChangelogName;
    Json parsed;
    try {
        parsed = parseInputJson(readInputFile(path, kMaxChangelogBytes, Links::Refuse));
    } catch (const std::exception &) {
        return {}; // missing, a link, too large, too deep or not JSON
    }
    if (!parsed.is_array())
        return {};
    std::vector<Json> entries;
    entries.reserve(parsed.size());
    for (auto it = parsed.rbegin(); it != parsed.rend(); ++it) {
        // One entry that is not an object discards the whole changelog, not just that entry.
        if (!it->is_object())
            return {};
        entries.push_back(*it);
    }
    return entries;
}

} // namespace scrubline::sync
