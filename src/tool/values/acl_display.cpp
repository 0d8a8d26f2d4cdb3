/*
 * Prints one access control value: the protected attribute's name, the subject's name and the
 * rights as a string of letters. A privilege bit has a different letter depending on what is
 * protected, so the attribute name selects a table, and DisplayObjectACL collects the letter of
 * each row whose bit is set.
 */
#include "tool/values/attribute_forms.h"

#include "tool/common/names.h"
#include "tool/report/report_output.h"

#include <cstddef>
#include <iterator>

namespace {

struct Right_Letter_T {
    uint32_t bit;
    char letter;
};

struct Rights_Table_T {
    const Right_Letter_T* rights; // in output order
    size_t count;
};

// Sizes the letter buffer in DisplayObjectACL, so it must be at least the row count of the longest
// table.
constexpr size_t kMaxRights = 6;
const Right_Letter_T kEntryRights[] = {
    {0x10, 'S'}, {0x01, 'B'}, {0x08, 'R'}, {0x04, 'D'}, {0x02, 'C'}};
const Right_Letter_T kSmsRights[kMaxRights] = {{0x20, 'A'}, {0x10, 'D'}, {0x08, 'N'},
                                               {0x04, 'R'}, {0x02, 'B'}, {0x01, 'S'}};
const Right_Letter_T kAttributeRights[] = {
    {0x20, 'S'}, {0x02, 'R'}, {0x01, 'C'}, {0x04, 'W'}, {0x08, 'A'}};

// The table that the protected attribute's name selects.
Rights_Table_T RightsTable(const char* protectedAttrName) {
    if (NamesEqualIgnoringCase(protectedAttrName, "[Entry Rights]"))
        return {kEntryRights, std::size(kEntryRights)};
    if (NamesEqualIgnoringCase(protectedAttrName, "[SMS Rights]"))
        return {kSmsRights, std::size(kSmsRights)};
    return {kAttributeRights, std::size(kAttributeRights)};
}

} // namespace

void DisplayObjectACL(int16_t valueNumber, const Object_ACL_T* value) {
    varprint("\n     Value %3d: ", valueNumber);
    varprint("\n        Trustor: %s", value->protectedAttrName);
    varprint("\n        Trustee: %s", value->subjectName);
    Rights_Table_T table = RightsTable(value->protectedAttrName);
    char letters[kMaxRights + 1];
    size_t used = 0;
    // Letters follow the table's order, not the bits': privileges 0x03 give "BC" for [Entry
    // Rights], "BS" for [SMS Rights] and "RC" otherwise. Bits without a row are left out.
    for (size_t i = 0; i < table.count; ++i)
        if (value->privileges & table.rights[i].bit)
            letters[used++] = table.rights[i].letter;
    letters[used] = '\0';
    varprint("\n        Rights : %s", letters);
}
