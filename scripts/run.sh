#!/usr/bin/env bash
# The suite's main job on the files in samples/: installs what is missing,
# builds, and runs the most complete job the suite can do so far.
set -euo pipefail
source "$(dirname "$0")/env.sh"
bash "$VOKA_ROOT/scripts/setup.sh"
bash "$VOKA_ROOT/scripts/build.sh" Debug
out="$VOKA_ROOT/build/run"
mkdir -p "$out"
if [ -x "$VOKA_ROOT/scripts/main-job.sh" ]; then
  bash "$VOKA_ROOT/scripts/main-job.sh" "$out"
else
  echo "run: the suite is built in $VOKA_ROOT/build/debug; no program can convert the samples yet."
fi
