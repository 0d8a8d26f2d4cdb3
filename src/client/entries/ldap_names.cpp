#include "client/entries/ldap_names.h"

#include "client/core/hex_digit.h"
#include "client/directory/schema.h"
#include "client/entries/ldap_descriptions.h"

#include <ldap.h>

#include <algorithm>
#include <array>
#include <memory>

namespace treescan::client::entries {

namespace {

constexpr std::string_view kRoot = "[Root]";
constexpr char kHexDigits[] = "0123456789ABCDEF";

struct DnFree {
    void operator()(LDAPDN dn) const { ldap_dnfree(dn); }
};
using DnHandle = std::unique_ptr<LDAPRDN, DnFree>;

struct MemFree {
    void operator()(char* text) const { ldap_memfree(text); }
};

bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

void AppendHexByte(std::string& out, unsigned char c) {
    out += kHexDigits[c >> 4];
    out += kHexDigits[c & 0xF];
}

void AppendNameValue(std::string& out, const Ava& ava) {
    if (ava.binary) {
        out += '#';
        for (unsigned char c : ava.value)
            AppendHexByte(out, c);
        return;
    }
    for (size_t i = 0; i < ava.value.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(ava.value[i]);
        if (c == '.' || c == '=' || c == '+' || c == '\\' || (c == '#' && i == 0)) {
            out += '\\';
            out += static_cast<char>(c);
        } else if (IsControl(c)) {
            out += '\\';
            AppendHexByte(out, c);
        } else {
            out += static_cast<char>(c);
        }
    }
}

// Splits text at every unescaped separator; escapes stay in the pieces.
std::vector<std::string_view> SplitUnescaped(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\') {
            ++i;
        } else if (text[i] == separator) {
            pieces.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

std::optional<std::string> DecodeHexValue(std::string_view hex) {
    if (hex.empty() || hex.size() % 2 != 0)
        return std::nullopt;
    std::string bytes;
    for (size_t i = 0; i < hex.size(); i += 2) {
        int high = HexDigitValue(hex[i]);
        int low = HexDigitValue(hex[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes += static_cast<char>(high << 4 | low);
    }
    return bytes;
}

// The value of a name's AVA with its escapes decoded: "\" and two hex digits is that byte,
// "\" and another character is that character.
std::optional<std::string> DecodeNameValue(std::string_view text) {
    std::string value;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            value += text[i];
            continue;
        }
        if (i + 1 == text.size())
            return std::nullopt;
        if (i + 2 < text.size() && HexDigitValue(text[i + 1]) >= 0 &&
            HexDigitValue(text[i + 2]) >= 0) {
            value +=
                static_cast<char>(HexDigitValue(text[i + 1]) << 4 | HexDigitValue(text[i + 2]));
            i += 2;
        } else {
            value += text[++i];
        }
    }
    return value;
}

std::optional<Ava> ParseNameAva(std::string_view text) {
    std::vector<std::string_view> sides = SplitUnescaped(text, '=');
    if (sides.size() < 2)
        return std::nullopt;
    // Only the first "=" separates; later unescaped ones belong to the value.
    std::string_view typeText = sides[0];
    std::string_view valueText = text.substr(typeText.size() + 1);
    std::optional<std::string> type = DecodeNameValue(typeText);
    if (!type || !IsAttributeType(*type))
        return std::nullopt;
    Ava ava{std::move(*type), {}, false};
    if (!valueText.empty() && valueText[0] == '#') {
        std::optional<std::string> bytes = DecodeHexValue(valueText.substr(1));
        if (!bytes)
            return std::nullopt;
        ava.value = std::move(*bytes);
        ava.binary = true;
        return ava;
    }
    std::optional<std::string> value = DecodeNameValue(valueText);
    if (!value)
        return std::nullopt;
    ava.value = std::move(*value);
    return ava;
}

// Naming contexts match an RDN whatever the case of its types and values.
bool SameRdn(const Rdn& a, const Rdn& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].binary != b[i].binary || !NamesEqual(a[i].type, b[i].type) ||
            !NamesEqual(a[i].value, b[i].value))
            return false;
    }
    return true;
}

// The classes of characters in a DN that is its own normal form: a descriptor's first character,
// the characters of a descriptor, and the value bytes that a DN may hold as they are and
// ldap_dn2str writes as they are, printable ASCII other than the characters that separate or
// escape (a blank only inside the value).
enum PlainClass : uint8_t { kDescriptorStart = 1, kDescriptorChar = 2, kPlainValue = 4 };
constexpr std::array<uint8_t, 256> kPlainClasses = [] {
    std::array<uint8_t, 256> classes{};
    for (int c = 0x21; c < 0x7F; ++c)
        classes[c] = kPlainValue;
    for (char c : std::string_view("\\\"#+,;<>="))
        classes[static_cast<unsigned char>(c)] = 0;
    for (int c = 0; c < 26; ++c) {
        classes['a' + c] |= kDescriptorStart | kDescriptorChar;
        classes['A' + c] |= kDescriptorStart | kDescriptorChar;
    }
    for (int c = '0'; c <= '9'; ++c)
        classes[c] |= kDescriptorChar;
    classes['-'] |= kDescriptorChar;
    return classes;
}();

bool IsPlain(char c, uint8_t plainClass) {
    return (kPlainClasses[static_cast<unsigned char>(c)] & plainClass) != 0;
}

// Calls visit(type, value) for each RDN of a DN that is its own normal form (ldap_dn2str's):
// RDNs of one AVA, a descriptor (not a numeric OID, whose dots the parser reads otherwise) "=" a
// value of plain characters, joined by "," with no blanks around them, which is how exports and
// servers write DNs. False, having visited only some, for any other DN, which libldap reads
// instead. One pass over the text, as every name of a listing comes this way.
template <typename Visit> bool VisitPlainDn(std::string_view dn, Visit&& visit) {
    const size_t size = dn.size();
    size_t at = 0;
    while (true) {
        const size_t typeStart = at;
        if (at == size || !IsPlain(dn[at], kDescriptorStart))
            return false;
        while (++at < size && IsPlain(dn[at], kDescriptorChar)) {
        }
        if (at == size || dn[at] != '=')
            return false;
        const size_t valueStart = ++at;
        while (at < size && (dn[at] == ' ' || IsPlain(dn[at], kPlainValue)))
            ++at;
        if (at == valueStart || dn[valueStart] == ' ' || dn[at - 1] == ' ')
            return false;
        visit(dn.substr(typeStart, valueStart - 1 - typeStart),
              dn.substr(valueStart, at - valueStart));
        if (at == size)
            return true;
        if (dn[at++] != ',')
            return false;
    }
}

std::optional<DnParts> ParsePlainDn(std::string_view dn) {
    DnParts parts;
    if (!VisitPlainDn(dn, [&](std::string_view type, std::string_view value) {
            parts.push_back({Ava{std::string(type), std::string(value), false}});
        }))
        return std::nullopt;
    return parts;
}

// The number of RDNs of a plain DN (VisitPlainDn); 0 for any other.
size_t PlainRdns(std::string_view dn) {
    size_t rdns = 0;
    return VisitPlainDn(dn, [&](std::string_view, std::string_view) { ++rdns; }) ? rdns : 0;
}

// The full-name text of RDNs of a plain DN: its "," become ".", the "." of its values "\.".
void AppendPlainFullName(std::string& out, std::string_view rdns) {
    const size_t start = out.size();
    if (rdns.find('.') == std::string_view::npos) {
        // As names mostly are: the text itself, one byte for another.
        out.resize(start + rdns.size());
        std::transform(rdns.begin(), rdns.end(), out.begin() + static_cast<std::ptrdiff_t>(start),
                       [](char c) { return c == ',' ? '.' : c; });
        return;
    }
    out.resize(start + rdns.size() + std::count(rdns.begin(), rdns.end(), '.'));
    char* at = out.data() + start;
    for (char c : rdns) {
        if (c == ',') {
            *at++ = '.';
            continue;
        }
        if (c == '.')
            *at++ = '\\';
        *at++ = c;
    }
}

// An entry's names once made from its DN; ERR_DN_TOO_LONG when one is longer than a name may be.
DSCCODE SetNames(std::string rdn, std::string fullName, size_t context, EntryNames& names) {
    if (rdn.size() > MAX_DN_CHARS || fullName.size() > MAX_DN_CHARS)
        return ERR_DN_TOO_LONG;
    names.rdn = std::move(rdn);
    names.fullName = std::move(fullName);
    names.context = context;
    return 0;
}

} // namespace

std::optional<DnParts> ParseDn(std::string_view dn) {
    if (std::optional<DnParts> plain = ParsePlainDn(dn))
        return plain;
    std::string text(dn);
    if (text.find('\0') != std::string::npos)
        return std::nullopt;
    LDAPDN raw = nullptr;
    if (ldap_str2dn(text.c_str(), &raw, LDAP_DN_FORMAT_LDAPV3) != LDAP_SUCCESS)
        return std::nullopt;
    DnHandle parsed(raw);
    // ldap_str2dn takes value bytes that are not UTF-8, which ldap_dn2str then cannot write;
    // such a DN has no normal form, and a name made of it could not be converted back.
    char* normal = nullptr;
    if (ldap_dn2str(raw, &normal, LDAP_DN_FORMAT_LDAPV3) != LDAP_SUCCESS)
        return std::nullopt;
    std::unique_ptr<char, MemFree> normalText(normal);
    DnParts parts;
    for (size_t i = 0; raw != nullptr && raw[i] != nullptr; ++i) {
        Rdn& rdn = parts.emplace_back();
        for (size_t j = 0; raw[i][j] != nullptr; ++j) {
            const LDAPAVA& ava = *raw[i][j];
            // ldap_str2dn takes a hex form without bytes ("cn=#"), which encodes nothing.
            if ((ava.la_flags & LDAP_AVA_BINARY) != 0 && ava.la_value.bv_len == 0)
                return std::nullopt;
            rdn.push_back({std::string(ava.la_attr.bv_val, ava.la_attr.bv_len),
                           std::string(ava.la_value.bv_val, ava.la_value.bv_len),
                           (ava.la_flags & LDAP_AVA_BINARY) != 0});
        }
    }
    return parts;
}

std::optional<std::string> FormatDn(const DnParts& parts) {
    if (parts.empty())
        return std::string();
    // ldap_dn2str reads the structure only, so it can point into parts.
    std::vector<std::vector<LDAPAVA>> avas(parts.size());
    std::vector<std::vector<LDAPAVA*>> rdns(parts.size());
    std::vector<LDAPRDN> dn;
    for (size_t i = 0; i < parts.size(); ++i) {
        for (const Ava& ava : parts[i]) {
            if (!IsAttributeType(ava.type))
                return std::nullopt;
            // As ldap_str2dn marks them: a value with bytes outside printable ASCII is
            // NONPRINTABLE instead of STRING, which makes ldap_dn2str escape those bytes.
            unsigned flags = ava.binary ? LDAP_AVA_BINARY : LDAP_AVA_STRING;
            for (unsigned char c : ava.value) {
                if (!ava.binary && (IsControl(c) || c >= 0x80))
                    flags = LDAP_AVA_NONPRINTABLE;
            }
            LDAPAVA& entry = avas[i].emplace_back();
            entry.la_attr = {ava.type.size(), const_cast<char*>(ava.type.data())};
            entry.la_value = {ava.value.size(), const_cast<char*>(ava.value.data())};
            entry.la_flags = flags;
            entry.la_private = nullptr;
        }
        for (LDAPAVA& entry : avas[i])
            rdns[i].push_back(&entry);
        rdns[i].push_back(nullptr);
        dn.push_back(rdns[i].data());
    }
    dn.push_back(nullptr);
    char* raw = nullptr;
    if (ldap_dn2str(dn.data(), &raw, LDAP_DN_FORMAT_LDAPV3) != LDAP_SUCCESS || raw == nullptr)
        return std::nullopt;
    std::unique_ptr<char, MemFree> text(raw);
    return std::string(raw);
}

std::optional<std::string> NormalDn(std::string_view dn, DnParts& parts) {
    if (std::optional<DnParts> plain = ParsePlainDn(dn)) {
        parts = std::move(*plain);
        return std::string(dn);
    }
    std::optional<DnParts> parsed = ParseDn(dn);
    if (!parsed)
        return std::nullopt;
    parts = std::move(*parsed);
    return FormatDn(parts);
}

std::optional<std::string> NormalDn(std::string_view dn) {
    if (PlainRdns(dn) != 0)
        return std::string(dn);
    DnParts parts;
    return NormalDn(dn, parts);
}

std::optional<std::string> DnKey(std::string_view dn) {
    std::optional<std::string> text = NormalDn(dn);
    if (!text)
        return std::nullopt;
    return FoldName(*text);
}

std::string_view WithoutTrailingDot(std::string_view name) {
    if (name.empty() || name.back() != '.')
        return name;
    size_t backslashes = 0;
    for (size_t i = name.size() - 1; i > 0 && name[i - 1] == '\\'; --i)
        ++backslashes;
    return backslashes % 2 == 0 ? name.substr(0, name.size() - 1) : name;
}

std::optional<DnParts> ParseFullName(std::string_view fullName) {
    DnParts parts;
    if (fullName.empty())
        return std::nullopt;
    for (std::string_view component : SplitUnescaped(fullName, '.')) {
        Rdn& rdn = parts.emplace_back();
        for (std::string_view avaText : SplitUnescaped(component, '+')) {
            std::optional<Ava> ava = ParseNameAva(avaText);
            if (!ava)
                return std::nullopt;
            rdn.push_back(std::move(*ava));
        }
    }
    return parts;
}

std::string FormatFullName(std::span<const Rdn> parts) {
    if (parts.empty())
        return std::string(kRoot);
    std::string name;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            name += '.';
        for (size_t j = 0; j < parts[i].size(); ++j) {
            if (j > 0)
                name += '+';
            for (char c : parts[i][j].type) {
                if (c == '.')
                    name += '\\';
                name += c;
            }
            name += '=';
            AppendNameValue(name, parts[i][j]);
        }
    }
    return name;
}

std::optional<NameMapper> NameMapper::Create(std::span<const std::string> namingContexts,
                                             std::string& error) {
    NameMapper mapper;
    for (const std::string& context : namingContexts) {
        std::optional<DnParts> parts = ParseDn(context);
        if (!parts || parts->empty()) {
            error = "naming context \"" + context + "\" is not a DN";
            return std::nullopt;
        }
        mapper.contexts_.push_back(context);
        mapper.contextParts_.push_back(std::move(*parts));
        mapper.plainContexts_ = mapper.plainContexts_ && PlainRdns(context) != 0;
    }
    return mapper;
}

std::optional<size_t> NameMapper::PlainContextOf(std::string_view dn, size_t rdns) const {
    std::optional<size_t> best;
    for (size_t c = 0; c < contextParts_.size(); ++c) {
        const size_t size = contextParts_[c].size();
        if (size > rdns || (best && contextParts_[*best].size() >= size))
            continue;
        // The context's RDNs start after the first rdns - size commas: a plain DN has no other.
        size_t start = 0;
        for (size_t skipped = 0; skipped < rdns - size; ++skipped)
            start = dn.find(',', start) + 1;
        if (NamesEqual(dn.substr(start), contexts_[c]))
            best = c;
    }
    return best;
}

std::optional<size_t> NameMapper::ContextOf(std::span<const Rdn> parts) const {
    std::optional<size_t> best;
    for (size_t c = 0; c < contextParts_.size(); ++c) {
        const DnParts& context = contextParts_[c];
        if (context.size() > parts.size() ||
            (best && contextParts_[*best].size() >= context.size()))
            continue;
        size_t offset = parts.size() - context.size();
        bool match = true;
        for (size_t i = 0; i < context.size() && match; ++i)
            match = SameRdn(parts[offset + i], context[i]);
        if (match)
            best = c;
    }
    return best;
}

DSCCODE NameMapper::ToFullName(std::string_view dn, std::string& fullName) const {
    if (const size_t rdns = plainContexts_ ? PlainRdns(dn) : 0) {
        if (!PlainContextOf(dn, rdns))
            return ERR_NO_SUCH_ENTRY;
        // Each "." of a value becomes "\.".
        const bool dots = dn.find('.') != std::string_view::npos;
        if (dn.size() + (dots ? std::count(dn.begin(), dn.end(), '.') : 0) > MAX_DN_CHARS)
            return ERR_DN_TOO_LONG;
        // Written in place: the storage of the name held before serves again.
        fullName.clear();
        AppendPlainFullName(fullName, dn);
        return 0;
    }
    std::optional<DnParts> parts = ParseDn(dn);
    if (!parts)
        return ERR_INVALID_OBJECT_NAME;
    if (!parts->empty() && !ContextOf(*parts))
        return ERR_NO_SUCH_ENTRY;
    std::string name = FormatFullName(*parts);
    if (name.size() > MAX_DN_CHARS)
        return ERR_DN_TOO_LONG;
    fullName = std::move(name);
    return 0;
}

DSCCODE NameMapper::ToDn(std::string_view fullName, std::string& dn, size_t* context) const {
    if (fullName.size() > MAX_DN_CHARS)
        return ERR_DN_TOO_LONG;
    std::string_view name = WithoutTrailingDot(fullName);
    if (fullName.empty() || NamesEqual(name, kRoot)) {
        dn.clear();
        return 0;
    }
    std::optional<DnParts> parts = ParseFullName(name);
    if (!parts)
        return ERR_INVALID_OBJECT_NAME;
    std::optional<size_t> found = ContextOf(*parts);
    if (!found)
        return ERR_NO_SUCH_ENTRY;
    std::optional<std::string> text = FormatDn(*parts);
    if (!text || !ParseDn(*text))
        return ERR_INVALID_OBJECT_NAME;
    dn = std::move(*text);
    if (context != nullptr)
        *context = *found;
    return 0;
}

DSCCODE NameMapper::Describe(std::string_view dn, EntryNames& names) const {
    if (const size_t rdns = plainContexts_ ? PlainRdns(dn) : 0) {
        // A plain DN is its own normal form, and its names are its text with "," as ".".
        names.normal.assign(dn);
        std::optional<size_t> context = PlainContextOf(dn, rdns);
        if (!context)
            return ERR_NO_SUCH_ENTRY;
        const bool isContext = contextParts_[*context].size() == rdns;
        std::string rdn;
        AppendPlainFullName(rdn, isContext ? dn : dn.substr(0, dn.find(',')));
        std::string fullName;
        AppendPlainFullName(fullName, dn);
        return SetNames(std::move(rdn), std::move(fullName), *context, names);
    }
    DnParts parts;
    std::optional<std::string> text = NormalDn(dn, parts);
    if (!text)
        return ERR_INVALID_OBJECT_NAME;
    names.normal = std::move(*text);
    if (parts.empty())
        return ERR_NO_SUCH_ENTRY; // the root is nobody's child
    std::optional<size_t> context = ContextOf(parts);
    if (!context)
        return ERR_NO_SUCH_ENTRY;
    bool isContext = contextParts_[*context].size() == parts.size();
    std::string rdn =
        FormatFullName(std::span<const Rdn>(parts).first(isContext ? parts.size() : 1));
    return SetNames(std::move(rdn), FormatFullName(parts), *context, names);
}

} // namespace treescan::client::entries
