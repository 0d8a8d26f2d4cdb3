#include "tool/app/property_list.h"

#include "platform/console.h"
#include "tool/report/run_settings.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr int kLineBufferSize = 256;
constexpr size_t kNameCapacity = sizeof(Property_T::name) - 1;

// Reads one line into line (its end removed). A line longer than the buffer is read to its end
// and marked as too long. Returns 0 when no further line can be read.
int ReadPropertyLine(FILE* file, char* line, int size, bool* tooLong) {
    if (fgets(line, size, file) == nullptr)
        return 0;
    size_t length = strlen(line);
    *tooLong = false;
    if (length > 0 && line[length - 1] != '\n' && !feof(file)) {
        *tooLong = true;
        int c;
        while ((c = fgetc(file)) != EOF && c != '\n') {
        }
    }
    if (length > 0 && line[length - 1] == '\n') {
        line[--length] = '\0';
        if (length > 0 && line[length - 1] == '\r')
            line[--length] = '\0';
    }
    if (length > kNameCapacity)
        *tooLong = true;
    return 1;
}

// Links a new entry holding name behind the last one. Returns 0, or 1 when no memory is left.
int AppendProperty(const char* name) {
    Property_T* entry = static_cast<Property_T*>(calloc(1, sizeof(Property_T)));
    if (entry == nullptr)
        return 1;
    snprintf(entry->name, sizeof entry->name, "%s", name);
    if (firstList == nullptr)
        firstList = entry;
    else
        attrList->next = entry;
    attrList = entry;
    return 0;
}

} // namespace

int LoadPropertyList(void) {
    int count = 0;
    fileHandle = fopen(inputFileName, "r");
    if (fileHandle == nullptr) {
        ConsolePrintf("\nError opening file %s.", inputFileName);
        return 1;
    }
    char line[kLineBufferSize];
    bool tooLong = false;
    while (ReadPropertyLine(fileHandle, line, sizeof line, &tooLong)) {
        if (tooLong) {
            ConsolePrintf("\nSkipped a property name of more than %zu characters: %s",
                          kNameCapacity, line);
            continue;
        }
        if (line[0] == '\0')
            continue;
        if (AppendProperty(line) != 0) {
            ConsolePrintf("\nError allocating memory for the property list.");
            fclose(fileHandle);
            fileHandle = nullptr;
            FreePropertyList();
            return 1;
        }
        ++count;
    }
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
