// treescan: reports a directory tree of a file-server network.
#include "tool/app/run.h"

#include <cstdio>
#include <cstring>

namespace {

const char usage[] =
    "Usage: treescan [--help]\n"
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
    "Environment:\n"
    "  DS_DIRECTORY  the directory snapshot (YAML) to report; unset or empty: the built-in\n"
    "                sample network\n"
    "  TZ            time zone of the times shown (EST5EDT when unset)\n"
    "\n"
    "Exit codes: 0 after a completed report or Q, 1 after a failure, 2 for a wrong argument.\n"
    "Exit code 3: the report lacks objects or values; its end names the places and reasons.\n";

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--help") != 0) {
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
