#!/usr/bin/env bash
# Builds nebhelp and shows an entry of the bundled example.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build -DBUILD_TESTING=OFF
build/nebhelp-preview -C examples/help --topic "nebhelp" --keys 13
