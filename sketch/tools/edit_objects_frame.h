// The Edit Objects dialog: a tabbed dialog over the selection of the
// current sketch window whose frame holds the fields every page shares
// (thickness with its unit, and colour), chooses the pages, dispatches the
// dialog's events to them, and applies the working attributes on OK with
// one undo step. The same dialog creates R-groups, R-logic and
// no-structures with two pages.
#pragma once

#include "core/framework/window_table.h"
#include "platform/platform.h"
#include "sketch/tools/current_attributes.h"
#include "sketch/tools/edit_objects_pages.h"

#include <cstdint>

constexpr int32_t kEditObjectsDialog = 2065;
constexpr int32_t kThicknessUnitPopup = 0x7100;
constexpr int32_t kThicknessColorPopup = 0x7200;
constexpr int32_t kThicknessMessage = 1223;

// The frame's pen as the pages' previews read it.
struct StylePagePen {
  double thickness;  // virtual units
  int32_t unit;      // 0 points, 1 centimetres, 2 inches
  int32_t thicknessSet;
  COLORREF colour;
  int32_t colourChosen;
};
void GetStylePagePen(StylePagePen* out);
int32_t GetThicknessUnit();

// The working attributes of the run, which OK applies to the selection.
ObjectAttributes* GetEditObjectsAttributes();
// The pages shown in this run (bit n for page n).
uint32_t GetEditObjectsShownPagesForTest();
// The page shown last, kept from run to run (-1 at start).
int32_t GetEditObjectsLastPageForTest();
void SetEditObjectsLastPageForTest(int32_t page);

int32_t EditObjectsEvent(QELEvent* event, int32_t variant);
int32_t EditObjectsDlgProc(QELEvent* event);
int32_t CreateObjectDlgEvent(QELEvent* event, int32_t variant);
// Chemistry > Create No-Structure's dialog callback.
int32_t CreateNoStructDlgProc(QELEvent* event);
// Runs the dialog over the current sketch window's selection.
void OpenEditObjectsDialog();
// Runs the creation variant's dialog (8, 9 or 10) over the current window.
void OpenCreateObjectDialog(int32_t variant);

// Sets the text of the Object menu's edit command (1281, with
// "\tDouble-click" while a selection tool is current and no residue is
// selected) and of the residue menu's (3597) from the selection, and
// enables both only when there is something the dialog can edit.
void UpdateEditObjectsCommand(const SelectionSummary* summary, int32_t currentTool);

// A colour popup's item chosen: items 1 to 8 take the table colour, item 9
// asks the system colour dialog (a cancelled dialog keeps the colour); the
// popup then shows the colour's item. 0 for an item outside the list.
int ChooseColourItem(QELWindowRecord* dialog, int32_t popup, int32_t item, COLORREF* colour);

// The popup item of a unit code ("in" 1, "cm" 2, "pt" 3) and back.
int32_t UnitPopupItem(int32_t unit);
int32_t UnitFromPopupItem(int32_t item);
