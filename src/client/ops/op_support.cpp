#include "client/ops/op_support.h"

#include "client/ops/state/handle_registry.h"

namespace treescan::client {

DSCCODE ResolveAnew(std::string_view name, ObjectId& object) {
    ClientState& state = State();
    if (DSCCODE code = state.directory->Resolve(name, object))
        return code;
    if (object != kNoObject) {
        state.lastResolvedName.assign(name);
        state.lastResolved = object;
        state.lastResolvedForgettings = state.directory->Forgettings();
    }
    return 0;
}

DSCCODE ResolveExisting(Directory& directory, std::string_view name, ObjectId& object) {
    if (DSCCODE code = directory.Resolve(name, object))
        return code;
    return object == kNoObject ? ERR_NO_SUCH_ENTRY : 0;
}

bool RequestNames(const Buf_T& buf, std::vector<std::string_view>& names) {
    auto header = ReadHeader(buf);
    if (!header || header->content != BufferContent::NameRequest) {
        names.clear();
        return false;
    }
    return NamesAfterHeader(buf, header->count, names);
}

Object_Info_T InfoOf(const ObjectInfo& object) {
    Object_Info_T info{};
    info.objectFlags = object.flags;
    info.subordinateCount = object.subordinates;
    info.modificationTime = object.modified;
    return info;
}

bool PutObjectInfo(ByteWriter& writer, const ObjectInfo& object) {
    Object_Info_T info = InfoOf(object);
    std::string_view baseClass;
    // Without classes an empty text is written, so the reader finds four fields in every record.
    if (!object.classes.empty())
        baseClass = object.classes.front();
    return writer.PutU32(info.objectFlags) && writer.PutU32(info.subordinateCount) &&
           writer.PutU32(static_cast<uint32_t>(info.modificationTime)) && writer.PutText(baseClass);
}

bool GetObjectInfo(ByteReader& reader, Object_Info_T& info) {
    auto flags = reader.U32();
    auto subordinates = reader.U32();
    auto modified = reader.U32();
    auto baseClass = reader.Text();
    if (!flags || !subordinates || !modified || !baseClass)
        return false;
    // Filled aside first, so a base class that does not fit leaves the caller's info unchanged.
    Object_Info_T taken{};
    taken.objectFlags = *flags;
    taken.subordinateCount = *subordinates;
    taken.modificationTime = static_cast<int32_t>(*modified);
    if (CopyOut(*baseClass, taken.baseClass, sizeof(taken.baseClass)) != 0)
        return false;
    info = taken;
    return true;
}

} // namespace treescan::client
