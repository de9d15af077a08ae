#!/usr/bin/env bash
# The main job: fylgar32 converts the sample molfiles and SD file to sketch
# files and the sketch files (with a Macintosh one from samples/) back to
# molfiles, headless from its command line, and draws the aspirin sample as
# an EPS picture and a Windows metafile.
# Usage: scripts/main-job.sh OUTDIR (after a Debug build).
set -euo pipefail
source "$(dirname "$0")/env.sh"
out="${1:?usage: main-job.sh OUTDIR}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
bin="${VOKA_FYLGAR32:-$VOKA_ROOT/build/debug/bin/fylgar32}"
if [ ! -x "$bin" ]; then
  echo "main-job: $bin is not built (run scripts/build.sh Debug first)" >&2
  exit 1
fi

# fylgar32 keeps FY.CFG and fy.log in its program folder: give this run one
# of its own, so that the build tree's settings stay untouched.
prog="$out/fylgar32"
rm -rf "$prog" "$out/sketch" "$out/back" "$out/logs" "$out/pictures"
mkdir -p "$prog" "$out/sketch" "$out/back" "$out/logs" "$out/pictures"
cp "$bin" "$prog/"
for f in fyfont1.mfm eps.ini; do
  [ -f "$(dirname "$bin")/$f" ] && cp "$(dirname "$bin")/$f" "$prog/"
done
export VOKA_HOME="$out/home"
cp "$VOKA_ROOT"/samples/*.mol "$VOKA_ROOT"/samples/*.sdf "$out/sketch/"

status=0
step() {  # name, switches...
  local name="$1"; shift
  if ! "$prog/fylgar32" "$@"; then status=1; fi
  cp "$prog/fy.log" "$out/logs/$name.log"
  echo "--- $name: $*"
  tr -d '\r' < "$prog/fy.log"
}

step mol-to-sketch /I:MOL /O:SKC "/F:$out/sketch/*.mol"
step sd-to-sketch /I:SD /O:SKC "/F:$out/sketch/*.sdf"
cp "$out"/sketch/*.SKC "$out/back/"
# A sketch written on a Macintosh (big-endian records) goes back as well.
cp "$VOKA_ROOT"/samples/*.skc "$out/back/"
step sketch-to-mol /I:??? /O:MOL "/F:$out/back/*.skc"
# Pictures of a sample structure: EPS and a placeable Windows metafile.
cp "$VOKA_ROOT/samples/aspirin.mol" "$out/pictures/"
step mol-to-eps /I:MOL /O:EPS "/F:$out/pictures/aspirin.mol"
step mol-to-wmf /I:MOL /O:WMD "/F:$out/pictures/aspirin.mol"

echo
echo "main-job: sketch files in $out/sketch"
echo "main-job: molfiles converted back in $out/back"
echo "main-job: EPS and WMF pictures of aspirin in $out/pictures"
echo "main-job: fy.log of the last run is $prog/fy.log (each run's log in $out/logs)"
exit $status
