/*
 * Works out the longest text a value can carry in a result buffer and shortens longer ones in
 * place, with one limit per attribute, since it depends on the name alone.
 */
#include "client/snapshot/served_text.h"

#include "client/core/buffer.h"
#include "client/core/value_codec.h"
#include "platform/client_sdk.h"

namespace treescan::client {

size_t LongestServedText(std::string_view attributeName) {
    // The result's header; the attribute's name, syntax and count of values; the value's
    // length word and its encoding beside the text.
    static const size_t encoding = EncodeValue(SYN_CI_STRING, TextValue{}).size();
    const size_t around = kHeaderBytes + 4 + attributeName.size() + 4 + 4 + 4 + encoding;
    // A name too long for the buffer gives 0 here, where the unsigned subtraction would wrap to a
    // huge limit.
    return around < DEFAULT_MESSAGE_LEN ? DEFAULT_MESSAGE_LEN - around : 0;
}

namespace {

void CutText(std::string& text, size_t longest) {
    const std::string mark = " [cut: " + std::to_string(text.size()) + " bytes]";
    size_t end = longest > mark.size() ? longest - mark.size() : 0;
    // text[end] is the first byte dropped. While it is a UTF-8 continuation byte the cut moves
    // back: with end 10 and a two-byte character at 9 and 10, end becomes 9.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
    text += mark;
}

} // namespace

void CutLongTexts(std::vector<Attribute>& attributes) {
    for (Attribute& attribute : attributes) {
        if (!IsTextSyntax(attribute.syntax))
            continue;
        const size_t longest = LongestServedText(attribute.name);
        for (Value& value : attribute.values) {
            if (auto* text = std::get_if<TextValue>(&value); text && text->text.size() > longest)
                CutText(text->text, longest);
        }
    }
}

} // namespace treescan::client
