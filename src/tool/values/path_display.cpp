#include "tool/values/attribute_forms.h"

#include "tool/report/report_output.h"
#include "tool/report/utf8_text.h"
#include "tool/values/value_text.h"

void DisplayPath(int16_t valueNumber, const Path_T* value) {
    static const char* const kNameSpaces[] = {"DOS", "MAC", "NFS", "FTAM", "OS/2"};
    char buffer[257];
    Value_Text_T text;
    StartValueText(&text, buffer, sizeof buffer);
    AppendValueText(&text, "\n     Value %3d: %s:%s", valueNumber, value->volumeName, value->path);
    AppendValueText(&text, "  (");
    if (value->nameSpaceType < 5)
        AppendValueText(&text, "%s", kNameSpaces[value->nameSpaceType]);
    else
        AppendValueText(&text, "Unknown type %d", static_cast<int>(value->nameSpaceType));
    AppendValueText(&text, ")");
    // A text too long for the line starts below an empty one.
    if (CharCount(std::string_view(buffer, text.used)) > 70)
        varprint("\n");
    varprint("%s", buffer);
}
