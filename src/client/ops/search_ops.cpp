// Searching the tree for objects that match a filter.
#include "client/value_entries.h"
#include "client/client_state.h"
#include "client/directory/snapshot_filter_match.h"
#include "client/ops/op_support.h"

#include <algorithm>

using namespace treescan::client;

namespace {

// The objects the search examines, in file order. A subtree search by a value comes from the
// index: the part of the value's list that lies inside the subtree.
SearchCandidates CandidatesOf(const Directory& directory, size_t base, uint32_t scope,
                              const FilterNode& filter) {
    if (scope == DS_SEARCH_ENTRY)
        return {nullptr, base, base + 1};
    if (scope == DS_SEARCH_SUBORDINATES) {
        const std::vector<size_t>& children = directory.objects[base].children;
        return {&children, 0, children.size()};
    }
    const ValueIndex& index = SearchIndex();
    size_t end = index.SubtreeEnd(base);
    const std::vector<size_t>* holders = IndexedCandidates(directory, index, filter);
    if (!holders)
        return {nullptr, base, end};
    auto first = std::lower_bound(holders->begin(), holders->end(), base);
    auto last = std::lower_bound(first, holders->end(), end);
    return {holders, static_cast<size_t>(first - holders->begin()),
            static_cast<size_t>(last - holders->begin())};
}

DSCCODE StartSearch(const Directory& directory, size_t base, uint32_t scope, Buf_T* filterBuf,
                    uint32_t infoType, bool allAttrs, Buf_T* attrNames, SearchIteration& state) {
    if (base == NO_OBJECT)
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
    if (!allAttrs && attrNames) {
        std::vector<std::string_view> requested;
        if (DSCCODE code = OpenRequestNames(attrNames, requested))
            return code;
        state.attrNames.assign(requested.begin(), requested.end());
    }
    state.candidates = CandidatesOf(directory, base, scope, *filter);
    state.filter = std::move(*filter);
    return 0;
}

// Moves to the next matching candidate; false at the end.
bool NextMatch(const Directory& directory, SearchIteration& state, int32_t& examined) {
    SearchCandidates& c = state.candidates;
    while (c.pos < c.end) {
        size_t object = c.list ? (*c.list)[c.pos] : c.pos;
        ++c.pos;
        ++examined;
        if (Matches(directory, directory.objects[object], state.filter)) {
            state.current = object;
            state.next = AttributeCursor{};
            return true;
        }
    }
    return false;
}

// One portion: matching objects with their wanted attributes, as many as fit. An object whose
// attributes do not all fit ends the portion and comes again in the next with the rest.
DSCCODE FillSearch(const Directory& directory, SearchIteration& state, Buf_T& out, bool& done,
                   int32_t& examined) {
    auto writer = StartContent(out, BufferContent::SearchResult, state.infoType);
    if (!writer)
        return ERR_INSUFFICIENT_BUFFER;
    std::vector<std::string_view> names(state.attrNames.begin(), state.attrNames.end());
    uint32_t count = 0;
    while (state.current || NextMatch(directory, state, examined)) {
        const Object& object = directory.objects[*state.current];
        std::vector<size_t> selection = SelectAttributes(object, state.allAttrs, names);
        size_t start = writer->Size();
        bool headed = writer->PutText(object.fullName) && PutObjectInfo(*writer, object);
        size_t countAt = writer->Size();
        headed = headed && writer->PutU32(0);
        AttributeCursor cursor = state.next;
        uint32_t entries = 0;
        Packed packed =
            headed ? PackAttributes(object, selection, state.infoType, cursor, *writer, entries)
                   : Packed::Nothing;
        if (!headed || (packed == Packed::Nothing && cursor.attr < selection.size())) {
            writer->Truncate(start);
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
    done = !state.current;
    FinishContent(out, *writer, count);
    return 0;
}

} // namespace

DSCCODE DSSearch(DSContextHandle context, const char* baseObjectName, uint32_t scope,
                 uint8_t /*searchAliases*/, Buf_T* filter, uint32_t infoType, uint8_t allAttrs,
                 Buf_T* attrNames, int32_t* iterationHandle, int32_t /*countObjectsToSearch*/,
                 int32_t* countObjectsSearched, Buf_T* objectInfo) {
    if (DSCCODE code = CheckCall(ObjectCall("DSSearch", baseObjectName), context,
                                 baseObjectName && iterationHandle && filter))
        return code;
    if (scope > DS_SEARCH_SUBTREE ||
        (infoType != DS_ATTRIBUTE_NAMES && infoType != DS_ATTRIBUTE_VALUES))
        return ERR_INVALID_REQUEST;
    Buf_T* out = nullptr;
    if (DSCCODE code = OpenOutput(objectInfo, out))
        return code;
    const Directory& directory = State().directory;
    size_t base = directory.Resolve(baseObjectName);
    SearchIteration state;
    if (*iterationHandle == NO_MORE_ITERATIONS) {
        if (DSCCODE code = StartSearch(directory, base, scope, filter, infoType, allAttrs != 0,
                                       attrNames, state))
            return code;
    } else {
        auto sameBase = [&](const SearchIteration& stored) { return stored.base == base; };
        if (DSCCODE code = ResumeIteration(*iterationHandle, sameBase, state))
            return code;
    }
    bool done = false;
    int32_t examined = 0;
    if (DSCCODE code = FillSearch(directory, state, *out, done, examined))
        return code;
    if (countObjectsSearched)
        *countObjectsSearched = examined;
    CommitIteration(iterationHandle, std::move(state), done);
    return 0;
}
