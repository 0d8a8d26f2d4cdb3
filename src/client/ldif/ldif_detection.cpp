/*
 * Recognises LDIF by suffix or by the first line that is neither blank nor a comment; that line
 * alone decides, and compressed input is judged by its inflated start.
 */
#include "client/ldif/ldif_detection.h"

#include "client/directory/directory_types.h"
#include "client/ldif/gzip_text.h"

namespace treescan::client::ldif {

bool IsLdifPath(std::string_view value) {
    constexpr std::string_view kSuffix = ".ldif";
    return value.size() > kSuffix.size() &&
           NamesEqual(value.substr(value.size() - kSuffix.size()), kSuffix);
}

namespace {

// Whether line begins with name and a colon, the name in any case.
bool StartsWithField(std::string_view line, std::string_view name) {
    // The colon must follow the name directly, so "dnQualifier: x" is no "dn" line.
    return line.size() > name.size() && line[name.size()] == ':' &&
           NamesEqual(line.substr(0, name.size()), name);
}

} // namespace

bool LooksLikeLdif(std::string_view head) {
    if (IsGzip(head)) {
        // The limit bounds the work on highly compressed input: a 1024-byte head yields at most
        // 4096 bytes.
        const std::string text = InflateHead(head, head.size() * 4);
        // Gzip within gzip is refused, which keeps the recursion to one level.
        return !IsGzip(text) && LooksLikeLdif(text);
    }
    while (!head.empty()) {
        const size_t end = head.find('\n');
        std::string_view line = head.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!line.empty() && line.front() != '#')
            return StartsWithField(line, "version") || StartsWithField(line, "dn");
        if (end == std::string_view::npos)
            break;
        head.remove_prefix(end + 1);
    }
    return false;
}

} // namespace treescan::client::ldif
