// The Edit menu of the drawing program: its commands on the current
// window's sketch and the menu states that follow the selection, shared
// with the sketch window's context menu.
#pragma once

#include "sketch/model/sketch_types.h"
#include "sketch/tools/selection_summary.h"

#include <cstdint>

void DoEditMenu(Sketch* sketch, int32_t item);
// Number of molecules that hold a selected atom or bond or are selected
// themselves, counted up to 2.
int32_t CountSelectedMolecules(Sketch* sketch);
// Edit, Export, Object and Text states of the current window's sketch.
void UpdateEditMenuStates();
void UpdateEditMenuStatesOf(Sketch* sketch);

// What the Edit states read: the selection summary of the sketch, the tool
// and the editing states around it.
struct EditMenuFacts {
  SelectionSummary summary;
  int selected;      // at least one object selected
  int mapTool;       // Atom-Atom Map or Delete Atom-Atom Map current
  int bracketTool;   // Bracket current
  int editingText;   // an in-place text editor is open
  int textSelection; // the in-place editor has a selection
  int notEmpty;      // the sketch holds an object
};
void GetEditMenuFacts(Sketch* sketch, EditMenuFacts* out);
