# What the index tools' benchmarks share, sourced by them: the packages, a
# release build, and an older nebhelp-index to set beside it when given (OLD).
set -euo pipefail
cd "$(dirname "$0")/.."
old=${1:+$(realpath "$1")}
scripts/setup.sh
scripts/build.sh release
index=$PWD/build-release/nebhelp-index
