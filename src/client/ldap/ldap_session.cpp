#include "client/ldap/ldap_session.h"

#include "client/entries/ldap_entry.h"
#include "client/ldap/ldap_secret.h"
#include "client/ldap/ldap_setup_guard.h"
#include "client/ldap/ldap_url.h"

#include <fcntl.h>
#include <sys/time.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

namespace treescan::client::ldap_server {

namespace {

// The read-ahead buffer of a connection.
constexpr ber_len_t kReadAheadBytes = 64 * 1024;
// The largest message taken from a server: an entry beyond it (no value of a report needs a
// tenth of it) ends its connection rather than take memory without bound.
constexpr ber_len_t kMostMessageBytes = ber_len_t{64} << 20;

// Unbinds; keeps the connection callbacks, which libldap refers to, alive as long as the handle.
struct Unbind {
    // Held by the deleter itself, so it is released only after the unbind has run.
    std::shared_ptr<SetupGuard> guard;
    void operator()(LDAP* ld) const { ldap_unbind_ext_s(ld, nullptr, nullptr); }
};

class Opening {
  public:
    Opening(const SessionSettings& settings, std::string& error)
        : settings_(settings), error_(error) {}

    // Connects and binds; on success the handle is ready for the session.
    bool Run();
    // Connects, with TLS when the settings ask for it, without binding.
    bool Connect(const LdapUrl& url);
    LdapHandle TakeHandle() { return std::move(ld_); }
    std::chrono::seconds OperationTimeout() const { return operationTimeout_; }
    std::chrono::seconds NetworkTimeout() const { return setupTimeout_ - operationTimeout_; }

  private:
    bool Fail(const std::string& step, const std::string& reason) {
        error_ = settings_.url + ": cannot " + step + ": " + reason;
        return false;
    }
    bool FailCode(const std::string& step, int code) { return Fail(step, Reason(ld_.get(), code)); }
    bool SetOption(int option, const void* value);
    bool ApplyTimeouts();
    bool ConnectAndStartTls(SetupGuard& guard, bool tls);
    // Whether the connection is set up when the server's certificate is not checked: the
    // certificate is then what failed. Nothing is sent over it.
    bool ConnectsUnchecked() const;
    bool ApplyTls();
    bool ReadAhead();
    bool NonBlocking();
    bool Bind(bool ldapi);
    bool BindSimple();
    bool SendBind(const char* dn, const char* mechanism, berval* credentials, Secret* secret);

    const SessionSettings& settings_;
    std::string& error_;
    LdapHandle ld_;
    std::chrono::seconds operationTimeout_{0};
    std::chrono::seconds setupTimeout_{0}; // connect, TLS handshake and StartTLS together
    bool uncheckedCertificate_ = false;    // the probe of ConnectsUnchecked
    bool encrypted_ = false;               // ldaps:// or StartTLS
};

bool Opening::SetOption(int option, const void* value) {
    int rc = ldap_set_option(ld_.get(), option, value);
    return rc == LDAP_OPT_SUCCESS || FailCode("set up the connection", rc);
}

// A timeout the settings give wins; else the configuration's (NETWORK_TIMEOUT, TIMEOUT), which
// libldap has already applied; else the default, so that no request waits for ever.
std::chrono::seconds EffectiveTimeout(LDAP* ld, int option, std::chrono::seconds given,
                                      std::chrono::seconds fallback) {
    if (given.count() > 0)
        return given;
    timeval* configured = nullptr;
    std::chrono::seconds timeout = fallback;
    // Whole seconds are kept, with a minimum of one: a configured 2.7 s becomes 2 s, and 0.5 s
    // becomes 1 s instead of 0. Zero or negative values count as not configured.
    if (ldap_get_option(ld, option, &configured) == LDAP_OPT_SUCCESS && configured != nullptr &&
        (configured->tv_sec > 0 || configured->tv_usec > 0))
        timeout = std::max(std::chrono::seconds(configured->tv_sec), std::chrono::seconds(1));
    // libldap allocates the timeval it hands out, so it is freed here.
    ldap_memfree(configured);
    return timeout;
}

// Works out both timeouts and writes them back to the handle, so that libldap's own waits agree
// with the deadlines kept here. It has to run before ConnectAndStartTls, which needs
// setupTimeout_: with 10 s for the network and 30 s for operations, setup may take 40 s.
bool Opening::ApplyTimeouts() {
    std::chrono::seconds network = EffectiveTimeout(
        ld_.get(), LDAP_OPT_NETWORK_TIMEOUT, settings_.networkTimeout, kDefaultNetworkTimeout);
    operationTimeout_ = EffectiveTimeout(ld_.get(), LDAP_OPT_TIMEOUT, settings_.operationTimeout,
                                         kDefaultOperationTimeout);
    setupTimeout_ = network + operationTimeout_;
    timeval networkValue{static_cast<time_t>(network.count()), 0};
    timeval operationValue{static_cast<time_t>(operationTimeout_.count()), 0};
    return SetOption(LDAP_OPT_NETWORK_TIMEOUT, &networkValue) &&
           SetOption(LDAP_OPT_TIMEOUT, &operationValue);
}

bool Opening::ApplyTls() {
    if (settings_.tlsCaCertFile.empty() && !uncheckedCertificate_)
        return true;
    int allow = LDAP_OPT_X_TLS_ALLOW;
    // The handle's own TLS context picks up the options; other handles keep the configuration's.
    int newContextForClient = 0;
    return (settings_.tlsCaCertFile.empty() ||
            SetOption(LDAP_OPT_X_TLS_CACERTFILE, settings_.tlsCaCertFile.c_str())) &&
           (!uncheckedCertificate_ || SetOption(LDAP_OPT_X_TLS_REQUIRE_CERT, &allow)) &&
           SetOption(LDAP_OPT_X_TLS_NEWCTX, &newContextForClient);
}

bool Opening::ConnectsUnchecked() const {
    std::string ignored;
    Opening probe(settings_, ignored);
    probe.uncheckedCertificate_ = true;
    std::optional<LdapUrl> url = ParseLdapUrl(settings_.url, ignored);
    return url && probe.Connect(*url);
}

bool Opening::SendBind(const char* dn, const char* mechanism, berval* credentials, Secret* secret) {
    LDAP* ld = ld_.get();
    std::string step = "bind as " + std::string(dn ? dn : "the local user (SASL EXTERNAL)");
    int msgid = 0;
    int rc = ldap_sasl_bind(ld, dn, mechanism, credentials, nullptr, nullptr, &msgid);
    if (secret != nullptr)
        secret->Wipe(); // the request is encoded and sent; the password is not needed again
    if (rc != LDAP_SUCCESS)
        return FailCode(step, rc);
    MessagePtr result;
    Deadline deadline = std::chrono::steady_clock::now() + operationTimeout_;
    int type = WaitForMessage(ld, msgid, deadline, true, result);
    if (type == 0)
        return Fail(step, "no answer within " + std::to_string(operationTimeout_.count()) + " s");
    if (type < 0)
        return FailCode(step, HandleResultCode(ld));
    int code = LDAP_SUCCESS;
    char* diagnostic = nullptr;
    rc = ldap_parse_result(ld, result.get(), &code, nullptr, &diagnostic, nullptr, nullptr, 0);
    std::string reason = Reason(ld, rc == LDAP_SUCCESS ? code : rc, diagnostic ? diagnostic : "");
    ldap_memfree(diagnostic);
    // Samba's and Active Directory's default: no simple bind over a plain connection.
    if (rc == LDAP_SUCCESS &&
        (code == LDAP_STRONG_AUTH_REQUIRED || code == LDAP_CONFIDENTIALITY_REQUIRED) && !encrypted_)
        reason += "; the server takes the password only over an encrypted connection: use "
                  "ldaps:// or DS_STARTTLS=yes";
    return (rc == LDAP_SUCCESS && code == LDAP_SUCCESS) || Fail(step, reason);
}

bool Opening::BindSimple() {
    if (settings_.passwordFile.empty() && settings_.typedPassword) {
        // The typed password serves every bind of the run; it is wiped when the run ends.
        std::string_view text = settings_.typedPassword->View();
        berval credentials{static_cast<ber_len_t>(text.size()), const_cast<char*>(text.data())};
        return SendBind(settings_.bindDn.c_str(), LDAP_SASL_SIMPLE, &credentials, nullptr);
    }
    std::string problem;
    std::optional<Secret> password = ReadPasswordFile(settings_.passwordFile, problem);
    if (!password)
        return Fail("bind as " + settings_.bindDn, problem);
    std::string_view text = password->View();
    berval credentials{static_cast<ber_len_t>(text.size()), const_cast<char*>(text.data())};
    return SendBind(settings_.bindDn.c_str(), LDAP_SASL_SIMPLE, &credentials, &*password);
}

// Gives ChooseBind the settings, the SASL mechanism libldap has configured (empty if none) and
// whether the URL is ldapi, then carries out the method it picks. Without a method, its problem
// text becomes the error.
bool Opening::Bind(bool ldapi) {
    char* rawMechanism = nullptr;
    ldap_get_option(ld_.get(), LDAP_OPT_X_SASL_MECH, &rawMechanism);
    std::string mechanism = rawMechanism ? rawMechanism : "";
    ldap_memfree(rawMechanism);
    BindChoice choice = ChooseBind(settings_, mechanism, ldapi);
    if (!choice.method)
        return Fail(settings_.bindDn.empty() ? "bind" : "bind as " + settings_.bindDn,
                    choice.problem);
    switch (*choice.method) {
    case BindMethod::kSimple:
        return BindSimple();
    case BindMethod::kSaslExternal: {
        // Empty credentials: the identity is the one the transport proves, with no other
        // authorization identity asked for.
        berval none{0, const_cast<char*>("")};
        return SendBind(nullptr, "EXTERNAL", &none, nullptr);
    }
    case BindMethod::kAnonymous:
        break;
    }
    return true; // anonymous: LDAPv3 needs no bind request
}

bool Opening::ReadAhead() {
    // libldap reads a plain connection a message at a time, each read asking the socket for a
    // header and then its body; a buffer below the transport's layer (TLS, when it is on) reads
    // as much as the socket holds, so that a page of entries comes in a few reads.
    Sockbuf* sb = nullptr;
    if (int rc = ldap_get_option(ld_.get(), LDAP_OPT_SOCKBUF, &sb); rc != LDAP_OPT_SUCCESS)
        return FailCode("set up the connection", rc);
    ber_len_t most = kMostMessageBytes;
    if (ber_sockbuf_ctrl(sb, LBER_SB_OPT_SET_MAX_INCOMING, &most) != 1)
        return FailCode("set up the connection", LDAP_OTHER);
    ber_len_t size = kReadAheadBytes;
    return ber_sockbuf_add_io(sb, &ber_sockbuf_io_readahead, LBER_SBIOD_LEVEL_PROVIDER, &size) ==
               0 ||
           FailCode("set up the connection", LDAP_NO_MEMORY);
}

bool Opening::NonBlocking() {
    // Every wait for an answer is libldap's poll within the deadline; a blocking read could
    // still wait for ever in the middle of a message (the read-ahead, or TLS, reading again for
    // the rest of what it was asked for). Non-blocking, such a read returns to the poll.
    int fd = -1;
    if (int rc = ldap_get_option(ld_.get(), LDAP_OPT_DESC, &fd); rc != LDAP_OPT_SUCCESS)
        return FailCode("set up the connection", rc);
    int flags = fcntl(fd, F_GETFL);
    return (flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0) ||
           Fail("set up the connection", std::strerror(errno));
}

bool Opening::ConnectAndStartTls(SetupGuard& guard, bool tls) {
    guard.Arm(setupTimeout_);
    int rc = ldap_connect(ld_.get());
    const char* step = "connect";
    if (rc == LDAP_SUCCESS && settings_.startTls) {
        step = "start TLS";
        rc = ldap_start_tls_s(ld_.get(), nullptr, nullptr);
    }
    guard.Disarm();
    if (guard.Expired())
        return Fail(step, "not set up within " + std::to_string(setupTimeout_.count()) + " s");
    // libldap says only that it cannot contact the server when the certificate fails.
    if (tls && (rc == LDAP_SERVER_DOWN || rc == LDAP_CONNECT_ERROR) && !uncheckedCertificate_ &&
        ConnectsUnchecked())
        return Fail(step, "the server's certificate does not verify (TLS_CACERT names the CA that "
                          "issued it; TLS_REQCERT never skips the check)");
    return rc == LDAP_SUCCESS || FailCode(step, rc);
}

bool Opening::Run() {
    std::optional<LdapUrl> url = ParseLdapUrl(settings_.url, error_);
    return url && Connect(*url) && ReadAhead() && NonBlocking() && Bind(url->scheme == "ldapi");
}

bool Opening::Connect(const LdapUrl& url) {
    LDAP* raw = nullptr;
    int rc = ldap_initialize(&raw, url.serverUri.c_str());
    if (rc != LDAP_SUCCESS) {
        return Fail("connect", ldap_err2string(rc));
    }
    auto guard = std::make_shared<SetupGuard>();
    ld_ = LdapHandle(raw, Unbind{guard});
    int version = LDAP_VERSION3;
    int derefNever = LDAP_DEREF_NEVER;
    if (!SetOption(LDAP_OPT_PROTOCOL_VERSION, &version) ||
        !SetOption(LDAP_OPT_REFERRALS, LDAP_OPT_OFF) || !SetOption(LDAP_OPT_DEREF, &derefNever) ||
        !SetOption(LDAP_OPT_CONNECT_CB, guard->Callbacks()) || !ApplyTimeouts() || !ApplyTls())
        return false;
    encrypted_ = url.scheme == "ldaps" || settings_.startTls;
    return ConnectAndStartTls(*guard, encrypted_);
}

std::vector<std::string> Values(const entries::Entry& entry, std::string_view name) {
    const entries::EntryAttribute* attribute = entries::FindAttribute(entry, name);
    return attribute ? attribute->values : std::vector<std::string>();
}

} // namespace

std::optional<Session> Session::Open(const SessionSettings& settings, std::string& error) {
    Opening opening(settings, error);
    if (!opening.Run())
        return std::nullopt;
    Session session(opening.TakeHandle(), settings, opening.OperationTimeout());
    session.networkTimeout_ = opening.NetworkTimeout();
    return session;
}

bool Session::Reopen(std::string& error) {
    if (down_)
        return false;
    // Pauses before each try: a server restarting, or a relay or balancer in between, takes a
    // moment; a server gone for good costs the walk these pauses once.
    constexpr std::chrono::milliseconds kPauses[] = {std::chrono::milliseconds(100),
                                                     std::chrono::milliseconds(400),
                                                     std::chrono::milliseconds(1000)};
    for (std::chrono::milliseconds pause : kPauses) {
        std::this_thread::sleep_for(pause);
        std::optional<Session> fresh = Open(settings_, error);
        if (!fresh)
            continue;
        // A server that takes a connection but does not answer (stopped, or cut off behind a
        // relay) is given the connect timeout once, and no further tries.
        fresh->timeout_ = std::min(timeout_, networkTimeout_);
        RootDse dse;
        LdapError failed;
        if (fresh->ReadRootDse(dse, failed)) {
            ld_ = std::move(fresh->ld_);
            return true;
        }
        error = failed.message;
        if (failed.code == LDAP_TIMEOUT)
            break;
    }
    down_ = true;
    return false;
}

SearchCursor Session::Search(SearchRequest request) const {
    int pageSize = request.pageSize > 0 ? request.pageSize : pageSize_;
    return SearchCursor(ld_, url_, std::move(request), pageSize, timeout_);
}

SearchCursor Session::ListChildren(const std::string& dn) const {
    return Search({dn, SearchScope::kOneLevel, entries::kListingFilter, entries::kEntryAttributes});
}

SearchCursor Session::SearchSubtree(const std::string& base, const std::string& filter) const {
    return Search({base, SearchScope::kSubtree, filter, entries::kEntryAttributes});
}

namespace {

// The one page of a base-scope search for the entry at dn.
bool ReadBase(SearchCursor cursor, SearchPage& page, LdapError& error) {
    // One call is enough, as a base-scope search comes as one page. True means the search was
    // answered, not that an entry was found: a referral or a filter that does not match leaves
    // entries empty.
    return cursor.Next(page, error) == SearchStep::kPage;
}

} // namespace

bool Session::ReadEntry(const std::string& dn, SearchPage& page, LdapError& error) const {
    return ReadBase(Search({dn, SearchScope::kBase, "(objectClass=*)", entries::kEntryAttributes}),
                    page, error);
}

bool Session::ReadRootDse(RootDse& dse, LdapError& error) const {
    SearchPage page;
    if (!ReadBase(Search({"",
                          SearchScope::kBase,
                          "(objectClass=*)",
                          {"namingContexts", "subschemaSubentry", "schemaNamingContext",
                           "configurationNamingContext", "dsServiceName"}}),
                  page, error))
        return false;
    dse = RootDse();
    if (page.entries.empty())
        return true;
    dse.namingContexts = Values(page.entries.front(), "namingContexts");
    const std::pair<const char*, std::string*> kSingle[] = {
        {"subschemaSubentry", &dse.subschemaSubentry},
        {"schemaNamingContext", &dse.schemaNamingContext},
        {"configurationNamingContext", &dse.configurationNamingContext},
        {"dsServiceName", &dse.dsServiceName}};
    for (const auto& [name, value] : kSingle) {
        std::vector<std::string> values = Values(page.entries.front(), name);
        if (!values.empty())
            *value = values.front();
    }
    return true;
}

bool ReadAll(const Session& session, SearchRequest request, std::vector<entries::Entry>& entries,
             LdapError& error) {
    SearchCursor cursor = session.Search(std::move(request));
    for (;;) {
        SearchPage page;
        SearchStep step = cursor.Next(page, error);
        if (step == SearchStep::kFailed)
            return false;
        if (step == SearchStep::kEnd)
            return true;
        for (entries::Entry& entry : page.entries)
            entries.push_back(std::move(entry));
    }
}

bool Session::ReadSchema(const std::string& subschemaDn, entries::SubschemaTexts& schema,
                         LdapError& error) const {
    SearchPage page;
    if (!ReadBase(Search({subschemaDn,
                          SearchScope::kBase,
                          "(objectClass=subschema)",
                          {"attributeTypes", "objectClasses", "ldapSyntaxes"}}),
                  page, error))
        return false;
    if (page.entries.empty()) {
        error.code = LDAP_NO_SUCH_OBJECT;
        error.message =
            url_ + ": cannot read the schema: no subschema entry at \"" + subschemaDn + "\"";
        return false;
    }
    const entries::Entry& entry = page.entries.front();
    schema.attributeTypes = Values(entry, "attributeTypes");
    schema.objectClasses = Values(entry, "objectClasses");
    schema.ldapSyntaxes = Values(entry, "ldapSyntaxes");
    return true;
}

} // namespace treescan::client::ldap_server
