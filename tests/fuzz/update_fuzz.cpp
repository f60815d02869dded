// The update endpoint's answer: the input's first line is the Content-Type header, the rest the
// body. Decoding, reading and the check of the download address never throw.
#include <QByteArray>

#include "fuzz_support.h"
#include "services/update_checker.h"

using namespace scrubline;

SCRUBLINE_FUZZ_TARGET(update)
{
    const std::string_view input = fuzz::text(data, size);
    const std::size_t eol = input.find('\n');
    const std::string_view header = input.substr(0, eol);
    const std::string_view body = eol == std::string_view::npos ? std::string_view() : input.substr(eol + 1);
    try {
        const std::optional<std::string> text = decodeUpdateBody(
            QByteArray(header.data(), qsizetype(header.size())), QByteArray(body.data(), qsizetype(body.size())));
        if (!text)
            return 0;
        const std::optional<UpdateInfo> info = parseUpdateAnswer(*text);
        if (info)
            isSafeDownloadAddress(info->downloadUrl);
    } catch (const std::exception &e) {
        fuzz::fail("update", std::string("an exception: ") + e.what());
    }
    return 0;
}
