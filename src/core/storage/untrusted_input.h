// Files that anyone may have written: other devices' files in the sync folder, backups, the
// update server's answers. Their size is capped before reading, links in the shared folder are
// never followed, and JSON nested deeper than any of our formats needs is refused before it is
// parsed (copying or printing such a value would recurse once per level and overflow the stack).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace scrubline {

// A file or text refused before it was read or parsed; the text says why, for the user.
class InputRejected : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Deeper than any record, manifest or answer of ours, and shallow enough for Windows' 1 MB stack.
inline constexpr std::size_t kMaxJsonDepth = 64;

// Size caps, far above what a business with tens of thousands of clients writes
// (docs/sync.md lists them).
inline constexpr std::uintmax_t kMaxManifestBytes = std::uintmax_t(4) << 20;
inline constexpr std::uintmax_t kMaxChangelogBytes = std::uintmax_t(16) << 20;
inline constexpr std::uintmax_t kMaxExportBytes = std::uintmax_t(1) << 30;
inline constexpr std::uintmax_t kMaxBackupBytes = std::uintmax_t(1) << 30;
inline constexpr std::uintmax_t kMaxUpdateAnswerBytes = std::uintmax_t(64) << 10;

enum class Links { Refuse, Follow };

// Throws InputRejected unless path is a regular file (with Links::Refuse, not a link to one) of
// at most maxBytes; a missing file or a file-system error is storage::IoError. Returns the size.
std::uintmax_t checkInputFile(const std::filesystem::path &path, std::uintmax_t maxBytes,
                              Links links);

// checkInputFile, then the file's bytes; never reads more than maxBytes (a file that grew past
// the cap meanwhile is refused too).
std::string readInputFile(const std::filesystem::path &path, std::uintmax_t maxBytes, Links links);

// The deepest nesting of arrays and objects in a JSON text, counted until it passes limit
// (strings are skipped, so brackets inside them do not count).
std::size_t jsonNesting(std::string_view text, std::size_t limit = kMaxJsonDepth);

// Throws InputRejected when the text nests deeper than kMaxJsonDepth.
void checkJsonNesting(std::string_view text);

// checkJsonNesting, then nlohmann's parse (which throws its parse_error on bad JSON).
nlohmann::ordered_json parseInputJson(std::string_view text);

} // namespace scrubline
