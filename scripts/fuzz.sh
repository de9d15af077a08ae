#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer with AddressSanitizer and
# UBSan) and runs each over its seeds for the given time; prints each
# target's executions, coverage and corpus, and every crash with the input
# that reproduces it. Not part of CI.
# Usage: scripts/fuzz.sh [seconds per target, default 60] [target regex]
# clang comes through scripts/setup.sh --fuzz when it is missing.
set -euo pipefail
source "$(dirname "$0")/env.sh"
seconds="${1:-60}"
only="${2:-.}"
command -v clang++ >/dev/null || bash "$VOKA_ROOT/scripts/setup.sh" --fuzz
dir="$VOKA_ROOT/build/fuzz"
CC=clang CXX=clang++ cmake -S "$VOKA_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DVOKA_FUZZ=ON -DVOKA_BENCH=OFF \
  -DCMAKE_C_FLAGS_DEBUG="-g -O1" -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" >/dev/null

# Each target's seeds: folders or files of the repository (globs), or
# "make:MAKER:GLOB", the files matching GLOB that the seed maker MAKER
# writes (for readers whose fixtures are built in code).
seeds_of() {
  case "$1" in
    platform_ini_fuzz)            echo "platform/fuzz/corpus/ini" ;;
    platform_registry_fuzz)       echo "platform/fuzz/corpus/registry" ;;
    platform_metafile_fuzz)       echo "make:platform_fuzz_seeds:*" ;;
    rescomp_fuzz)                 echo "platform/tests/fixtures/*.rc core/res/*.rc converter/fylgar32/res/*.rc" ;;
    core_convert_stable_fuzz)     echo "core/stables/fuzz/corpus" ;;
    core_text_readers_fuzz)       echo "converter/formats/fuzz/corpus/tgf sketch/model/fuzz/corpus/*.tgf" ;;
    sketch_reader_fuzz)           echo "sketch/model/fuzz/corpus samples/*.skc converter/formats/fuzz/corpus/sketch" ;;
    sketch_compact_unpack_fuzz)   echo "sketch/chem/perception/fuzz/corpus" ;;
    sketch_molfile_reader_fuzz)   echo "sketch/molfile/fuzz/corpus/*.mol samples/*.mol" ;;
    sketch_rxnfile_reader_fuzz)   echo "sketch/molfile/fuzz/corpus/*.rxn" ;;
    sketch_reaction_scheme_fuzz)  echo "sketch/molfile/fuzz/corpus/*.rxn" ;;
    sketch_v3000_reader_fuzz)     echo "sketch/molfile/fuzz/corpus/v3000_*" ;;
    sketch_molfile3d_fuzz)        echo "sketch/query3d/fuzz/corpus/*.mol" ;;
    sketch_file3d_fuzz)           echo "sketch/query3d/fuzz/corpus/*.skc" ;;
    pl_epl_loader_fuzz)           echo "make:pl_fuzz_seeds:*.epl" ;;
    rxtype32_rdf_fuzz)            echo "reaction/rxtype32/tests/data/*.rdf" ;;
    rxtype32_mol_fuzz)            echo "samples/*.mol converter/formats/fuzz/corpus/molfile/*.mol" ;;
    converter_molfile_fuzz)       echo "converter/formats/fuzz/corpus/molfile samples/*.mol samples/*.sdf" ;;
    converter_sketch_fuzz)        echo "converter/formats/fuzz/corpus/sketch samples/*.skc sketch/model/fuzz/corpus/*.skc" ;;
    converter_tgf_fuzz)           echo "converter/formats/fuzz/corpus/tgf sketch/model/fuzz/corpus/*.tgf" ;;
    converter_mpg_fuzz)           echo "converter/formats/fuzz/corpus/mpg" ;;
    converter_chemdraw_ct_fuzz)   echo "converter/formats/fuzz/corpus/chemdraw_ct" ;;
    converter_chemdraw_cdr_fuzz)  echo "converter/formats/fuzz/corpus/cdr" ;;
    converter_chemdraw_cdp_fuzz)  echo "converter/formats/fuzz/corpus/cdp" ;;
    converter_slot_image_fuzz)    echo "make:converter_fuzz_seeds:*.slot" ;;
    converter_embedded_data_fuzz) echo "make:converter_fuzz_seeds:*.emb" ;;
    converter_config_fuzz)        echo "converter/store/fuzz/corpus/config" ;;
    vokalib_sd_import_fuzz)       echo "vokalib/transfer/fuzz/corpus/sd" ;;
    vokalib_rd_import_fuzz)       echo "vokalib/transfer/fuzz/corpus/rd" ;;
    *)                            echo "" ;;
  esac
}

mapfile -t targets < <(ninja -C "$dir" -t targets all |
  sed -nE 's/^cmake_object_order_depends_target_(.*_fuzz): phony$/\1/p' | grep -E -- "$only" | sort)
# The seed makers that the chosen targets take seeds from.
mapfile -t makers < <(for t in "${targets[@]}"; do seeds_of "$t"; echo; done | tr ' ' '\n' |
  sed -nE 's/^make:([^:]+):.*/\1/p' | sort -u)
if ((${#targets[@]} == 0)); then
  echo "fuzz: no fuzz target matches '$only'" >&2
  exit 1
fi
build=()
for t in "${targets[@]}" "${makers[@]}"; do build+=(--target "$t"); done
cmake --build "$dir" -j "$VOKA_JOBS" "${build[@]}"

binary() { find "$dir" -name "$1" -type f -perm -u+x | head -1; }

# Seed makers write once per run into build/fuzz/made/MAKER.
for m in "${makers[@]}"; do
  out="$dir/made/$m"
  rm -rf "$out" && mkdir -p "$out"
  extra=()
  [ "$m" = converter_fuzz_seeds ] && extra=("$VOKA_ROOT"/samples/*.mol)
  VOKA_HOME="$dir/home" ASAN_OPTIONS=detect_leaks=0 "$(binary "$m")" "$out" "${extra[@]}" ||
    echo "fuzz: seed maker $m failed" >&2
done

export VOKA_HOME="$dir/home"
# The font library's own leaks, as the platform suppresses them in the tests
# (clang links the sanitizer into each target, which then does not see the
# platform's built-in list).
printf 'leak:libfontconfig.so\n' > "$dir/lsan.supp"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$dir/lsan.supp:print_suppressions=0}"
summary=()
crashes=0
for t in "${targets[@]}"; do
  corpus="$dir/corpus/$t"        # grows with what the runs find
  artifacts="$dir/crashes/$t"
  mkdir -p "$corpus" "$artifacts"
  n_seeds=0
  for spec in $(seeds_of "$t"); do
    if [[ "$spec" == make:* ]]; then
      IFS=: read -r _ maker glob <<< "$spec"
      files=("$dir/made/$maker"/$glob)
    else
      files=("$VOKA_ROOT"/$spec)
    fi
    for f in "${files[@]}"; do
      if [ -d "$f" ]; then
        for g in "$f"/*; do [ -f "$g" ] && cp "$g" "$corpus/" && n_seeds=$((n_seeds + 1)); done
      elif [ -f "$f" ]; then
        cp "$f" "$corpus/" && n_seeds=$((n_seeds + 1))
      fi
    done
  done
  log="$dir/$t.log"
  bin="$(binary "$t")"
  echo "fuzz: $t for $seconds s ($n_seeds seeds)"
  status=0
  "$bin" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$artifacts/" \
    "$corpus" > "$log" 2>&1 || status=$?
  execs=$(sed -nE 's/^stat::number_of_executed_units: *([0-9]+)/\1/p' "$log" | tail -1)
  last=$(grep -E '^#[0-9]+' "$log" | tail -1)
  cov=$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<< "$last")
  ft=$(sed -nE 's/.* ft: ([0-9]+).*/\1/p' <<< "$last")
  corp=$(sed -nE 's/.* corp: ([0-9]+\/[0-9A-Za-z]+).*/\1/p' <<< "$last")
  line=$(printf '%-30s %5d seeds %10s execs  cov %-6s ft %-6s corpus %s' "$t" "$n_seeds" "${execs:-?}" \
    "${cov:-?}" "${ft:-?}" "${corp:-?}")
  if ((status)); then
    crashes=$((crashes + 1))
    reproducer=$(sed -nE 's/.*Test unit written to (.*)$/\1/p' "$log" | tail -1)
    reason=$(grep -m1 -E '^==[0-9]+==ERROR|runtime error|^==[0-9]+== ERROR' "$log" || true)
    line+=$'\n'"    CRASH: ${reason:-exit status $status} (log $log)"
    line+=$'\n'"    reproduce: $bin ${reproducer:-<see log>}"
  fi
  summary+=("$line")
done

echo
echo "=== fuzz summary ($seconds s per target; corpora in $dir/corpus) ==="
printf '%s\n' "${summary[@]}"
((crashes == 0)) || { echo "fuzz: $crashes target(s) crashed"; exit 1; }
