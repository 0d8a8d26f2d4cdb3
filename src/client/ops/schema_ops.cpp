// Reading attribute and class definitions and taking them out of a result.
#include "client/ops/op_call.h"
#include "client/ops/op_guard.h"
#include "client/ops/op_portion.h"
#include "client/ops/op_support.h"
#include "client/ops/state/client_state.h"

#include <array>

using namespace treescan::client;

namespace {

constexpr uint32_t kClassItemLists = 5;

// The position of the attribute definition named name among attributes, asked of the directory
// and kept for the spelling; ERR_NO_SUCH_ATTRIBUTE when it is not defined. Out of line, as a
// spelling is asked for once.
[[gnu::noinline]] DSCCODE FindNewAttributePosition(Directory& directory,
                                                   std::span<const AttributeDef> attributes,
                                                   std::string_view name, size_t& position) {
    const AttributeDef* def = nullptr;
    if (DSCCODE code = directory.FindAttribute(name, def))
        return code;
    if (!def)
        return ERR_NO_SUCH_ATTRIBUTE;
    position = static_cast<size_t>(def - attributes.data());
    State().attributePositions.Keep(name, position);
    return 0;
}

// The position of the attribute definition named name among attributes: the one kept for the
// spelling, else as FindNewAttributePosition finds it.
inline DSCCODE FindAttributePosition(Directory& directory, std::span<const AttributeDef> attributes,
                                     std::string_view name, size_t& position) {
    if (std::optional<size_t> kept = State().attributePositions.Find(name)) {
        position = *kept;
        return 0;
    }
    return FindNewAttributePosition(directory, attributes, name, position);
}

// The definitions a first schema read delivers: all, or those named in the request in the
// order named; ERR_NO_SUCH_CLASS or ERR_NO_SUCH_ATTRIBUTE when a name is not defined.
DSCCODE StartSchemaRead(Directory& directory, bool classes, uint32_t infoType, bool all,
                        Buf_T* names, SchemaIteration& state) {
    std::span<const AttributeDef> attributes;
    std::span<const ClassDef> classDefs;
    if (DSCCODE code = classes ? directory.ClassDefinitions(classDefs)
                               : directory.AttributeDefinitions(attributes))
        return code;
    state.classes = classes;
    state.infoType = infoType;
    state.definitions.clear();
    state.next = 0;
    size_t total = classes ? classDefs.size() : attributes.size();
    if (all) {
        for (size_t i = 0; i < total; ++i)
            state.definitions.push_back(i);
        return 0;
    }
    // Kept between calls, so that a read of one named definition does not go to the heap for
    // the list of names.
    static std::vector<std::string_view> requested;
    if (DSCCODE code = OpenRequestNames(names, requested))
        return code;
    for (std::string_view name : requested) {
        if (classes) {
            const ClassDef* def = nullptr;
            if (DSCCODE code = directory.FindClass(name, def))
                return code;
            if (!def)
                return ERR_NO_SUCH_CLASS;
            state.definitions.push_back(static_cast<size_t>(def - classDefs.data()));
        } else {
            size_t position = 0;
            if (DSCCODE code = FindAttributePosition(directory, attributes, name, position))
                return code;
            state.definitions.push_back(position);
        }
    }
    return 0;
}

// The one name of the valid name request behind raw, when it holds exactly one. Always inlined,
// as every read of one definition takes it.
[[gnu::always_inline]] inline std::optional<std::string_view> OnlyRequestName(const Buf_T* raw) {
    const Buf_T* request = raw ? Buffers().Find(raw) : nullptr;
    if (!request)
        return std::nullopt;
    auto header = ReadHeader(*request);
    if (!header || header->content != BufferContent::NameRequest || header->count != 1)
        return std::nullopt;
    ByteReader reader(request->bytes, kHeaderBytes);
    return reader.Text();
}

// The common attribute read: the first portion of whole definitions for one name. It asks the
// directory what the general path asks, in the same order, and gives the same answer, but
// puts the definition's kept encoding straight into the result and keeps no iteration state,
// as one definition is always the last. None when the read is not such a read.
std::optional<DSCCODE> ReadOneAttributeDef(Directory& directory, uint32_t infoType,
                                           const Buf_T* names, int32_t handle, Buf_T& out) {
    if (handle != NO_MORE_ITERATIONS || infoType != DS_ATTR_DEFS)
        return std::nullopt;
    std::optional<std::string_view> name = OnlyRequestName(names);
    if (!name)
        return std::nullopt;
    std::span<const AttributeDef> attributes;
    if (DSCCODE code = directory.AttributeDefinitions(attributes))
        return code;
    size_t position = 0;
    if (DSCCODE code = FindAttributePosition(directory, attributes, *name, position))
        return code;
    if (DSCCODE code = directory.AttributeDefinitions(attributes)) // as a portion's fill asks
        return code;
    if (!ReplaceContent(out, State().attributeDefReplies.Reply(attributes, position), 1))
        return ERR_INSUFFICIENT_BUFFER;
    return 0;
}

// The common class read: the first portion of whole definitions for one name, of the items as
// defined or (when the directory's expansions hold) expanded. It asks the directory what the
// general path asks, in the same order, and gives the same answer, but puts the kept encoding
// straight into the result and keeps no iteration state, as one definition is always the
// last. None when the read is not such a read.
std::optional<DSCCODE> ReadOneClassDef(Directory& directory, uint32_t infoType, const Buf_T* names,
                                       int32_t handle, Buf_T& out) {
    bool expanded = infoType == DS_EXPANDED_CLASS_DEFS;
    if (handle != NO_MORE_ITERATIONS || (infoType != DS_CLASS_DEFS && !expanded) ||
        (expanded && !directory.ExpansionsHold()))
        return std::nullopt;
    std::optional<std::string_view> name = OnlyRequestName(names);
    if (!name)
        return std::nullopt;
    std::span<const ClassDef> classes;
    if (DSCCODE code = directory.ClassDefinitions(classes))
        return code;
    const ClassDef* def = nullptr;
    if (DSCCODE code = directory.FindClass(*name, def))
        return code;
    if (!def)
        return ERR_NO_SUCH_CLASS;
    size_t position = static_cast<size_t>(def - classes.data());
    if (DSCCODE code = directory.ClassDefinitions(classes)) // as a portion's fill asks
        return code;
    if (out.capacity < kHeaderBytes) // a portion starts no content, and expands nothing
        return ERR_INSUFFICIENT_BUFFER;
    const ClassDef& held = classes[position];
    const ClassDef* items = &held;
    if (expanded) {
        if (DSCCODE code = directory.ExpandClass(held, items))
            return code;
    }
    // A definition too long for the buffer comes in portions, by the general path.
    if (!ReplaceContent(out, State().classDefReplies.Reply(infoType, position, held, *items), 1))
        return std::nullopt;
    return 0;
}

// Puts a class definition from place on; put is false when none of it fits. A definition is put
// whole when it fits; as the first of a portion, one too long for the buffer is put in part,
// as many of its items from place on as fit, and place tells where the next portion goes on.
DSCCODE PutClassDef(Directory& directory, ByteWriter& writer, const ClassDef& def,
                    uint32_t infoType, bool first, ClassItemsPlace& place, bool& put) {
    put = writer.PutText(def.name);
    if (!put || infoType == DS_CLASS_DEF_NAMES) {
        place = {ClassItemsPlace::kLists, 0};
        return 0;
    }
    const ClassDef* items = &def;
    if (infoType == DS_EXPANDED_CLASS_DEFS) {
        if (DSCCODE code = directory.ExpandClass(def, items))
            return code;
    }
    if (place.AtStart()) {
        const size_t start = writer.Size();
        put = PutClassItems(writer, def, *items);
        if (put) {
            place = {ClassItemsPlace::kLists, 0};
            return 0;
        }
        writer.Truncate(start);
        if (!first)
            return 0;
    }
    put = PutClassItemsFrom(writer, def, *items, place);
    return 0;
}

// One portion: the definitions from state.next on, as many as fit.
DSCCODE FillSchemaRead(Directory& directory, SchemaIteration& state, Buf_T& out, bool& done) {
    std::span<const AttributeDef> attributes;
    std::span<const ClassDef> classes;
    if (DSCCODE code = state.classes ? directory.ClassDefinitions(classes)
                                     : directory.AttributeDefinitions(attributes))
        return code;
    auto writer = StartContent(
        out, state.classes ? BufferContent::ClassDefs : BufferContent::AttrDefs, state.infoType);
    if (!writer)
        return ERR_INSUFFICIENT_BUFFER;
    uint32_t count = 0;
    for (; state.next < state.definitions.size(); ++state.next, ++count) {
        size_t start = writer->Size();
        size_t def = state.definitions[state.next];
        bool put = false;
        if (state.classes) {
            if (DSCCODE code = PutClassDef(directory, *writer, classes[def], state.infoType,
                                           count == 0, state.items, put))
                return code;
            if (put && !state.items.Complete()) {
                ++count; // the rest of its items in the next portion
                break;
            }
            state.items = {};
        } else if (state.infoType == DS_ATTR_DEFS) {
            put = writer->PutRaw(State().attributeDefReplies.Entry(attributes, def));
        } else {
            put = writer->PutText(attributes[def].name);
        }
        if (!put) {
            writer->Truncate(start);
            if (count == 0)
                return ERR_INSUFFICIENT_BUFFER;
            break;
        }
    }
    done = state.next == state.definitions.size();
    FinishContent(out, *writer, count);
    return 0;
}

// The checks every schema read makes first, in this order: the call's, the information type, the
// output buffer. Always inlined, so that a read of one definition makes them in its own frame.
[[gnu::always_inline]] inline DSCCODE OpenSchemaRead(OpCall& call, DSContextHandle context,
                                                     bool classes, uint32_t infoType,
                                                     const int32_t* iterationHandle, Buf_T* defs,
                                                     Buf_T*& out) {
    if (DSCCODE code = call.InContext(context).Pointers(iterationHandle != nullptr).Check())
        return code;
    uint32_t lastInfoType = classes ? DS_EXPANDED_CLASS_DEFS : DS_ATTR_DEFS;
    if (infoType > lastInfoType)
        return ERR_INVALID_REQUEST;
    return OpenOutput(defs, out);
}

// A schema read after its checks: the next portion of the definitions asked for.
[[gnu::noinline]] DSCCODE ServeSchemaRead(Directory& directory, bool classes, uint32_t infoType,
                                          bool all, Buf_T* names, int32_t* iterationHandle,
                                          Buf_T& out) {
    return ServePortion<SchemaIteration>(
        iterationHandle,
        [&](SchemaIteration& state) {
            return StartSchemaRead(directory, classes, infoType, all, names, state);
        },
        [&](const SchemaIteration& stored) { return stored.classes == classes; },
        [&](SchemaIteration& state, bool& done) {
            return FillSchemaRead(directory, state, out, done);
        });
}

// The checks of OpenResult for a class definition result, except that the caller's pointers
// are checked after the buffer. Always inlined, as a class's items are taken one call each.
[[gnu::always_inline]] inline DSCCODE OpenClassDefs(std::string_view op, DSContextHandle context,
                                                    Buf_T* buf, bool outputsGiven,
                                                    OpenedResult& result) {
    if (DSCCODE code = OpenResult(op, context, true, buf, {BufferContent::ClassDefs}, result))
        return code;
    return outputsGiven ? 0 : ERR_NULL_POINTER;
}

} // namespace

DSCCODE DSReadAttrDef(DSContextHandle context, uint32_t infoType, uint8_t allAttrs,
                      Buf_T* attrNames, int32_t* iterationHandle, Buf_T* attrDefs) {
    return Guarded([&]() -> DSCCODE {
        OpCall call("DSReadAttrDef");
        if (!allAttrs)
            call.Attributes(RequestNamesForFaults(attrNames));
        Buf_T* out = nullptr;
        if (DSCCODE code =
                OpenSchemaRead(call, context, false, infoType, iterationHandle, attrDefs, out))
            return code;
        Directory& directory = Served();
        if (!allAttrs) {
            if (std::optional<DSCCODE> code =
                    ReadOneAttributeDef(directory, infoType, attrNames, *iterationHandle, *out))
                return *code;
        }
        return ServeSchemaRead(directory, false, infoType, allAttrs != 0, attrNames,
                               iterationHandle, *out);
    });
}

DSCCODE DSGetAttrDef(DSContextHandle context, Buf_T* buf, char* attrName, Attr_Info_T* attrInfo) {
    return Guarded([&]() -> DSCCODE {
        OpenedResult result;
        if (DSCCODE code = OpenResult("DSGetAttrDef", context, attrName && attrInfo, buf,
                                      {BufferContent::AttrDefs}, result))
            return code;
        ResultCursor& cursor = result.cursor;
        if (cursor.entriesLeft == 0)
            return ERR_BUFFER_EMPTY;
        ByteReader reader = result.Reader();
        auto name = reader.Text();
        if (!name)
            return ERR_BUFFER_EMPTY;
        std::array<uint32_t, 4> words{}; // flags, syntax, lower and upper bound
        if (result.header.detail == DS_ATTR_DEFS) {
            if (!reader.U32s(words))
                return ERR_BUFFER_EMPTY;
        }
        if (DSCCODE code = CopyOut(*name, attrName, kSchemaNameBytes))
            return code;
        *attrInfo = Attr_Info_T{words[0], words[1], words[2], words[3], {}};
        --cursor.entriesLeft;
        result.Commit(reader);
        return 0;
    });
}

DSCCODE DSReadClassDef(DSContextHandle context, uint32_t infoType, uint8_t allClasses,
                       Buf_T* classNames, int32_t* iterationHandle, Buf_T* classDefs) {
    return Guarded([&]() -> DSCCODE {
        // A fault call carries one class: the first named.
        OpCall call("DSReadClassDef");
        std::vector<std::string_view> names;
        if (!allClasses) {
            names = RequestNamesForFaults(classNames);
            if (!names.empty())
                call.ClassName(names.front());
        }
        Buf_T* out = nullptr;
        if (DSCCODE code =
                OpenSchemaRead(call, context, true, infoType, iterationHandle, classDefs, out))
            return code;
        Directory& directory = Served();
        if (!allClasses) {
            if (std::optional<DSCCODE> code =
                    ReadOneClassDef(directory, infoType, classNames, *iterationHandle, *out))
                return *code;
        }
        return ServeSchemaRead(directory, true, infoType, allClasses != 0, classNames,
                               iterationHandle, *out);
    });
}

DSCCODE DSGetClassDefCount(DSContextHandle context, Buf_T* buf, uint32_t* classDefCount) {
    return Guarded([&]() -> DSCCODE {
        OpenedResult result;
        if (DSCCODE code =
                OpenClassDefs("DSGetClassDefCount", context, buf, classDefCount != nullptr, result))
            return code;
        *classDefCount = result.header.count;
        return 0;
    });
}

DSCCODE DSGetClassDef(DSContextHandle context, Buf_T* buf, char* className,
                      Class_Info_T* classInfo) {
    return Guarded([&]() -> DSCCODE {
        OpenedResult result;
        if (DSCCODE code =
                OpenClassDefs("DSGetClassDef", context, buf, className && classInfo, result))
            return code;
        ResultCursor& cursor = result.cursor;
        if (cursor.listsLeft > 0 || cursor.itemsLeft > 0)
            return ERR_BAD_VERB;
        if (cursor.entriesLeft == 0)
            return ERR_BUFFER_EMPTY;
        ByteReader reader = result.Reader();
        auto name = reader.Text();
        if (!name)
            return ERR_BUFFER_EMPTY;
        Class_Info_T info{};
        if (result.header.detail != DS_CLASS_DEF_NAMES) {
            auto flags = reader.U32();
            if (!flags)
                return ERR_BUFFER_EMPTY;
            info.classFlags = *flags;
            cursor.listsLeft = kClassItemLists;
        }
        if (DSCCODE code = CopyOut(*name, className, kSchemaNameBytes))
            return code;
        *classInfo = info;
        --cursor.entriesLeft;
        result.Commit(reader);
        return 0;
    });
}

DSCCODE DSGetClassItemCount(DSContextHandle context, Buf_T* buf, uint32_t* itemCount) {
    return Guarded([&]() -> DSCCODE {
        OpenedResult result;
        if (DSCCODE code =
                OpenClassDefs("DSGetClassItemCount", context, buf, itemCount != nullptr, result))
            return code;
        ResultCursor& cursor = result.cursor;
        if (result.header.detail == DS_CLASS_DEF_NAMES || cursor.itemsLeft > 0)
            return ERR_BAD_VERB;
        if (cursor.listsLeft == 0)
            return ERR_BUFFER_EMPTY;
        ByteReader reader = result.Reader();
        auto count = reader.U32();
        if (!count)
            return ERR_BUFFER_EMPTY;
        *itemCount = *count;
        --cursor.listsLeft;
        cursor.itemsLeft = *count;
        result.Commit(reader);
        return 0;
    });
}

DSCCODE DSGetClassItem(DSContextHandle context, Buf_T* buf, char* itemName) {
    return Guarded([&]() -> DSCCODE {
        OpenedResult result;
        if (DSCCODE code =
                OpenClassDefs("DSGetClassItem", context, buf, itemName != nullptr, result))
            return code;
        ResultCursor& cursor = result.cursor;
        if (cursor.itemsLeft == 0)
            return ERR_BUFFER_EMPTY;
        ByteReader reader = result.Reader();
        auto name = reader.Text();
        if (!name)
            return ERR_BUFFER_EMPTY;
        if (DSCCODE code = CopyOut(*name, itemName, kSchemaNameBytes))
            return code;
        --cursor.itemsLeft;
        result.Commit(reader);
        return 0;
    });
}
