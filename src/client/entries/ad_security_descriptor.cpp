/*
 * Turns the bytes of a self-relative security descriptor into a SecurityDescriptor, or into
 * nothing at the first part that does not hold together. ParseSecurityDescriptor checks the fixed
 * header, then follows its four offsets, two to SIDs and two to ACLs. ReadAcl steps through an ACL
 * by the size each ACE gives and hands ReadAce a slice of that ACE alone, so its reads stay out of
 * the next one. The SID and ACL readers return true with their output untouched for an offset of
 * 0, which keeps an absent part apart from a broken one.
 */
#include "client/entries/ad_security_descriptor.h"

#include "client/entries/ad_binary.h"

namespace treescan::client::entries {

namespace {

constexpr size_t kHeaderBytes = 20;
constexpr size_t kAclHeaderBytes = 8;
constexpr size_t kAceHeaderBytes = 4;
constexpr uint16_t kSelfRelative = 0x8000;
constexpr uint32_t kObjectTypePresent = 0x1;
constexpr uint32_t kInheritedObjectTypePresent = 0x2;

// Little-endian reads within one span of bytes; a read past its end fails the reader.
class Reader {
  public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    // Subtracts rather than adds because at + count could wrap around; the first test keeps the
    // subtraction from going below zero. With 20 bytes, Has(16, 4) holds and Has(17, 4) does not,
    // as only 3 remain.
    bool Has(size_t at, size_t count) const {
        return at <= bytes_.size() && count <= bytes_.size() - at;
    }
    // These reads check nothing themselves, so Has must have covered the whole range first. The
    // bytes 04 80 read as 0x8004.
    uint8_t U8(size_t at) const { return static_cast<uint8_t>(bytes_[at]); }
    uint16_t U16(size_t at) const { return static_cast<uint16_t>(U8(at) | U8(at + 1) << 8); }
    uint32_t U32(size_t at) const { return U16(at) | static_cast<uint32_t>(U16(at + 2)) << 16; }
    std::string_view From(size_t at, size_t count) const { return bytes_.substr(at, count); }

  private:
    std::string_view bytes_;
};

// The SID text of the SID that starts at offset; an offset of 0 is no SID.
bool ReadSid(const Reader& all, std::string_view bytes, uint32_t offset, std::string& sid) {
    if (offset == 0)
        return true;
    if (!all.Has(offset, 1))
        return false;
    std::optional<std::string> text = SidText(bytes.substr(offset));
    if (!text)
        return false;
    sid = std::move(*text);
    return true;
}

// Moves at past the GUID on success, so that the next field is read from there. The range test
// also gives GuidText exactly kGuidBytes, which is why its result is used unchecked.
bool ReadObjectGuid(const Reader& ace, size_t& at, size_t end, std::string& guid) {
    if (at + kGuidBytes > end)
        return false;
    guid = *GuidText(ace.From(at, kGuidBytes));
    at += kGuidBytes;
    return true;
}

// One ACE from its bytes, header included.
bool ReadAce(std::string_view bytes, Ace& ace) {
    Reader reader(bytes);
    ace.type = reader.U8(0);
    ace.flags = reader.U8(1);
    size_t at = kAceHeaderBytes;
    if (!reader.Has(at, 4))
        return false;
    ace.mask = reader.U32(at);
    at += 4;
    switch (ace.type) {
    case kAccessAllowed:
    case kAccessDenied:
    case kSystemAudit:
        break;
    case kAccessAllowedObject:
    case kAccessDeniedObject:
    case kSystemAuditObject: {
        if (!reader.Has(at, 4))
            return false;
        uint32_t present = reader.U32(at);
        at += 4;
        if ((present & kObjectTypePresent) &&
            !ReadObjectGuid(reader, at, bytes.size(), ace.objectType))
            return false;
        if ((present & kInheritedObjectTypePresent) &&
            !ReadObjectGuid(reader, at, bytes.size(), ace.inheritedObjectType))
            return false;
        break;
    }
    default:
        return true; // a type this parser does not read: type, flags and mask only
    }
    // The SID follows whichever GUIDs were present: at is 8 in a plain ACE, 12 in an object ACE
    // without GUIDs and 44 in one with both.
    std::optional<std::string> trustee = SidText(bytes.substr(at));
    if (!trustee)
        return false;
    ace.trustee = std::move(*trustee);
    return true;
}

bool ReadAcl(const Reader& all, std::string_view bytes, uint32_t offset, std::optional<Acl>& acl) {
    if (offset == 0)
        return true;
    if (!all.Has(offset, kAclHeaderBytes))
        return false;
    size_t size = all.U16(offset + 2);
    size_t count = all.U16(offset + 4);
    if (size < kAclHeaderBytes || !all.Has(offset, size))
        return false;
    Acl read;
    read.revision = all.U8(offset);
    std::string_view body = bytes.substr(offset, size);
    Reader reader(body);
    size_t at = kAclHeaderBytes;
    for (size_t i = 0; i < count; ++i) {
        if (!reader.Has(at, kAceHeaderBytes))
            return false;
        size_t aceSize = reader.U16(at + 2);
        // A size of 0 would leave at where it is and read the same ACE again for the whole count.
        if (aceSize < kAceHeaderBytes || !reader.Has(at, aceSize))
            return false;
        Ace ace;
        if (!ReadAce(body.substr(at, aceSize), ace))
            return false;
        read.aces.push_back(std::move(ace));
        at += aceSize;
    }
    // Set only when all ACEs have been read. A count of 0 gives an Acl without ACEs, which is not
    // the same as the unset acl of offset 0.
    acl = std::move(read);
    return true;
}

} // namespace

std::optional<SecurityDescriptor> ParseSecurityDescriptor(std::string_view bytes) {
    Reader reader(bytes);
    if (!reader.Has(0, kHeaderBytes) || reader.U8(0) != 1)
        return std::nullopt;
    SecurityDescriptor descriptor;
    descriptor.revision = reader.U8(0);
    descriptor.control = reader.U16(2);
    if (!(descriptor.control & kSelfRelative))
        return std::nullopt;
    if (!ReadSid(reader, bytes, reader.U32(4), descriptor.owner) ||
        !ReadSid(reader, bytes, reader.U32(8), descriptor.group) ||
        !ReadAcl(reader, bytes, reader.U32(12), descriptor.sacl) ||
        !ReadAcl(reader, bytes, reader.U32(16), descriptor.dacl))
        return std::nullopt;
    return descriptor;
}

} // namespace treescan::client::entries
