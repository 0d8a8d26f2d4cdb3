// Reading an object's attributes and taking the attributes and values out of a result.
#include "client/core/value_codec.h"
#include "client/core/value_records.h"
#include "client/ops/attribute_packing.h"
#include "client/ops/op_call.h"
#include "client/ops/op_guard.h"
#include "client/ops/op_portion.h"
#include "client/ops/op_support.h"
#include "client/ops/state/client_state.h"

#include <algorithm>
#include <optional>
#include <string_view>

using namespace treescan::client;

namespace {

// The first read of an object: the attributes it will deliver. -603 when none of the named
// ones holds a value.
DSCCODE StartRead(Directory& directory, ObjectId object, uint32_t infoType, bool allAttrs,
                  Buf_T* attrNames, ReadIteration& state) {
    if (object == kNoObject)
        return ERR_NO_SUCH_ENTRY;
    // Kept between calls, so that a read of named attributes does not go to the heap for the
    // list of names.
    static std::vector<std::string_view> names;
    names.clear();
    if (!allAttrs) {
        if (DSCCODE code = OpenRequestNames(attrNames, names))
            return code;
    }
    std::span<const Attribute> attributes;
    NameFilter held;
    if (DSCCODE code = directory.FilteredAttributes(object, attributes, held))
        return code;
    // Most reads name one attribute the object does not hold: the filter says so at once.
    if (!allAttrs && std::none_of(names.begin(), names.end(),
                                  [&](std::string_view name) { return held.MayHold(name); }))
        return ERR_NO_SUCH_ATTRIBUTE;
    state.object = object;
    state.infoType = infoType;
    state.next = AttributeCursor{};
    SelectAttributes(attributes, allAttrs, names, state.attributes);
    if (!allAttrs && state.attributes.empty())
        return ERR_NO_SUCH_ATTRIBUTE;
    return 0;
}

DSCCODE FillRead(Directory& directory, ReadIteration& state, Buf_T& out, bool& done) {
    auto writer = StartContent(out, BufferContent::ObjectRead, state.infoType);
    if (!writer)
        return ERR_INSUFFICIENT_BUFFER;
    std::span<const Attribute> attributes;
    if (DSCCODE code = directory.Attributes(state.object, attributes))
        return code;
    uint32_t entries = 0;
    Packed packed =
        PackAttributes(attributes, state.attributes, state.infoType, state.next, *writer, entries);
    if (packed == Packed::Nothing)
        return ERR_INSUFFICIENT_BUFFER;
    done = packed == Packed::All;
    FinishContent(out, *writer, entries);
    return 0;
}

// The results whose attributes carry values.
constexpr std::initializer_list<BufferContent> kValueResults = {BufferContent::ObjectRead,
                                                                BufferContent::SearchResult};

// A value at the cursor: of a text syntax, its text read in place; otherwise decoded.
struct PeekedValue {
    std::optional<std::string_view> text;
    std::optional<Value> decoded;
};

// The value at the cursor of a read or search result, checked against the syntax passed, after
// the checks of OpenResult. The cursor is left as it was.
DSCCODE PeekValue(std::string_view op, DSContextHandle context, bool outputGiven, Buf_T* buf,
                  uint32_t syntaxID, OpenedResult& result, PeekedValue& value, ByteReader& reader) {
    if (DSCCODE code = OpenResult(op, context, outputGiven, buf, kValueResults, result))
        return code;
    const ResultCursor& cursor = result.cursor;
    if (cursor.valuesLeft == 0)
        return ERR_BUFFER_EMPTY;
    if (syntaxID != cursor.syntax)
        return ERR_BAD_SYNTAX;
    reader = result.Reader();
    auto encoded = reader.Bytes();
    if (!encoded)
        return ERR_BUFFER_EMPTY;
    if (IsTextSyntax(syntaxID)) {
        value.text = EncodedText(*encoded);
        if (value.text)
            return 0;
    }
    ByteReader valueReader(*encoded);
    value.decoded = DecodeValue(valueReader);
    if (!value.decoded || !valueReader.AtEnd())
        return ERR_BUFFER_EMPTY;
    return 0;
}

} // namespace

DSCCODE DSRead(DSContextHandle context, const char* object, uint32_t infoType, uint8_t allAttrs,
               Buf_T* attrNames, int32_t* iterationHandle, Buf_T* objectInfo) {
    return Guarded([&]() -> DSCCODE {
        if (DSCCODE code = OpCall("DSRead")
                               .Object(object)
                               .Attributes(RequestNamesForFaults(attrNames))
                               .InContext(context)
                               .Pointers(object && iterationHandle)
                               .Check())
            return code;
        if (infoType != DS_ATTRIBUTE_NAMES && infoType != DS_ATTRIBUTE_VALUES)
            return ERR_INVALID_REQUEST;
        Buf_T* out = nullptr;
        if (DSCCODE code = OpenOutput(objectInfo, out))
            return code;
        Directory& directory = Served();
        ObjectId index = kNoObject;
        if (DSCCODE code = ResolveName(object, index))
            return code;
        return ServePortion<ReadIteration>(
            iterationHandle,
            [&](ReadIteration& state) {
                return StartRead(directory, index, infoType, allAttrs != 0, attrNames, state);
            },
            [&](const ReadIteration& stored) { return stored.object == index; },
            [&](ReadIteration& state, bool& done) {
                return FillRead(directory, state, *out, done);
            });
    });
}

// The number of attribute entries of a read result, or of definitions of an attribute
// definition result.
DSCCODE DSGetAttrCount(DSContextHandle context, Buf_T* buf, uint32_t* attrCount) {
    return Guarded([&]() -> DSCCODE {
        // The checks of OpenResult, with no cursor to take: the count is the header's (calling
        // OpenResult here costs about 15 instructions a call more; this is a frequent call).
        if (DSCCODE code =
                OpCall("DSGetAttrCount").InContext(context).Pointers(attrCount != nullptr).Check())
            return code;
        Buf_T* result = nullptr;
        BufferHeader header;
        if (DSCCODE code = OpenBuffer(buf, {BufferContent::ObjectRead, BufferContent::AttrDefs},
                                      result, header))
            return code;
        *attrCount = header.count;
        return 0;
    });
}

DSCCODE DSGetAttrName(DSContextHandle context, Buf_T* buf, char* attrName, uint32_t* attrValCount,
                      uint32_t* syntaxID) {
    return Guarded([&]() -> DSCCODE {
        OpenedResult result;
        if (DSCCODE code =
                OpenResult("DSGetAttrName", context, attrName && attrValCount && syntaxID, buf,
                           kValueResults, result))
            return code;
        ResultCursor& cursor = result.cursor;
        if (cursor.valuesLeft > 0)
            return ERR_BAD_VERB;
        uint32_t& attributesLeft = result.header.content == BufferContent::SearchResult
                                       ? cursor.attrsLeft
                                       : cursor.entriesLeft;
        if (attributesLeft == 0)
            return ERR_BUFFER_EMPTY;
        ByteReader reader = result.Reader();
        auto name = reader.Text();
        auto syntax = reader.U32();
        auto values = reader.U32();
        if (!name || !syntax || !values)
            return ERR_BUFFER_EMPTY;
        if (DSCCODE code = CopyOut(*name, attrName, kSchemaNameBytes))
            return code;
        *attrValCount = *values;
        *syntaxID = *syntax;
        --attributesLeft;
        cursor.valuesLeft = *values;
        cursor.syntax = *syntax;
        result.Commit(reader);
        return 0;
    });
}

DSCCODE DSComputeAttrValSize(DSContextHandle context, Buf_T* buf, uint32_t syntaxID,
                             uint32_t* attrValSize) {
    return Guarded([&]() -> DSCCODE {
        OpenedResult result;
        PeekedValue value;
        ByteReader reader({});
        if (DSCCODE code = PeekValue("DSComputeAttrValSize", context, attrValSize != nullptr, buf,
                                     syntaxID, result, value, reader))
            return code;
        auto size =
            value.text ? TextBlockSize(*value.text) : ValueBlockSize(syntaxID, *value.decoded);
        if (!size || *size > UINT32_MAX)
            return ERR_BAD_SYNTAX;
        *attrValSize = static_cast<uint32_t>(*size);
        return 0;
    });
}

DSCCODE DSGetAttrVal(DSContextHandle context, Buf_T* buf, uint32_t syntaxID, void* attrVal) {
    return Guarded([&]() -> DSCCODE {
        OpenedResult result;
        PeekedValue value;
        ByteReader reader({});
        if (DSCCODE code = PeekValue("DSGetAttrVal", context, attrVal != nullptr, buf, syntaxID,
                                     result, value, reader))
            return code;
        if (value.text)
            WriteTextBlock(*value.text, attrVal);
        else if (!WriteValueBlock(syntaxID, *value.decoded, attrVal))
            return ERR_BAD_SYNTAX;
        --result.cursor.valuesLeft;
        result.Commit(reader);
        return 0;
    });
}
