#include "tool/values/value_text.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

void StartValueText(Value_Text_T* valueText, char* buffer, size_t size) {
    valueText->text = buffer;
    valueText->size = size;
    valueText->used = 0;
    buffer[0] = '\0';
}

void AppendValueText(Value_Text_T* valueText, const char* format, ...) {
    size_t room = valueText->size - valueText->used;
    if (room <= 1)
        return;
    va_list args;
    va_start(args, format);
    int written = std::vsnprintf(valueText->text + valueText->used, room, format, args);
    va_end(args);
    if (written < 0) {
        valueText->text[valueText->used] = '\0';
        return;
    }
    size_t added = static_cast<size_t>(written);
    valueText->used += added < room ? added : room - 1;
}

namespace {
// Characters of count that still fit before the terminator.
size_t Room(const Value_Text_T* valueText, size_t count) {
    size_t room = valueText->size - 1 - valueText->used;
    return count < room ? count : room;
}
} // namespace

void AppendValueChars(Value_Text_T* valueText, std::string_view piece) {
    size_t taken = Room(valueText, piece.size());
    std::memcpy(valueText->text + valueText->used, piece.data(), taken);
    valueText->used += taken;
    valueText->text[valueText->used] = '\0';
}

void AppendValueFill(Value_Text_T* valueText, char fill, size_t count) {
    size_t taken = Room(valueText, count);
    std::memset(valueText->text + valueText->used, fill, taken);
    valueText->used += taken;
    valueText->text[valueText->used] = '\0';
}
