#include "sketch/seams/pending_residues.h"

#include "sketch/residues/sequence_format.h"

// Stand-in until the drawing settings record carries the sequence format.
SequenceFormat* GetDrawSequenceFormat() {
  static SequenceFormat format = DefaultSequenceFormat();
  return &format;
}
