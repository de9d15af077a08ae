#!/usr/bin/env bash
# Gives the sketch window record's fields their lasting names, in every
# source that reads them: fileName -> filePath, drawingRect -> drawRect,
# pageRect -> pageVirtualRect, templateSketch -> toolTemplate,
# templateNumber -> toolTemplateNumber, inUse -> documentWindow.
# Only member accesses (".name", "->name") and the record's own
# declarations change; run it from the source root, again after a merge
# brings in code that uses the old names.
set -euo pipefail
cd "$(dirname "$0")/.."
folders=(sketch draw pl devtools)
renames=(
  fileName:filePath
  drawingRect:drawRect
  pageRect:pageVirtualRect
  templateSketch:toolTemplate
  templateNumber:toolTemplateNumber
  inUse:documentWindow
)
files=$(grep -rlE --include='*.cpp' --include='*.h' \
  "(\.|->)(fileName|drawingRect|pageRect|templateSketch|templateNumber|inUse)\b" "${folders[@]}" || true)
record=sketch/view/sketch_window_data.h
for pair in "${renames[@]}"; do
  old=${pair%%:*}
  new=${pair##*:}
  for f in $files; do
    sed -i -E "s/(\.|->)${old}\b/\1${new}/g" "$f"
  done
  # The declaration in the record itself.
  sed -i -E "s/^(  [A-Za-z0-9_:* ]+[ *])${old}(\[|;| )/\1${new}\2/" "$record"
done
echo "renamed in: $record $files"
