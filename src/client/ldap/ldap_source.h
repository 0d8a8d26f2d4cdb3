// A live LDAP server as an entry source: one session, bound as the settings say, that reads the
// root DSE and the schema at start and then serves entries, paged listings and searches.
//
// Referral objects are read as entries (ManageDsaIT). Their subtrees, and the parts of a listing
// or search the server hands on (referrals, continuation references), are read from the server
// the URL names over a second session, never with weaker protection (referral_target.h), bound
// as the user only on the directory's host and the hosts DS_REFERRAL_HOSTS names, anonymously
// elsewhere; such a session is opened once per server and kept. A referral that cannot be
// followed (another local socket, a server that cannot be reached) leaves its part out of the
// walk's listings, recorded in the omissions; a read of one entry fails with
// ERR_ALL_REFERRALS_FAILED.
#pragma once

#include "client/entries/entry_source.h"
#include "client/entries/ldap_names.h"
#include "client/ldap/child_tally.h"
#include "client/ldap/ldap_session.h"
#include "client/ldap/ldap_url.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace treescan::client::ldap_server {

class LdapSource final : public entries::EntrySource {
  public:
    // Connects to the directory url (a DS_DIRECTORY value), binds, and reads the root DSE and
    // the schema. Null on failure, with one line in error naming the URL and libldap's reason.
    static std::unique_ptr<LdapSource> Open(std::string_view url, std::string& error);
    // The same with the settings given rather than read from the environment.
    static std::unique_ptr<LdapSource> Open(SessionSettings settings, std::string& error);

    const std::string& Name() const override { return settings_.url; }
    DSCCODE NamingContexts(std::vector<std::string>& contexts) override;
    DSCCODE Schema(entries::SubschemaTexts& texts) override;
    DSCCODE ReadEntry(const std::string& dn, entries::Entry& entry) override;
    DSCCODE ListChildren(const std::string& dn,
                         std::unique_ptr<entries::EntryCursor>& cursor) override;
    DSCCODE CountChildren(const std::string& dn, uint32_t& count) override;
    DSCCODE Search(const std::string& base, uint32_t scope, const FilterNode& filter,
                   std::unique_ptr<entries::EntryCursor>& cursor) override;
    // Read once, from the servers themselves (replica_topology.cpp).
    DSCCODE Servers(std::vector<entries::SourceServer>& servers) override;

    // One search of a page reader: where it goes and on which session.
    struct Pending {
        const Session* session = nullptr;
        SearchRequest request;
    };

    // The session and request that continue request at the LDAP URL a server referred to; 0,
    // or ERR_ALL_REFERRALS_FAILED with what is left out and why in refusal, for a URL that must
    // not be followed (referral_target.h) or whose server cannot be reached (tried once a run).
    DSCCODE Redirect(const std::string& url, const SearchRequest& request, bool keepScope,
                     Pending& next, std::string& refusal);
    // Whether the continuation reference url names a naming context this server lists in its
    // root DSE, and so the server itself, whatever host it gives (AD gives its DNS domain).
    // next is then the search continued here, or none when the report reaches that context
    // from [Root] as one of its own.
    bool OwnContext(const std::string& url, const SearchRequest& request, Pending& next) const;
    // The attributes Active Directory returns only when asked for by name (nTSecurityDescriptor
    // and the constructed ones its schema marks: createTimeStamp, canonicalName, ...); empty
    // for other servers.
    const std::vector<std::string>& ByNameOnly() const { return byNameOnly_; }
    // Completes entry, which came over session: adds those of them the server holds for it
    // (one read of the entry, since some, tokenGroups, fail any search but one of a single
    // entry), and reads the rest of every attribute handed out in ranges (value_range.h) into
    // it. A read that fails is recorded in the omissions.
    void Complete(entries::Entry& entry, const Session& session);
    // Notes the referral objects among entries, whose subtrees lie on other servers, and
    // whether the server tells how many children an entry has.
    void NoteReferrals(const std::vector<entries::Entry>& entries);
    // Opens a session of this source again after its connection was lost (Session::Reopen);
    // false when it stays down.
    bool Reopen(const Session& lost);

  private:
    LdapSource(SessionSettings settings, LdapUrl url, Session session)
        : settings_(std::move(settings)), url_(std::move(url)), session_(std::move(session)) {}

    // Reads ByNameOnly's names from Active Directory's schema entries under schemaContext; none
    // when it is empty (another server).
    void ReadByNameOnly(const std::string& schemaContext);
    void AddByNameOnly(entries::Entry& entry, const Session& session);
    void ReadRanges(entries::Entry& entry, const Session& session);
    // The children of dn from a tally (child_tally.h) when the server tells no counts: the one
    // kept, or one of the subtree of dn's parent (of dn itself for a naming context); none when
    // the server tells them, dn is a referral object or its parent one, or the tally fails.
    std::optional<uint32_t> TalliedChildren(const std::string& dn);
    // Where the children of dn are read: on this server, or where the referral object at dn
    // points.
    DSCCODE ChildrenRequest(const std::string& dn, std::vector<std::string> attributes,
                            Pending& pending);

    // The session that counts the children of entries on listing: a second connection to the
    // same server, opened on first use. A server keeps one paged search per connection, and a
    // paged count in the middle of a paged listing would end that listing.
    DSCCODE CountingSession(const Session& listing, const Session*& counting);

    SessionSettings settings_;
    LdapUrl url_;
    Session session_;
    std::map<const Session*, std::unique_ptr<Session>> counting_; // by the listing session
    std::vector<std::string> contexts_;
    std::vector<std::string> serverContexts_; // the root DSE's namingContexts
    entries::SubschemaTexts schema_;
    std::vector<std::string> byNameOnly_;
    bool childrenTold_ = false; // an entry came with numSubordinates or hasSubordinates
    ChildTally tally_;
    std::optional<entries::NameMapper> names_;
    std::map<std::string, std::unique_ptr<Session>> others_;    // by server URI
    std::map<std::string, std::string> unreachable_;            // server URI -> why not opened
    std::optional<std::vector<entries::SourceServer>> servers_; // once read
    std::unordered_map<std::string, std::string> referralOf_;   // DnKey -> first ref URL
    // DnKeys of the entries counted with more children than a page: listing them again is paged
    // from the first request, since asking for them whole would end at the size limit.
    std::unordered_set<std::string> overAPage_;
};

} // namespace treescan::client::ldap_server
