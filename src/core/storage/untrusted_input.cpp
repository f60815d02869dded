/*
 * Checks a file's type and size before loading it, and a text's bracket depth before parsing it.
 * readInputFile starts with checkInputFile and applies the same cap again while it reads;
 * parseInputJson starts with checkJsonNesting. Refusals are thrown as InputRejected and
 * file-system failures as storage::IoError, so callers can tell them apart.
 */
#include "core/storage/untrusted_input.h"

#include <fstream>
#include <system_error>

#include "core/storage/file_io.h"

namespace scrubline {

namespace {

std::string megabytes(std::uintmax_t bytes)
{
    return std::to_string(bytes >> 20) + " MB";
}

} // namespace

std::uintmax_t checkInputFile(const std::filesystem::path &path, std::uintmax_t maxBytes,
                              Links links)
{
    std::error_code ec;
    // symlink_status describes the link itself and status describes its target, so the symlink
    // test below can match only with Links::Refuse.
    const auto status = links == Links::Refuse ? std::filesystem::symlink_status(path, ec)
                                               : std::filesystem::status(path, ec);
    if (ec)
        throw storage::IoError("Cannot read " + path.string() + ": " + ec.message());
    if (status.type() == std::filesystem::file_type::symlink)
        throw InputRejected(path.filename().string() + " is a link");
    if (status.type() != std::filesystem::file_type::regular)
        throw InputRejected(path.filename().string() + " is not a plain file");
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec)
        throw storage::IoError("Cannot read " + path.string() + ": " + ec.message());
    if (size > maxBytes)
        throw InputRejected(path.filename().string() + " is larger than " + megabytes(maxBytes));
    return size;
}

std::string readInputFile(const std::filesystem::path &path, std::uintmax_t maxBytes, Links links)
{
    const std::uintmax_t size = checkInputFile(path, maxBytes, links);
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw storage::IoError("Cannot open " + path.string());
    std::string out;
    out.resize(static_cast<std::size_t>(size));
    in.read(out.data(), static_cast<std::streamsize>(out.size()));
    // Cuts off the zero bytes left by resize when the file turned out shorter than its size said.
    out.resize(static_cast<std::size_t>(in.gcount()));
    // The file may have grown since its size was taken: read on, but never past the cap.
    char chunk[1 << 16];
    // After a full first read the stream is still good, so an unchanged file passes here once,
    // adds 0 bytes and ends the loop.
    while (in) {
        in.read(chunk, sizeof chunk);
        out.append(chunk, static_cast<std::size_t>(in.gcount()));
        if (out.size() > maxBytes)
            throw InputRejected(path.filename().string() + " is larger than " +
                                megabytes(maxBytes));
    }
    if (in.bad())
        throw storage::IoError("Cannot read " + path.string());
    return out;
}

std::size_t jsonNesting(std::string_view text, std::size_t limit)
{
    std::size_t depth = 0, deepest = 0;
    const char *p = text.data();
    const char *const end = p + text.size();
    while (p < end) {
        const char c = *p++;
        if (c == '"') {
            // Skip the string; a backslash escapes the byte after it.
            while (p < end && *p != '"')
                p += (*p == '\\' && end - p > 1) ? 2 : 1;
            if (p < end)
                ++p;
        } else if (c == '[' || c == '{') {
            // Stops at the first bracket past the limit: with limit 64 the result is at most 65,
            // however deep the text goes.
            if (++depth > deepest && (deepest = depth) > limit)
                return deepest;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // A closing bracket at depth 0 is ignored, so the unsigned depth cannot wrap;
            // malformed text is left to the parser.
            --depth;
        }
    }
    return deepest;
}

void checkJsonNesting(std::string_view text)
{
    if (jsonNesting(text) > kMaxJsonDepth)
        throw InputRejected("its JSON is nested deeper than " + std::to_string(kMaxJsonDepth) +
                            " levels");
}

nlohmann::ordered_json parseInputJson(std::string_view text)
{
    checkJsonNesting(text);
    return nlohmann::ordered_json::parse(text);
}

} // namespace scrubline
