// What the form windows need of the form user interface that a later
// subsystem builds in full (rulers, the form window procedure, menu routing,
// data entry drawing): each the least the shell relies on.
#pragma once

#include "base/shell/form_window_events.h"
#include "base/shell/menu_commands.h"
#include "base/shell/menu_states.h"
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


// What the form model calls of data display, object drawing and geometry,
// selection and table editing.
struct DataEntry;
struct FieldDisplay;
struct FormObject;
struct FormRecord;

// Draws an entry in the frame at its laid-out data rectangle.
void DrawDataEntry(const FieldDisplay* display, const RECT* frame, const RECT* dataRect, const DataEntry* entry,
                   QELGlobalHandle cache);
// A rectangle of the content's size placed in the frame by alignment flags.
void AlignRectInRect(RECT* out, int32_t alignment, const RECT* frame, const RECT* content);
// Word-wraps a text to a width (soft breaks marked by the byte 1) and draws
// it aligned in the block's data colour.
void WrapTextToWidth(QELGlobalHandle text, int32_t width);
void DrawAlignedText(const FieldDisplay* display, const RECT* frame, QELGlobalHandle text);
// Where a styled text, or a field's name in the block's data font, sits in
// a rectangle inset by `inset` on each side, by alignment flags.
void AlignTextInRect(QELGlobalHandle text, int32_t alignment, const RECT* rect, int32_t inset, RECT* out);
void AlignFieldNameInRect(const FieldDisplay* display, const RECT* rect, int32_t inset, RECT* out);
// Query sketches of a box or cell while they sit in the query data set.
void RegisterQuerySketch(const FieldDisplay* display, QELGlobalHandle sketch);
void ReleaseQuerySketch(const FieldDisplay* display, QELGlobalHandle sketch);

void DrawFormObj(FormObject* object, int32_t set, const RECT* clip, int32_t mode);
void EraseObjToBackground(FormObject* object, int32_t set);
void InvalidateFormObj(FormObject* object, int32_t erase);
void DrawObjSelection(FormObject* object, int32_t mode);
void SelectFormObj(FormObject* object, int32_t set, int32_t mode);
void DeselectFormObj(FormObject* object, int32_t set, int32_t mode);
void MoveFormObj(FormObject* object, int32_t dx, int32_t dy);
void SetFormObjRect(FormObject* object, const RECT* rect, int32_t scale);
void ApplyFormObjPen(FormObject* object, void* penChange);
void ReformatObjLabels(FormObject* object);
int HitTestFormObj(FormObject* object, POINT point);
// Partition and Multiply of an object, and its alignment to a rectangle.
void PartitionFormObj(FormObject* object, const int32_t* grid);
void MultiplyFormObj(FormObject* object, const int32_t* words);
void AlignFormObjToRect(FormObject* object, const RECT* rect);
// Table boxes on screen.
void AlignSelectedColumns(FormObject* table, int32_t alignment, int32_t label);
void ShowTableCurCell(FormObject* table, int32_t set, int32_t show);
void InvalidateTableCells(FormObject* table, int32_t set, int32_t scope, int32_t column, int32_t row);
void PrepareQueryRows(FormObject* table);
int TableRowsNeedPrepare(FormObject* table, int32_t set);
// Writes a box's or column's default data into the current record when its
// field lies in the context.
void StoreDefaultData(FormObject* object, int32_t context);
// Hands a box's or column's structure display options to the structure
// drawing before a structure is laid out or drawn.
void SetStructureDisplayOptions(int32_t bondScale, int32_t bondLength, int32_t hydrogenLabels, int32_t atomNumbers,
                                const char* face, int32_t size, int32_t style);
