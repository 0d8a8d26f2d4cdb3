#include "client/ldap/ldap_source.h"

#include "client/entries/ldap_filter.h"
#include "client/ldap/ldap_codes.h"

#include <ldap.h>

#include <algorithm>
#include <deque>

namespace treescan::client::ldap_server {

namespace {

// How many referral results (the base is held elsewhere) one listing or search follows at most.
constexpr int kMostReferrals = 64;

// Reads a queue of searches one after the other, page by page; the referrals and continuation
// references of a page join the queue, so the other servers' parts follow in the same cursor.
class QueueCursor final : public entries::EntryCursor {
  public:
    QueueCursor(LdapSource& source, std::deque<LdapSource::Pending> queue)
        : source_(source), queue_(std::move(queue)) {}

    DSCCODE Next(std::vector<entries::Entry>& page, bool& done) override {
        page.clear();
        done = false;
        while (page.empty()) {
            if (!current_) {
                if (queue_.empty()) {
                    done = true;
                    return 0;
                }
                request_ = std::move(queue_.front().request);
                current_.emplace(queue_.front().session->Search(request_));
                queue_.pop_front();
            }
            SearchPage got;
            LdapError error;
            SearchStep step = current_->Next(got, error);
            if (step == SearchStep::kFailed)
                return CompletionCodeOf(error.code);
            if (step == SearchStep::kEnd) {
                current_.reset();
                continue;
            }
            for (const std::string& url : got.referrals) {
                if (DSCCODE code = Follow(url, true))
                    return code;
            }
            for (const std::string& url : got.references) {
                if (DSCCODE code = Follow(url, false))
                    return code;
            }
            source_.NoteReferrals(got.entries);
            page = std::move(got.entries);
        }
        return 0;
    }

  private:
    // A referral continues the same search elsewhere; a continuation reference of a one-level
    // search names a child held elsewhere, read there by itself.
    DSCCODE Follow(const std::string& url, bool referral) {
        // Servers that refer to each other in a ring would be followed for ever.
        if (referral && ++followed_ > kMostReferrals)
            return ERR_ALL_REFERRALS_FAILED;
        LdapSource::Pending next;
        if (!referral && source_.OwnContext(url, request_, next)) {
            if (next.session)
                queue_.push_back(std::move(next));
            return 0;
        }
        if (DSCCODE code = source_.Redirect(url, request_, referral, next))
            return code;
        queue_.push_back(std::move(next));
        return 0;
    }

    LdapSource& source_;
    std::deque<LdapSource::Pending> queue_;
    SearchRequest request_;
    std::optional<SearchCursor> current_;
    int followed_ = 0;
};

struct UrlDescFree {
    void operator()(LDAPURLDesc* desc) const { ldap_free_urldesc(desc); }
};

} // namespace

std::unique_ptr<LdapSource> LdapSource::Open(std::string_view url, std::string& error) {
    std::optional<LdapUrl> parsed = ParseLdapUrl(url, error);
    if (!parsed)
        return nullptr;
    std::optional<SessionSettings> settings = SettingsFromEnvironment(url, error);
    if (!settings)
        return nullptr;
    std::optional<Session> session = Session::Open(*settings, error);
    if (!session)
        return nullptr;
    std::unique_ptr<LdapSource> source(
        new LdapSource(std::move(*settings), std::move(*parsed), std::move(*session)));
    RootDse dse;
    LdapError failed;
    if (!source->session_.ReadRootDse(dse, failed)) {
        error = failed.message;
        return nullptr;
    }
    std::string subschema = dse.subschemaSubentry.empty() ? "cn=Subschema" : dse.subschemaSubentry;
    if (!source->session_.ReadSchema(subschema, source->schema_, failed)) {
        error = failed.message;
        return nullptr;
    }
    source->serverContexts_ = dse.namingContexts;
    if (source->url_.base.empty())
        source->contexts_ = std::move(dse.namingContexts);
    else
        source->contexts_ = {source->url_.base};
    source->names_ = entries::NameMapper::Create(source->contexts_, error);
    if (!source->names_) {
        error = source->settings_.url + ": " + error;
        return nullptr;
    }
    return source;
}

DSCCODE LdapSource::NamingContexts(std::vector<std::string>& contexts) {
    contexts = contexts_;
    return 0;
}

DSCCODE LdapSource::Schema(entries::SubschemaTexts& texts) {
    texts = schema_;
    return 0;
}

DSCCODE LdapSource::ReadEntry(const std::string& dn, entries::Entry& entry) {
    Pending pending{&session_,
                    {dn, SearchScope::kBase, "(objectClass=*)", entries::kEntryAttributes}};
    QueueCursor cursor(*this, {pending});
    std::vector<entries::Entry> page;
    bool done = false;
    if (DSCCODE code = cursor.Next(page, done))
        return code;
    if (page.empty())
        return ERR_NO_SUCH_ENTRY;
    entry = std::move(page.front());
    return 0;
}

DSCCODE LdapSource::ChildrenRequest(const std::string& dn, std::vector<std::string> attributes,
                                    Pending& pending) {
    SearchRequest request{dn, SearchScope::kOneLevel, "(objectClass=*)", std::move(attributes)};
    std::optional<std::string> key = entries::DnKey(dn);
    request.paged = key && overAPage_.contains(*key);
    auto referral = key ? referralOf_.find(*key) : referralOf_.end();
    if (referral == referralOf_.end()) {
        pending = {&session_, std::move(request)};
        return 0;
    }
    if (!OnThisHost(referral->second)) {
        // Not followed: the entry's ref value tells where its subtree lies.
        pending = {};
        return 0;
    }
    return Redirect(referral->second, request, true, pending);
}

DSCCODE LdapSource::ListChildren(const std::string& dn,
                                 std::unique_ptr<entries::EntryCursor>& cursor) {
    Pending pending;
    if (DSCCODE code = ChildrenRequest(dn, entries::kEntryAttributes, pending))
        return code;
    std::deque<Pending> queue;
    if (pending.session)
        queue.push_back(std::move(pending));
    cursor = std::make_unique<QueueCursor>(*this, std::move(queue));
    return 0;
}

DSCCODE LdapSource::CountChildren(const std::string& dn, uint32_t& count) {
    Pending pending;
    // "1.1" asks for no attributes: the count costs the children's DNs only.
    if (DSCCODE code = ChildrenRequest(dn, {"1.1"}, pending))
        return code;
    count = 0;
    if (!pending.session)
        return 0;
    if (DSCCODE code = CountingSession(*pending.session, pending.session))
        return code;
    QueueCursor cursor(*this, {std::move(pending)});
    std::vector<entries::Entry> page;
    for (bool done = false; !done;) {
        if (DSCCODE code = cursor.Next(page, done))
            return code;
        count += static_cast<uint32_t>(page.size());
    }
    if (count > static_cast<uint32_t>(settings_.pageSize)) {
        if (std::optional<std::string> key = entries::DnKey(dn))
            overAPage_.insert(std::move(*key));
    }
    return 0;
}

DSCCODE LdapSource::CountingSession(const Session& listing, const Session*& counting) {
    std::unique_ptr<Session>& held = counting_[&listing];
    if (!held) {
        SessionSettings settings = settings_;
        settings.url = listing.Url();
        std::string error;
        std::optional<Session> session = Session::Open(settings, error);
        if (!session) {
            counting_.erase(&listing);
            return ERR_NO_CONNECTION;
        }
        held = std::make_unique<Session>(std::move(*session));
    }
    counting = held.get();
    return 0;
}

DSCCODE LdapSource::Search(const std::string& base, uint32_t scope, const FilterNode& filter,
                           std::unique_ptr<entries::EntryCursor>& cursor) {
    std::string text;
    if (DSCCODE code = entries::ToLdapFilter(filter, *names_, text))
        return code;
    std::deque<Pending> queue;
    auto add = [&](const std::string& dn, SearchScope ldapScope) {
        queue.push_back({&session_, {dn, ldapScope, text, entries::kEntryAttributes}});
    };
    if (!base.empty()) {
        add(base, scope == DS_SEARCH_ENTRY          ? SearchScope::kBase
                  : scope == DS_SEARCH_SUBORDINATES ? SearchScope::kOneLevel
                                                    : SearchScope::kSubtree);
    } else if (scope != DS_SEARCH_ENTRY) {
        // Below the root: the naming contexts themselves, or their whole subtrees.
        for (const std::string& context : contexts_)
            add(context,
                scope == DS_SEARCH_SUBORDINATES ? SearchScope::kBase : SearchScope::kSubtree);
    }
    cursor = std::make_unique<QueueCursor>(*this, std::move(queue));
    return 0;
}

bool LdapSource::OnThisHost(const std::string& url) const {
    LDAPURLDesc* raw = nullptr;
    if (ldap_url_parse(url.c_str(), &raw) != LDAP_URL_SUCCESS)
        return false;
    std::unique_ptr<LDAPURLDesc, UrlDescFree> desc(raw);
    std::string scheme = desc->lud_scheme ? desc->lud_scheme : "ldap";
    return scheme == "ldapi" || NamesEqual(desc->lud_host ? desc->lud_host : "", url_.host);
}

bool LdapSource::OwnContext(const std::string& url, const SearchRequest& request,
                            Pending& next) const {
    LDAPURLDesc* raw = nullptr;
    if (ldap_url_parse(url.c_str(), &raw) != LDAP_URL_SUCCESS)
        return false;
    std::unique_ptr<LDAPURLDesc, UrlDescFree> desc(raw);
    std::optional<std::string> key = entries::DnKey(desc->lud_dn ? desc->lud_dn : "");
    auto same = [&](const std::string& dn) { return entries::DnKey(dn) == key; };
    if (!key || std::ranges::none_of(serverContexts_, same))
        return false;
    next = {};
    if (std::ranges::any_of(contexts_, same))
        return true;
    next = {&session_, request};
    next.request.base = desc->lud_dn;
    if (request.scope == SearchScope::kOneLevel)
        next.request.scope = SearchScope::kBase;
    return true;
}

DSCCODE LdapSource::Redirect(const std::string& url, const SearchRequest& request, bool keepScope,
                             Pending& next) {
    LDAPURLDesc* raw = nullptr;
    if (ldap_url_parse(url.c_str(), &raw) != LDAP_URL_SUCCESS)
        return ERR_ALL_REFERRALS_FAILED;
    std::unique_ptr<LDAPURLDesc, UrlDescFree> desc(raw);
    if (!OnThisHost(url))
        return ERR_ALL_REFERRALS_FAILED;
    std::string serverUri;
    {
        LDAPURLDesc server = *desc;
        server.lud_dn = nullptr;
        server.lud_attrs = nullptr;
        server.lud_filter = nullptr;
        server.lud_exts = nullptr;
        server.lud_scope = LDAP_SCOPE_DEFAULT;
        char* text = ldap_url_desc2str(&server);
        serverUri = text ? text : url;
        ldap_memfree(text);
    }
    auto found = others_.find(serverUri);
    if (found == others_.end()) {
        SessionSettings settings = settings_;
        settings.url = serverUri;
        std::string error;
        std::optional<Session> session = Session::Open(settings, error);
        if (!session)
            return ERR_ALL_REFERRALS_FAILED;
        found = others_.emplace(serverUri, std::make_unique<Session>(std::move(*session))).first;
    }
    next.session = found->second.get();
    next.request = request;
    if (desc->lud_dn && *desc->lud_dn)
        next.request.base = desc->lud_dn;
    // A child of a one-level search that another server holds is read there by itself.
    if (!keepScope && request.scope == SearchScope::kOneLevel)
        next.request.scope = SearchScope::kBase;
    return 0;
}

void LdapSource::NoteReferrals(const std::vector<entries::Entry>& entries) {
    for (const entries::Entry& entry : entries) {
        const entries::EntryAttribute* ref = entries::FindAttribute(entry, "ref");
        if (!ref || ref->values.empty())
            continue;
        if (std::optional<std::string> key = entries::DnKey(entry.dn))
            referralOf_[*key] = ref->values.front();
    }
}

} // namespace treescan::client::ldap_server
