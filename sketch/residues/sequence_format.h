// How sequences are drawn, wrapped and written: the sequence format record
// of the drawing settings and the thirteen display options read from it.
#pragma once

#include <cstdint>

// Unit codes of a length.
constexpr int32_t kSeqUnitPoints = 0;
constexpr int32_t kSeqUnitCm = 1;
constexpr int32_t kSeqUnitInch = 2;

struct SequenceLength {
  double value;
  int32_t unit;
};

struct SequenceFormat {
  int32_t showSequenceBonds;
  int32_t showCrosslinkBonds;
  int32_t showResidueBrackets;
  int32_t showLeavingGroups;
  int32_t wrap;       // residues per line, 0 no wrap
  int32_t blockSize;  // residues per block, 0 none
  int32_t delimiter;  // character code
  SequenceLength residueSpacing;
  SequenceLength blockSpacing;
  SequenceLength lineSpacing;
  int32_t residuePlusLabel;
  int32_t linePlusTwoLines;
  int32_t blockPlusChar;
};

// Display options.
enum : int32_t {
  kSeqShowSequenceBonds = 1,
  kSeqShowCrosslinkBonds = 2,
  kSeqShowResidueBrackets = 3,
  kSeqShowLeavingGroups = 4,
  kSeqWrap = 5,
  kSeqBlockSize = 6,
  kSeqDelimiter = 7,
  kSeqResidueSpacing = 8,
  kSeqBlockSpacing = 9,
  kSeqLineSpacing = 10,
  kSeqResiduePlusLabel = 11,
  kSeqLinePlusTwoLines = 12,
  kSeqBlockPlusChar = 13,
};

// The format a fresh settings record holds.
SequenceFormat DefaultSequenceFormat();
// Sketch units of a length (720 to the inch), truncated.
int32_t SequenceLengthToSketch(const SequenceLength& length);
// Option 1 to 13; 0 for other numbers.
int32_t GetSequenceShowField(int32_t option);
// Other numbers are ignored.
void SetSequenceShowField(int32_t option, int32_t value);
// Copies a format into the options.
void LoadSequenceShowFieldsFrom(const SequenceFormat& format);
// Copies the drawing settings' format into the options.
void LoadSequenceShowFields();
