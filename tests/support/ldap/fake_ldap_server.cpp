/*
 * Plays an LDAP server that answers with fixed entries or, depending on the mode in its options,
 * misbehaves in one chosen way. The constructor opens the listener and starts one thread, which
 * runs everything from Run down: Run polls, Serve cuts the received bytes into messages, Handle
 * decodes one, AnswerSearch builds the reply and Send writes it. Because a single thread does
 * this, a slow reply to one client holds up the others. The counters and the seen binds are shared
 * with the test's thread under mutex_, and a byte in stopPipe_ tells the server thread to end.
 */
#include "support/ldap/fake_ldap_server.h"

#include <lber.h>
#include <ldap.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace treescan::testing {

namespace {

// Bounds of the server's own loops, so that a client that never stops cannot keep it busy.
constexpr int kMostEndlessEntries = 200000;
constexpr int kMostRequestsPerConnection = 1000;
// The response tags are 0x60 (application class, constructed) plus the operation's number in the
// protocol: 0x64 is operation 4 and 0x73 is 19.
constexpr ber_tag_t kTagSearchEntry = 0x64;
constexpr ber_tag_t kTagSearchDone = 0x65;
constexpr ber_tag_t kTagSearchReference = 0x73;
constexpr ber_tag_t kTagBindResponse = 0x61;
constexpr ber_tag_t kTagExtendedResponse = 0x78;
constexpr ber_tag_t kTagControls = 0xa0;

struct BerFree {
    // The 1 frees the buffer along with the element. That also suits ber_init in Handle, which
    // works on its own copy of the bytes.
    void operator()(BerElement* ber) const { ber_free(ber, 1); }
};
using BerPtr = std::unique_ptr<BerElement, BerFree>;

BerPtr NewBer() {
    return BerPtr(ber_alloc_t(LBER_USE_DER));
}

// ber_flatten allocates the encoded copy, which is released here once the string holds the bytes;
// the element stays with the caller.
std::string Flatten(BerElement* ber) {
    berval* flat = nullptr;
    if (ber_flatten(ber, &flat) != 0)
        throw std::runtime_error("fake LDAP server: cannot encode a message");
    std::string bytes(flat->bv_val, flat->bv_len);
    ber_bvfree(flat);
    return bytes;
}

struct Attribute {
    std::string name;
    std::vector<std::string> values;
};

std::string EntryMessage(int msgid, const std::string& dn,
                         const std::vector<Attribute>& attributes) {
    BerPtr ber = NewBer();
    // In these formats t sets the tag of the element that follows it. Three sequences stay open
    // after this call (message, entry, attribute list), and the "}}}" at the end closes them.
    ber_printf(ber.get(), "{it{s{", static_cast<ber_int_t>(msgid), kTagSearchEntry, dn.c_str());
    for (const Attribute& attribute : attributes) {
        ber_printf(ber.get(), "{s[", attribute.name.c_str());
        // Values go in with pointer and length, so they may hold zero bytes; names and the dn are
        // written as C strings and end at the first one.
        for (const std::string& value : attribute.values)
            ber_printf(ber.get(), "o", value.data(), static_cast<ber_len_t>(value.size()));
        ber_printf(ber.get(), "]}");
    }
    ber_printf(ber.get(), "}}}");
    return Flatten(ber.get());
}

std::string ReferenceMessage(int msgid, const std::string& url) {
    BerPtr ber = NewBer();
    ber_printf(ber.get(), "{it{s}}", static_cast<ber_int_t>(msgid), kTagSearchReference,
               url.c_str());
    return Flatten(ber.get());
}

// A result (search done, bind or extended response) with code; a paging cookie adds the paged
// results response control.
std::string ResultMessage(int msgid, ber_tag_t tag, int code, const std::string* cookie = nullptr) {
    BerPtr ber = NewBer();
    // The two empty strings are the matched dn and the diagnostic text. The outer sequence stays
    // open because the controls belong inside the message, behind the result.
    ber_printf(ber.get(), "{it{ess}", static_cast<ber_int_t>(msgid), tag,
               static_cast<ber_int_t>(code), "", "");
    if (cookie != nullptr) {
        BerPtr value = NewBer();
        // The control's value is a BER sequence of its own, a size estimate (0 for unknown) and
        // the cookie, so it is encoded separately and then embedded as an octet string.
        ber_printf(value.get(), "{io}", static_cast<ber_int_t>(0), cookie->data(),
                   static_cast<ber_len_t>(cookie->size()));
        std::string encoded = Flatten(value.get());
        ber_printf(ber.get(), "t{{so}}", kTagControls, LDAP_CONTROL_PAGEDRESULTS, encoded.data(),
                   static_cast<ber_len_t>(encoded.size()));
    }
    ber_printf(ber.get(), "}");
    return Flatten(ber.get());
}

// The length of the first whole BER message in bytes, or 0 while it is incomplete.
size_t WholeMessageLength(const std::string& bytes) {
    // A one-byte tag and the first length byte are the least that is needed to tell the size.
    if (bytes.size() < 2)
        return 0;
    size_t lengthBytes = 0;
    size_t length = static_cast<unsigned char>(bytes[1]);
    // With the high bit set, the low seven bits count the length bytes that follow. For 30 82 01
    // 00 that is 2 bytes giving 256, so the message takes 2 + 2 + 256 = 260 bytes; for 30 0c it
    // takes 2 + 12 = 14.
    if (length & 0x80) {
        lengthBytes = length & 0x7f;
        if (bytes.size() < 2 + lengthBytes)
            return 0;
        length = 0;
        for (size_t i = 0; i < lengthBytes; ++i)
            length = (length << 8) | static_cast<unsigned char>(bytes[2 + i]);
    }
    size_t total = 2 + lengthBytes + length;
    return bytes.size() >= total ? total : 0;
}

std::string EncodePath(const std::string& path) {
    std::string out;
    // An ldapi URL carries the socket path in its host part, where a plain slash would end it:
    // /tmp/x/ldapi becomes %2Ftmp%2Fx%2Fldapi.
    for (char c : path)
        out += c == '/' ? std::string("%2F") : std::string(1, c);
    return out;
}

} // namespace

struct FakeLdapServer::Connection {
    int fd = -1;
    // Bytes received but not yet handled; they may end in the middle of a message.
    std::string in;
    int requests = 0;
    bool frozen = false; // stalled: no more reading or writing until the client goes
    // Only a mark while a request is being handled: Run closes the descriptor and drops the
    // connection after the round.
    bool closed = false;
    bool answered = false; // a search was answered on it (the stall comes on the first)
};

FakeLdapServer::FakeLdapServer(FakeOptions options) : options_(std::move(options)) {
    if (options_.unixSocket) {
        char pattern[] = "/tmp/treescan-fake-ldap-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            throw std::runtime_error("fake LDAP server: cannot make a directory");
        dir_ = pattern;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::string path = (dir_ / "ldapi").string();
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        listener_ = socket(AF_UNIX, SOCK_STREAM, 0);
        if (listener_ < 0 ||
            bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(listener_, 8) != 0)
            throw std::runtime_error("fake LDAP server: cannot listen on " + path);
        uri_ = "ldapi://" + EncodePath(path);
    } else {
        // The port stays 0, so the system picks a free one at bind, and getsockname reads it back
        // for the URI.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        socklen_t length = sizeof address;
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        if (inet_pton(AF_INET, options_.address.c_str(), &address.sin_addr) != 1 || listener_ < 0 ||
            bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(listener_, 8) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("fake LDAP server: cannot listen");
        uri_ = "ldap://" + options_.address + ":" + std::to_string(ntohs(address.sin_port));
    }
    // The pipe has to exist before the thread starts, since Run polls it from its first round on.
    if (pipe(stopPipe_) != 0)
        throw std::runtime_error("fake LDAP server: cannot make a pipe");
    thread_ = std::thread([this] { Run(); });
}

FakeLdapServer::~FakeLdapServer() {
    // Nobody reads this byte, so the pipe stays readable and each poll that includes it, in Run,
    // Stopping or WaitWritable, notices the stop. The descriptors are closed only after the join,
    // when the thread no longer uses them.
    char stop = 0;
    (void)!write(stopPipe_[1], &stop, 1);
    thread_.join();
    close(stopPipe_[0]);
    close(stopPipe_[1]);
    close(listener_);
    if (!dir_.empty())
        std::filesystem::remove_all(dir_);
}

std::vector<SeenBind> FakeLdapServer::Binds() const {
    // Returns a copy made under the lock, because the server thread may append to the list at the
    // same time.
    std::lock_guard lock(mutex_);
    return binds_;
}

int FakeLdapServer::Connections() const {
    std::lock_guard lock(mutex_);
    return connections_;
}

int FakeLdapServer::TlsHellos() const {
    std::lock_guard lock(mutex_);
    return tlsHellos_;
}

int FakeLdapServer::StartTlsRequests() const {
    std::lock_guard lock(mutex_);
    return startTls_;
}

bool FakeLdapServer::Stopping(std::chrono::milliseconds wait) {
    pollfd stop{stopPipe_[0], POLLIN, 0};
    // Serves as a pause that a stop cuts short: false after the full wait, true on a stop and also
    // when poll itself fails.
    return poll(&stop, 1, static_cast<int>(wait.count())) != 0;
}

bool FakeLdapServer::WaitWritable(int fd) {
    // Waits without a time limit until fd takes data. A stop request, an error or a hang-up gives
    // false, and Send then gives the connection up.
    pollfd fds[] = {{stopPipe_[0], POLLIN, 0}, {fd, POLLOUT, 0}};
    return poll(fds, 2, -1) > 0 && fds[0].revents == 0 &&
           (fds[1].revents & (POLLERR | POLLHUP)) == 0;
}

void FakeLdapServer::Run() {
    std::vector<std::unique_ptr<Connection>> connections;
    for (;;) {
        // Rebuilt each round as the stop pipe, the listener and then the connections in order, so
        // entry 2 + i belongs to connections[i].
        std::vector<pollfd> fds{{stopPipe_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
        // With no events asked for, poll still reports an error or hang-up on a frozen connection,
        // but data arriving there does not wake the loop.
        for (const auto& connection : connections)
            fds.push_back({connection->fd, static_cast<short>(connection->frozen ? 0 : POLLIN), 0});
        if (poll(fds.data(), fds.size(), -1) < 0 || fds[0].revents)
            break;
        if (fds[1].revents) {
            auto connection = std::make_unique<Connection>();
            connection->fd = accept(listener_, nullptr, nullptr);
            if (connection->fd >= 0) {
                std::lock_guard lock(mutex_);
                ++connections_;
                connections.push_back(std::move(connection));
            }
            // The new connection has no entry in fds, so the loop below would read past its end.
            // Nothing is lost: poll reports waiting data again in the next round.
            continue;
        }
        for (size_t i = 0; i < connections.size(); ++i) {
            if (fds[2 + i].revents)
                Serve(*connections[i]);
        }
        // Erasing waits until all have been served; doing it inside the loop would shift the
        // indexes against fds.
        std::erase_if(connections, [](const auto& connection) {
            if (connection->closed)
                close(connection->fd);
            return connection->closed;
        });
    }
    for (const auto& connection : connections)
        close(connection->fd);
}

void FakeLdapServer::Serve(Connection& connection) {
    char chunk[4096];
    // One read for each report from poll, so it does not block; an end of stream and an error both
    // close the connection.
    ssize_t got = read(connection.fd, chunk, sizeof chunk);
    if (got <= 0) {
        connection.closed = true;
        return;
    }
    // 0x16 opens a TLS handshake record, whereas an LDAP message starts with the sequence tag
    // 0x30. The test applies only with nothing buffered, as the byte may occur inside a message.
    if (connection.in.empty() && chunk[0] == 0x16) {
        // A TLS handshake: this server speaks no TLS.
        std::lock_guard lock(mutex_);
        ++tlsHellos_;
        connection.closed = true;
        return;
    }
    connection.in.append(chunk, static_cast<size_t>(got));
    // One read can bring several messages or a part of one: whole ones are handled in order and
    // the rest stays in the buffer. Freezing or closing the connection leaves later messages
    // unanswered.
    while (!connection.closed && !connection.frozen) {
        size_t length = WholeMessageLength(connection.in);
        if (length == 0)
            break;
        std::string message = connection.in.substr(0, length);
        connection.in.erase(0, length);
        if (++connection.requests > kMostRequestsPerConnection)
            connection.closed = true;
        else
            Handle(connection, message);
    }
}

void FakeLdapServer::Handle(Connection& connection, const std::string& message) {
    berval bytes{static_cast<ber_len_t>(message.size()), const_cast<char*>(message.data())};
    BerPtr ber(ber_init(&bytes));
    ber_int_t msgid = 0;
    ber_len_t length = 0;
    // Reads into the outer sequence up to the message id; the tag that comes next names the
    // operation. A message without a readable id ends the connection.
    if (!ber || ber_scanf(ber.get(), "{i", &msgid) == LBER_ERROR) {
        connection.closed = true;
        return;
    }
    switch (ber_peek_tag(ber.get(), &length)) {
    case LDAP_REQ_BIND: {
        ber_int_t version = 0;
        berval dn{0, nullptr};
        // Stops before the credentials, whose tag tells a simple bind from a SASL one. The m
        // format yields pointers into the element's buffer, so the texts are copied into strings
        // while ber is alive.
        ber_scanf(ber.get(), "{im", &version, &dn);
        SeenBind seen{std::string(dn.bv_val ? dn.bv_val : "", dn.bv_len), "simple", false};
        berval credentials{0, nullptr};
        if (ber_peek_tag(ber.get(), &length) == LDAP_AUTH_SIMPLE) {
            ber_scanf(ber.get(), "m", &credentials);
            // Only whether a password came is recorded, not the password itself.
            seen.password = credentials.bv_len > 0;
        } else {
            berval mechanism{0, nullptr};
            ber_scanf(ber.get(), "{m", &mechanism);
            seen.mechanism.assign(mechanism.bv_val ? mechanism.bv_val : "", mechanism.bv_len);
        }
        {
            // The lock ends before the reply is sent, so a test asking for Binds() does not wait
            // for a slow Send.
            std::lock_guard lock(mutex_);
            binds_.push_back(seen);
        }
        // Each bind succeeds, whatever the name, mechanism or credentials.
        Send(connection, ResultMessage(msgid, kTagBindResponse, LDAP_SUCCESS));
        return;
    }
    case LDAP_REQ_SEARCH: {
        berval base{0, nullptr};
        ber_int_t scope = 0;
        ber_int_t deref = 0;
        ber_int_t sizeLimit = 0;
        ber_int_t timeLimit = 0;
        ber_int_t typesOnly = 0;
        char** rawAttributes = nullptr;
        ber_scanf(ber.get(), "{me", &base, &scope);
        // Then the dereferencing, the limits, typesOnly, the filter (skipped), the attributes.
        ber_scanf(ber.get(), "eiibxv", &deref, &sizeLimit, &timeLimit, &typesOnly, &rawAttributes);
        std::vector<std::string> attributes;
        for (char** at = rawAttributes; at && *at; ++at)
            attributes.emplace_back(*at);
        // Unlike the m fields, the list from the v format is allocated for the caller and has to
        // be freed.
        ber_memvfree(reinterpret_cast<void**>(rawAttributes));
        AnswerSearch(connection, msgid, std::string(base.bv_val ? base.bv_val : "", base.bv_len),
                     scope, attributes);
        return;
    }
    case LDAP_REQ_EXTENDED: {
        std::lock_guard lock(mutex_);
        // The request's name is not looked at: each extended request counts and is refused with
        // LDAP_UNAVAILABLE, sent after the lock is released.
        ++startTls_;
    }
        Send(connection, ResultMessage(msgid, kTagExtendedResponse, LDAP_UNAVAILABLE));
        return;
    case LDAP_REQ_UNBIND:
        connection.closed = true;
        return;
    default:
        return; // abandon and the rest: nothing to answer
    }
}

namespace {

// The values of member from first on in a range of two, as kRangedValues hands them out.
Attribute MemberRange(size_t first) {
    constexpr size_t kMembers = 5;
    // Five members, m0 to m4: first 0 gives "member;range=0-1", first 2 gives "2-3", and first 4
    // gives "4-*" with m4 alone. The star marks the last range.
    const size_t last = std::min(first + 1, kMembers - 1);
    Attribute range{"member;range=" + std::to_string(first) + "-" +
                        (last == kMembers - 1 ? std::string("*") : std::to_string(last)),
                    {}};
    for (size_t i = first; i <= last; ++i)
        range.values.push_back("cn=m" + std::to_string(i) + ",dc=fake");
    return range;
}

// The first position "member;range=N-*" asks for among attributes; none without.
std::optional<size_t> AskedRange(const std::vector<std::string>& attributes) {
    constexpr std::string_view kAsked = "member;range=";
    for (const std::string& attribute : attributes) {
        // Only open-ended requests match. For "member;range=2-*" the number is read from "2-*" and
        // stops at the dash, giving 2.
        if (attribute.starts_with(kAsked) && attribute.ends_with("-*"))
            return std::stoul(attribute.substr(kAsked.size()));
    }
    return std::nullopt;
}

} // namespace

void FakeLdapServer::AnswerSearch(Connection& connection, int msgid, const std::string& base,
                                  int scope, const std::vector<std::string>& attributes) {
    const FakeMode mode = options_.mode;
    if (mode == FakeMode::kGarbage) {
        // After the text comes a header that announces four length bytes and 2147483647 bytes of
        // content that do not follow.
        Send(connection, "this is not an LDAP message\r\n\x30\x84\x7f\xff\xff\xff");
        return;
    }
    const std::vector<Attribute> unit = {{"objectClass", {"top", "organizationalUnit"}}};
    std::string answer;
    std::string cookie = "again";
    bool paged = false;
    if (base.empty()) {
        // The empty base is the root entry, from which a client learns the naming context and
        // where the schema lies.
        answer += EntryMessage(
            msgid, "",
            {{"namingContexts", {options_.base}}, {"subschemaSubentry", {"cn=Subschema"}}});
    } else if (base == "cn=Subschema") {
        answer += EntryMessage(msgid, base, {{"objectClass", {"subschema"}}});
    } else if (scope == LDAP_SCOPE_ONELEVEL && base == options_.base) {
        if (mode == FakeMode::kEndlessPage) {
            // These entries go out one by one instead of being gathered in answer, which would
            // hold them all in memory.
            StreamEntries(connection, msgid, base);
            return;
        }
        if (mode == FakeMode::kHugeEntry) {
            // A single value of 80 MiB (80 << 20 = 83886080 bytes).
            Send(connection, EntryMessage(msgid, "cn=huge," + base,
                                          {{"objectClass", {"top", "person"}},
                                           {"description", {std::string(size_t{80} << 20, 'x')}}}));
            Send(connection, ResultMessage(msgid, kTagSearchDone, LDAP_SUCCESS));
            return;
        }
        // The whole list of children is repeated, so two children a and b arrive as a, b, a, b and
        // so on, four times.
        int times = mode == FakeMode::kDuplicateChildren ? 4 : 1;
        std::vector<Attribute> child = unit;
        // Each child starts with members 0 and 1 only; the client has to ask for the rest by
        // range, which the kRangedValues branch below answers.
        if (mode == FakeMode::kRangedValues)
            child.push_back(MemberRange(0));
        for (int i = 0; i < times; ++i) {
            for (const std::string& rdn : options_.children)
                answer += EntryMessage(msgid, rdn + "," + base, child);
        }
        if (mode == FakeMode::kOutsideBase)
            answer += EntryMessage(msgid, "cn=stray,dc=elsewhere", unit);
        // The cookie is the same on each page and not empty, which means more is to come, so a
        // client that merely follows cookies gets the same children without end.
        paged = mode == FakeMode::kSameCookie;
    } else if (mode == FakeMode::kRangedValues && scope == LDAP_SCOPE_BASE &&
               AskedRange(attributes) && base.ends_with("," + options_.base)) {
        answer += EntryMessage(msgid, base, {MemberRange(*AskedRange(attributes))});
    } else if (base == options_.base && scope != LDAP_SCOPE_ONELEVEL) {
        answer += EntryMessage(msgid, base, {{"objectClass", {"top", "domain"}}});
        // A base search returns the base alone; a subtree search adds the children.
        if (scope == LDAP_SCOPE_SUBTREE) {
            for (const std::string& child : options_.children)
                answer += EntryMessage(msgid, child + "," + base, unit);
        }
    } else {
        // Searches based at a child end here too, apart from the ranged reads above.
        Send(connection, ResultMessage(msgid, kTagSearchDone, LDAP_NO_SUCH_OBJECT));
        return;
    }
    // The reference leads back to this server and the same base, so following it blindly would
    // loop. The root entry and the schema stay free of it, and it has to precede the final result.
    if (mode == FakeMode::kReferenceToItself && !base.empty() && base != "cn=Subschema")
        answer += ReferenceMessage(msgid, uri_ + "/" + options_.base);
    answer += ResultMessage(msgid, kTagSearchDone, LDAP_SUCCESS, paged ? &cookie : nullptr);
    if (mode == FakeMode::kStall && !connection.answered) {
        // Half the answer, then silence with the connection open.
        Send(connection, answer.substr(0, answer.size() / 2));
        // Serve's loop ends on this flag, so requests already buffered get no answer either.
        connection.frozen = true;
        return;
    }
    connection.answered = true;
    Send(connection, answer);
}

void FakeLdapServer::StreamEntries(Connection& connection, int msgid, const std::string& base) {
    const std::vector<Attribute> person = {{"objectClass", {"top", "person"}},
                                           {"description", {std::string(64, 'x')}}};
    // Send marks the connection closed when the client leaves or the server stops, which ends the
    // loop early; the final Send then does nothing.
    for (int i = 0; i < kMostEndlessEntries && !connection.closed; ++i)
        Send(connection, EntryMessage(msgid, "cn=e" + std::to_string(i) + "," + base, person));
    Send(connection, ResultMessage(msgid, kTagSearchDone, LDAP_SUCCESS));
}

void FakeLdapServer::Send(Connection& connection, const std::string& bytes) {
    const bool drip = options_.mode == FakeMode::kDrip;
    for (size_t at = 0; at < bytes.size() && !connection.closed;) {
        // The pause comes before each byte but the first, so a 50-byte message takes 49 delays.
        if (drip && at > 0 && Stopping(options_.dripDelay)) {
            connection.closed = true;
            break;
        }
        if (!WaitWritable(connection.fd)) {
            connection.closed = true;
            break;
        }
        size_t size = drip ? 1 : bytes.size() - at;
        // MSG_NOSIGNAL turns writing to a departed client into an error return; the default
        // SIGPIPE would end the test program. A call may take only part of the bytes, so at
        // advances by what was sent.
        ssize_t sent = send(connection.fd, bytes.data() + at, size, MSG_NOSIGNAL);
        if (sent <= 0)
            connection.closed = true;
        else
            at += static_cast<size_t>(sent);
    }
}

} // namespace treescan::testing
