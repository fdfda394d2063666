#!/usr/bin/env bash
# Builds and runs every test: the sources' formatting, then once in a plain
# build, once under AddressSanitizer and UndefinedBehaviorSanitizer, and each
# fuzz target for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)

git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
echo "clang-format: every source formatted"

scripts/build.sh dev
(cd build && ctest --output-on-failure -j "$jobs")

scripts/build.sh asan
(cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j "$jobs")

# Each fuzz target for NEBHELP_FUZZ_SECONDS (default 20; 10 under 4 cores).
scripts/build.sh fuzz
(cd build-fuzz && ctest --output-on-failure -j "$jobs")
