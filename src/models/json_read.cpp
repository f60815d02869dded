/*
 * Parses through one simdjson parser per thread and words every failure in one place. An element
 * from parseText lives in that parser, so it must be used up before the same thread parses again,
 * peekStringMember included.
 */
#include "models/json_read.h"

namespace scrubline::json_read {

simdjson::dom::parser &threadParser()
{
    thread_local simdjson::dom::parser parser;
    return parser;
}

element parseText(std::string_view text, std::string_view what)
{
    element out;
    // The true lets simdjson copy a text that lacks the padding its parser needs after the end.
    const simdjson::error_code error = threadParser().parse(text.data(), text.size(), true).get(out);
    if (error != simdjson::SUCCESS)
        fail(what, {}, {}, std::string("is not valid JSON: ") + simdjson::error_message(error));
    return out;
}

std::optional<std::string> peekStringMember(std::string_view text, std::string_view member)
{
    element root;
    if (threadParser().parse(text.data(), text.size(), true).get(root) != simdjson::SUCCESS)
        return std::nullopt;
    simdjson::dom::object object;
    if (root.get_object().get(object) != simdjson::SUCCESS)
        return std::nullopt;
    std::string_view value;
    if (object.at_key(member).get_string().get(value) != simdjson::SUCCESS)
        return std::nullopt;
    return std::string(value);
}

void fail(std::string_view what, std::string_view id, std::string_view member,
          std::string_view problem)
{
    std::string message(what);
    if (!id.empty()) {
        message += ' ';
        message += id;
    }
    // "Job", "a1", "title" and "is missing" give: Job a1: member "title" is missing. Empty parts
    // drop out.
    if (!member.empty()) {
        message += ": member \"";
        message += member;
        message += "\" ";
    } else {
        message += ' ';
    }
    message += problem;
    throw FormatError(message);
}

} // namespace scrubline::json_read
