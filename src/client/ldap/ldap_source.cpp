#include "client/ldap/ldap_source.h"

#include "client/entries/ldap_filter.h"
#include "client/entries/ldap_url_desc.h"
#include "client/ldap/ldap_codes.h"
#include "client/ldap/listing_guard.h"
#include "client/ldap/referral_target.h"
#include "client/ldap/terminal_password.h"
#include "client/ldap/value_range.h"

#include <ldap.h>

#include <algorithm>
#include <deque>
#include <unordered_set>

namespace treescan::client::ldap_server {

namespace {

// How many referral results (the base is held elsewhere) one listing or search follows at most.
constexpr int kMostReferrals = 64;

// How many times one search is taken up again after its connection was lost.
constexpr int kMostResumes = 3;

// The connection went away or stopped answering; unavailable is what a server shutting down
// answers to the requests it still holds.
bool ConnectionLost(int code) {
    return code == LDAP_SERVER_DOWN || code == LDAP_CONNECT_ERROR || code == LDAP_TIMEOUT ||
           code == LDAP_UNAVAILABLE;
}

// What stops a listing or search of the walk short without failing it: a limit of the server,
// a refusal, a server gone. What it left out is recorded and the walk goes on.
const char* StopCause(int code) {
    switch (code) {
    case LDAP_SIZELIMIT_EXCEEDED:
        return "the server's size limit for this identity";
    case LDAP_TIMELIMIT_EXCEEDED:
        return "the server's time limit for this identity";
    case LDAP_ADMINLIMIT_EXCEEDED:
        return "the server's administrative limit";
    case LDAP_INSUFFICIENT_ACCESS:
        return "access refused";
    case LDAP_SERVER_DOWN:
    case LDAP_CONNECT_ERROR:
    case LDAP_TIMEOUT:
    case LDAP_UNAVAILABLE:
        return "the server cannot be reached";
    default:
        return nullptr;
    }
}

// Reads a queue of searches one after the other, page by page; the referrals and continuation
// references of a page join the queue, so the other servers' parts follow in the same cursor.
//
// A search that meets a limit on each page (389 applies its size limit to every page of a paged
// search) is read again from the start with pages below what came back, and a search whose
// connection was lost is read again once the session is open again; either way the entries
// already served are skipped by their DN, so none is served twice or left out. A listing read
// whole by its caller, which drops repeats itself as it sorts (entry_directory.h), is served
// with them: it then holds nothing per entry, and the entries of a search read again are
// counted rather than skipped. For the walk's
// listings and searches (recordStops), a limit that cannot be worked around or a server that
// stays away ends the search with what it left out recorded in the source's omissions; for a
// read or a count it is a failure.
class QueueCursor final : public entries::EntryCursor {
  public:
    // complete: the entries served are completed (LdapSource::Complete); dropRepeats: an entry
    // served before is not served again.
    QueueCursor(LdapSource& source, std::deque<LdapSource::Pending> queue, bool recordStops,
                bool complete, bool dropRepeats = true)
        : source_(source), queue_(std::move(queue)), recordStops_(recordStops), complete_(complete),
          guard_(dropRepeats) {
        for (const LdapSource::Pending& pending : queue_)
            guard_.FirstVisit(pending.session->Url(), pending.request.base);
    }

    DSCCODE Next(std::vector<entries::Entry>& page, bool& done) override {
        page.clear();
        done = false;
        while (page.empty()) {
            if (!current_) {
                if (queue_.empty()) {
                    done = true;
                    return 0;
                }
                pending_ = std::move(queue_.front());
                queue_.pop_front();
                served_.clear();
                servedCount_ = 0;
                servedBefore_ = 0;
                resumes_ = 0;
                restarted_ = false;
                if (pending_.session->Down()) {
                    if (DSCCODE code = Stop(LDAP_SERVER_DOWN))
                        return code;
                    continue;
                }
                Restart();
                restarted_ = false;
            }
            SearchPage got;
            LdapError error;
            SearchStep step = current_->Next(got, error);
            if (step == SearchStep::kFailed) {
                const size_t cameBack = got.entries.size();
                Serve(got.entries, page);
                if (DSCCODE code = Recover(error.code, cameBack))
                    return code;
                continue;
            }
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
            guard_.Sift(pending_.request, got.entries);
            Serve(got.entries, page);
        }
        return 0;
    }

    bool Short() const override { return short_; }

  private:
    // The entries not served before into page (all of them when repeats are the caller's).
    void Serve(std::vector<entries::Entry>& entries, std::vector<entries::Entry>& page) {
        for (entries::Entry& entry : entries) {
            if (guard_.DropsRepeats() && !served_.insert(entry.dn).second)
                continue;
            ++servedCount_;
            page.push_back(std::move(entry));
            if (complete_)
                source_.Complete(page.back(), *pending_.session);
        }
        source_.NoteReferrals(page);
    }

    // How many entries the search of pending_ served: each once, or, when repeats are the
    // caller's, as far as its furthest try got (a try read again from the start serves the
    // same entries again first).
    size_t Served() const {
        return guard_.DropsRepeats() ? served_.size() : std::max(servedCount_, servedBefore_);
    }

    // The search of pending_ from its start.
    void Restart() {
        current_.emplace(pending_.session->Search(pending_.request));
        if (!guard_.DropsRepeats()) {
            servedBefore_ = Served();
            servedCount_ = 0;
        }
        servedAtRestart_ = Served();
        restarted_ = true;
    }

    // After the search failed with code, cameBack entries into the failing page: reads it again
    // where that can help, else stops it; 0, or the code of a failure.
    DSCCODE Recover(int code, size_t cameBack) {
        // Taken up again only while that serves something new.
        const bool progressed = !restarted_ || Served() > servedAtRestart_;
        if (code == LDAP_SIZELIMIT_EXCEEDED && current_->Paging() && cameBack > 0 &&
            cameBack < static_cast<size_t>(current_->PageSize()) && progressed) {
            // A limit on each page: pages below what came back pass it.
            pending_.request.paged = true;
            pending_.request.pageSize = static_cast<int>(cameBack) - 1;
            if (pending_.request.pageSize > 0) {
                Restart();
                return 0;
            }
        }
        if (ConnectionLost(code) && resumes_ < kMostResumes && progressed) {
            ++resumes_;
            if (source_.Reopen(*pending_.session)) {
                Restart();
                return 0;
            }
        }
        return Stop(code);
    }

    // Ends the search of pending_ stopped by code: recorded for the walk's searches, a failure
    // for the others and for any code that is no stop.
    DSCCODE Stop(int code) {
        current_.reset();
        const char* cause = StopCause(code);
        if (!recordStops_ || !cause || pending_.request.scope == SearchScope::kBase)
            return CompletionCodeOf(code);
        short_ = true;
        std::string reason = pending_.request.scope == SearchScope::kSubtree ? "search" : "listing";
        reason += " stopped after " + std::to_string(Served()) + " entries: " + cause + " (" +
                  ldap_err2string(code) + ")";
        source_.Omissions().Record(pending_.request.base, reason, 0);
        return 0;
    }

    // A referral continues the same search elsewhere; a continuation reference of a one-level
    // search names a child held elsewhere, read there by itself.
    DSCCODE Follow(const std::string& url, bool referral) {
        // Servers that refer to each other in a ring would be followed for ever.
        if (referral && ++followed_ > kMostReferrals)
            return ERR_ALL_REFERRALS_FAILED;
        LdapSource::Pending next;
        if (!referral && source_.OwnContext(url, pending_.request, next)) {
            if (next.session && guard_.FirstVisit(next.session->Url(), next.request.base))
                queue_.push_back(std::move(next));
            return 0;
        }
        std::string refusal;
        if (DSCCODE code = source_.Redirect(url, pending_.request, referral, next, refusal)) {
            // The walk goes on without that part; the report names it.
            if (!recordStops_)
                return code;
            source_.Omissions().Record(pending_.request.base, refusal, 0);
            short_ = true;
            return 0;
        }
        // A server that refers a search back to a base already searched would be followed for
        // ever (referrals are bounded by their count above).
        if (!guard_.FirstVisit(next.session->Url(), next.request.base) && !referral)
            return 0;
        queue_.push_back(std::move(next));
        return 0;
    }

    LdapSource& source_;
    std::deque<LdapSource::Pending> queue_;
    const bool recordStops_;
    const bool complete_;
    LdapSource::Pending pending_; // the search being read
    std::optional<SearchCursor> current_;
    std::unordered_set<std::string> served_; // DNs the search of pending_ served, when dropped
    size_t servedCount_ = 0;                 // entries served by the try of pending_ being read
    size_t servedBefore_ = 0; // the most an earlier try of pending_ served (repeats kept)
    size_t servedAtRestart_ = 0;
    bool restarted_ = false; // read again from its start since it was first asked for
    int resumes_ = 0;
    ListingGuard guard_;
    int followed_ = 0;
    bool short_ = false; // a stop or a refused referral left entries out
};

} // namespace

std::unique_ptr<LdapSource> LdapSource::Open(std::string_view url, std::string& error) {
    std::optional<LdapUrl> parsed = ParseLdapUrl(url, error);
    if (!parsed)
        return nullptr;
    std::optional<SessionSettings> settings = SettingsFromEnvironment(url, error);
    if (!settings)
        return nullptr;
    // A bind DN with no password file: the password is asked for once on the terminal, as
    // ldapsearch -W does; without a terminal the bind fails as before, naming the file.
    if (!settings->bindDn.empty() && settings->passwordFile.empty()) {
        std::string why;
        if (std::optional<Secret> typed = AskPasswordOnTerminal("Enter LDAP Password: ", why))
            settings->typedPassword = std::make_shared<const Secret>(std::move(*typed));
    }
    return Open(std::move(*settings), error);
}

std::unique_ptr<LdapSource> LdapSource::Open(SessionSettings settings, std::string& error) {
    std::optional<LdapUrl> parsed = ParseLdapUrl(settings.url, error);
    if (!parsed)
        return nullptr;
    std::optional<Session> session = Session::Open(settings, error);
    if (!session)
        return nullptr;
    std::unique_ptr<LdapSource> source(
        new LdapSource(std::move(settings), std::move(*parsed), std::move(*session)));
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
    source->ReadByNameOnly(dse.schemaNamingContext);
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

void LdapSource::ReadByNameOnly(const std::string& schemaContext) {
    if (schemaContext.empty())
        return;
    byNameOnly_ = {"nTSecurityDescriptor"};
    // systemFlags bit 4: FLAG_ATTR_IS_CONSTRUCTED.
    Pending pending{&session_,
                    {schemaContext,
                     SearchScope::kSubtree,
                     "(&(objectClass=attributeSchema)(systemFlags:1.2.840.113556.1.4.803:=4))",
                     {"lDAPDisplayName"}}};
    QueueCursor cursor(*this, {std::move(pending)}, false, false);
    std::vector<entries::Entry> page;
    for (bool done = false; !done;) {
        if (DSCCODE code = cursor.Next(page, done)) {
            Omissions().Record(schemaContext,
                               "constructed attributes not known, so not asked for (" +
                                   std::to_string(code) + ")",
                               0);
            return;
        }
        for (const entries::Entry& entry : page) {
            const entries::EntryAttribute* name = entries::FindAttribute(entry, "lDAPDisplayName");
            if (!name || name->values.empty())
                continue;
            // Those every listing asks for come anyway.
            const std::string& asked = name->values.front();
            if (std::none_of(entries::kEntryAttributes.begin(), entries::kEntryAttributes.end(),
                             [&](const std::string& listed) { return NamesEqual(listed, asked); }))
                byNameOnly_.push_back(asked);
        }
    }
}

void LdapSource::Complete(entries::Entry& entry, const Session& session) {
    if (!byNameOnly_.empty())
        AddByNameOnly(entry, session);
    ReadRanges(entry, session);
}

void LdapSource::ReadRanges(entries::Entry& entry, const Session& session) {
    for (entries::EntryAttribute& held : entry.attributes) {
        std::optional<ValueRange> range = ParseValueRange(held.description);
        if (!range)
            continue;
        held.description = range->description;
        // Each read goes on where the one before ended, so the reads end with the values.
        for (std::optional<uint64_t> last = range->last; last;) {
            const uint64_t next = *last + 1;
            SearchCursor cursor = session.Search({entry.dn,
                                                  SearchScope::kBase,
                                                  "(objectClass=*)",
                                                  {RangeFrom(range->description, next)}});
            SearchPage page;
            LdapError error;
            const bool failed = cursor.Next(page, error) == SearchStep::kFailed;
            entries::EntryAttribute* more = nullptr;
            std::optional<ValueRange> got;
            for (size_t e = 0; e < page.entries.size() && !more; ++e) {
                for (entries::EntryAttribute& came : page.entries[e].attributes) {
                    got = ParseValueRange(came.description);
                    if (got && NamesEqual(got->description, range->description)) {
                        more = &came;
                        break;
                    }
                }
            }
            if (failed || !more || got->first != next || more->values.empty()) {
                Omissions().Record(entry.dn,
                                   "values of " + range->description + " from " +
                                       std::to_string(next) + " on not read (" +
                                       (failed ? ldap_err2string(error.code)
                                               : "the server gave no further range") +
                                       ")",
                                   0);
                break;
            }
            held.values.insert(held.values.end(), std::make_move_iterator(more->values.begin()),
                               std::make_move_iterator(more->values.end()));
            last = got->last;
        }
    }
}

void LdapSource::AddByNameOnly(entries::Entry& entry, const Session& session) {
    SearchRequest request{entry.dn, SearchScope::kBase, "(objectClass=*)", byNameOnly_};
    request.securityDescriptorFlags = true;
    SearchCursor cursor = session.Search(std::move(request));
    SearchPage page;
    LdapError error;
    if (cursor.Next(page, error) == SearchStep::kFailed) {
        // A lost connection stops the listing itself, which records it once.
        if (ConnectionLost(error.code))
            return;
        Omissions().Record(entry.dn,
                           "attributes returned only by name not read (" +
                               std::string(ldap_err2string(error.code)) + ")",
                           0);
        return;
    }
    if (page.entries.empty())
        return;
    for (entries::EntryAttribute& attribute : page.entries.front().attributes) {
        if (!entries::FindAttribute(entry, attribute.description))
            entry.attributes.push_back(std::move(attribute));
    }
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
    QueueCursor cursor(*this, {pending}, false, true);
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
    SearchRequest request{dn, SearchScope::kOneLevel, entries::kListingFilter,
                          std::move(attributes)};
    std::optional<std::string> key = entries::DnKey(dn);
    request.paged = key && overAPage_.contains(*key);
    auto referral = key ? referralOf_.find(*key) : referralOf_.end();
    if (referral == referralOf_.end()) {
        pending = {&session_, std::move(request)};
        return 0;
    }
    std::string refusal;
    if (Redirect(referral->second, request, true, pending, refusal) != 0) {
        // Its subtree is left out; the entry's ref value tells where it lies.
        Omissions().Record(dn, refusal, 0);
        pending = {};
    }
    return 0;
}

DSCCODE LdapSource::ListChildren(const std::string& dn,
                                 std::unique_ptr<entries::EntryCursor>& cursor) {
    Pending pending;
    if (DSCCODE code = ChildrenRequest(dn, entries::kEntryAttributes, pending))
        return code;
    std::deque<Pending> queue;
    if (pending.session)
        queue.push_back(std::move(pending));
    // The entry directory sorts the listing and drops repeats there.
    cursor = std::make_unique<QueueCursor>(*this, std::move(queue), true, true, false);
    return 0;
}

std::optional<uint32_t> LdapSource::TalliedChildren(const std::string& dn) {
    std::optional<entries::DnParts> parts = entries::ParseDn(dn);
    std::optional<std::string> key = entries::DnKey(dn);
    if (childrenTold_ || !parts || !key || referralOf_.contains(*key))
        return std::nullopt;
    // The naming context of dn: the longest of the server's that holds it.
    std::string context;
    size_t contextDepth = 0;
    for (const std::string& held : serverContexts_) {
        std::optional<entries::DnParts> heldParts = entries::ParseDn(held);
        if (heldParts && heldParts->size() >= contextDepth &&
            WithinRequest(dn, {held, SearchScope::kSubtree, "(objectClass=*)", {}}))
            std::tie(context, contextDepth) = std::make_pair(held, heldParts->size());
    }
    if (std::optional<uint32_t> known = tally_.ChildrenOf(dn, context))
        return known;
    std::string base = dn;
    if (parts->size() > contextDepth) {
        std::optional<std::string> parent =
            entries::FormatDn(entries::DnParts(parts->begin() + 1, parts->end()));
        std::optional<std::string> parentKey = parent ? entries::DnKey(*parent) : std::nullopt;
        if (!parentKey || referralOf_.contains(*parentKey))
            return std::nullopt;
        base = *parent;
    }
    const Session* counting = nullptr;
    if (CountingSession(session_, counting) != 0)
        return std::nullopt;
    // Paged from the first page: a server that ignores the size limit (Samba) would send the
    // whole subtree at once.
    SearchRequest request{base, SearchScope::kSubtree, "(objectClass=*)", {"1.1"}};
    request.paged = true;
    QueueCursor cursor(*this, {Pending{counting, std::move(request)}}, false, false);
    tally_.Start(base, context);
    std::vector<entries::Entry> page;
    for (bool done = false; !done;) {
        if (cursor.Next(page, done) != 0)
            return std::nullopt;
        for (const entries::Entry& entry : page)
            tally_.Add(entry.dn);
    }
    tally_.Finish();
    return tally_.ChildrenOf(dn, context);
}

DSCCODE LdapSource::CountChildren(const std::string& dn, uint32_t& count) {
    if (std::optional<uint32_t> tallied = TalliedChildren(dn)) {
        count = *tallied;
        return 0;
    }
    Pending pending;
    // "1.1" asks for no attributes: the count costs the children's DNs only.
    if (DSCCODE code = ChildrenRequest(dn, {"1.1"}, pending))
        return code;
    count = 0;
    if (!pending.session)
        return 0;
    if (DSCCODE code = CountingSession(*pending.session, pending.session))
        return code;
    QueueCursor cursor(*this, {std::move(pending)}, false, false);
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
        // The listing's own settings: the user's, or those its referral was followed with.
        std::optional<ReferralTarget> target = FollowReferral(settings_, url_, listing.Url());
        SessionSettings settings = &listing == &session_ || !target ? settings_ : target->settings;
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
    cursor = std::make_unique<QueueCursor>(*this, std::move(queue), true, true);
    return 0;
}

bool LdapSource::Reopen(const Session& lost) {
    Session* session = &session_ == &lost ? &session_ : nullptr;
    auto owned = [&](auto& sessions) {
        for (auto& [key, held] : sessions) {
            if (held.get() == &lost)
                session = held.get();
        }
    };
    owned(counting_);
    owned(others_);
    std::string error;
    return session && session->Reopen(error);
}

bool LdapSource::OwnContext(const std::string& url, const SearchRequest& request,
                            Pending& next) const {
    entries::UrlDescPtr desc = entries::ParseUrl(url);
    if (!desc)
        return false;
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
                             Pending& next, std::string& refusal) {
    std::optional<ReferralTarget> target =
        FollowReferral(settings_, url_, url, ConfiguredBindFacts(), refusal);
    if (!target) {
        refusal = "referral to " + url + " not followed: " + refusal;
        return ERR_ALL_REFERRALS_FAILED;
    }
    const std::string& serverUri = target->settings.url;
    auto found = others_.find(serverUri);
    if (target->sameServer) {
        next.session = &session_;
    } else if (found != others_.end()) {
        next.session = found->second.get();
    } else if (auto failed = unreachable_.find(serverUri); failed != unreachable_.end()) {
        refusal = failed->second;
        return ERR_ALL_REFERRALS_FAILED;
    } else {
        std::string error;
        std::optional<Session> session = Session::Open(target->settings, error);
        if (!session) {
            // The message begins with the server's URI, which the reason names first.
            if (error.starts_with(serverUri + ": "))
                error.erase(0, serverUri.size() + 2);
            refusal = serverUri + " not reached: " + error;
            // Tried once per run: a server that is away costs the walk one timeout.
            unreachable_.emplace(serverUri, refusal);
            return ERR_ALL_REFERRALS_FAILED;
        }
        next.session = others_.emplace(serverUri, std::make_unique<Session>(std::move(*session)))
                           .first->second.get();
    }
    next.request = request;
    if (!target->base.empty())
        next.request.base = target->base;
    // A child of a one-level search that another server holds is read there by itself.
    if (!keepScope && request.scope == SearchScope::kOneLevel)
        next.request.scope = SearchScope::kBase;
    return 0;
}

void LdapSource::NoteReferrals(const std::vector<entries::Entry>& entries) {
    for (const entries::Entry& entry : entries) {
        childrenTold_ = childrenTold_ || entries::FindAttribute(entry, "numSubordinates") ||
                        entries::FindAttribute(entry, "hasSubordinates");
        const entries::EntryAttribute* ref = entries::FindAttribute(entry, "ref");
        if (!ref || ref->values.empty())
            continue;
        if (std::optional<std::string> key = entries::DnKey(entry.dn))
            referralOf_[*key] = ref->values.front();
    }
}

} // namespace treescan::client::ldap_server
