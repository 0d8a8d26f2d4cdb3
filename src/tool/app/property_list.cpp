#include "tool/app/property_list.h"

#include "platform/console.h"
#include "tool/app/root_context.h"
#include "tool/attributes/schema_lookups.h"
#include "tool/report/run_settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kLineBufferSize = 256;
constexpr size_t kNameCapacity = sizeof(Property_T::name) - 1;

// One line of the file as read: at most kLineBufferSize - 1 of its bytes, its end removed.
struct Property_Line_T {
    char text[kLineBufferSize];
    size_t length; // bytes kept in text, NUL bytes included
    bool tooLong;  // the line holds more than kNameCapacity characters
    bool holdsNul; // a NUL byte is among the line's bytes
};

// Reads one line, up to its line feed or the end of the file, whatever bytes it holds; bytes
// past the buffer are read and dropped. A CR right before the line feed is part of the line end.
// Returns 0 when no further line can be read.
int ReadPropertyLine(FILE* file, Property_Line_T* line) {
    *line = Property_Line_T{};
    size_t read = 0;
    bool endedWithLineFeed = false;
    int c;
    while ((c = fgetc(file)) != EOF) {
        if (c == '\n') {
            endedWithLineFeed = true;
            break;
        }
        if (line->length < sizeof line->text - 1)
            line->text[line->length++] = static_cast<char>(c);
        if (c == '\0')
            line->holdsNul = true;
        ++read;
    }
    if (c == EOF && read == 0)
        return 0;
    if (endedWithLineFeed && line->length == read && read > 0 && line->text[read - 1] == '\r') {
        --read;
        line->text[--line->length] = '\0';
    }
    line->tooLong = read > kNameCapacity;
    return 1;
}

// Links a new entry holding the length bytes of name (at most kNameCapacity) behind the last
// one. Returns 0, or 1 when no memory is left.
int AppendProperty(const char* name, size_t length) {
    Property_T* entry = static_cast<Property_T*>(calloc(1, sizeof(Property_T)));
    if (entry == nullptr)
        return 1;
    memcpy(entry->name, name, length);
    if (firstList == nullptr)
        firstList = entry;
    else
        attrList->next = entry;
    attrList = entry;
    return 0;
}

// The name the directory defines the attribute line names by (an alias, the OID, any case) into
// definedName, when context is open; else the line as it is. False when the directory defines
// no attribute by that name.
bool DefinedPropertyName(DSContextHandle context, bool open, const Property_Line_T& line,
                         char* definedName) {
    char found[MAX_LONG_SCHEMA_NAME_CHARS + 1] = "";
    int16_t ccode = open ? GetDefinedName(context, line.text, found) : -1;
    if (open && ccode == ERR_NO_SUCH_ATTRIBUTE)
        return false;
    // A name of another failure, or too long for an entry, stays as written.
    const char* chosen = ccode == 0 && strlen(found) <= kNameCapacity ? found : line.text;
    snprintf(definedName, kNameCapacity + 1, "%.*s", static_cast<int>(kNameCapacity), chosen);
    return true;
}

} // namespace

int LoadPropertyList(void) {
    int count = 0;
    fileHandle = fopen(inputFileName, "r");
    if (fileHandle == nullptr) {
        ConsolePrintf("\nError opening file %s.", inputFileName);
        return 1;
    }
    DSContextHandle context = 0;
    const bool open = clientStarted != 0 && CreateRootContext(&context) == 0;
    Property_Line_T line;
    while (ReadPropertyLine(fileHandle, &line)) {
        if (line.holdsNul) {
            ConsolePrintf("\nSkipped a property name holding a NUL byte: %s", line.text);
            continue;
        }
        if (line.tooLong) {
            ConsolePrintf("\nSkipped a property name of more than %zu characters: %s",
                          kNameCapacity, line.text);
            continue;
        }
        if (line.length == 0)
            continue;
        char name[kNameCapacity + 1] = "";
        if (!DefinedPropertyName(context, open, line, name)) {
            ConsolePrintf("\nNo attribute is named %s: not read.", line.text);
            continue;
        }
        if (AppendProperty(name, strlen(name)) != 0) {
            ConsolePrintf("\nError allocating memory for the property list.");
            fclose(fileHandle);
            fileHandle = nullptr;
            FreePropertyList();
            if (open)
                DSFreeContext(context);
            return 1;
        }
        ++count;
    }
    if (open)
        DSFreeContext(context);
    fclose(fileHandle);
    fileHandle = nullptr;
    ConsoleGotoXY(1, 15);
    ConsoleClearToEndOfRow();
    ConsolePrintf("Read %3d properties from the file    :  %s\n", count, inputFileName);
    return 0;
}

void FreePropertyList(void) {
    while (firstList != nullptr) {
        Property_T* next = firstList->next;
        free(firstList);
        firstList = next;
    }
    attrList = nullptr;
}
