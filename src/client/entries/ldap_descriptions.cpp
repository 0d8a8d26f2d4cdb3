/*
 * Judges text by its characters alone, with no schema lookup. The description check cuts at the
 * first semicolon, leaves the front to the type check and walks the options itself, so a type is
 * accepted or refused alike by both.
 */
#include "client/entries/ldap_descriptions.h"

namespace treescan::client::entries {

namespace {

bool IsAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsKeyChar(char c) {
    return IsAlpha(c) || IsDigit(c) || c == '-';
}

} // namespace

bool IsAttributeType(std::string_view type) {
    if (type.empty())
        return false;
    if (IsAlpha(type[0])) {
        for (char c : type) {
            if (!IsKeyChar(c))
                return false;
        }
        return true;
    }
    // True only right after a digit, so each dot needs a number before it and the text cannot end
    // on a dot: "2.5" passes, ".5", "2..5" and "2." fail.
    bool digitBefore = false;
    for (char c : type) {
        if (IsDigit(c)) {
            digitBefore = true;
        } else if (c == '.' && digitBefore) {
            digitBefore = false;
        } else {
            return false;
        }
    }
    return digitBefore;
}

bool IsAttributeDescription(std::string_view description) {
    size_t semicolon = description.find(';');
    if (!IsAttributeType(description.substr(0, semicolon)))
        return false;
    while (semicolon != std::string_view::npos) {
        size_t next = description.find(';', semicolon + 1);
        // For the last option next is npos; the count is then larger than what is left, and substr
        // stops at the end. "cn;" gives an empty option and is refused.
        std::string_view option = description.substr(semicolon + 1, next - semicolon - 1);
        if (option.empty())
            return false;
        for (char c : option) {
            if (!IsKeyChar(c))
                return false;
        }
        semicolon = next;
    }
    return true;
}

} // namespace treescan::client::entries
