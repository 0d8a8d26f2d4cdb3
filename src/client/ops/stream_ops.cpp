// Stream attributes: an open stream is a file descriptor that read() delivers the content from.
#include "client/client_state.h"
#include "client/ops/op_support.h"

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

// A file descriptor that is closed unless released.
class UniqueFd {
  public:
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() {
        if (fd_ >= 0)
            close(fd_);
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

  private:
    int fd_;
};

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

} // namespace

DSCCODE DSOpenStream(DSContextHandle context, const char* objectName, const char* attrName,
                     uint32_t flags, int* fileHandle) {
    FaultCall call = ObjectCall("DSOpenStream", objectName);
    if (attrName != nullptr)
        call.attributes.push_back(attrName);
    if (auto fault = InjectedFault(call))
        return *fault;
    if (FindContext(context) == nullptr)
        return ERR_BAD_CONTEXT;
    if (objectName == nullptr || attrName == nullptr || fileHandle == nullptr)
        return ERR_NULL_POINTER;
    if (flags != DS_READ_STREAM)
        return ERR_NO_ACCESS; // the directory is read-only

    const Directory& directory = State().directory;
    size_t index = directory.Resolve(objectName);
    if (index == NO_OBJECT)
        return ERR_NO_SUCH_ENTRY;
    const AttributeDef* definition = directory.schema.FindAttribute(attrName);
    if (definition == nullptr)
        return ERR_NO_SUCH_ATTRIBUTE;
    if (definition->syntax != SYN_STREAM)
        return ERR_BAD_SYNTAX;
    const Attribute* attribute = directory.objects[index].FindAttribute(attrName);
    if (attribute == nullptr || attribute->values.empty())
        return ERR_NO_SUCH_ATTRIBUTE;
    const auto* content = std::get_if<OctetsValue>(&attribute->values.front());
    if (content == nullptr)
        return ERR_SYSTEM_ERROR;

    call.op = "StreamRead";
    int fd = InjectedFault(call) ? OpenUnreadable() : OpenContent(content->bytes);
    if (fd < 0)
        return ERR_SYSTEM_ERROR;
    *fileHandle = fd;
    return 0;
}
