#!/usr/bin/env bash
# Sets up what is missing, builds, and starts treescan on the sample network built into it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build
unset DS_DIRECTORY
exec build/treescan
