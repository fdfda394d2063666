#!/usr/bin/env bash
# Builds one preset of CMakePresets.json (dev, asan, release or fuzz; default
# dev), with any extra CMake options given.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-dev}
shift || true
cmake --preset "$preset" "$@" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
