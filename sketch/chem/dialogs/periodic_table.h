// The periodic-table dialog: one element for an atom, or the members of an
// atom list, picked from element buttons laid out as a periodic table on
// two pages (the elements 1 to 103, and the further named entries of the
// element table), with an info box about the current choice.
#pragma once

#include "core/framework/window_table.h"
#include "sketch/chem/records/atom.h"

#include <cstdint>

constexpr int32_t kPeriodicTableTemplate = 2008;
constexpr int32_t kPeriodicStandardPage = 101;
constexpr int32_t kPeriodicExtendedPage = 102;

struct PeriodicLayout {
  int32_t cell;      // width and height of a Standard button
  int32_t extended;  // width of an Extended button
  int32_t left;
  int32_t top;       // y of row 0; rows count upward
};

// The state of the run in progress (the dialog is modal).
struct PeriodicTableRun {
  SkAtom work;  // element and list being edited
  int32_t code;
  bool listMode;
  uint32_t lists[2];  // Standard and Extended buttons
  HFONT font;
  PeriodicLayout layout;
  RECT infoBox;
  RECT textArea;
  int32_t charWidth, lineHeight, columns;
};

// 0 for Cancel, no element or an empty list; the element number in element
// mode (the atom left as it was); the list code in list mode (270 or 271,
// the atom taking the code and the edited list).
int32_t RunPeriodicTableDialog(QELWindowRecord* parent, SkAtom* atom, int32_t initialCode);
int32_t PeriodicTableDialogProc(QELEvent* event);
// From the client width, integer arithmetic truncating toward zero.
PeriodicLayout LayoutPeriodicTable(int32_t clientWidth);
void DrawElementInfo(PeriodicTableRun* run);
void PressSelectedElementButtons(QELWindowRecord* dialog, PeriodicTableRun* run);
// The run in progress, null outside the dialog.
PeriodicTableRun* GetPeriodicTableRunForTest();
// The page shown when the dialog opens (101 or 102).
int32_t GetPeriodicTablePageForTest();
void SetPeriodicTablePageForTest(int32_t page);
