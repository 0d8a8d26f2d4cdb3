#include "tool/values/attribute_forms.h"

#include "tool/report/report_output.h"
#include "tool/report/utf8_text.h"
#include "tool/values/value_text.h"

#include <cstring>

namespace {
// Field widths that a name too long for the line makes negative become 0: the value then
// follows the name directly instead of being padded on its right.
// Names and values count their characters.
size_t FieldWidth(int columns, size_t nameColumns) {
    int width = columns - static_cast<int>(nameColumns);
    return width > 0 ? static_cast<size_t>(width) : 0;
}
} // namespace

// As varprint("%*s") or varprint("%*s [%02d]"), cut where varprint cuts.
void PrintRightAligned(const char* text, int16_t valueNumber, const char* attrName,
                       uint32_t attrFlags) {
    char buffer[VARPRINT_BUFFER_BYTES];
    Value_Text_T line;
    StartValueText(&line, buffer, sizeof buffer);
    size_t nameColumns = AppendAfterAttributeName(&line, attrName);
    if (attrFlags & DS_SINGLE_VALUED_ATTR) {
        AppendValueRight(&line, text, FieldWidth(54, nameColumns));
    } else {
        AppendValueRight(&line, text, FieldWidth(49, nameColumns));
        AppendValueChars(&line, " [");
        AppendValueNumber(&line, valueNumber, 2, '0');
        AppendValueChars(&line, "]");
    }
    PrintText(std::string_view(buffer, line.used));
}
