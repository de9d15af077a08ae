#!/usr/bin/env bash
# The main job: fylgar32 converts the sample molfiles and SD file to sketch
# files and the sketch files (with a Macintosh one from samples/) back to
# molfiles, headless from its command line, and draws the aspirin sample as
# an EPS picture and a Windows metafile; troval32 converts the clipboard
# for the programs a desktop brings to the front; vokadraw and vokabase run headless
# on the samples and leave pictures of their windows; vokabase writes a
# structure-activity table of the samples' database through the add-in, and
# vokadraw installs, lists and removes a demo add-in in the add-in manager;
# the test container fills a form of the two controls from a database of
# the SD sample; the reaction libraries classify and map the sample
# reaction and compare the map with the one it carries.
# Usage: scripts/main-job.sh OUTDIR (after a Release build; VOKA_FYLGAR32
# names another fylgar32).
set -euo pipefail
source "$(dirname "$0")/env.sh"
out="${1:?usage: main-job.sh OUTDIR}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
bin="${VOKA_FYLGAR32:-$VOKA_ROOT/build/release/bin/fylgar32}"
if [ ! -x "$bin" ]; then
  echo "main-job: $bin is not built (run scripts/build.sh Release first)" >&2
  exit 1
fi

# fylgar32 keeps FY.CFG and fy.log in its program folder: give this run one
# of its own, so that the build tree's settings stay untouched.
prog="$out/fylgar32"
rm -rf "$prog" "$out/sketch" "$out/back" "$out/logs" "$out/pictures" "$out/chemdraw"
mkdir -p "$prog" "$out/sketch" "$out/back" "$out/logs" "$out/pictures" "$out/chemdraw"
cp "$bin" "$prog/"
for f in fyfont1.mfm eps.ini; do
  [ -f "$(dirname "$bin")/$f" ] && cp "$(dirname "$bin")/$f" "$prog/"
done
export VOKA_HOME="$out/home"
cp "$VOKA_ROOT"/samples/*.mol "$VOKA_ROOT"/samples/*.sdf "$out/sketch/"

status=0
steps=()
step() {  # name, switches...
  local name="$1"; shift
  if ! "$prog/fylgar32" "$@"; then status=1; fi
  cp "$prog/fy.log" "$out/logs/$name.log"
  steps+=("$name")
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
# ChemDraw documents and clipboard images, and back by detection.
cp "$VOKA_ROOT"/samples/*.mol "$out/chemdraw/"
step mol-to-cdr /I:MOL /O:CDR "/F:$out/chemdraw/*.mol"
step mol-to-cdp /I:MOL /O:CDP "/F:$out/chemdraw/*.mol"
rm "$out"/chemdraw/*.mol
step chemdraw-to-mol /I:??? /O:MOL "/F:$out/chemdraw/*.cd?"

# troval32 on a desktop of its own: trovaldesk gives a copy of it two
# program definitions ("SMILES PAD" wants SMILES, ">TGF" a TGF text),
# copies the aspirin molfile in a drawing program's window, then brings the
# SMILES pad, a TGF viewer and the pad again to the front; troval32
# converts the clipboard for each, and each paste is shown.
troval_status=0
trovalbin="$(dirname "$bin")/troval32"
trovaldesk="$(dirname "$bin")/trovaldesk"
rm -rf "$out/troval32"
mkdir -p "$out/troval32"
if [ -x "$trovalbin" ] && [ -x "$trovaldesk" ]; then
  if ! VOKA_HOME="$out/troval32/home" "$trovaldesk" "$trovalbin" "$out/troval32" "$VOKA_ROOT/samples/aspirin.mol" |
       tee "$out/troval32/desk.txt"; then
    troval_status=1
  fi
else
  echo "main-job: $trovalbin or $trovaldesk is not built" >&2
  troval_status=1
fi

# vokadraw headless on the samples: every molfile, rxnfile and sketch file
# in a window of its own (six at most), the frame with its windows written as a PNG when
# the program ends; then the driver, which lets the test agent save each
# window as a sketch file and print it (one PDF per window).
draw_status=0
drawbin="${VOKA_VOKADRAW:-$VOKA_ROOT/build/release/bin/vokadraw}"
driver="$(dirname "$drawbin")/drawdriver"
rm -rf "$out/vokadraw"
mkdir -p "$out/vokadraw/png" "$out/vokadraw/saved"
draw_inputs=()
# (The Macintosh sketch file is fylgar32's to convert: vokadraw reads the
# native files of its own platform.)
for f in "$VOKA_ROOT"/samples/*.mol "$VOKA_ROOT"/samples/*.rxn; do
  draw_inputs+=("$f")
done
if [ -x "$drawbin" ]; then
  echo "--- vokadraw ${draw_inputs[*]##*/}"
  if ! VOKA_HOME="$out/vokadraw/home" VOKA_PNG_ON_EXIT="$out/vokadraw/png" \
       "$drawbin" "${draw_inputs[@]}"; then
    draw_status=1
  fi
  if [ -x "$driver" ]; then
    if ! VOKA_HOME="$out/vokadraw/home" "$driver" "$out/vokadraw/saved" "${draw_inputs[@]}"; then
      draw_status=1
    fi
  fi
else
  echo "main-job: $drawbin is not built" >&2
  draw_status=1
fi

# vokabase headless: basedriver makes a database from the SD sample (its
# records and a stored form "Sample" with a box per field, the database's
# default form) and runs an SSS through that form with the ethanol sample
# as the query, printing the hit count; the program opens the database in a
# form window and writes the frame with that window as a PNG when it ends.
base_status=0
basebin="${VOKA_VOKABASE:-$VOKA_ROOT/build/release/bin/vokabase}"
basedriver="$(dirname "$basebin")/basedriver"
rm -rf "$out/vokabase"
mkdir -p "$out/vokabase/png"
base_db="$out/vokabase/collection.db"
base_png="$out/vokabase/png/VOKA_Base.png"
if [ -x "$basebin" ] && [ -x "$basedriver" ]; then
  echo "--- vokabase ${base_db##*/}"
  # The load writes its log beside the SD file: a copy keeps samples/ clean.
  cp "$VOKA_ROOT/samples/collection.sdf" "$out/vokabase/"
  if ! VOKA_HOME="$out/vokabase/home" "$basedriver" "$base_db" "$out/vokabase/collection.sdf"; then
    base_status=1
  elif ! VOKA_HOME="$out/vokabase/home" "$basedriver" --sss "$base_db" "$VOKA_ROOT/samples/ethanol.mol"; then
    base_status=1
  elif ! VOKA_HOME="$out/vokabase/home" VOKA_PNG_ON_EXIT="$out/vokabase/png" "$basebin" "$base_db"; then
    base_status=1
  fi
  [ -f "$base_png" ] || base_status=1
  # The sample form pictured by the test agent: Forms mode with its rulers
  # and tool palette, then Update mode, then a walk through the records in
  # Browse mode, pictured at the last record.
  basepictures="$(dirname "$basebin")/basepictures"
  if [ -x "$basepictures" ]; then
    if ! VOKA_HOME="$out/vokabase/home" "$basepictures" "$out/vokabase/png" "$base_db"; then
      base_status=1
    fi
    for picture in vokabase-forms.png vokabase-update.png vokabase-browse.png; do
      [ -f "$out/vokabase/png/$picture" ] || base_status=1
    done
  else
    echo "main-job: $basepictures is not built" >&2
    base_status=1
  fi
  # A form built with the mouse on a copy of the database: a box moved,
  # resized and bound to MOL, a table of the records, saved as "Drawn";
  # ethanol imported into the box in Update mode and stored by End Update;
  # the form printed in Browse mode, the PDF pictured with pdftoppm.
  baseform="$(dirname "$basebin")/baseform"
  form_dir="$out/vokabase/form"
  mkdir -p "$form_dir/png"
  cp "$base_db" "$form_dir/collection.db"
  if [ ! -x "$baseform" ]; then
    echo "main-job: $baseform is not built" >&2
    base_status=1
  elif ! VOKA_HOME="$form_dir/home" "$baseform" "$form_dir/png" "$form_dir/collection.db" "$VOKA_ROOT/samples/ethanol.mol"; then
    base_status=1
  else
    form_pdf="$(ls -t "$form_dir/home/print/"*.pdf 2>/dev/null | head -n 1)"
    if [ -z "$form_pdf" ] || ! pdftoppm -r 60 -png "$form_pdf" "$form_dir/png/vokabase-form-print"; then
      echo "main-job: baseform left no PDF that pdftoppm reads in $form_dir/home/print" >&2
      base_status=1
    fi
  fi
else
  echo "main-job: $basebin or its basedriver is not built" >&2
  base_status=1
fi

# The structure-activity table add-in in vokabase headless: basedriver
# makes a database of the samples (the SD sample's records and each sample
# molfile, named in SOURCE); the program opens it with the PL program
# sartable.epl (assembled at build time, devtools/mainjob), which loads the
# add-in, sets benzene with R1 as the core from core.mol, searches the
# structures with at least a benzene ring's C6H4 by formula and writes the
# table of the hits from rgroups.sar to table.xls; the worksheet's cells
# are printed through xlrd, as a spreadsheet reader sees them.
sar_status=0
# Absolute paths: the program runs in the table's folder.
bindir="$(cd "$(dirname "$basebin")" 2>/dev/null && pwd || dirname "$basebin")"
programs="$bindir/mainjob"
sar_dir="$out/quadrel"
sar_xls="$sar_dir/table.xls"
rm -rf "$sar_dir"
mkdir -p "$sar_dir"
if [ -x "$basebin" ] && [ -x "$basedriver" ] && [ -f "$programs/sartable.epl" ]; then
  echo "--- vokabase samples.db sartable.epl"
  cp "$programs/core.mol" "$programs/rgroups.sar" "$sar_dir/"
  { cat "$VOKA_ROOT/samples/collection.sdf"
    for f in "$VOKA_ROOT"/samples/*.mol; do
      cat "$f"
      printf '>  <SOURCE>\n%s\n\n$$$$\n' "${f##*/}"
    done; } > "$sar_dir/samples.sdf"
  # The program reads and writes its files in the folder where it runs.
  if ! (cd "$sar_dir" && VOKA_HOME="$sar_dir/home" "$bindir/basedriver" "$sar_dir/samples.db" "$sar_dir/samples.sdf" &&
        VOKA_HOME="$sar_dir/home" "$bindir/${basebin##*/}" "$sar_dir/samples.db" "$programs/sartable.epl"); then
    sar_status=1
  fi
  if [ -f "$sar_xls" ]; then
    if ! "$VOKA_ROOT/addins/quadrel/tests/xls_cells.py" "$sar_xls" > "$sar_dir/table.txt"; then
      sar_status=1
    fi
    cat "$sar_dir/table.txt"
    # A label row and one row per hit, each with its R1 decomposed on the
    # structure field MOL: aspirin's acetoxy group (its carboxyl hangs on a
    # ring atom that is no attachment point) and benzene's hydrogen.
    grep -q "^0 2 text 'R1_fmla'$" "$sar_dir/table.txt" || sar_status=1
    grep -q "^2 0 text 'aspirin.mol'$" "$sar_dir/table.txt" || sar_status=1
    grep -q "^2 2 text 'C2H3O2X'$" "$sar_dir/table.txt" || sar_status=1
    grep -q "^3 0 text 'benzene.mol'$" "$sar_dir/table.txt" || sar_status=1
    grep -q "^3 2 text 'HX'$" "$sar_dir/table.txt" || sar_status=1
  else
    echo "main-job: the table $sar_xls was not written" >&2
    sar_status=1
  fi
else
  echo "main-job: $basebin, its basedriver or $programs/sartable.epl is not built" >&2
  sar_status=1
fi

# The Define Structure-Activity Table dialog in vokabase headless: basesar
# starts the program on a new database of the samples and the PL program
# definetable.epl, which copies the core (benzene with R1) to the clipboard
# and runs the dialog and the export (13002); the test agent pastes the
# core, names a new substituent database (an empty copy of the add-in's
# template) with generated abbreviations and new substituents added, picks
# SOURCE and R1's abbreviation as the columns, has the footnote table
# written and names the worksheet; each page of the dialog is written as
# define-*.png.
define_status=0
define_dir="$out/define"
define_xls="$define_dir/table.xls"
rm -rf "$define_dir"
mkdir -p "$define_dir"
if [ -x "$bindir/basesar" ] && [ -f "$programs/definetable.epl" ] && [ -f "$sar_dir/samples.sdf" ]; then
  echo "--- vokabase samples.db definetable.epl"
  cp "$programs/core.mol" "$sar_dir/samples.sdf" "$define_dir/"
  cp "$bindir/bsestart/quadrel_substituents.db" "$define_dir/substituents.db" || define_status=1
  if ! (cd "$define_dir" && VOKA_HOME="$define_dir/home" "$bindir/basedriver" "$define_dir/samples.db" "$define_dir/samples.sdf" &&
        VOKA_HOME="$define_dir/home" "$bindir/basesar" "$define_dir" "$define_dir/samples.db" "$programs/definetable.epl"); then
    define_status=1
  fi
  if [ -f "$define_xls" ]; then
    if ! "$VOKA_ROOT/addins/quadrel/tests/xls_cells.py" "$define_xls" > "$define_dir/table.txt"; then
      define_status=1
    fi
    cat "$define_dir/table.txt"
    # The core above the table, the labels, a row per record with the
    # generated abbreviations of aspirin's and benzene's R1, then the
    # footnote table of the new substituents.
    grep -q "^1 0 text 'R1'$" "$define_dir/table.txt" || define_status=1
    grep -q "^6 0 text 'AB1'$" "$define_dir/table.txt" || define_status=1
    grep -q "^6 1 text 'aspirin.mol'$" "$define_dir/table.txt" || define_status=1
    grep -q "^9 0 text 'Abbreviation'$" "$define_dir/table.txt" || define_status=1
    grep -q "^10 0 text 'AB1'$" "$define_dir/table.txt" || define_status=1
  else
    define_status=1
  fi
else
  echo "main-job: $bindir/basesar or $programs/definetable.epl is not built" >&2
  define_status=1
fi

# The add-in manager in vokadraw headless: drawaddins starts the program on
# the PL program addins.epl (devtools/mainjob), which opens the manager;
# the test agent pictures its pages, installs the demo add-in from its
# install information file on the Installation page and reads the list;
# the program counts the add-ins, removes the demo and counts again.
aim_status=0
drawaddins="$(dirname "$drawbin")/drawaddins"
aim_dir="$out/addins"
rm -rf "$aim_dir"
mkdir -p "$aim_dir"
if [ -x "$drawaddins" ] && [ -f "$programs/addins.epl" ]; then
  echo "--- vokadraw addins.epl"
  cp -r "$programs/demo-addin" "$aim_dir/"
  if ! VOKA_HOME="$aim_dir/home" "$drawaddins" "$aim_dir" "$aim_dir/demo-addin/demo.inf" "$programs/addins.epl"; then
    aim_status=1
  fi
else
  echo "main-job: $drawaddins or $programs/addins.epl is not built" >&2
  aim_status=1
fi

# The controls in a form of the test container: in a VOKA_HOME of its own
# objreg32 registers the core's module and the two control modules, the
# container makes a database of the SD sample (ID from each record's
# number, MOL, SOURCE), places a database control and three form boxes
# (Box1 on ID, its same-record Box2 on SOURCE, its next-record Box3 on ID)
# by ProgID, runs an ID query and a text query and prints every box's
# DisplayString for each hit.
container_status=0
objreg_status=0
containerbin="${VOKA_TESTCONTAINER:-$(dirname "${VOKA_VOKABASE:-$VOKA_ROOT/build/release/bin/vokabase}")/testcontainer}"
objregbin="$(dirname "$containerbin")/objreg32"
rm -rf "$out/container"
mkdir -p "$out/container"
container_log="$out/container/form.log"
# The setup step: objreg32 removes old entries and registers the core
# library and the two controls from the program folder, silently; it ends
# with 1 when a library failed to load or register.
if [ -x "$objregbin" ]; then
  echo "--- objreg32 /s /cleanup /server=curdir /qeldb=curdir /qelbox=curdir"
  if ! (cd "$(dirname "$objregbin")" && VOKA_HOME="$out/container/home" ./objreg32 /s /cleanup \
          /server=curdir /qeldb=curdir /qelbox=curdir 2>"$out/container/objreg32.log"); then
    objreg_status=1
    cat "$out/container/objreg32.log" >&2
  fi
else
  echo "main-job: $objregbin is not built" >&2
  objreg_status=1
fi
if [ -x "$containerbin" ]; then
  echo "--- testcontainer collection.db"
  cp "$VOKA_ROOT/samples/collection.sdf" "$out/container/"
  # The container finds the three modules through the registry objreg32
  # wrote, as a COM client does: ProgID, class, in-process server.
  cat > "$out/container/form.script" <<SCRIPT
makedb "$out/container/collection.db" "$out/container/collection.sdf"
place QELDB.QELDBControl.1 DB1
set DB1 Database "$out/container/collection.db"
set DB1 DataControlName Box1
place QELBox.QelBoxCtrl.1 Box1
set Box1 DBControlName DB1
set Box1 FieldName ID
set Box1 SameRecordName Box2
set Box1 NextRecordName Box3
place QELBox.QelBoxCtrl.1 Box2
set Box2 DBControlName DB1
set Box2 FieldName SOURCE
place QELBox.QelBoxCtrl.1 Box3
set Box3 DBControlName DB1
set Box3 FieldName ID
place QELBox.QelBoxCtrl.1 Box4
set Box4 DBControlName DB1
set Box4 FieldName MOL
set Box4 BorderStyle 1
set Box2 SameRecordName Box4
set Box2 NavigationButtons 3
set Box2 AllowScrollBars True
echo ID query: ID = 2
set DB1 QueryString "ID = 2"
call DB1 Search
walk Box1 Box2 Box3
echo text query: ID > 1
set DB1 QueryString "ID > 1"
call DB1 Search
walk Box1 Box2 Box3
events
show Box2 20 20 320 64
show Box4 20 100 320 240
png "$out/container/form.png"
SCRIPT
  if ! VOKA_HOME="$out/container/home" "$containerbin" "$out/container/form.script" > "$container_log" 2>"$out/container/stderr.log"; then
    container_status=1
  fi
  cat "$container_log"
  grep -q '^hit 1:  Box1 = "2"  Box2 = "samples"  Box3 = "3"$' "$container_log" || container_status=1
  [ -f "$out/container/form.png" ] || container_status=1
else
  echo "main-job: $containerbin is not built" >&2
  container_status=1
fi

# The reaction libraries: rxclassify classifies the sample reaction through
# the shared classification library (which maps it with the shared mapping
# library) and prints its codes; rxmap-report maps it the same way and
# compares the bond edits that our map implies with those of the map the
# file carries. The sample rxnfile goes in as a one-entry RDfile.
rx_dir="$out/reactions"
rm -rf "$rx_dir"
mkdir -p "$rx_dir"
rx_status=0
rx_rdf="$rx_dir/mapped-reaction.rdf"
{ printf '$RDFILE 1\n$DATM    12/16/26 00:00\n$RFMT\n'; tr -d '\r' < "$VOKA_ROOT/samples/mapped-reaction.rxn"; } > "$rx_rdf"
rxclassify="$(dirname "$bin")/rxclassify"
rxreport="$(dirname "$bin")/rxmap-report"
if [ -x "$rxclassify" ] && [ -x "$rxreport" ]; then
  echo "--- reactions: rxclassify and rxmap-report on ${rx_rdf##*/}"
  "$rxclassify" "$rx_rdf" | tee "$rx_dir/classify.txt" || rx_status=1
  RXMAP_REPORT_VERBOSE=1 "$rxreport" "$rx_rdf" --write "$rx_dir/remapped.rdf" | tee "$rx_dir/report.txt" || rx_status=1
  grep -q '^bond edits equal to the reference: ' "$rx_dir/report.txt" || rx_status=1
  # The figure compares maps, not codes: a product record counts as equal
  # when our map breaks and forms the same bonds as the map the file carries.
  echo "    (the sample is a cross metathesis: R-CH=CH2 + R'-CH=CH2 -> R-CH=CH-R' + CH2=CH2."
  echo "     The file's map breaks both C=C bonds and forms two new ones. Each product record"
  echo "     is mapped on its own, and the library takes the map with the fewest bond edits:"
  echo "     the first product as one C-C bond of the second reactant broken and one formed"
  echo "     (2 edits against the file's 3), ethene whole from one reactant (1 against 3)."
  echo "     Both maps are chemically possible, so 0 of 2 equal records is the expected figure"
  echo "     here; over the 300 reactions of testdata/reactions/mapped-300.rdf it is 259 of 465.)"
  grep -qE '^    level 2: [0-9]{15}' "$rx_dir/classify.txt" || rx_status=1
else
  echo "main-job: $rxclassify or $rxreport is not built" >&2
  rx_status=1
fi

# The summary, from each run's log: "  N.  FILE  (result)" for a converted
# file, "=>   (FILE) reason" for one that failed.
echo
echo "=== main job summary ==="
failures=()
for name in "${steps[@]}"; do
  log="$out/logs/$name.log"
  done_count=$(tr -d '\r' < "$log" | grep -cE '^ *[0-9]+\.  ' || true)
  failed_count=$(tr -d '\r' < "$log" | grep -c '^=>' || true)
  printf '  %-16s %d of %d files converted\n' "$name" "$done_count" $((done_count + failed_count))
  while IFS= read -r line; do failures+=("$name: $line"); done \
    < <(tr -d '\r' < "$log" | sed -nE 's/^=> +\((.*)\) (.*)$/\1: \2/p')
  if ! tr -d '\r' < "$log" | grep -q '^\*\*\* End of conversion'; then
    failures+=("$name: the run ended before its log was complete")
  fi
done
echo "  sketch files:  $out/sketch"
echo "  molfiles back: $out/back"
echo "  pictures:      $out/pictures (EPS and WMF of aspirin)"
echo "  ChemDraw:      $out/chemdraw (documents, clipboard images, molfiles read back)"
echo "  logs:          $out/logs"
echo "  troval32:      $out/troval32/desk.txt (the clipboard as the SMILES pad and the TGF viewer"
echo "                 pasted it, converted by troval32 from the aspirin molfile copied before)"
if ((troval_status)); then failures+=("troval32: the clipboard was not converted for each program in front (see above)"); fi
echo "  vokadraw:      $out/vokadraw/png (the frame with its windows), $out/vokadraw/saved"
echo "                 (each window saved as a sketch file), $out/vokadraw/home/print (the PDFs)"
echo "  vokabase:      $base_png (the form window of ${base_db##*/}, made by basedriver"
echo "                 from samples/collection.sdf); vokabase-forms.png, vokabase-update.png and"
echo "                 vokabase-browse.png beside it (the form in Forms mode with rulers, in Update"
echo "                 mode, and in Browse mode at the last record after a walk through them all)"
echo "  form by hand:  $out/vokabase/form/png (baseform: a form drawn with the mouse, a box on MOL and a"
echo "                 table, saved, ethanol imported in Update mode and stored; the Browse-mode print"
echo "                 as vokabase-form-print-*.png, its PDF in $out/vokabase/form/home/print)"
if ((draw_status)); then failures+=("vokadraw: the program or its driver reported an error"); fi
echo "  controls:      $container_log (the database control and three form boxes in the test"
echo "                 container, each box's DisplayString per hit of an ID and a text query);"
echo "                 $out/container/form.png (the form: a text box with navigation bar and a"
echo "                 structure box on MOL)"
if ((base_status)); then failures+=("vokabase: basedriver or the program reported an error, or left no picture"); fi
echo "  table:         $sar_xls (the structure-activity table of the samples' database: SOURCE,"
echo "                 the structure, and R1 of the benzene core as formula and picture; cells in"
echo "                 $sar_dir/table.txt)"
echo "  add-ins:       $aim_dir/addin-manager-*.png (the add-in manager's pages before and after"
echo "                 the demo's install)"
echo "  define:        $define_dir/define-*.png (the Define Structure-Activity Table dialog's five"
echo "                 pages); $define_xls (the table it wrote with R1's generated abbreviations"
echo "                 and the footnote table; cells in $define_dir/table.txt); $define_dir/substituents.db"
echo "                 (the substituents it registered)"
if ((define_status)); then failures+=("quadrel define: the dialog was not worked through or its table does not read back"); fi
if ((sar_status)); then failures+=("quadrel: the table $sar_xls was not written or does not read back as expected"); fi
if ((aim_status)); then failures+=("add-in manager: the demo add-in was not installed, listed and removed (see above)"); fi
if ((container_status)); then failures+=("testcontainer: a command of the form failed or the boxes did not fill"); fi
echo "  reactions:     $rx_dir/classify.txt (the sample reaction's classification codes from"
echo "                 librxtype32.so and librxmap32.so); $rx_dir/report.txt ($(grep -h '^bond edits equal' "$rx_dir/report.txt" 2>/dev/null || echo 'no report'))"
if ((rx_status)); then failures+=("reactions: rxclassify or rxmap-report failed (see $rx_dir)"); fi
if ((objreg_status)); then failures+=("objreg32: a library failed to load or register (see $out/container/objreg32.log)"); fi
if ((${#failures[@]})); then
  status=1
  echo "  FAILED:"
  printf '    %s\n' "${failures[@]}"
elif ((status)); then
  echo "  FAILED: fylgar32 reported an error (see the logs)"
else
  echo "  no failures"
fi
exit $status
