// Why the last reader of a structure file gave up, for the conversion's
// message: a file that ends inside its molecule is not "too large".
#pragma once

namespace fyfmt {

enum class ReadFailure {
  kTooLarge,  // beyond the store or the perception (the default)
  kCutShort,  // the file ends inside the molecule's tables
  kDamaged,   // a line the tables need cannot be read
  kTooManyAtoms,  // more atoms than the perception holds
  kTooManyRings,  // more rings than the ring numbers hold
};

// Readers call ClearReadFailure when they start and NoteReadFailure where
// they give up for a reason other than size.
void ClearReadFailure();
void NoteReadFailure(ReadFailure why);
ReadFailure LastReadFailure();
// The line (from 1, of the record or file) a damaged read stopped at, or
// 0 when the reader did not say; cleared with the failure.
void NoteDamagedLine(int line);
int DamagedLine();
// Note the failure and give a reader's 0.
int FailCutShort();
int FailDamaged();

}  // namespace fyfmt
