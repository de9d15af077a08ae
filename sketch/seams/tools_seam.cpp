// Headless stand-in of the editing tools: no current tool, no attributes.
#include "sketch/seams/tools_seam.h"

int32_t GetCurrentTool() { return 0; }
int32_t GetEffectiveTool() { return 0; }
void ApplyCurrentAttributes(Sketch*, int32_t) {}
void ApplyPendingAtomAttributes(Sketch*, int32_t) {}
void EndCurrentToolAction() {}
void DeselectUnselectable(Sketch*) {}
void SetModalTool(int32_t) {}
void SelectPaletteTool(int32_t) {}
void MarkSubsketchHoldsStructure(Sketch*) {}
void GroupSplitModelFragments(Sketch*) {}
int UndoActiveTextEdit() { return 0; }
int AttachDataToolUndo(Sketch*) { return 0; }
void NoteUndoSnapshotTaken(Sketch*) {}
void RestoreToolStatesAfterUndo() {}
