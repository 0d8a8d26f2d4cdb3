#include "tool/report/omissions.h"

#include "tool/report/utf8_text.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

Omission_T* firstOmission = nullptr;
uint32_t lostOmissions = 0;

namespace {

Omission_T* lastOmission = nullptr;

// text into field (size bytes), terminated, cut between characters when longer: the three bytes
// past the field tell whether a sequence runs across its end.
void CopyCut(const char* text, char* field, size_t size) {
    std::string_view whole(text, strnlen(text, size + 3));
    size_t length = CharCut(whole, size - 1);
    std::memcpy(field, whole.data(), length);
    field[length] = '\0';
}

uint32_t AddCounts(uint32_t a, uint32_t b) {
    return b > UINT32_MAX - a ? UINT32_MAX : a + b;
}

} // namespace

void AddOmission(const char* place, const char* reason, uint32_t count) {
    Omission_T record;
    CopyCut(place, record.place, sizeof record.place);
    CopyCut(reason, record.reason, sizeof record.reason);
    for (Omission_T* held = firstOmission; held != nullptr; held = held->next) {
        if (std::strcmp(held->place, record.place) == 0 &&
            std::strcmp(held->reason, record.reason) == 0) {
            held->count = AddCounts(held->count, count);
            return;
        }
    }
    Omission_T* added = static_cast<Omission_T*>(std::malloc(sizeof(Omission_T)));
    if (added == nullptr) {
        lostOmissions = AddCounts(lostOmissions, 1);
        return;
    }
    *added = record;
    added->count = count;
    added->next = nullptr;
    if (lastOmission == nullptr)
        firstOmission = added;
    else
        lastOmission->next = added;
    lastOmission = added;
}

uint32_t OmissionCount(void) {
    uint32_t count = lostOmissions;
    for (const Omission_T* held = firstOmission; held != nullptr; held = held->next)
        count = AddCounts(count, 1);
    return count;
}

void FreeOmissions(void) {
    while (firstOmission != nullptr) {
        Omission_T* next = firstOmission->next;
        std::free(firstOmission);
        firstOmission = next;
    }
    lastOmission = nullptr;
    lostOmissions = 0;
}
