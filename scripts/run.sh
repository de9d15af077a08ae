#!/usr/bin/env bash
# The suite's main job on the files in samples/: installs what is missing,
# builds the Release configuration of the program it runs (the build users
# would run; the tests keep the sanitizer build) and runs the most complete
# job the suite can do so far, ending with a summary.
set -euo pipefail
source "$(dirname "$0")/env.sh"
bash "$VOKA_ROOT/scripts/setup.sh"
VOKA_BENCH=OFF VOKA_TARGETS="fylgar32 troval32 trovaldesk vokadraw drawdriver drawaddins testcontainer objreg32 vokabase basedriver basepictures baseform basesar mainjob_programs rxclassify rxmap-report" bash "$VOKA_ROOT/scripts/build.sh" Release
out="$VOKA_ROOT/build/run"
mkdir -p "$out"
if [ -x "$VOKA_ROOT/scripts/main-job.sh" ]; then
  VOKA_FYLGAR32="$VOKA_ROOT/build/release/bin/fylgar32" bash "$VOKA_ROOT/scripts/main-job.sh" "$out"
else
  echo "run: the suite is built in $VOKA_ROOT/build/release; no program can convert the samples yet."
fi
