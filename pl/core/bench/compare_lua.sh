#!/usr/bin/env bash
# Runs the PL machine's benchmark programs and the same programs in Lua 5.4
# (bench/lua/) and prints one line per program: NAME pl_ms lua_ms ratio.
# Both sides report processor time, the shortest of several runs.
#
#   compare_lua.sh [--install] [--runs N] [--callgrind] [BENCH_BINARY]
#
#   --install    installs lua5.4 through scripts/setup.sh --with-lua when it
#                is missing (otherwise the script says so and stops)
#   --runs N     repetitions on each side (default 5)
#   --callgrind  counts executed machine instructions under valgrind instead
#                of timing (NAME pl_instructions lua_instructions ratio): the
#                same on a busy machine, where times are not
#   BENCH_BINARY the benchmark program (default build/release/pl/core/
#                pl_core_bench, from scripts/build.sh Release)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
install=0 runs=5 callgrind=0 bench="$root/build/release/pl/core/pl_core_bench"
while (($#)); do
  case "$1" in
    --install) install=1 ;;
    --runs) runs="$2"; shift ;;
    --callgrind) callgrind=1 ;;
    -*) echo "compare_lua: unknown option $1" >&2; exit 2 ;;
    *) bench="$1" ;;
  esac
  shift
done

if ! command -v lua5.4 >/dev/null; then
  if ((install)); then
    bash "$root/scripts/setup.sh" --with-lua
  else
    echo "compare_lua: lua5.4 is not installed (Debian lua5.4); run with --install" >&2
    exit 1
  fi
fi
if [ ! -x "$bench" ]; then
  echo "compare_lua: no $bench; build it with: scripts/build.sh Release" >&2
  exit 1
fi
if ((callgrind)) && ! command -v valgrind >/dev/null; then
  echo "compare_lua: --callgrind needs valgrind" >&2
  exit 1
fi

# name of the program, then the benchmark that runs it
programs=(loop:BM_Loop loop_globals:BM_LoopGlobals fib:BM_Fib strings:BM_Strings buffer:BM_Buffer substrings:BM_Substrings)

# Instructions counted by callgrind for a command.
count() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    awk '/refs:/ { gsub(",", "", $NF); print $NF }'
}

if ((callgrind)); then
  lua_base=$(count lua5.4 "$here/lua/bench.lua" empty 1)
  for entry in "${programs[@]}"; do
    name=${entry%%:*} bm=${entry#*:}
    # Only the program's own run counts, not the start-up and loading.
    pl=$(count "--toggle-collect=pl::CallPLIntFunctionByName*" \
      "$bench" --benchmark_filter="^$bm\$" --benchmark_min_time=0.000001)
    lua=$(( $(count lua5.4 "$here/lua/bench.lua" "$name" 1) - lua_base ))
    awk -v n="$name" -v p="$pl" -v l="$lua" 'BEGIN { printf "%s %d %d %.2f\n", n, p, l, p / l }'
  done
  exit 0
fi

filter="^($(printf '%s|' "${programs[@]#*:}" | sed 's/|$//'))\$"
csv=$("$bench" --benchmark_filter="$filter" --benchmark_repetitions="$runs" \
  --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null)
for entry in "${programs[@]}"; do
  name=${entry%%:*} bm=${entry#*:}
  # Rows: "NAME_min",iterations,real_time,cpu_time,time_unit,...
  pl=$(awk -F, -v row="\"${bm}_min\"" '$1 == row { print $4 }' <<<"$csv")
  lua=$(lua5.4 "$here/lua/bench.lua" "$name" "$runs")
  awk -v n="$name" -v p="$pl" -v l="$lua" 'BEGIN { printf "%s %.2f %.2f %.2f\n", n, p, l, p / l }'
done
