#include "tool/values/attribute_forms.h"

#include "tool/report/report_output.h"

#include <cstring>

namespace {
// Field widths that a name too long for the line makes negative become 0: the value then
// follows the name directly instead of being padded on its right.
int FieldWidth(int columns, const char* attrName) {
    int width = columns - static_cast<int>(std::strlen(attrName));
    return width > 0 ? width : 0;
}
} // namespace

void PrintRightAligned(const char* text, int16_t valueNumber, const char* attrName,
                       uint32_t attrFlags) {
    if (attrFlags & DS_SINGLE_VALUED_ATTR)
        varprint("%*s", FieldWidth(54, attrName), text);
    else
        varprint("%*s [%02d]", FieldWidth(49, attrName), text, valueNumber);
}
