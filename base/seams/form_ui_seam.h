// What the form windows need of the form user interface that a later
// subsystem builds in full (rulers, the form window procedure, menu routing,
// data entry drawing): each the least the shell relies on.
#pragma once

#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"

#include <cstdint>

// The rulers of one form window; the current one is the top of a stack of 8.
struct RulerState {
  int32_t show;
  int32_t snap;
  int32_t units;      // 1 centimetres, 2 inches
  int32_t divisions;  // per ruler unit
  int32_t mark1Drawn;
  int32_t mark2Drawn;
  POINT mark1;
  POINT mark2;
  RECT horizontal;
  RECT vertical;
  RECT horizontalVirtual;
  RECT verticalVirtual;
};

constexpr int32_t kRulerStackSize = 8;
// Pushes beyond 8 are counted and leave the current state; answers the
// new depth (counted pushes included).
int32_t PushRulerState(RulerState* state);
int32_t PopRulerState();
RulerState* CurrentRulerState();
int32_t GetRulerStackDepth();
void SetRulerSnap(int32_t snap);
// Show, units and divisions of the settings; both marks forgotten.
void InitRulerStateFromSettings();
void RulersToVirtual();
void ComputeRulerThickness();
void SetFocusFrameEnabled(int32_t on);

// The form window's event procedure: set-up (1154), close box (1176),
// paint (the page frame and the objects of the form).
int32_t FormWindowProc(QELEvent* event);
// The menu commands of the frame's event procedure; 1 when handled.
int32_t RouteBaseMenuCommand(QELEvent* event);
// Menu states with no form window and for a form window.
void DisableFormMenus();
void SetFormWindowMenus(QELWindowRecord* window);

// Data display, object drawing and geometry, selection and table boxes on
// screen are built in the form model.
#include "base/forms/box_display.h"
#include "base/forms/form_drawing.h"
#include "base/forms/table_screen.h"
#include "vokalib/corelib/structure_display.h"

struct FormObject;
struct FormRecord;

// Partition and Multiply of an object, and its alignment to a rectangle.
void PartitionFormObj(FormObject* object, const int32_t* grid);
void MultiplyFormObj(FormObject* object, const int32_t* words);
void AlignFormObjToRect(FormObject* object, const RECT* rect);
// Table boxes on screen.
void AlignSelectedColumns(FormObject* table, int32_t alignment, int32_t label);
// Table parts selected in Forms mode, their marks and pens, and the grey
// focus frame of Forms mode.
void SelectAllTableParts(FormObject* table);
void DeselectTableParts(FormObject* table);
void SelectTablePart(FormObject* table, int32_t part, int32_t column);
void DrawTablePartMarks(FormObject* table);
void ApplyPenToTableParts(FormObject* table, void* penChange);
void RedrawFocusFrame();
// The point snapped to the ruler's divisions when snapping is on.
void SnapToRuler(POINT* point);
