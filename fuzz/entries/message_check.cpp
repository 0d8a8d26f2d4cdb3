/*
 * Checks refusal messages by consuming them from the left: each Skip helper cuts the part it
 * recognises off a view, and a message passes when all parts match in order and some text remains.
 * Both public checks first rule out line feeds, which the remaining text could otherwise contain.
 */
#include "fuzz/entries/message_check.h"

namespace treescan::fuzz {

namespace {

// Skips a number of 1 or more at text's start; false when there is none.
bool SkipPositiveNumber(std::string_view& text) {
    size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
        ++digits;
    // The number is judged as text, so no length overflows: "12" and "007" pass, "0" and "000" do
    // not.
    bool positive = digits > 0 && text.substr(0, digits).find_first_not_of('0') != text.npos;
    text.remove_prefix(digits);
    return positive;
}

bool SkipText(std::string_view& text, std::string_view prefix) {
    if (!text.starts_with(prefix))
        return false;
    text.remove_prefix(prefix.size());
    return true;
}

// "" when message is one line; else what is wrong with it.
std::string CheckOneLine(std::string_view message) {
    if (message.find('\n') != message.npos)
        return "a message of more than one line: \"" + std::string(message) + "\"";
    return "";
}

} // namespace

std::string CheckPositionMessage(std::string_view message, std::string_view source) {
    if (std::string broken = CheckOneLine(message); !broken.empty())
        return broken;
    const std::string quoted = "\"" + std::string(message) + "\"";
    std::string_view rest = message;
    // For source "a.ldif", "a.ldif:12:3: bad" loses "a.ldif", ":", "12", ":", "3" and ": " in turn
    // and leaves "bad"; with column 0 it fails at the second number.
    if (!SkipText(rest, source) || !SkipText(rest, ":") || !SkipPositiveNumber(rest) ||
        !SkipText(rest, ":") || !SkipPositiveNumber(rest) || !SkipText(rest, ": ") || rest.empty())
        return "a message not of the form source:line:column: what: " + quoted;
    return "";
}

std::string CheckFileMessage(std::string_view message, std::string_view source) {
    if (std::string broken = CheckOneLine(message); !broken.empty())
        return broken;
    std::string_view rest = message;
    if (!SkipText(rest, source) || !SkipText(rest, ": ") || rest.empty())
        return "a message not of the form source: what: \"" + std::string(message) + "\"";
    return "";
}

} // namespace treescan::fuzz
