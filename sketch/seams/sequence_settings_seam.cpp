/*
 * Keeps one program-wide sequence format that an installed fill function refreshes at each read
 * and an installed store function receives at each write.
 */
#include "sketch/seams/sequence_settings_seam.h"

#include "sketch/residues/sequence_format.h"

namespace {
void (*g_fill)(SequenceFormat*) = nullptr;
void (*g_store)(const SequenceFormat&) = nullptr;

// Built on first use, so a caller running during static initialisation also gets a constructed
// format.
SequenceFormat& Format() {
  static SequenceFormat format = DefaultSequenceFormat();
  return format;
}
}  // namespace

SequenceFormat* GetDrawSequenceFormat() {
  if (g_fill != nullptr) g_fill(&Format());
  return &Format();
}

void StoreDrawSequenceFormat(const SequenceFormat& format) {
  if (g_store != nullptr) g_store(format);
  Format() = format;
}

void SetDrawSequenceFormatProvider(void (*fill)(SequenceFormat* out), void (*store)(const SequenceFormat& format)) {
  g_fill = fill;
  g_store = store;
}
