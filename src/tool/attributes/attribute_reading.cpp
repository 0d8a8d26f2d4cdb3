#include "tool/attributes/attribute_reading.h"

#include "platform/console.h"
#include "tool/attributes/flag_letters.h"
#include "tool/attributes/schema_lookups.h"
#include "tool/common/ds_buffers.h"
#include "tool/common/names.h"
#include "tool/dserrors/dserrors.h"
#include "tool/report/report_output.h"
#include "tool/report/run_settings.h"
#include "tool/report/utf8_text.h"
#include "tool/values/attribute_display.h"
#include "tool/values/value_text.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string_view>

char* propBuf = nullptr;
char* propPtr = nullptr;
char* propEnd = nullptr;

namespace {
// Shown as the syntax of an attribute whose definition cannot be read.
constexpr uint32_t UNKNOWN_SYNTAX = 255;
// The attribute name starts in column 26; placeholders end in column 79.
constexpr int PLACEHOLDER_FIELD = 54;

// The object whose values ReadBuffer shows.
struct Value_Target_T {
    DSContextHandle context;
    const char* fullName;
};

bool InPropertyList(std::string_view name) {
    for (const Property_T* entry = firstList; entry != nullptr; entry = entry->next) {
        if (NamesEqualIgnoringCase(
                name, std::string_view(entry->name, strnlen(entry->name, sizeof entry->name))))
            return true;
    }
    return false;
}

// Attributes whose values are secrets (keys, password hashes), shown only with option 2. An
// attribute with options ("userPassword;binary") is a secret when its base attribute is one.
constexpr std::string_view SECRET_ATTRIBUTES[] = {
    "Public Key",      "userPassword", "authPassword", "sambaLMPassword",
    "sambaNTPassword", "unicodePwd",   "userPKCS12",   "krbPrincipalKey",
};

bool IsSecretAttribute(std::string_view attrName) {
    std::string_view base = attrName.substr(0, attrName.find(';'));
    for (std::string_view secret : SECRET_ATTRIBUTES) {
        if (NamesEqualIgnoringCase(base, secret))
            return true;
    }
    return false;
}

bool ValueHidden(std::string_view attrName) {
    return (showPass == 0 && IsSecretAttribute(attrName)) ||
           (showLogin == 0 && NamesEqualIgnoringCase(attrName, "Login Script"));
}

// The attribute line and its placeholders are the most frequent report lines, so they are put
// together by hand rather than through varprint's formatting; the text is the same.

// As varprint("%*s") with the placeholder field's width: right-aligned in the field, or
// followed by spaces to the width when the name is longer than the field.
// Columns count characters.
void AppendPlaceholder(Value_Text_T* line, std::string_view attrName, std::string_view text) {
    int width = PLACEHOLDER_FIELD - static_cast<int>(AppendAfterAttributeName(line, attrName));
    size_t field = static_cast<size_t>(width < 0 ? -width : width);
    size_t chars = CharCount(text);
    size_t padding = field > chars ? field - chars : 0;
    if (width >= 0)
        AppendValueFill(line, ' ', padding);
    AppendValueChars(line, text);
    if (width < 0)
        AppendValueFill(line, ' ', padding);
}

void PrintPlaceholder(std::string_view attrName, std::string_view text) {
    char buffer[VARPRINT_BUFFER_BYTES];
    Value_Text_T line;
    StartValueText(&line, buffer, sizeof buffer);
    AppendPlaceholder(&line, attrName, text);
    PrintText(std::string_view(buffer, line.used));
}

// The attribute line with its "[No value]": room for the report file's "\r", "\n(", the syntax's
// digits, a blank, the flags, ")  ", the name, the break after a long one and the placeholder's
// field. Far shorter than varprint's buffer, so its cuts never apply.
constexpr size_t ATTRIBUTE_LINE_BYTES = 1 + 2 + 10 + 1 + ATTRIBUTE_FLAG_LETTERS + 3 +
                                        MAX_LONG_SCHEMA_NAME_CHARS + LONG_NAME_BREAK.size() +
                                        PLACEHOLDER_FIELD;
constexpr std::string_view NO_VALUE = "[No value]";
static_assert(ATTRIBUTE_LINE_BYTES < VARPRINT_BUFFER_BYTES &&
              MAX_SCHEMA_NAME_CHARS + NO_VALUE.size() < PLACEHOLDER_FIELD);

// As varprint("\n(%02u %s)  %s", syntax, flags, name), followed with noValue by
// varprint("%*s", PLACEHOLDER_FIELD - strlen(name), "[No value]"): put straight into line after
// its first byte, the room PrintLineWithRoom takes; the most frequent text of the report.
// Returns the length with the room; breaks tells whether the line holds the break after a long
// name.
size_t PutAttributeLine(char (&line)[ATTRIBUTE_LINE_BYTES], uint32_t syntax,
                        const char (&flags)[ATTRIBUTE_FLAG_LETTERS + 1], std::string_view name,
                        bool noValue, bool* breaks) {
    // Never longer: names are copied for the client's longest.
    name = name.substr(0, CharCut(name, MAX_LONG_SCHEMA_NAME_CHARS));
    char* at = line + 1;
    *at++ = '\n';
    *at++ = '(';
    if (syntax < 100) {
        *at++ = static_cast<char>('0' + syntax / 10);
        *at++ = static_cast<char>('0' + syntax % 10);
    } else {
        at = std::to_chars(at, at + 10, syntax).ptr;
    }
    *at++ = ' ';
    // The flags always fill their letters.
    std::memcpy(at, flags, ATTRIBUTE_FLAG_LETTERS);
    at += ATTRIBUTE_FLAG_LETTERS;
    std::memcpy(at, ")  ", 3);
    at += 3;
    std::memcpy(at, name.data(), name.size());
    at += name.size();
    *breaks = false;
    if (noValue) {
        // No name reaches the text's place: the blanks are set at one fixed length after the
        // name, and the text at its place over their end; the name's columns are its
        // characters, or none after the break that a long name takes. They are counted once,
        // as this is the most frequent line.
        size_t nameColumns = CharCount(name);
        *breaks = ColumnsTakeTheirLine(nameColumns);
        if (*breaks) {
            std::memcpy(at, LONG_NAME_BREAK.data(), LONG_NAME_BREAK.size());
            at += LONG_NAME_BREAK.size();
            nameColumns = 0;
        }
        std::memset(at, ' ', PLACEHOLDER_FIELD - NO_VALUE.size());
        at += PLACEHOLDER_FIELD - NO_VALUE.size() - nameColumns;
        std::memcpy(at, NO_VALUE.data(), NO_VALUE.size());
        at += NO_VALUE.size();
    }
    return static_cast<size_t>(at - line);
}

// Reads every pass of one attribute of fullName: its line, then its values or "[No value]".
// name is terminated; plainName tells that it holds no "\n".
int16_t ReadAttribute(DSContextHandle context, const char* fullName, std::string_view name,
                      bool plainName, Buf_T* inBuf, Buf_T* readBuf) {
    int32_t iterHandle = NO_MORE_ITERATIONS;
    do {
        uint32_t syntax = 0;
        uint32_t attrFlags = 0;
        char flags[ATTRIBUTE_FLAG_LETTERS + 1];
        if (GetSyntaxID(context, name.data(), &syntax, &attrFlags) == 0) {
            FormatAttributeFlags(attrFlags, flags, sizeof flags);
        } else {
            syntax = UNKNOWN_SYNTAX;
            FormatUnknownFlags(ATTRIBUTE_FLAG_LETTERS, flags, sizeof flags);
        }
        int16_t ccode =
            DSRead(context, fullName, DS_ATTRIBUTE_VALUES, 0, inBuf, &iterHandle, readBuf);
        if (ccode == 0 || (ccode == ERR_NO_SUCH_ATTRIBUTE && showNoVal != 0)) {
            // The line and its "[No value]" go out together: the most frequent pair of the
            // report.
            char line[ATTRIBUTE_LINE_BYTES];
            bool breaks = false;
            size_t length = PutAttributeLine(line, syntax, flags, name, ccode != 0, &breaks);
            // Its own pieces hold no "\n" but the break after a long name: with a plain name
            // the line is one line unless it breaks.
            std::span<char> text(line, length);
            if (plainName && !breaks)
                PrintSingleLineWithRoom(text);
            else
                PrintLineWithRoom(text);
            if (ccode == 0) {
                ccode = ReadBuffer(context, fullName, readBuf);
                if (ccode != 0) {
                    ConsolePrintf("\nGetBuffer: Error returned from routine ReadBuffer. (%d)",
                                  ccode);
                    return ccode;
                }
            }
        }
        if (ccode == ERR_NO_SUCH_ATTRIBUTE) {
            // No value, so nothing more to come for this attribute.
            iterHandle = NO_MORE_ITERATIONS;
        } else if (ccode != 0) {
            ConsolePrintf("\nGetBuffer: Error in DSRead. (%d)", ccode);
            return ccode;
        }
    } while (iterHandle != NO_MORE_ITERATIONS);
    return 0;
}

// Prints the attributes named in the sorted property-name buffer, propCount names.
int16_t ReadAttributes(DSContextHandle context, const char* fullName, int16_t propCount,
                       Buf_T* inBuf, Buf_T* readBuf) {
    // The names are those before propPtr; one look tells whether any holds a "\n", rather
    // than one look at every attribute line.
    bool plainNames = std::memchr(propBuf, '\n', static_cast<size_t>(propPtr - propBuf)) == nullptr;
    const char* next = propBuf;
    for (int16_t i = 0; i < propCount && next < propEnd; ++i) {
        size_t room = static_cast<size_t>(propEnd - next);
        size_t length = strnlen(next, room);
        // A name of the schema's length, terminated within the buffer, is read where it is;
        // only one that must be cut or terminated is copied.
        const char* name = next;
        size_t copied = length;
        char cut[MAX_LONG_SCHEMA_NAME_CHARS + 1];
        if (length > MAX_LONG_SCHEMA_NAME_CHARS || length == room) {
            copied = CharCut(std::string_view(next, length), sizeof cut - 1);
            std::memcpy(cut, next, copied);
            cut[copied] = '\0';
            name = cut;
        }
        next += length + 1;
        std::string_view nameView(name, copied);
        if (useList != 0 && !InPropertyList(nameView))
            continue;
        int16_t ccode = DSInitBuf(context, DSV_READ, inBuf);
        if (ccode != 0) {
            ConsolePrintf("\nGetBuffer: Error in DSInitBuf. (%d)", ccode);
            return ccode;
        }
        ccode = DSPutAttrName(context, inBuf, name);
        if (ccode != 0) {
            ConsolePrintf("\nGetBuffer: Error in DSPutAttrName. (%d)", ccode);
            return ccode;
        }
        ccode = ReadAttribute(context, fullName, nameView, plainNames, inBuf, readBuf);
        if (ccode != 0)
            return ccode;
    }
    return 0;
}

// Reads, sorts and prints the attributes once the property-name buffer is held.
int16_t ListAttributes(DSContextHandle context, const char* fullName, const char* objectClass) {
    int16_t propCount = 0;
    int16_t ccode = ReadProperty(context, objectClass, &propCount);
    if (ccode != 0) {
        ConsolePrintf("\nGetBuffer: Error returned from ReadProperty. (%d)", ccode);
        return ccode;
    }
    Buf_T* readBuf = nullptr;
    Buf_T* inBuf = nullptr;
    ccode = AllocBufPair("GetBuffer", "readBuf", &readBuf, "inBuf", &inBuf, nullptr);
    if (ccode != 0)
        return ccode;
    ccode = ReadAttributes(context, fullName, propCount, inBuf, readBuf);
    FreeBufPair(readBuf, inBuf);
    return ccode;
}
} // namespace

int16_t GetBuffer(DSContextHandle context, const char* fullName, const char* objectClass) {
    int16_t numBuffer = 0;
    uint16_t bufferSize = 0;
    uint32_t classFlags = 0;
    int16_t ccode = ComputeBufferSize(context, objectClass, &numBuffer, &bufferSize, &classFlags,
                                      static_cast<int16_t>(DS_EXPANDED_CLASS_DEFS));
    if (ccode != 0) {
        ConsolePrintf("\nGetBuffer: Error returned from ComputeBufferSize.  (%d)", ccode);
        PrintError(ccode);
        return ccode;
    }
    // A class that allows no attribute has nothing to list.
    if (bufferSize == 0)
        return 0;

    propBuf = static_cast<char*>(std::malloc(bufferSize));
    if (propBuf == nullptr) {
        ConsolePrintf("\nGetBuffer: Error allocating to buffer.");
        ccode = -2;
    } else {
        propPtr = propBuf;
        propEnd = propBuf + bufferSize;
        ccode = ListAttributes(context, fullName, objectClass);
    }

    std::free(propBuf);
    propBuf = propPtr = propEnd = nullptr;
    if (ccode != 0)
        PrintError(ccode);
    return ccode;
}

namespace {
// A name of the sort with its key: most comparisons end at the keys.
struct Sort_Name_T {
    uint64_t key;
    std::string_view name;
};

// The names of the last sort as ReadClassDef gave them, and the block after the sort. Objects
// of one class follow one another, and the same names in the same order always sort the same
// way: their order is taken again instead of sorted again.
struct Last_Sort_T {
    char* names;     // filled bytes as read
    char* sorted;    // sortedBytes bytes as sorted
    size_t capacity; // bytes of each, 0 while nothing is kept
    size_t filled;
    size_t sortedBytes;
    int16_t propCount;   // the count ReadClassDef gave
    int16_t sortedCount; // the names sorted
};
Last_Sort_T lastSort = {};

// The kept order into the property-name buffer when it holds the names of the last sort.
bool TakeLastSort(size_t filled, int16_t propCount, int16_t* propCnt) {
    if (lastSort.capacity == 0 || filled != lastSort.filled || propCount != lastSort.propCount ||
        std::memcmp(propBuf, lastSort.names, filled) != 0)
        return false;
    std::memcpy(propBuf, lastSort.sorted, lastSort.sortedBytes);
    propPtr = propBuf + lastSort.sortedBytes;
    *propCnt = lastSort.sortedCount;
    return true;
}

void DropLastSort() {
    std::free(lastSort.names);
    std::free(lastSort.sorted);
    lastSort = Last_Sort_T{};
}

// Keeps names (filled bytes, as read) and the sorted block now in the property-name buffer;
// keeps nothing when the memory cannot be had.
void KeepLastSort(const char* names, size_t filled, int16_t propCount, int16_t sortedCount) {
    size_t sortedBytes = static_cast<size_t>(propPtr - propBuf);
    size_t needed = std::max(std::max(filled, sortedBytes), size_t{1});
    if (lastSort.capacity < needed) {
        DropLastSort();
        lastSort.names = static_cast<char*>(std::malloc(needed));
        lastSort.sorted = static_cast<char*>(std::malloc(needed));
        if (lastSort.names == nullptr || lastSort.sorted == nullptr) {
            DropLastSort();
            return;
        }
        lastSort.capacity = needed;
    }
    std::memcpy(lastSort.names, names, filled);
    std::memcpy(lastSort.sorted, propBuf, sortedBytes);
    lastSort.filled = filled;
    lastSort.sortedBytes = sortedBytes;
    lastSort.propCount = propCount;
    lastSort.sortedCount = sortedCount;
}

// As CompareNames(a.name, b.name) < 0, so that std::sort orders the names (those that compare
// equal too) exactly as it would by CompareNames.
bool SortsBefore(const Sort_Name_T& a, const Sort_Name_T& b) {
    if (a.key != b.key)
        return a.key < b.key;
    return CompareNames(a.name.substr(std::min(NAME_KEY_CHARS, a.name.size())),
                        b.name.substr(std::min(NAME_KEY_CHARS, b.name.size()))) < 0;
}
} // namespace

int16_t ReadProperty(DSContextHandle context, const char* className, int16_t* propCnt) {
    int16_t propCount = 0;
    int16_t ccode = ReadClassDef(context, className, &propCount);
    if (ccode != 0) {
        PrintError(ccode);
        return ccode;
    }
    size_t filled = static_cast<size_t>(propPtr - propBuf);
    if (TakeLastSort(filled, propCount, propCnt))
        return 0;

    // Sort views of a copy of the names, then write them back into the block in order.
    size_t count = propCount > 0 ? static_cast<size_t>(propCount) : 0;
    char* copy = static_cast<char*>(std::malloc(filled > 0 ? filled : 1));
    Sort_Name_T* table =
        static_cast<Sort_Name_T*>(std::malloc((count > 0 ? count : 1) * sizeof *table));
    if (copy == nullptr || table == nullptr) {
        std::free(copy);
        std::free(table);
        PrintError(ERR_NOT_ENOUGH_MEMORY);
        return ERR_NOT_ENOUGH_MEMORY;
    }
    if (filled > 0)
        std::memcpy(copy, propBuf, filled);
    size_t names = 0;
    for (size_t at = 0; names < count && at < filled; ++names) {
        size_t length = strnlen(copy + at, filled - at);
        std::string_view name(copy + at, length);
        table[names] = Sort_Name_T{NameKey(name), name};
        at += length + 1;
    }
    std::sort(table, table + names, SortsBefore);

    propPtr = propBuf;
    for (size_t i = 0; i < names; ++i) {
        std::string_view name = table[i].name;
        std::memcpy(propPtr, name.data(), name.size());
        propPtr[name.size()] = '\0';
        propPtr += name.size() + 1;
    }
    *propCnt = static_cast<int16_t>(names);
    KeepLastSort(copy, filled, propCount, *propCnt);
    std::free(copy);
    std::free(table);
    return 0;
}

namespace {
// Shows one value of the object being read, or a placeholder for a value kept off the report.
int16_t ShowValue(const char* attrName, uint32_t valueIndex, uint32_t syntax, void* value,
                  uint32_t /*attrSize*/, void* target) {
    const Value_Target_T* object = static_cast<const Value_Target_T*>(target);
    std::string_view name(attrName, strnlen(attrName, MAX_DN_CHARS + 1));
    if (ValueHidden(name)) {
        PrintPlaceholder(name, "[Not displayed]");
        return 0;
    }
    // The definition's syntax, or the one the result gave when it cannot be read.
    uint32_t displaySyntax = syntax;
    uint32_t attrFlags = 0;
    GetSyntaxID(object->context, attrName, &displaySyntax, &attrFlags);
    int16_t shown = DisplayAttribute(object->context, static_cast<int16_t>(valueIndex),
                                     displaySyntax, value, object->fullName, attrName, attrFlags);
    if (shown != 0)
        ConsolePrintf("\nReadBuffer: Error returned from DisplayAttribute. (%d)", shown);
    return shown;
}
} // namespace

int16_t ReadBuffer(DSContextHandle context, const char* fullName, Buf_T* buf) {
    Value_Target_T object = {context, fullName};
    int16_t ccode = TakeBufferValues(context, buf, "ReadBuffer", ShowValue, &object);
    if (ccode != 0)
        PrintError(ccode);
    return ccode;
}
