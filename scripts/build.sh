#!/usr/bin/env bash
# Configures and builds the suite. Usage: scripts/build.sh [Debug|Release] [extra cmake args]
set -euo pipefail
source "$(dirname "$0")/env.sh"
type="${1:-Debug}"; shift || true
dir="$VOKA_ROOT/build/${type,,}"
bench=OFF; [ "$type" = Release ] && bench=ON
cmake -S "$VOKA_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DVOKA_BENCH=$bench "$@" >/dev/null
cmake --build "$dir" -j "$VOKA_JOBS"
