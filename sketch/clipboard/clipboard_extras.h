// What the clipboard commands add around a sketch's own formats: the text
// of residue sequences, the typing of clipboard text into a sequence, and
// rendering at full size whatever the window's zoom.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// Adds the codes of the sketch's residue sequences as CF_TEXT without
// emptying the clipboard; nothing when it holds none.
void AddSequenceTextToClipboard(Sketch* sketch);
// Types the clipboard's text into the sequence being typed, each letter or
// digit as one key; 1 when the clipboard held text.
int PasteTextIntoSequence(Sketch* sketch);

// Switches the current sketch window to 100 % for its lifetime, so that a
// rendered picture does not depend on the zoom the user works at.
class FullSizeZoom {
 public:
  FullSizeZoom();
  ~FullSizeZoom();
  FullSizeZoom(const FullSizeZoom&) = delete;
  FullSizeZoom& operator=(const FullSizeZoom&) = delete;

 private:
  int32_t previous_ = 1;
};
