#!/usr/bin/env bash
# Configures and builds the suite. Usage: scripts/build.sh [Debug|Release] [extra cmake args]
# VOKA_BENCH=ON|OFF overrides the default (benchmarks in Release only);
# VOKA_TARGETS="a b" builds only those targets and what they need.
set -euo pipefail
source "$(dirname "$0")/env.sh"
type="${1:-Debug}"; shift || true
dir="$VOKA_ROOT/build/${type,,}"
bench=OFF; [ "$type" = Release ] && bench=ON
bench="${VOKA_BENCH:-$bench}"
cmake -S "$VOKA_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DVOKA_BENCH="$bench" "$@" >/dev/null
targets=()
for t in ${VOKA_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$dir" -j "$VOKA_JOBS" "${targets[@]}"
