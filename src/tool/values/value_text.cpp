#include "tool/values/value_text.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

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
    va_list again;
    va_copy(again, args);
    int written = std::vsnprintf(valueText->text + valueText->used, room, format, args);
    va_end(args);
    if (written < 0) {
        va_end(again);
        valueText->text[valueText->used] = '\0';
        return;
    }
    size_t added = static_cast<size_t>(written);
    if (added >= room) {
        // Cut: the whole piece tells whether the cut falls inside a character.
        added = room - 1;
        char* whole = static_cast<char*>(std::malloc(static_cast<size_t>(written) + 1));
        if (whole != nullptr) {
            std::vsnprintf(whole, static_cast<size_t>(written) + 1, format, again);
            added = CharCut(std::string_view(whole, static_cast<size_t>(written)), added);
            std::free(whole);
        }
        valueText->text[valueText->used + added] = '\0';
    }
    va_end(again);
    valueText->used += added;
}

namespace {
// The sign (or nothing) and the digits, padded to width by fill in printf's places.
void AppendSignedDigits(Value_Text_T* valueText, std::string_view sign, std::string_view digits,
                        size_t width, char fill) {
    size_t length = sign.size() + digits.size();
    size_t padding = width > length ? width - length : 0;
    // For -42 in width 5, zeros give "-0042" and blanks give "  -42".
    if (fill == '0') {
        AppendValueChars(valueText, sign);
        AppendValueFill(valueText, '0', padding);
    } else {
        AppendValueFill(valueText, fill, padding);
        AppendValueChars(valueText, sign);
    }
    AppendValueChars(valueText, digits);
}
} // namespace

void AppendValueNumber(Value_Text_T* valueText, long number, size_t width, char fill) {
    // The numbers of values and items: below 1000, in fields of up to three. Without a sign,
    // blanks and zeros alike go before the digits.
    constexpr size_t kSmallField = 3;
    if (number >= 0 && number < 1000 && width <= kSmallField) {
        unsigned value = static_cast<unsigned>(number);
        char field[kSmallField] = {fill, fill, static_cast<char>('0' + value % 10)};
        if (value >= 10)
            field[1] = static_cast<char>('0' + value / 10 % 10);
        if (value >= 100)
            field[0] = static_cast<char>('0' + value / 100);
        size_t digits = value < 10 ? 1 : (value < 100 ? 2 : 3);
        size_t length = width > digits ? width : digits;
        // Only the tail of field is taken: 7 in width 2 with fill '0' makes "007" and yields "07".
        // A number wider than width keeps its digits.
        AppendValueChars(valueText, std::string_view(field + kSmallField - length, length));
        return;
    }
    // The magnitude as unsigned, so that the smallest long has its digits too.
    unsigned long magnitude =
        number < 0 ? 0UL - static_cast<unsigned long>(number) : static_cast<unsigned long>(number);
    // The largest 64-bit value has 20 digits, so the conversion always fits and its error code is
    // not tested.
    char digits[24];
    std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, magnitude);
    AppendSignedDigits(valueText, number < 0 ? "-" : "",
                       std::string_view(digits, static_cast<size_t>(end.ptr - digits)), width,
                       fill);
}

void AppendValueUnsigned(Value_Text_T* valueText, unsigned long number, size_t width, char fill) {
    char digits[24];
    std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, number);
    AppendSignedDigits(valueText, "",
                       std::string_view(digits, static_cast<size_t>(end.ptr - digits)), width,
                       fill);
}

void AppendValueRight(Value_Text_T* valueText, std::string_view text, size_t width) {
    size_t chars = CharCount(text);
    AppendValueFill(valueText, ' ', width > chars ? width - chars : 0);
    AppendValueChars(valueText, text);
}

size_t AppendAfterAttributeName(Value_Text_T* valueText, std::string_view attrName) {
    size_t nameColumns = CharCount(attrName);
    if (!ColumnsTakeTheirLine(nameColumns))
        return nameColumns;
    AppendValueChars(valueText, LONG_NAME_BREAK);
    return 0;
}
