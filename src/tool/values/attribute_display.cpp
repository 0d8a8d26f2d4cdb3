#include "tool/values/attribute_display.h"

#include "tool/common/time_text.h"
#include "tool/dserrors/dserrors.h"
#include "tool/report/omissions.h"
#include "tool/report/report_output.h"
#include "tool/values/attribute_forms.h"
#include "tool/values/long_values.h"
#include "tool/values/value_text.h"

#include <cstdio>

namespace {

// FormatUnsigned and FormatSigned take a reference to an array of exactly this size, so a buffer
// of another length does not compile there.
constexpr size_t kValueText = 257;
// Room for the leads below: "\nVal -32768 Itm -2147483648: " at most.
constexpr size_t kLeadBytes = 48;

// The lead of a value, as varprint("\n     Value %3d: ") or, without the blank after the
// colon, varprint("\n     Value %3d:").
std::string_view ValueLead(char (&buffer)[kLeadBytes], int16_t valueNumber, std::string_view end) {
    // The view returned points into the caller's buffer, which must therefore outlive the
    // printing. Number 7 with the end ": " gives a newline, five blanks and "Value   7: ".
    Value_Text_T lead;
    StartValueText(&lead, buffer, sizeof buffer);
    AppendValueChars(&lead, "\n     Value ");
    AppendValueNumber(&lead, valueNumber, 3, ' ');
    AppendValueChars(&lead, end);
    return std::string_view(buffer, lead.used);
}

// As varprint("\n     Value %3d: %s"), cut where varprint cuts.
void PrintValueText(int16_t valueNumber, const char* text) {
    char buffer[VARPRINT_BUFFER_BYTES];
    Value_Text_T line;
    StartValueText(&line, buffer, sizeof buffer);
    char lead[kLeadBytes];
    AppendValueChars(&line, ValueLead(lead, valueNumber, ": "));
    AppendValueChars(&line, text);
    PrintText(std::string_view(buffer, line.used));
}

// The number as "%lu" or "%ld" into text, which holds kValueText bytes.
void FormatUnsigned(uint32_t number, char (&text)[kValueText]) {
    Value_Text_T digits;
    StartValueText(&digits, text, sizeof text);
    AppendValueUnsigned(&digits, number, 0, ' ');
}
void FormatSigned(int32_t number, char (&text)[kValueText]) {
    Value_Text_T digits;
    StartValueText(&digits, text, sizeof text);
    AppendValueNumber(&digits, number, 0, ' ');
}

// The record brings its own attribute name and syntax ID, and both are shown because the value
// itself cannot be interpreted.
void DisplayUnknown(int16_t valueNumber, const Unknown_Attr_T* value) {
    varprint("\n     Value %3d: (Unknown Attribute)", valueNumber);
    varprint("\n        Name  : %s", value->attrName);
    varprint("\n        Syntax: %lu", static_cast<unsigned long>(value->syntaxID));
    varprint("\n        Value : ");
    // The length goes along with the bytes, since an unknown value need not be text or end in a
    // zero byte.
    PrintLongOctet(10, value->valueLen, value->value);
}

// A chain whose only element holds no text is the empty list.
void DisplayCaseIgnoreList(int16_t valueNumber, const CI_List_T* item) {
    // The test on next matters: a first element without text but with a successor is not the empty
    // list, and the loop then counts it as item 0.
    if (item == nullptr || (item->s == nullptr && item->next == nullptr)) {
        varprint("\nVal %3d Itm %2d: <Empty list>", valueNumber, 0);
        return;
    }
    // The lead is rebuilt for each element because it carries the item number, which starts at 0:
    // the second item of value 2 begins "Val   2 Itm  1: ".
    for (int number = 0; item != nullptr; item = item->next, ++number) {
        char buffer[kLeadBytes];
        Value_Text_T lead;
        StartValueText(&lead, buffer, sizeof buffer);
        AppendValueChars(&lead, "\nVal ");
        AppendValueNumber(&lead, valueNumber, 3, ' ');
        AppendValueChars(&lead, " Itm ");
        AppendValueNumber(&lead, number, 2, ' ');
        AppendValueChars(&lead, ": ");
        PrintLongStringAfter(std::string_view(buffer, lead.used), 15, 10, item->s);
    }
}

// A chain whose only element has no data is the empty list, which shows nothing.
void DisplayOctetList(int16_t valueNumber, const Octet_List_T* element) {
    // All the conditions on the element must hold together; one with a length or with a successor
    // still gets its line from the loop.
    if (element == nullptr ||
        (element->data == nullptr && element->length == 0 && element->next == nullptr))
        return;
    for (int number = 0; element != nullptr; element = element->next, ++number) {
        varprint("\n     Value %3d, Octet %3d ", valueNumber, number);
        PrintLongOctet(10, element->length, element->data);
    }
}

// The bracket opened here is closed by whichever branch follows, so a branch for another type has
// to close it too.
void DisplayEMailAddress(int16_t valueNumber, const EMail_Address_T* value) {
    varprint("\n     Value %3d: %s (", valueNumber, value->address);
    if (value->type == 1)
        varprint("SMF70)");
    else if (value->type == 0)
        varprint("SMF71)");
    else
        varprint("Unknown type %lu)", static_cast<unsigned long>(value->type));
}

void DisplayPostalAddress(int16_t valueNumber, const Postal_Address_T* value) {
    varprint("\n     Value %3d: ", valueNumber);
    // Six rows are printed whatever they hold. The pointer is dereferenced before indexing because
    // value[line] would step from one whole address to the next.
    for (int line = 0; line < 6; ++line)
        varprint("\n   line %02d   >  %s", line, (*value)[line]);
}

void DisplayTypedName(int16_t valueNumber, const Typed_Name_T* value) {
    // FormatInterval delivers text rather than printing, so the interval is prepared here and
    // printed as the last row.
    char interval[kValueText];
    FormatInterval(value->interval, interval);
    varprint("\n     Value %3d  : ", valueNumber);
    varprint("\n          object: %s", value->objectName);
    varprint("\n      type level: %lu", static_cast<unsigned long>(value->level));
    varprint("\n        interval: %s", interval);
}

void DisplayBackLink(int16_t valueNumber, const Back_Link_T* value, uint32_t attrFlags) {
    // Going through int32_t keeps the sign where long has 64 bits: 0xFFFFFFFF shows as -1, not as
    // 4294967295.
    long remoteID = static_cast<int32_t>(value->remoteID);
    // A single-valued attribute has no second value to tell apart, so its line leaves the number
    // out.
    if (attrFlags & DS_SINGLE_VALUED_ATTR)
        varprint("\n     Value : ID: %ld NAME: %s", remoteID, value->objectName);
    else
        varprint("\n     Value %3d: ID: %ld NAME: %s", valueNumber, remoteID, value->objectName);
}

// Shared by the time and timestamp syntaxes; of a timestamp only wholeSeconds reaches the report.
void PrintTimeRightAligned(uint32_t seconds, int16_t valueNumber, const char* attrName,
                           uint32_t attrFlags) {
    char text[kValueText];
    FormatTimeText(seconds, text, sizeof text);
    PrintRightAligned(text, valueNumber, attrName, attrFlags);
}

} // namespace

int16_t DisplayAttribute(DSContextHandle context, int16_t valueNumber, uint32_t syntax, void* value,
                         const char* fullName, const char* attrName, uint32_t attrFlags) {
    char text[kValueText];
    int16_t ccode = 0;
    switch (syntax) {
    case SYN_UNKNOWN:
        DisplayUnknown(valueNumber, static_cast<const Unknown_Attr_T*>(value));
        break;
    case SYN_DIST_NAME:
        PrintValueText(valueNumber, static_cast<const char*>(value));
        break;
    case SYN_CE_STRING:
    case SYN_CI_STRING:
    case SYN_PR_STRING:
    case SYN_NU_STRING: {
        char lead[kLeadBytes];
        PrintLongStringAfter(ValueLead(lead, valueNumber, ": "), 15, 10,
                             static_cast<const char*>(value));
        break;
    }
    case SYN_CI_LIST:
        DisplayCaseIgnoreList(valueNumber, static_cast<const CI_List_T*>(value));
        break;
    case SYN_BOOLEAN:
        PrintRightAligned(*static_cast<const Boolean_T*>(value) != 0 ? "TRUE" : "FALSE",
                          valueNumber, attrName, attrFlags);
        break;
    case SYN_INTEGER:
        FormatUnsigned(static_cast<uint32_t>(*static_cast<const Integer_T*>(value)), text);
        PrintRightAligned(text, valueNumber, attrName, attrFlags);
        break;
    case SYN_OCTET_STRING: {
        // A value that is not shown goes on record; the display goes on as before.
        int16_t shown = DisplayOctetString(valueNumber, static_cast<const Octet_String_T*>(value),
                                           attrName, attrFlags);
        if (shown != 0) {
            char what[OMISSION_REASON_BYTES];
            std::snprintf(what, sizeof what, "value of %s not shown", attrName);
            char reason[OMISSION_REASON_BYTES];
            FormatFailure(reason, sizeof reason, what, shown);
            AddOmission(fullName, reason, 1);
        }
        break;
    }
    case SYN_TEL_NUMBER:
        PrintRightAligned(static_cast<const char*>(value), valueNumber, attrName, attrFlags);
        break;
    case SYN_FAX_NUMBER:
        PrintRightAligned(static_cast<const Fax_Number_T*>(value)->telephoneNumber, valueNumber,
                          attrName, attrFlags);
        break;
    case SYN_NET_ADDRESS:
        DisplayNetAddress(valueNumber, static_cast<const Net_Address_T*>(value), attrFlags);
        break;
    case SYN_OCTET_LIST:
        DisplayOctetList(valueNumber, static_cast<const Octet_List_T*>(value));
        break;
    case SYN_EMAIL_ADDRESS:
        DisplayEMailAddress(valueNumber, static_cast<const EMail_Address_T*>(value));
        break;
    case SYN_PATH:
        DisplayPath(valueNumber, static_cast<const Path_T*>(value));
        break;
    case SYN_REPLICA_POINTER:
        DisplayReplicaPointer(valueNumber, static_cast<const Replica_Pointer_T*>(value));
        break;
    case SYN_OBJECT_ACL:
        DisplayObjectACL(valueNumber, static_cast<const Object_ACL_T*>(value));
        break;
    case SYN_PO_ADDRESS:
        DisplayPostalAddress(valueNumber, static_cast<const Postal_Address_T*>(value));
        break;
    case SYN_TIMESTAMP:
        PrintTimeRightAligned(static_cast<const DS_TimeStamp_T*>(value)->wholeSeconds, valueNumber,
                              attrName, attrFlags);
        break;
    case SYN_STREAM:
        ccode = DisplayStream(context, fullName, attrName);
        break;
    case SYN_COUNTER:
        FormatSigned(static_cast<int32_t>(*static_cast<const Counter_T*>(value)), text);
        PrintRightAligned(text, valueNumber, attrName, attrFlags);
        break;
    case SYN_BACK_LINK:
        DisplayBackLink(valueNumber, static_cast<const Back_Link_T*>(value), attrFlags);
        break;
    case SYN_TIME:
        PrintTimeRightAligned(*static_cast<const Time_T*>(value), valueNumber, attrName, attrFlags);
        break;
    case SYN_TYPED_NAME:
        DisplayTypedName(valueNumber, static_cast<const Typed_Name_T*>(value));
        break;
    case SYN_HOLD: {
        const Hold_T* hold = static_cast<const Hold_T*>(value);
        varprint("\n     Value %3d: %s  for ", valueNumber, hold->objectName);
        varprint("%ld", static_cast<long>(static_cast<int32_t>(hold->amount)));
        break;
    }
    case SYN_INTERVAL:
        FormatInterval(*static_cast<const Interval_T*>(value), text);
        PrintRightAligned(text, valueNumber, attrName, attrFlags);
        break;
    default: { // Class Name (20) and every ID the tool does not know: shown as text
        char lead[kLeadBytes];
        PrintLongStringAfter(ValueLead(lead, valueNumber, ":"), 15, 10,
                             static_cast<const char*>(value));
        break;
    }
    }
    if (ccode != 0)
        PrintError(ccode);
    return ccode;
}
