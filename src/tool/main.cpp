// treescan: reports a directory tree of a file-server network.
#include "tool/app/run.h"

int main() { return TreescanRun(); }
