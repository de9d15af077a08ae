/*
 * Keeps the sequence display options in one table shared by the whole program and fills it from a
 * format record. The record gives its spacings in points, centimetres or inches, while the table
 * holds them as whole sketch units. Getting or setting an option before any load first fills the
 * table from the default format. A later load overwrites every option, including those set one at
 * a time.
 */
#include "sketch/residues/sequence_format.h"

#include "sketch/seams/sequence_settings_seam.h"

namespace {

constexpr double kUnitsPerInch = 720.0;

// Indexed directly by option number, so slot 0 is not used.
int32_t g_options[14] = {0};
bool g_loaded = false;

void EnsureLoaded() {
  if (!g_loaded) LoadSequenceShowFieldsFrom(DefaultSequenceFormat());
}

}  // namespace

SequenceFormat DefaultSequenceFormat() {
  SequenceFormat f{};
  f.showSequenceBonds = 0;
  f.showCrosslinkBonds = 1;
  f.showResidueBrackets = 1;
  f.showLeavingGroups = 1;
  f.wrap = 0;
  f.blockSize = 0;
  f.delimiter = '-';
  f.residueSpacing = {0.1, kSeqUnitInch};
  f.blockSpacing = {0.1, kSeqUnitInch};
  f.lineSpacing = {0.2, kSeqUnitInch};
  f.residuePlusLabel = 1;
  f.linePlusTwoLines = 1;
  f.blockPlusChar = 1;
  return f;
}

int32_t SequenceLengthToSketch(const SequenceLength& l) {
  // A unit code that is neither points nor centimetres counts as inches: 5 points give 50 units,
  // 0.2 inch gives 144.
  double perUnit = l.unit == kSeqUnitPoints ? kUnitsPerInch / 72.0
                   : l.unit == kSeqUnitCm   ? kUnitsPerInch / 2.54
                                            : kUnitsPerInch;
  double v = l.value * perUnit;
  // Phrased so that NaN fails too; the limit also keeps the cast inside the int32_t range.
  if (!(v > -1e9 && v < 1e9)) return 0;
  return static_cast<int32_t>(v);
}

int32_t GetSequenceShowField(int32_t option) {
  EnsureLoaded();
  return option >= 1 && option <= 13 ? g_options[option] : 0;
}

void SetSequenceShowField(int32_t option, int32_t value) {
  EnsureLoaded();
  if (option >= 1 && option <= 13) g_options[option] = value;
}

void LoadSequenceShowFieldsFrom(const SequenceFormat& f) {
  // Set here so that an explicit load made first is not overwritten by the defaults later.
  g_loaded = true;
  g_options[kSeqShowSequenceBonds] = f.showSequenceBonds;
  g_options[kSeqShowCrosslinkBonds] = f.showCrosslinkBonds;
  g_options[kSeqShowResidueBrackets] = f.showResidueBrackets;
  g_options[kSeqShowLeavingGroups] = f.showLeavingGroups;
  g_options[kSeqWrap] = f.wrap;
  g_options[kSeqBlockSize] = f.blockSize;
  g_options[kSeqDelimiter] = f.delimiter;
  g_options[kSeqResidueSpacing] = SequenceLengthToSketch(f.residueSpacing);
  g_options[kSeqBlockSpacing] = SequenceLengthToSketch(f.blockSpacing);
  g_options[kSeqLineSpacing] = SequenceLengthToSketch(f.lineSpacing);
  g_options[kSeqResiduePlusLabel] = f.residuePlusLabel;
  g_options[kSeqLinePlusTwoLines] = f.linePlusTwoLines;
  g_options[kSeqBlockPlusChar] = f.blockPlusChar;
}

void LoadSequenceShowFields() { LoadSequenceShowFieldsFrom(*GetDrawSequenceFormat()); }
