#!/usr/bin/env bash
# Installs what is missing, builds the Debug configuration (AddressSanitizer
# and UndefinedBehaviorSanitizer) and runs the tests: one CTest entry per
# test suite, named "binary:Suite", or per run of small suites sharing a
# process, "binary:A+B+C".
# Usage: scripts/test.sh               every test
#        scripts/test.sh Suite         the suites whose names match (a regular expression)
#        scripts/test.sh Suite.Test    one test (gtest filter syntax: '*' and ':' work)
set -euo pipefail
source "$(dirname "$0")/env.sh"
bash "$VOKA_ROOT/scripts/setup.sh"
bash "$VOKA_ROOT/scripts/build.sh" Debug
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# Known leaks of the font library are suppressed; the list of them is noise.
export LSAN_OPTIONS="${LSAN_OPTIONS:-print_suppressions=0}"
dir="$VOKA_ROOT/build/debug"
filter="${1:-}"

if [[ "$filter" == *.* ]]; then
  # One test or a few: run the binaries of the suites named, with each
  # entry's settings root and folder, narrowed to the tests asked for.
  suite_pattern="${filter%%.*}"
  suite_pattern="${suite_pattern//\*/.*}"
  python3 - "$dir" "$suite_pattern" "$filter" <<'PY'
import json, os, re, subprocess, sys
build, suites, gtest_filter = sys.argv[1:]
listing = json.loads(subprocess.run(
    ["ctest", "--test-dir", build, "--show-only=json-v1"],
    check=True, capture_output=True, text=True).stdout)
status, ran = 0, set()
for test in listing["tests"]:
    # A binary that is not built has an entry without a command.
    if "command" not in test:
        continue
    binary_suite = test["name"].split("#")[0]
    names = binary_suite.split(":", 1)[1].split("+")
    binary = test["command"][0]
    if not any(re.fullmatch(suites, name) for name in names) or binary in ran:
        continue
    ran.add(binary)
    props = {p["name"]: p["value"] for p in test.get("properties", [])}
    env = dict(os.environ)
    for item in props.get("ENVIRONMENT", []):
        key, _, value = item.partition("=")
        if not key.startswith("GTEST_"):
            env[key] = value
    command = [test["command"][0], "--gtest_filter=" + gtest_filter]
    print("test:", binary_suite, "->", " ".join(command), flush=True)
    status |= subprocess.run(command, cwd=props.get("WORKING_DIRECTORY"), env=env).returncode
if not ran:
    print("test: no suite matches", suites)
    status = 1
sys.exit(1 if status else 0)
PY
  exit
fi

args=()
# A suite's entry is its own or a run of suites joined by "+".
[ -n "$filter" ] && args+=(-R "[:+]($filter)([+][^:]*)?(#[0-9]+)?\$")
# CPU seconds (user+sys) of the shell's finished children, from the second
# line of `times` ("XmY.ZZZs XmY.ZZZs"). `times` must run in this shell
# itself: a command substitution would report a fresh process.
children_cpu() {
  awk 'NR == 2 { n = 0; for (i = 1; i <= 2; i++) { split($i, a, "m"); sub("s", "", a[2]);
       n += a[1] * 60 + a[2] } printf "%d", n }' "$1"
}
times > "$dir/.times-before"
start=$SECONDS
status=0
ctest --test-dir "$dir" -j "$VOKA_JOBS" --output-on-failure --timeout 600 "${args[@]}" || status=$?
wall=$((SECONDS - start))
times > "$dir/.times-after"
cpu=$(($(children_cpu "$dir/.times-after") - $(children_cpu "$dir/.times-before")))
rm -f "$dir/.times-before" "$dir/.times-after"
printf 'test: test phase %d min %02d s wall, %d min %02d s CPU (user+sys) on %s jobs\n' \
  $((wall / 60)) $((wall % 60)) $((cpu / 60)) $((cpu % 60)) "$VOKA_JOBS"
exit $status
