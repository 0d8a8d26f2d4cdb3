// Searching the tree for objects that match a filter.
#include "client/ops/attribute_packing.h"
#include "client/ops/op_call.h"
#include "client/ops/op_guard.h"
#include "client/ops/op_portion.h"
#include "client/ops/op_support.h"
#include "client/ops/state/client_state.h"

using namespace treescan::client;

namespace {

// Parses the filter before touching state, so a bad filter leaves the iteration as it was. A
// failure after the reset leaves it half built and not fit for FillSearch.
DSCCODE StartSearch(Directory& directory, ObjectId base, uint32_t scope, Buf_T* filterBuf,
                    uint32_t infoType, bool allAttrs, Buf_T* attrNames, SearchIteration& state) {
    if (base == kNoObject)
        return ERR_NO_SUCH_ENTRY;
    Buf_T* request = nullptr;
    BufferHeader header;
    if (DSCCODE code = OpenBuffer(filterBuf, {BufferContent::FilterRequest}, request, header))
        return code;
    ByteReader reader(request->bytes, kHeaderBytes);
    auto filter = ParseFilter(reader, header.count);
    if (!filter)
        return ERR_INVALID_FILTER_SYNTAX;
    state = SearchIteration{};
    state.base = base;
    state.infoType = infoType;
    state.allAttrs = allAttrs;
    // With allAttrs set, attrNames is not even opened, so its content does not matter. With
    // neither given, the list stays empty.
    if (!allAttrs && attrNames) {
        std::vector<std::string_view> requested;
        if (DSCCODE code = OpenRequestNames(attrNames, requested))
            return code;
        state.attrNames.assign(requested.begin(), requested.end());
    }
    if (DSCCODE code = directory.StartSearch(base, scope, *filter, state.candidates))
        return code;
    // Moved last, because directory.StartSearch above still reads the filter; NextMatch needs it
    // in the state to test candidates.
    state.filter = std::move(*filter);
    return 0;
}

// Moves to the next matching candidate; current stays empty at the end.
DSCCODE NextMatch(Directory& directory, SearchIteration& state, int32_t& examined) {
    ObjectId match = kNoObject;
    if (DSCCODE code = directory.NextMatch(state.filter, state.candidates, match, examined))
        return code;
    if (match != kNoObject) {
        state.current = match;
        // A new object starts at its first attribute. FillSearch leaves the old cursor in next
        // when it finishes a split object, and without this reset the next object would skip
        // attributes.
        state.next = AttributeCursor{};
    }
    return 0;
}

// One portion: matching objects with their wanted attributes, as many as fit. An object whose
// attributes do not all fit ends the portion and comes again in the next with the rest.
DSCCODE FillSearch(Directory& directory, SearchIteration& state, Buf_T& out, bool& done,
                   int32_t& examined) {
    auto writer = StartContent(out, BufferContent::SearchResult, state.infoType);
    if (!writer)
        return ERR_INSUFFICIENT_BUFFER;
    std::vector<std::string_view> names(state.attrNames.begin(), state.attrNames.end());
    std::vector<size_t> selection;
    uint32_t count = 0;
    while (true) {
        // A current object on entry is one the previous portion ended on; it is taken up again
        // without drawing a new candidate.
        if (!state.current) {
            if (DSCCODE code = NextMatch(directory, state, examined))
                return code;
            if (!state.current)
                break;
        }
        ObjectInfo info;
        std::span<const Attribute> attributes;
        if (DSCCODE code = directory.Info(*state.current, info))
            return code;
        if (DSCCODE code = directory.Attributes(*state.current, attributes))
            return code;
        SelectAttributes(attributes, state.allAttrs, names, selection);
        size_t start = writer->Size();
        bool headed = writer->PutText(info.fullName) && PutObjectInfo(*writer, info);
        size_t countAt = writer->Size();
        headed = headed && writer->PutU32(0);
        // Packing moves a copy, so when the object is truncated below, state.next still points to
        // where it began.
        AttributeCursor cursor = state.next;
        uint32_t entries = 0;
        Packed packed =
            headed ? PackAttributes(attributes, selection, state.infoType, cursor, *writer, entries)
                   : Packed::Nothing;
        // Nothing packed counts as a lack of room only while selected attributes remain. With an
        // empty selection the comparison cannot hold, so such an object stays in the portion with
        // 0 entries.
        if (!headed || (packed == Packed::Nothing && cursor.attr < selection.size())) {
            writer->Truncate(start);
            // An object that does not fit as the first gives an error rather than an empty
            // portion. Otherwise the objects already written go out, and state.current keeps this
            // one for the next call.
            if (count == 0)
                return ERR_INSUFFICIENT_BUFFER;
            break;
        }
        writer->PatchU32(countAt, entries);
        ++count;
        if (packed == Packed::Part) {
            state.next = cursor;
            break;
        }
        state.current.reset();
    }
    // Only a candidate search that came up empty leaves current unset here. If the last object
    // just fits, the loop still asks for another, so the same portion reports done.
    done = !state.current;
    FinishContent(out, *writer, count);
    return 0;
}

} // namespace

DSCCODE DSSearch(DSContextHandle context, const char* baseObjectName, uint32_t scope,
                 uint8_t /*searchAliases*/, Buf_T* filter, uint32_t infoType, uint8_t allAttrs,
                 Buf_T* attrNames, int32_t* iterationHandle, int32_t /*countObjectsToSearch*/,
                 int32_t* countObjectsSearched, Buf_T* objectInfo) {
    return Guarded([&]() -> DSCCODE {
        if (DSCCODE code = OpCall("DSSearch")
                               .Object(baseObjectName)
                               .InContext(context)
                               .Pointers(baseObjectName && iterationHandle && filter)
                               .Check())
            return code;
        if (scope > DS_SEARCH_SUBTREE ||
            (infoType != DS_ATTRIBUTE_NAMES && infoType != DS_ATTRIBUTE_VALUES))
            return ERR_INVALID_REQUEST;
        Buf_T* out = nullptr;
        if (DSCCODE code = OpenOutput(objectInfo, out))
            return code;
        Directory& directory = Served();
        ObjectId base = kNoObject;
        if (DSCCODE code = directory.Resolve(baseObjectName, base))
            return code;
        // The second function ties a stored iteration to its base and compares nothing else;
        // filter, attribute names and infoType for a portion come from the state, as StartSearch
        // set them.
        return ServePortion<SearchIteration>(
            iterationHandle,
            [&](SearchIteration& state) {
                return StartSearch(directory, base, scope, filter, infoType, allAttrs != 0,
                                   attrNames, state);
            },
            [&](const SearchIteration& stored) { return stored.base == base; },
            [&](SearchIteration& state, bool& done) {
                // Starts at 0 for each portion, so countObjectsSearched tells what this call
                // examined, not a running total.
                int32_t examined = 0;
                if (DSCCODE code = FillSearch(directory, state, *out, done, examined))
                    return code;
                if (countObjectsSearched)
                    *countObjectsSearched = examined;
                return DSCCODE{0};
            });
    });
}
