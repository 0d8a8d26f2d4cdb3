// treescan: reports a directory tree of a file-server network.
#include "tool/app/run.h"

#include <cstdio>
#include <cstring>

namespace {

const char usage[] =
    "Usage: treescan [-h | --help]\n"
    "\n"
    "Reports the Directory Services tree of a file-server network: every object below a\n"
    "starting object, with its header, its attributes and their values, and the numbers of\n"
    "leaf and container objects. The report goes to the screen or to a text file.\n"
    "\n"
    "Everything is chosen on the options screen:\n"
    "  1  object at which to begin (empty: the root of the tree)\n"
    "  2  show the \"Public Key\" hex dump\n"
    "  3  show login scripts\n"
    "  4  list attributes that hold no value\n"
    "  5  print the report to a file (asks for its name)\n"
    "  6  report only the attributes named in a file, one a line (asks for its name)\n"
    "  C  continue: run the report\n"
    "  Q  quit\n"
    "\n"
    "The directory reported, by DS_DIRECTORY:\n"
    "  unset or empty                  the sample network built into the program\n"
    "  path.yaml (any other path)      a directory snapshot (docs/snapshot-format.md)\n"
    "  path.ldif                       an LDIF export of an LDAP server (docs/ldif-source.md)\n"
    "  ldap://host[:port]/base         a live LDAP server; also ldaps:// and\n"
    "                                  ldapi://socket-path/ (docs/ldap-backend.md)\n"
    "\n"
    "Environment:\n"
    "  DS_DIRECTORY      the directory reported (above)\n"
    "  DS_PASSWORD_FILE  LDAP: the file holding the bind DN's password (mode 600)\n"
    "  DS_STARTTLS       LDAP: yes or demand sends StartTLS before binding; no (default)\n"
    "  DS_PAGE_SIZE      LDAP: entries per page of a listing (default 500)\n"
    "  DS_REFERRAL_HOSTS LDAP: other hosts whose referrals get the bind (names, or *);\n"
    "                    other hosts are followed anonymously\n"
    "  DS_SCHEMA         LDIF: schema files, separated by ':', when the export has none\n"
    "  DS_LDIF_URLS      LDIF: 1 or yes reads the local file:// URLs of \":<\" values\n"
    "  DS_LDIF_UNKNOWN   LDIF: 1 or yes lets types and classes the schema lacks through\n"
    "  TZ                time zone of the times shown (unset: the machine's own, as date shows)\n"
    "  LDAP connections also follow ldap.conf(5) and ldaprc (BINDDN, TLS_CACERT, TIMEOUT...).\n"
    "\n"
    "Exit codes: 0 after a completed report or Q, 1 after a failure, 2 for a wrong argument.\n"
    "Exit code 3: the report lacks objects or values; its end names the places and reasons.\n";

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--help") != 0 && strcmp(argv[i], "-h") != 0) {
            fprintf(stderr, "treescan: unexpected argument '%s' (try --help)\n", argv[i]);
            return 2;
        }
    }
    if (argc > 1) {
        fputs(usage, stdout);
        return 0;
    }
    return TreescanRun();
}
