// Text rules that hold for every language, independent of the C locale.
#pragma once

#include <string>
#include <string_view>

namespace scrubline {

// Unicode White_Space: ASCII blanks, NEL, no-break spaces, the typographic spaces, the line
// and paragraph separators and the ideographic space.
bool isUnicodeSpace(char32_t c);

// utf8 without leading and trailing Unicode white space. Bytes that are not valid UTF-8 are kept.
std::string trimUnicodeSpace(std::string_view utf8);

} // namespace scrubline
