#!/usr/bin/env bash
# Runs one fuzz target for NEBHELP_FUZZ_SECONDS (default 20, or 10 on a
# machine of fewer than 4 cores, where the targets take turns) on a scratch
# copy of its seed corpus, so the kept corpus changes only by hand.
# Usage: run_target.sh BINARY SEED_DIR
set -euo pipefail
binary=$1
seeds=$2
seconds=${NEBHELP_FUZZ_SECONDS:-$(($(nproc) < 4 ? 10 : 20))}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The targets' scratch directories go there too.
export TMPDIR=$work
mkdir -p "$work/corpus" "$work/artifacts"
cp -r "$seeds"/. "$work/corpus/" 2>/dev/null || true
status=0
"$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$work/artifacts/" "$work/corpus" >"$work/log" 2>&1 || status=$?
grep -E '^stat::number_of_executed_units' "$work/log" || true
if ((status)); then
  tail -40 "$work/log"
  for a in "$work/artifacts"/*; do
    [ -e "$a" ] && echo "input: $(basename "$a"): $(od -An -tx1 -v "$a" | head -c 600)"
  done
  exit "$status"
fi
