#!/usr/bin/env bash
# Builds and runs every test: once in a plain build, once under AddressSanitizer
# and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)

scripts/build.sh build -DBUILD_TESTING=ON
(cd build && ctest --output-on-failure -j "$jobs")

scripts/build.sh build-sanitize -DBUILD_TESTING=ON -DNEBHELP_SANITIZE=ON
(cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j "$jobs")

# Each fuzz target for NEBHELP_FUZZ_SECONDS (default 20), built with clang.
CXX=clang++ scripts/build.sh build-fuzz -DBUILD_TESTING=ON -DNEBHELP_FUZZ=ON
(cd build-fuzz && ctest --output-on-failure -j "$jobs")
