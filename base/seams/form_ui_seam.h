// What the form windows need of the form user interface that a later
// subsystem builds in full (rulers, the form window procedure, menu routing,
// data entry drawing): each the least the shell relies on.
#pragma once

#include "base/formedit/focus_frame.h"
#include "base/formedit/form_rulers.h"
#include "base/formedit/object_commands.h"
#include "base/formedit/table_editing.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"

#include <cstdint>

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
// Table boxes on screen.
void DrawTableBox(FormObject* table, int32_t set, const RECT* clip, int32_t mode);
void EraseTableBox(FormObject* table, int32_t set);
// The rubber band of a new object of the kind, from *point until the
// button is released (points snapped to the ruler when snap is set): the
// rectangle of the drag, *point its end; 1 when the mouse moved.
int TrackNewObjRect(int32_t kind, POINT* point, RECT* rect, int32_t style, int32_t snap);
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
// Steps the structure font sizes of the core library up (1) or down (0);
// non-zero when they changed.
int32_t MolFontUpOrDown(int32_t up);

// Closes the zoom window of a box when one is open.
void CloseZoomWindow();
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
void RedrawFocusFrame();
// The point snapped to the ruler's divisions when snapping is on.
void SnapToRuler(POINT* point);
