#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer with AddressSanitizer and
# UBSan) and runs each over its seeds for the given time, with a 10 s limit
# per input and 2 GB of memory; prints each target's executions, coverage
# and corpus, and every crash, hang, leak or memory blow-up with the input
# that reproduces it. Ends with status 1 and the list of those targets when
# any target failed or had no seeds. Not part of CI.
# Usage: scripts/fuzz.sh [seconds per target, default 60] [target regex]
# clang comes through scripts/setup.sh --fuzz when it is missing.
#
# Seeds, by rule (nothing here names a target):
# - a target built from <folder>/fuzz/<name>_fuzz.cpp (or <name>.cpp) takes
#   the files under <folder>/fuzz/corpus/<name>/; a corpus folder holding a
#   file ".siblings" takes the files of every corpus folder beside it too;
#   where <folder>/fuzz/corpus has no folder of that name, the files
#   directly in <folder>/fuzz/corpus are the corpus of all its targets;
# - a seed maker, built from a fuzz folder's make_seeds.cpp, is run once
#   with an output folder and the files of its own fuzz folder's corpora; it
#   writes seeds for target <name> into <output>/<name>/;
# - the files of <folder>/data/ lie beside the targets of <folder>, where
#   the program-folder lookups of the code under test find them (targets
#   that cannot do without such a file, as the PDB reader's target its
#   residue dictionary, name the repository's copy themselves).
set -euo pipefail
source "$(dirname "$0")/env.sh"
seconds="${1:-60}"
only="${2:-.}"
command -v clang++ >/dev/null || bash "$VOKA_ROOT/scripts/setup.sh" --fuzz
dir="$VOKA_ROOT/build/fuzz"
CC=clang CXX=clang++ cmake -S "$VOKA_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DVOKA_FUZZ=ON -DVOKA_BENCH=OFF \
  -DCMAKE_C_FLAGS_DEBUG="-g -O1" -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" >/dev/null

# "target source" for every fuzz target and seed maker, from the build's
# own compile commands.
sources() {
  ninja -C "$dir" -t compdb | python3 -c '
import json, re, sys
for e in json.load(sys.stdin):
    m = re.search(r"CMakeFiles/([^/]+_fuzz(?:_seeds)?)\.dir/", e["output"])
    if m and "/fuzz/" in e["file"]:
        print(m.group(1), e["file"] if e["file"].startswith("/") else e["directory"] + "/" + e["file"])
'
}
declare -A source_of
while read -r t f; do source_of[$t]="$(realpath -m "$f")"; done < <(sources)

mapfile -t targets < <(for t in "${!source_of[@]}"; do [[ "$t" == *_fuzz ]] && echo "$t"; done |
  grep -E -- "$only" | sort || true)
if ((${#targets[@]} == 0)); then
  echo "fuzz: no fuzz target matches '$only'" >&2
  exit 1
fi
mapfile -t makers < <(for t in "${!source_of[@]}"; do [[ "$t" == *_fuzz_seeds ]] && echo "$t"; done | sort)

build=()
for t in "${targets[@]}" "${makers[@]}"; do build+=(--target "$t"); done
cmake --build "$dir" -j "$VOKA_JOBS" "${build[@]}"

binary() { find "$dir" -name "$1" -type f -perm -u+x | head -1; }
# The fuzz folder of a target or maker, and a target's corpus name.
fuzz_dir() { dirname "${source_of[$1]}"; }
stem() { local n; n="$(basename "${source_of[$1]}" .cpp)"; echo "${n%_fuzz}"; }

export VOKA_HOME="$dir/home"
mkdir -p "$VOKA_HOME"

# Seed makers write once per run into build/fuzz/made/MAKER/<name>.
for m in "${makers[@]}"; do
  out="$dir/made/$m"
  rm -rf "$out" && mkdir -p "$out"
  mapfile -t inputs < <(find "$(fuzz_dir "$m")/corpus" -type f 2>/dev/null | sort)
  ASAN_OPTIONS=detect_leaks=0 "$(binary "$m")" "$out" "${inputs[@]}" >/dev/null 2>&1 ||
    echo "fuzz: seed maker $m failed" >&2
done

# The files of a target's seeds, one per line.
seeds_of() {
  local t="$1" corpus name
  corpus="$(fuzz_dir "$t")/corpus"
  name="$(stem "$t")"
  if [ -d "$corpus/$name" ]; then
    find "$corpus/$name" -type f ! -name .siblings
    if [ -e "$corpus/$name/.siblings" ]; then
      find "$corpus" -mindepth 2 -type f ! -name .siblings ! -path "$corpus/$name/*"
    fi
  elif [ -d "$corpus" ]; then
    find "$corpus" -maxdepth 1 -type f
  fi
  for made in "$dir"/made/*/"$name"; do
    [ -d "$made" ] && find "$made" -type f
  done
  return 0
}

# The font library's own leaks, as the platform suppresses them in the tests
# (clang links the sanitizer into each target, which then does not see the
# platform's built-in list).
printf 'leak:libfontconfig.so\n' > "$dir/lsan.supp"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$dir/lsan.supp:print_suppressions=0}"
summary=()
failed=()
for t in "${targets[@]}"; do
  corpus="$dir/corpus/$t"        # grows with what the runs find
  artifacts="$dir/crashes/$t"
  mkdir -p "$corpus" "$artifacts"
  n_seeds=0
  while IFS= read -r f; do
    [ -n "$f" ] || continue
    # Seeds of different folders may share a name: the copy is named by
    # its content, as libFuzzer names what it adds.
    cp "$f" "$corpus/seed-$(sha1sum "$f" | cut -c1-16)" && n_seeds=$((n_seeds + 1))
  done < <(seeds_of "$t")
  bin="$(binary "$t")"
  data="$(dirname "$(fuzz_dir "$t")")/data"
  if [ -d "$data" ]; then cp "$data"/* "$(dirname "$bin")/"; fi
  log="$dir/$t.log"
  echo "fuzz: $t for $seconds s ($n_seeds seeds)"
  status=0
  "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$corpus" > "$log" 2>&1 || status=$?
  execs=$(sed -nE 's/^stat::number_of_executed_units: *([0-9]+)/\1/p' "$log" | tail -1)
  last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
  cov=$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<< "$last")
  ft=$(sed -nE 's/.* ft: ([0-9]+).*/\1/p' <<< "$last")
  corp=$(sed -nE 's/.* corp: ([0-9]+\/[0-9A-Za-z]+).*/\1/p' <<< "$last")
  line=$(printf '%-34s %5d seeds %10s execs  cov %-6s ft %-6s corpus %s' "$t" "$n_seeds" "${execs:-?}" \
    "${cov:-?}" "${ft:-?}" "${corp:-?}")
  if ((status)); then
    if grep -q 'ERROR: libFuzzer: timeout' "$log"; then kind=HANG
    elif grep -q 'ERROR: LeakSanitizer' "$log"; then kind=LEAK
    elif grep -q -- '-rss_limit_mb\|out-of-memory' "$log"; then kind=MEMORY
    else kind=CRASH
    fi
    reproducer=$(sed -nE 's/.*Test unit written to (.*)$/\1/p' "$log" | tail -1)
    reason=$(grep -m1 -E '^==[0-9]+==ERROR|ERROR: libFuzzer|runtime error' "$log" || true)
    line+=$'\n'"    $kind: ${reason:-exit status $status} (log $log)"
    line+=$'\n'"    reproduce: $bin ${reproducer:-<see log>}"
    failed+=("$t ($kind)")
  elif ((n_seeds == 0)); then
    line+=$'\n'"    NO SEEDS: $(fuzz_dir "$t")/corpus/$(stem "$t") is missing"
    failed+=("$t (no seeds)")
  fi
  summary+=("$line")
done

echo
echo "=== fuzz summary ($seconds s per target; corpora in $dir/corpus) ==="
printf '%s\n' "${summary[@]}"
if ((${#failed[@]})); then
  echo "fuzz: ${#failed[@]} target(s) failed:"
  printf '  %s\n' "${failed[@]}"
  exit 1
fi
echo "fuzz: all ${#targets[@]} targets ran clean"
