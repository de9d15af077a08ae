// The residue edit window: a sketch window showing a working copy of a
// residue's fragment, titled "<code> in <owner>", whose File menu closes
// and returns to the owner or updates the owner; closing the owner first
// closes the residue windows it owns.
#pragma once

#include "core/framework/window_table.h"
#include "sketch/model/sketch.h"

#include <cstdint>

// Answers of closing a residue window: saved, not saved, cancelled.
constexpr int32_t kResidueCloseSaved = 6;
constexpr int32_t kResidueCloseNotSaved = 7;
constexpr int32_t kResidueCloseCancelled = 2;

// A new window on the working copy (which it then owns) with the view
// rectangle's centre on the centre of its visible area; null when no
// window can be opened (the copy stays the caller's).
QELWindowRecord* OpenResidueEditWindow(QELWindowRecord* owner, const char* code, SkRect view, Sketch* copy);
// The File menu's Close, Save and Save As texts and states for the
// current window.
void UpdateResidueWindowMenus();
// Closes every residue window the current window owns; 0 when one
// refused (the owner's close is then abandoned).
int CloseOwnedResidueWindows(Sketch* sketch);
// Closing a residue window on its edited sketch: 6 saved, 7 not saved, 2
// cancelled (the window stays open).
int32_t CloseResidueEditWindow(QELWindowRecord* window, Sketch* edited);
// File > Update of a residue window.
void UpdateResidueFromWindow(QELWindowRecord* window, Sketch* edited);
// 1 when the edited copy can replace the residue atom of the owner
// sketch; else its message (1096 or 1054) is shown.
int CheckResidueUpdate(Sketch* edited, QELWindowRecord* window, Sketch* owner, int32_t residueAtom);
