#include "tool/app/omission_block.h"

#include "platform/client_sdk.h"
#include "platform/console.h"
#include "tool/dserrors/dserrors.h"
#include "tool/report/omissions.h"

void TakeClientOmissions(void) {
    for (uint32_t index = 0;; ++index) {
        DS_Omission_T omission{};
        int16_t ccode = DSGetOmission(index, &omission);
        if (ccode == ERR_LIST_EMPTY)
            return;
        if (ccode != 0) {
            ConsolePrintf("\nMain: Error returned from DSGetOmission. (%d)", ccode);
            PrintError(ccode);
            char reason[OMISSION_REASON_BYTES];
            FormatFailure(reason, sizeof reason, "not read", ccode);
            AddOmission("[what the client left out]", reason, 0);
            return;
        }
        omission.place[sizeof omission.place - 1] = '\0';
        omission.reason[sizeof omission.reason - 1] = '\0';
        AddOmission(omission.place, omission.reason, omission.count);
    }
}

void PrintOmissions(int (*print)(const char* format, ...), bool clearRows) {
    const unsigned long count = OmissionCount();
    if (count == 0)
        return;
    if (clearRows)
        ConsoleClearToEndOfRow();
    print("\n\nIncomplete report: %lu %s", count, count == 1 ? "omission" : "omissions");
    for (const Omission_T* record = firstOmission; record != nullptr; record = record->next) {
        if (clearRows)
            ConsoleClearToEndOfRow();
        // The empty starting object is shown as an empty text in quotes.
        const char* place = record->place[0] != '\0' ? record->place : "\"\"";
        if (record->count != 0)
            print("\n  %s: %s; %lu left out", place, record->reason,
                  static_cast<unsigned long>(record->count));
        else
            print("\n  %s: %s", place, record->reason);
    }
    if (lostOmissions != 0) {
        if (clearRows)
            ConsoleClearToEndOfRow();
        print("\n  %lu more not recorded: Not enough memory.",
              static_cast<unsigned long>(lostOmissions));
    }
}
