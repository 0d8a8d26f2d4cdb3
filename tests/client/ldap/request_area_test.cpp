// Where a listing looks: one area tests the DNs of a page in turn, and each answer is the one
// the DN alone gives, whatever DNs were tested before it.
#include "client/ldap/listing_guard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace treescan::testing {
namespace {

using client::ldap_server::RequestArea;
using client::ldap_server::SearchRequest;
using client::ldap_server::SearchScope;
using client::ldap_server::WithinRequest;

struct Tested {
    std::string dn;
    bool held;
};

TEST(RequestArea, EachDnOfAPageIsAnsweredByItselfInAnyOrder) {
    const SearchRequest listing{"ou=People,dc=t", SearchScope::kOneLevel, "(objectClass=*)", {}};
    const std::vector<Tested> page = {
        {"cn=a,ou=People,dc=t", true},
        {"cn=b,ou=People,dc=t", true},
        {"cn=c,ou=Other,dc=t", false}, // outside, at the same depth
        {"cn=d,ou=Other,dc=t", false},
        {"cn=e,ou=People,dc=t", true}, // back inside after the outside ones
        {"cn=f,OU=people,DC=T", true}, // the base spelled otherwise
        {"cn=g,ou=People,dc=t+x=1", false},
        {"cn=h,cn=i,ou=People,dc=t", false}, // two levels down
        {"ou=People,dc=t", false},           // the base itself
        {"cn=j,ou=People,dc=t", true},
        {"cn=k,ou=People\\,x,dc=t", false},
        {"not a dn", false},
        {"cn=l,ou=People,dc=t", true},
    };
    RequestArea area(listing);
    for (const Tested& tested : page) {
        EXPECT_EQ(area.Holds(tested.dn), tested.held) << tested.dn;
        EXPECT_EQ(WithinRequest(tested.dn, listing), tested.held) << tested.dn;
    }
}

} // namespace
} // namespace treescan::testing
