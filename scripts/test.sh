#!/usr/bin/env bash
# Installs what is missing, builds the Debug configuration (AddressSanitizer
# and UndefinedBehaviorSanitizer) and runs every test.
set -euo pipefail
source "$(dirname "$0")/env.sh"
bash "$VOKA_ROOT/scripts/setup.sh"
bash "$VOKA_ROOT/scripts/build.sh" Debug
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
ctest --test-dir "$VOKA_ROOT/build/debug" -j "$VOKA_JOBS" --output-on-failure --timeout 300
