#!/usr/bin/env bash
# Sets up what is missing, checks the formatting, builds with warnings as errors, and runs every
# test: once in a plain build (build/) and once under AddressSanitizer and
# UndefinedBehaviorSanitizer (build-sanitize/).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

# Every source as the repository's .clang-format lays it out.
find src tests bench fuzz \( -name '*.cpp' -o -name '*.h' \) -print0 |
    xargs -0 clang-format --dry-run --Werror

# A test that fails is run once more before it counts: the tests that start servers side by side
# on a loaded machine (ports taken meanwhile, a kill landing mid-message) are not all immune to
# it; a test that fails twice fails the run.
scripts/build.sh build -DCMAKE_CXX_FLAGS=-Werror
(cd build && ctest --output-on-failure --repeat until-pass:2 -j "$(nproc)")

scripts/build.sh build-sanitize -DTREESCAN_SANITIZE=ON -DCMAKE_CXX_FLAGS=-Werror
(cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --output-on-failure --repeat until-pass:2 -j "$(nproc)")
