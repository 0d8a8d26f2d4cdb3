#include "client/ldif/ldif_syntax.h"

#include "client/core/hex_digit.h"
#include "client/directory/directory_types.h"
#include "client/entries/ldap_descriptions.h"

namespace treescan::client::ldif {

std::optional<AttributeLine> ParseAttributeLine(std::string_view line, SyntaxFault& fault) {
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
        fault = {0, "expected \"attribute: value\"; the line has no ':'"};
        return std::nullopt;
    }
    const std::string_view description = line.substr(0, colon);
    if (description.empty()) {
        fault = {0, "no attribute description before ':'"};
        return std::nullopt;
    }
    if (!entries::IsAttributeDescription(description)) {
        fault = {0, "bad attribute description " + Quoted(description)};
        return std::nullopt;
    }
    return SplitAttributeLine(line);
}

// The line must hold a ':', or every offset below is meaningless. For "cn:: YWJj" formOffset is 2,
// valueOffset 5 and value "YWJj".
AttributeLine SplitAttributeLine(std::string_view line) {
    const size_t colon = line.find(':');
    AttributeLine parts;
    parts.description = line.substr(0, colon);
    parts.formOffset = colon;
    size_t at = colon + 1;
    if (at < line.size() && line[at] == ':') {
        parts.form = ValueForm::Base64;
        ++at;
    } else if (at < line.size() && line[at] == '<') {
        parts.form = ValueForm::Url;
        ++at;
    }
    // Only spaces are skipped; a tab belongs to the value. With nothing after the separator, value
    // is empty and valueOffset is the line's length.
    while (at < line.size() && line[at] == ' ')
        ++at;
    parts.valueOffset = at;
    parts.value = line.substr(at);
    return parts;
}

std::string Quoted(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    // Unsigned, so that bytes from 0x80 up do not compare as negative and get escaped; UTF-8 text
    // passes unchanged, while a line feed becomes "\x0A".
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F) {
            quoted += "\\x";
            quoted += kHex[c >> 4];
            quoted += kHex[c & 0xF];
        } else {
            quoted += static_cast<char>(c);
        }
    }
    quoted += '"';
    return quoted;
}

std::optional<std::string> FileUrlPath(std::string_view url) {
    constexpr std::string_view kScheme = "file://";
    if (url.size() < kScheme.size() || !NamesEqual(url.substr(0, kScheme.size()), kScheme))
        return std::nullopt;
    std::string_view rest = url.substr(kScheme.size());
    const size_t slash = rest.find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    std::string_view host = rest.substr(0, slash);
    if (!host.empty() && !NamesEqual(host, "localhost"))
        return std::nullopt;
    std::string path;
    for (size_t i = slash; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            path += rest[i];
            continue;
        }
        // A cut-off escape such as "%4" at the end gives -1 and refuses the URL; "%41" gives 4 *
        // 16 + 1 = 65, "A".
        const int high = i + 1 < rest.size() ? HexDigitValue(rest[i + 1]) : -1;
        const int low = i + 2 < rest.size() ? HexDigitValue(rest[i + 2]) : -1;
        if (high < 0 || low < 0)
            return std::nullopt;
        path += static_cast<char>(high * 16 + low);
        i += 2;
    }
    // "%00" decodes to a NUL, which would end the path early in calls that take a C string.
    if (path.find('\0') != std::string::npos)
        return std::nullopt;
    return path;
}

} // namespace treescan::client::ldif
