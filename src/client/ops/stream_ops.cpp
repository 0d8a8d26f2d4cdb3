// Stream attributes: an open stream is a file descriptor that read() delivers the content from.
#include "client/core/unique_fd.h"
#include "client/ops/op_call.h"
#include "client/ops/op_guard.h"
#include "client/ops/op_support.h"
#include "client/ops/state/client_state.h"

#include "platform/client_sdk.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <span>
#include <string_view>
#include <utility>
#include <variant>

using namespace treescan::client;

namespace {

bool WriteAll(int fd, std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes = bytes.subspan(static_cast<size_t>(written));
    }
    return true;
}

// A descriptor positioned at the start of the content, or -1.
int OpenContent(std::span<const uint8_t> content) {
    UniqueFd fd(memfd_create("treescan-stream", MFD_CLOEXEC));
    if (fd.get() < 0 || !WriteAll(fd.get(), content) || lseek(fd.get(), 0, SEEK_SET) != 0)
        return -1;
    return fd.release();
}

// A descriptor that every read() fails on (EBADF): the write end of a pipe whose read end is
// closed.
int OpenUnreadable() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return -1;
    close(ends[0]);
    return ends[1];
}

// The first value of an attribute of an object, when it holds one.
const Value* FirstValue(std::span<const Attribute> attributes, std::string_view name) {
    for (const Attribute& attribute : attributes) {
        if (NamesEqual(attribute.name, name))
            return attribute.values.empty() ? nullptr : &attribute.values.front();
    }
    return nullptr;
}

} // namespace

DSCCODE DSOpenStream(DSContextHandle context, const char* objectName, const char* attrName,
                     uint32_t flags, int* fileHandle) {
    return Guarded([&]() -> DSCCODE {
        if (DSCCODE code = OpCall("DSOpenStream")
                               .Object(objectName)
                               .Attribute(attrName)
                               .InContext(context)
                               .Pointers(objectName && attrName && fileHandle)
                               .Check())
            return code;
        if (flags != DS_READ_STREAM)
            return ERR_NO_ACCESS; // the directory is read-only

        Directory& directory = Served();
        ObjectId index = kNoObject;
        if (DSCCODE code = ResolveExisting(directory, objectName, index))
            return code;
        const AttributeDef* definition = nullptr;
        if (DSCCODE code = directory.FindAttribute(attrName, definition))
            return code;
        if (definition == nullptr)
            return ERR_NO_SUCH_ATTRIBUTE;
        if (definition->syntax != SYN_STREAM)
            return ERR_BAD_SYNTAX;
        std::span<const Attribute> attributes;
        if (DSCCODE code = directory.Attributes(index, attributes))
            return code;
        const Value* value = FirstValue(attributes, attrName);
        if (value == nullptr)
            return ERR_NO_SUCH_ATTRIBUTE;
        const auto* content = std::get_if<OctetsValue>(value);
        if (content == nullptr)
            return ERR_SYSTEM_ERROR;

        bool unreadable = OpCall("StreamRead").Object(objectName).Attribute(attrName).Check() != 0;
        int fd = unreadable ? OpenUnreadable() : OpenContent(content->bytes);
        if (fd < 0)
            return ERR_SYSTEM_ERROR;
        *fileHandle = fd;
        return 0;
    });
}
