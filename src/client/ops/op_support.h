// Pieces the directory operations share: output name buffers, request and result buffers
// looked up and checked, and the object information records.
#pragma once

#include "client/core/buffer.h"
#include "client/directory/directory.h"
#include "client/ops/op_call.h"
#include "client/ops/state/client_state.h"
#include "client/ops/state/handle_registry.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace treescan::client {

constexpr size_t kNameBytes = MAX_DN_CHARS + 1;                     // object names
constexpr size_t kSchemaNameBytes = MAX_LONG_SCHEMA_NAME_CHARS + 1; // attribute and class names
constexpr size_t kBaseClassBytes = sizeof(Object_Info_T::baseClass);

// The object of a name, as Directory::Resolve gives it; an object found is kept as the one of
// the name resolved last.
DSCCODE ResolveAnew(std::string_view name, ObjectId& object);

// The same for a terminated name; the name resolved last is answered without asking again
// while the directory has forgotten no id since. Defined here, as the tool reads an object's
// attributes in a call each: then the name is compared, in one pass, and nothing else is done.
inline DSCCODE ResolveName(const char* name, ObjectId& object) {
    ClientState& state = State();
    if (state.lastResolved != kNoObject &&
        state.lastResolvedForgettings == state.directory->Forgettings() &&
        std::strcmp(name, state.lastResolvedName.c_str()) == 0) {
        object = state.lastResolved;
        return 0;
    }
    return ResolveAnew(name, object);
}

// The object of a name that must name one: as Directory::Resolve gives it, and
// ERR_NO_SUCH_ENTRY when the name resolves to no object.
DSCCODE ResolveExisting(Directory& directory, std::string_view name, ObjectId& object);

// Copies text and its terminator into out, which holds size bytes; ERR_DN_TOO_LONG, writing
// nothing, when it does not fit. Defined here, as every Get operation copies a name out.
inline DSCCODE CopyOut(std::string_view text, char* out, size_t size) {
    if (text.size() >= size)
        return ERR_DN_TOO_LONG;
    std::memcpy(out, text.data(), text.size());
    out[text.size()] = '\0';
    return 0;
}

// The live output buffer behind a caller's pointer: ERR_NULL_POINTER or ERR_INVALID_HANDLE.
// Defined here, as is OpenBuffer, since nearly every operation opens a buffer.
inline DSCCODE OpenOutput(Buf_T* raw, Buf_T*& buf) {
    if (!raw)
        return ERR_NULL_POINTER;
    buf = Buffers().Find(raw);
    return buf ? 0 : ERR_INVALID_HANDLE;
}

// The live buffer behind a caller's pointer, when it holds one of the kinds of content:
// ERR_NULL_POINTER, ERR_INVALID_HANDLE or ERR_BAD_VERB otherwise.
inline DSCCODE OpenBuffer(Buf_T* raw, std::initializer_list<BufferContent> kinds, Buf_T*& buf,
                          BufferHeader& header) {
    if (DSCCODE code = OpenOutput(raw, buf))
        return code;
    auto read = ReadHeader(*buf);
    if (!read || std::find(kinds.begin(), kinds.end(), read->content) == kinds.end())
        return ERR_BAD_VERB;
    header = *read;
    return 0;
}

// A result a Get operation takes apart: the live buffer, its header, and a working copy of its
// cursor. The operation changes the copy and commits it only once an item was taken whole, so a
// failed call leaves the buffer's position as it was.
struct OpenedResult {
    Buf_T* buf = nullptr;
    BufferHeader header;
    ResultCursor cursor;

    // Reads from the cursor's position on.
    ByteReader Reader() const { return ByteReader(buf->bytes, cursor.pos); }
    // The cursor, advanced to where reader stands, becomes the buffer's.
    void Commit(const ByteReader& reader) {
        cursor.pos = reader.Pos();
        buf->cursor = cursor;
    }
};

// What every Get operation checks first: the fault, the context and the caller's pointers
// (OpCall), then the result buffer behind raw, which must hold one of the kinds of content.
// Always inlined, as the Get operations are the most frequent calls: where it is called the
// kinds are known, and the call and the copy of the result are spared.
[[gnu::always_inline]] inline DSCCODE OpenResult(std::string_view op, DSContextHandle context,
                                                 bool outputsGiven, Buf_T* raw,
                                                 std::initializer_list<BufferContent> kinds,
                                                 OpenedResult& result) {
    if (DSCCODE code = OpCall(op).InContext(context).Pointers(outputsGiven).Check())
        return code;
    if (DSCCODE code = OpenBuffer(raw, kinds, result.buf, result.header))
        return code;
    result.cursor = result.buf->cursor;
    return 0;
}

// The count names that follow the header of a name request, in place of what names held; false,
// with names empty, when the bytes do not hold them.
inline bool NamesAfterHeader(const Buf_T& buf, uint32_t count,
                             std::vector<std::string_view>& names) {
    names.clear();
    ByteReader reader(buf.bytes, kHeaderBytes);
    for (uint32_t i = 0; i < count; ++i) {
        auto name = reader.Text();
        if (!name) {
            names.clear();
            return false;
        }
        names.push_back(*name);
    }
    return true;
}

// The names of a name request, in the order put in, in place of what names held (its storage
// is reused); false, with names empty, when the bytes are not one.
bool RequestNames(const Buf_T& buf, std::vector<std::string_view>& names);

// The names of the name request behind a caller's pointer: the errors of OpenBuffer, or
// ERR_BAD_VERB when its bytes are not a name request. Defined here, as every read of an
// attribute takes its name.
inline DSCCODE OpenRequestNames(Buf_T* raw, std::vector<std::string_view>& names) {
    Buf_T* request = nullptr;
    BufferHeader header;
    if (DSCCODE code = OpenBuffer(raw, {BufferContent::NameRequest}, request, header))
        return code;
    return NamesAfterHeader(*request, header.count, names) ? 0 : ERR_BAD_VERB;
}

// The names of a name request for fault matching: none when the pointer is no such request or
// no faults are injected. Defined here, as without faults it is only that check.
inline std::vector<std::string_view> RequestNamesForFaults(const Buf_T* raw) {
    std::vector<std::string_view> names;
    if (!FaultsInjected())
        return names; // no fault can match, so the names are not needed
    if (const Buf_T* buf = raw ? Buffers().Find(raw) : nullptr)
        RequestNames(*buf, names);
    return names;
}

// The object information the client reports for an object, its baseClass left empty.
Object_Info_T InfoOf(const ObjectInfo& object);
bool PutObjectInfo(ByteWriter& writer, const ObjectInfo& object);
// Takes an object information written by PutObjectInfo; false when the bytes are not one or
// the base class does not fit the record.
bool GetObjectInfo(ByteReader& reader, Object_Info_T& info);

} // namespace treescan::client
