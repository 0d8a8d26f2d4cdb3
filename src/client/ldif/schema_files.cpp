/*
 * Gathers schema definitions from .schema text and from LDIF entries into one list per kind. Both
 * readers pass what they find to Define, which expands macros and hands the result to Store; Store
 * looks up the OID and names in places_ and overwrites an earlier definition in its slot. Macros
 * must come before their uses, so the order of files matters. A slot whose definition was
 * displaced is emptied, not erased, because places_ holds indices; Texts leaves such slots out. A
 * read that fails keeps what was stored before the failure.
 */
#include "client/ldif/schema_files.h"

#include "client/core/regular_file.h"
#include "client/directory/directory_types.h"
#include "client/ldif/ldif_reader.h"
#include "client/ldif/ldif_syntax.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <utility>
#include <vector>

namespace treescan::client::ldif {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Strips "\r" as well, so that files with CRLF line ends read like the others.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (IsBlank(text.front()) || text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// Changes ASCII letters only, whatever the locale. The keys of macros_ and places_ pass through
// here both when stored and when looked up, which makes names match in any case.
std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// "1.2.3" and a single "7" pass; "", ".1", "1." and "1..2" do not. A single number must pass
// because ExpandOid also checks the suffix of a macro use here.
bool IsNumericOid(std::string_view text) {
    if (text.empty() || text.front() == '.' || text.back() == '.')
        return false;
    for (char c : text) {
        if (!(c >= '0' && c <= '9') && c != '.')
            return false;
    }
    return text.find("..") == std::string_view::npos;
}

// A word of a definition: its place in the text, quoted strings kept whole.
struct Token {
    size_t offset;
    std::string_view text;
};

// Parentheses are words of their own even without blanks around them: "(1.2 NAME 'a b')" gives
// "(", "1.2", "NAME", "'a b'" and ")". The words are views, so text must outlive them.
std::vector<Token> Tokens(std::string_view text) {
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < text.size()) {
        if (IsBlank(text[i])) {
            ++i;
            continue;
        }
        size_t start = i;
        if (text[i] == '(' || text[i] == ')') {
            ++i;
        } else if (text[i] == '\'') {
            // A quote that is never closed takes the rest of the text as one word.
            size_t close = text.find('\'', i + 1);
            i = close == std::string_view::npos ? text.size() : close + 1;
        } else {
            while (i < text.size() && !IsBlank(text[i]) && text[i] != '(' && text[i] != ')')
                ++i;
        }
        tokens.push_back({start, text.substr(start, i - start)});
    }
    return tokens;
}

// The value of an olc* definition without its "{n}" ordering prefix.
std::string_view WithoutOrdinal(std::string_view value) {
    // "{12}( 1.2 NAME 'a' )" becomes "( 1.2 NAME 'a' )"; a value with no closing brace is returned
    // whole.
    if (value.starts_with('{')) {
        size_t close = value.find('}');
        if (close != std::string_view::npos)
            return value.substr(close + 1);
    }
    return value;
}

// What names a definition "( OID NAME ( 'a' 'b' ) ... )": its OID and its names, in lower
// case.
std::vector<std::string> DefinitionKeys(std::string_view definition) {
    std::vector<Token> tokens = Tokens(definition);
    std::vector<std::string> keys;
    // Too short to hold an OID: without keys, Store appends the text and no later definition can
    // replace it.
    if (tokens.size() < 2)
        return keys;
    keys.push_back(Lower(tokens[1].text));
    // Quoted words keep their quotes, so a description 'NAME' is not taken for the keyword.
    for (size_t i = 2; i + 1 < tokens.size(); ++i) {
        if (!NamesEqual(tokens[i].text, "NAME"))
            continue;
        const bool list = tokens[i + 1].text == "(";
        // For "NAME ( 'cn' 'commonName' )" the scan starts after the "(" and stops at the ")", the
        // first word without quotes; for "NAME 'cn'" it stops after one name.
        for (size_t n = i + 1 + (list ? 1 : 0); n < tokens.size(); ++n) {
            std::string_view name = tokens[n].text;
            if (name.size() < 2 || name.front() != '\'' || name.back() != '\'')
                break;
            keys.push_back(Lower(name.substr(1, name.size() - 2)));
            if (!list)
                break;
        }
        break;
    }
    return keys;
}

} // namespace

std::optional<std::string> SchemaFileReader::ExpandOid(std::string_view oid,
                                                       std::string& problem) const {
    if (IsNumericOid(oid))
        return std::string(oid);
    const size_t colon = oid.find(':');
    auto macro = macros_.find(Lower(oid.substr(0, colon)));
    if (macro == macros_.end()) {
        if (colon == std::string_view::npos)
            return std::string(oid); // a descriptor MapSchema judges
        problem = "unknown object identifier macro " + Quoted(oid.substr(0, colon));
        return std::nullopt;
    }
    if (colon == std::string_view::npos)
        return macro->second;
    std::string_view suffix = oid.substr(colon + 1);
    if (!IsNumericOid(suffix)) {
        problem = "bad object identifier " + Quoted(oid);
        return std::nullopt;
    }
    return macro->second + "." + std::string(suffix);
}

// Stores nothing until the whole text has been expanded, so a false return leaves macros and
// definitions as they were.
bool SchemaFileReader::Define(Kind kind, std::string_view text, std::string& problem) {
    std::vector<Token> tokens = Tokens(text);
    if (kind == Kind::ObjectIdentifier) {
        if (tokens.size() != 2) {
            problem = "an object identifier macro is \"NAME OID\"";
            return false;
        }
        std::optional<std::string> oid = ExpandOid(tokens[1].text, problem);
        if (!oid)
            return false;
        // ExpandOid lets unknown plain words through. Refusing them here keeps every value in
        // macros_ numeric, so one lookup expands a use fully even when macros build on each other.
        if (!IsNumericOid(*oid)) {
            problem = "bad object identifier " + Quoted(tokens[1].text);
            return false;
        }
        // A macro defined again serves later uses only; definitions already stored keep the OID
        // they were expanded with.
        macros_[Lower(tokens[0].text)] = *oid;
        return true;
    }
    if (tokens.size() < 2 || tokens.front().text != "(") {
        problem = "a definition starts with \"(\"";
        return false;
    }
    // The OID after "(" and the syntax after SYNTAX may be macro uses; replaced from the end
    // so that the offsets before stay right.
    std::vector<std::pair<Token, std::string>> replacements;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const bool isOid = i == 1;
        const bool isSyntax = i > 1 && NamesEqual(tokens[i - 1].text, "SYNTAX");
        if (!isOid && !isSyntax)
            continue;
        // A length bound is no part of the OID: of "OLcfg:4{64}" only "OLcfg:4" is looked up and
        // replaced, and "{64}" stays in the text.
        std::string_view oid = tokens[i].text.substr(0, tokens[i].text.find('{'));
        std::optional<std::string> expanded = ExpandOid(oid, problem);
        if (!expanded)
            return false;
        if (*expanded != oid)
            replacements.push_back({{tokens[i].offset, oid}, *expanded});
    }
    // The edits go into a copy, since the tokens are views into text and their offsets count from
    // its start.
    std::string definition(text);
    for (auto at = replacements.rbegin(); at != replacements.rend(); ++at)
        definition.replace(at->first.offset, at->first.text.size(), at->second);
    Store(kind, std::move(definition));
    return true;
}

// Takes the three kinds that have a list; ObjectIdentifier would index past both arrays, and
// Define returns before it gets here with one.
void SchemaFileReader::Store(Kind kind, std::string definition) {
    std::vector<std::string>& list = definitions_[static_cast<size_t>(kind)];
    std::unordered_map<std::string, size_t>& places = places_[static_cast<size_t>(kind)];
    std::vector<std::string> keys = DefinitionKeys(definition);
    std::optional<size_t> place;
    for (const std::string& key : keys) {
        auto found = places.find(key);
        // A key may still point at a slot emptied earlier; it claims no place.
        if (found == places.end() || list[found->second].empty())
            continue;
        // The first key found decides, the OID before the names. If the OID is in slot 4 and a
        // name in slot 1, the new definition goes into slot 4 and slot 1 is emptied.
        if (!place) {
            place = found->second;
        } else if (found->second != *place) {
            list[found->second].clear(); // a second definition the new one replaces
        }
    }
    if (!place) {
        place = list.size();
        list.emplace_back();
    }
    list[*place] = std::move(definition);
    // Also moves the keys that pointed at a slot emptied above to the definition's new place.
    for (std::string& key : keys)
        places[std::move(key)] = *place;
}

// Goes past Define, so these texts are neither checked nor expanded and must not use macros. Call
// it before reading files, or these definitions replace those of the files.
void SchemaFileReader::Add(const entries::SubschemaTexts& texts) {
    for (const std::string& text : texts.attributeTypes)
        Store(Kind::AttributeType, text);
    for (const std::string& text : texts.objectClasses)
        Store(Kind::ObjectClass, text);
    for (const std::string& text : texts.ldapSyntaxes)
        Store(Kind::LdapSyntax, text);
}

// The keys include OIDs, so name may be a numeric OID as well as a name in any case.
bool SchemaFileReader::Defines(bool attributeType, std::string_view name) const {
    const Kind kind = attributeType ? Kind::AttributeType : Kind::ObjectClass;
    return places_[static_cast<size_t>(kind)].contains(Lower(name));
}

entries::SubschemaTexts SchemaFileReader::Texts() const {
    auto kept = [this](Kind kind) {
        std::vector<std::string> list;
        for (const std::string& text : definitions_[static_cast<size_t>(kind)]) {
            if (!text.empty())
                list.push_back(text);
        }
        return list;
    };
    // Filled by position: the kinds must stay in the order of the members of SubschemaTexts.
    return {kept(Kind::AttributeType), kept(Kind::ObjectClass), kept(Kind::LdapSyntax)};
}

// A directive's end shows only when the next one begins, so each is gathered in pending and
// handled by finish, at the next unindented line or after the loop.
bool SchemaFileReader::ReadSchemaText(std::string_view text, std::string_view source,
                                      std::string& error) {
    struct Directive {
        std::string_view keyword;
        Kind kind;
    };
    static constexpr std::array kDirectives{
        Directive{"attributetype", Kind::AttributeType},
        Directive{"attributetypes", Kind::AttributeType},
        Directive{"objectclass", Kind::ObjectClass},
        Directive{"objectclasses", Kind::ObjectClass},
        Directive{"ldapsyntax", Kind::LdapSyntax},
        Directive{"objectidentifier", Kind::ObjectIdentifier},
    };
    std::string pending; // the directive being gathered, continuation lines joined by " "
    // The line the directive began on; errors name it even when the fault is on a continuation
    // line.
    size_t pendingLine = 0;
    auto fail = [&](size_t line, std::string_view what) {
        error = std::string(source) + ":" + std::to_string(line) + ": " + std::string(what);
        return false;
    };
    auto finish = [&]() {
        if (pending.empty())
            return true;
        // Empties pending for the next directive, while the local string keeps alive the bytes
        // that keyword and rest view.
        const std::string directive = std::exchange(pending, {});
        std::string_view keyword =
            std::string_view(directive).substr(0, directive.find_first_of(" \t"));
        std::string_view rest = Trim(std::string_view(directive).substr(keyword.size()));
        for (const Directive& known : kDirectives) {
            if (!NamesEqual(keyword, known.keyword))
                continue;
            std::string problem;
            return Define(known.kind, rest, problem) || fail(pendingLine, problem);
        }
        return fail(pendingLine, "unknown directive " + Quoted(keyword));
    };
    size_t lineNumber = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        // Skipped lines do not end a directive, so a comment may stand between its continuation
        // lines. Only a "#" in the first column starts a comment; an indented one is continuation
        // text.
        if (line.starts_with('#') || Trim(line).empty())
            continue;
        if (IsBlank(line.front())) {
            if (pending.empty())
                return fail(lineNumber, "a continuation line without a directive before it");
            // Trim removes the indentation, so this space keeps words apart: "( 1.2" and "  NAME
            // 'a' )" join to "( 1.2 NAME 'a' )".
            pending += ' ';
            pending += Trim(line);
            continue;
        }
        if (!finish())
            return false;
        pending = Trim(line);
        pendingLine = lineNumber;
    }
    // No line follows the last directive to complete it, so it is handled here.
    return finish();
}

bool SchemaFileReader::ReadLdifFile(const std::string& path, std::string& error) {
    LdifOptions options;
    options.bareEntries = true; // 389's stock 99user.ldif is a bare "dn: cn=schema"
    std::optional<LdifReader> reader = LdifReader::Open(path, options, error);
    if (!reader)
        return false;
    // Macros first: an entry's definitions may use the macros it defines. cn=config entries
    // hold the olc* forms, subschema entries (389's files, a server's cn=Subschema) the others.
    static constexpr std::array<std::pair<std::string_view, Kind>, 7> kAttributes{{
        {"olcObjectIdentifier", Kind::ObjectIdentifier},
        {"olcLdapSyntaxes", Kind::LdapSyntax},
        {"ldapSyntaxes", Kind::LdapSyntax},
        {"olcAttributeTypes", Kind::AttributeType},
        {"attributeTypes", Kind::AttributeType},
        {"olcObjectClasses", Kind::ObjectClass},
        {"objectClasses", Kind::ObjectClass},
    }};
    entries::Entry entry;
    // Entries are taken in file order, so a macro serves its own entry and later ones, but not
    // definitions in entries before it.
    for (size_t i = 0; i < reader->Size(); ++i) {
        if (!reader->ReadEntry(i, entry, error))
            return false;
        for (const auto& [name, kind] : kAttributes) {
            const entries::EntryAttribute* attribute = entries::FindAttribute(entry, name);
            for (size_t v = 0; attribute != nullptr && v < attribute->values.size(); ++v) {
                std::string problem;
                // The ordering prefix has to go first, as Define wants a definition to start with
                // "(".
                if (!Define(kind, WithoutOrdinal(attribute->values[v]), problem)) {
                    // The line given is that of the entry's dn; the attribute name and the problem
                    // lead to the value.
                    error = path + ":" + std::to_string(reader->DnLine(i)) + ": " +
                            std::string(name) + " of " + Quoted(entry.dn) + ": " + problem;
                    return false;
                }
            }
        }
    }
    return true;
}

bool SchemaFileReader::ReadFile(const std::string& path, std::string& error) {
    // The ending is compared exactly, so a name ending in ".LDIF" is read in the .schema form.
    if (path.ends_with(".ldif"))
        return ReadLdifFile(path, error);
    std::string reason;
    std::optional<std::string> text = ReadRegularFile(path, reason);
    if (!text) {
        error = path + ": " + reason;
        return false;
    }
    return ReadSchemaText(*text, path, error);
}

std::optional<entries::SubschemaTexts> ReadSchemaFiles(std::string_view pathList,
                                                       std::string& error,
                                                       const entries::SubschemaTexts& base) {
    SchemaFileReader reader;
    // Added before the files, so that their definitions replace those of base and not the other
    // way round.
    reader.Add(base);
    size_t start = 0;
    // With "<=" a trailing ":" still yields its empty path and is refused: "a.schema:" has size 9,
    // and the second round starts at 9. An empty list is refused the same way.
    while (start <= pathList.size()) {
        size_t end = pathList.find(':', start);
        if (end == std::string_view::npos)
            end = pathList.size();
        std::string path(pathList.substr(start, end - start));
        start = end + 1;
        if (path.empty()) {
            error = std::string(kSchemaVariable) + " " + Quoted(pathList) + ": an empty path";
            return std::nullopt;
        }
        if (!reader.ReadFile(path, error))
            return std::nullopt;
    }
    return reader.Texts();
}

// An attribute the entry lacks leaves its list empty. Values are copied as they stand, without the
// checks and macro expansion of Define.
entries::SubschemaTexts SubschemaTextsOf(const entries::Entry& entry) {
    entries::SubschemaTexts texts;
    auto take = [&](std::string_view name, std::vector<std::string>& list) {
        if (const entries::EntryAttribute* attribute = entries::FindAttribute(entry, name))
            list = attribute->values;
    };
    take("attributeTypes", texts.attributeTypes);
    take("objectClasses", texts.objectClasses);
    take("ldapSyntaxes", texts.ldapSyntaxes);
    return texts;
}

std::optional<std::string> SchemaFileDefining(bool attributeType, std::string_view name) {
    static constexpr std::array<const char*, 2> kSchemaDirectories{"/usr/share/dirsrv/schema",
                                                                   "/etc/ldap/schema"};
    for (const char* directory : kSchemaDirectories) {
        std::error_code failed;
        std::vector<std::string> files;
        // With the error code, a directory that does not exist gives an empty loop instead of an
        // exception, and the search goes on to the next.
        for (const auto& file : std::filesystem::directory_iterator(directory, failed)) {
            const std::string path = file.path().string();
            if (file.is_regular_file(failed) &&
                (path.ends_with(".ldif") || path.ends_with(".schema")))
                files.push_back(path);
        }
        // Directory order is unspecified; sorting makes the same file win each time when several
        // define the name.
        std::sort(files.begin(), files.end());
        for (const std::string& path : files) {
            // A new reader for each file, so that a match belongs to this file and not to one read
            // before. Macros from other files are therefore unknown here.
            SchemaFileReader reader;
            std::string error;
            // A file that fails to read is passed over, even if it defined the name before the
            // failure, and its message is dropped.
            if (reader.ReadFile(path, error) && reader.Defines(attributeType, name))
                return path;
        }
    }
    return std::nullopt;
}

} // namespace treescan::client::ldif
