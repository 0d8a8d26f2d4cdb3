// Pieces every directory operation uses: output name buffers, request and result buffers
// looked up and checked, and the commit of an iteration state after a successful portion.
#pragma once

#include "client/buffer.h"
#include "client/client_state.h"
#include "client/snapshot/snapshot_model.h"
#include "client/directory_ops_state.h"

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace treescan::client {

constexpr size_t kNameBytes = MAX_DN_CHARS + 1;                // object names
constexpr size_t kSchemaNameBytes = MAX_SCHEMA_NAME_CHARS + 1; // attribute and class names
constexpr size_t kBaseClassBytes = sizeof(Object_Info_T::baseClass);

// Copies text and its terminator into out, which holds size bytes; ERR_DN_TOO_LONG, writing
// nothing, when it does not fit.
DSCCODE CopyOut(std::string_view text, char* out, size_t size);

// A name argument as the key of a fault: none for a null pointer.
std::optional<std::string_view> KeyOf(const char* name);

// What a call that names an object carries for fault matching.
FaultCall ObjectCall(std::string_view op, const char* object);

// ERR_BAD_CONTEXT unless the context exists.
DSCCODE CheckContext(DSContextHandle context);

// What every directory operation checks first, in this order: the injected fault of the call,
// the context, then the caller's pointers (ERR_NULL_POINTER unless pointersGiven).
DSCCODE CheckCall(const FaultCall& call, DSContextHandle context, bool pointersGiven);
// The same for an operation whose fault carries no narrowing keys.
DSCCODE CheckCall(std::string_view op, DSContextHandle context, bool pointersGiven);

// The live buffer behind a caller's pointer, when it holds one of the kinds of content:
// ERR_NULL_POINTER, ERR_INVALID_HANDLE or ERR_BAD_VERB otherwise.
DSCCODE OpenBuffer(Buf_T* raw, std::initializer_list<BufferContent> kinds, Buf_T*& buf,
                   BufferHeader& header);

// The live output buffer behind a caller's pointer: ERR_NULL_POINTER or ERR_INVALID_HANDLE.
DSCCODE OpenOutput(Buf_T* raw, Buf_T*& buf);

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

// What every Get operation checks first: CheckCall, then the result buffer behind raw, which
// must hold one of the kinds of content.
DSCCODE OpenResult(std::string_view op, DSContextHandle context, bool outputsGiven, Buf_T* raw,
                   std::initializer_list<BufferContent> kinds, OpenedResult& result);

// The names of a name request, in the order put in; none when the bytes are not one.
std::optional<std::vector<std::string_view>> RequestNames(const Buf_T& buf);

// The names of the name request behind a caller's pointer: the errors of OpenBuffer, or
// ERR_BAD_VERB when its bytes are not a name request.
DSCCODE OpenRequestNames(Buf_T* raw, std::vector<std::string_view>& names);

// The names of a name request for fault matching: none when the pointer is no such request.
std::vector<std::string_view> RequestNamesForFaults(const Buf_T* raw);

// The object information the client reports for an object, its baseClass left empty.
Object_Info_T InfoOf(const Object& object);
bool PutObjectInfo(ByteWriter& writer, const Object& object);
// Takes an object information written by PutObjectInfo; false when the bytes are not one or
// the base class does not fit the record.
bool GetObjectInfo(ByteReader& reader, Object_Info_T& info);

// The stored state a continued call goes on from: ERR_INVALID_ITERATION unless the handle holds
// a state of this kind that belongs to the call.
template <typename State, typename Belongs>
DSCCODE ResumeIteration(int32_t handle, Belongs belongs, State& state) {
    const State* stored = OpsState().iterations.Find<State>(handle);
    if (!stored || !belongs(*stored))
        return ERR_INVALID_ITERATION;
    state = *stored;
    return 0;
}

// After a successful portion: the handle keeps the advanced state, or is -1 when done.
template <typename State> void CommitIteration(int32_t* handle, State&& state, bool done) {
    IterationTable& table = OpsState().iterations;
    if (done) {
        if (*handle != NO_MORE_ITERATIONS)
            table.Erase(*handle);
        *handle = NO_MORE_ITERATIONS;
    } else if (*handle == NO_MORE_ITERATIONS) {
        *handle = table.Store(std::forward<State>(state));
    } else {
        *table.Find<std::decay_t<State>>(*handle) = std::forward<State>(state);
    }
}

} // namespace treescan::client
