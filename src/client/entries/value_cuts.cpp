#include "client/entries/value_cuts.h"

#include "client/core/value_codec.h"

#include <algorithm>
#include <cstdio>

namespace treescan::client::entries {

namespace {

// The bytes the encoding of a value of one text takes beside the text.
size_t TextEncodingOverhead() {
    static const size_t overhead = EncodeValue(SYN_CI_STRING, TextValue{}).size();
    return overhead;
}

// The data bytes of a value that a cut can shorten; 0 for other kinds.
size_t DataBytes(const Value& value) {
    if (const auto* octets = std::get_if<OctetsValue>(&value))
        return octets->bytes.size();
    if (const auto* unknown = std::get_if<UnknownValue>(&value))
        return unknown->bytes.size();
    if (const auto* text = std::get_if<TextValue>(&value))
        return text->text.size();
    if (const auto* list = std::get_if<TextListValue>(&value)) {
        size_t total = 0;
        for (const std::string& item : list->items)
            total += item.size();
        return total;
    }
    return 0;
}

// How many bytes of text fit room, not cutting a UTF-8 sequence.
size_t TextCut(std::string_view text, size_t room) {
    size_t end = std::min(text.size(), room);
    while (end > 0 && end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return end;
}

void AppendMark(Bytes& bytes, std::string_view mark) {
    bytes.insert(bytes.end(), mark.begin(), mark.end());
}

// Cuts value to room bytes of data and appends mark; the bytes of data kept.
size_t Cut(Value& value, size_t room, std::string_view mark) {
    if (auto* octets = std::get_if<OctetsValue>(&value)) {
        octets->bytes.resize(room);
        AppendMark(octets->bytes, mark);
        return room;
    }
    if (auto* unknown = std::get_if<UnknownValue>(&value)) {
        unknown->bytes.resize(room);
        AppendMark(unknown->bytes, mark);
        return room;
    }
    if (auto* text = std::get_if<TextValue>(&value)) {
        text->text.resize(TextCut(text->text, room));
        text->text += mark;
        return text->text.size() - mark.size();
    }
    auto& items = std::get<TextListValue>(value).items;
    size_t kept = 0;
    for (std::string& item : items) {
        item.resize(TextCut(item, room - kept));
        kept += item.size();
    }
    // The mark follows the last line that holds anything.
    auto last = std::find_if(items.rbegin(), items.rend(),
                             [](const std::string& item) { return !item.empty(); });
    (last == items.rend() ? items.front() : *last) += mark;
    return kept;
}

} // namespace

std::string CutMark(size_t shown, size_t whole) {
    char mark[64];
    int length = std::snprintf(mark, sizeof mark, " [cut: %zu of %zu bytes shown]", shown, whole);
    return std::string(mark, static_cast<size_t>(std::clamp(length, 0, int{sizeof mark - 1})));
}

void CutOversize(Attribute& attribute, std::vector<uint8_t>& encoded, std::string_view place,
                 OmissionLog& omissions) {
    for (size_t i = 0; i < attribute.values.size(); ++i) {
        Value& value = attribute.values[i];
        // Most values are texts well short of the limit: they need no encoding to tell.
        if (const auto* text = std::get_if<TextValue>(&value);
            text && text->text.size() + TextEncodingOverhead() <= kLargestValueBytes)
            continue;
        EncodeValue(attribute.syntax, value, encoded);
        if (encoded.size() <= kLargestValueBytes)
            continue;
        // A value of up to kLargestValueBytes whose encoding does not fit is kept whole.
        const size_t whole = DataBytes(value);
        if (whole <= kLargestValueBytes)
            continue;
        // The mark's length with the most bytes a cut can show; the shown count only shrinks.
        const size_t room = kLargestValueBytes - CutMark(kLargestValueBytes, whole).size();
        const size_t shown = Cut(value, room, CutMark(room, whole));
        if (shown != room) // a text cut before a UTF-8 sequence shows a little less
            Cut(value, shown, CutMark(shown, whole));
        omissions.RecordOnce(place,
                             "value " + std::to_string(i + 1) + " of " + attribute.name +
                                 " cut: " + std::to_string(shown) + " of " + std::to_string(whole) +
                                 " bytes shown",
                             0);
    }
}

} // namespace treescan::client::entries
