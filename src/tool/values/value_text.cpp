#include "tool/values/value_text.h"

#include <cstdarg>
#include <cstdio>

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
