// What the shell needs of browsing, record display, database opening and
// the structure link with the drawing program, until their subsystems are
// built: each the least the shell relies on.
#pragma once

#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "base/database/open_database.h"
#include "base/database/status_callback.h"
#include "base/link/form_topics.h"
#include "base/link/transfer_link.h"

#include <cstdint>

// The shell registers the status callback under its older name.
inline int32_t (*const BaseStatusCallback)(int32_t, int32_t, int32_t) = DSStatusCallback;

// The record through which a form window's status line is drawn.
struct StatusLineRecord {
  char fieldName[32];
  int32_t recordNumber;
  int32_t recordCount;
  RECT area;
};
constexpr int32_t kStatusLineStackSize = 10;
// Pushes beyond 10 are counted and leave the current record.
int32_t PushStatusLine(StatusLineRecord* record);
int32_t PopStatusLine();
int32_t GetStatusLineDepth();
void ResetStatusRecordFields();

struct QAppFunctionEntry;
// The expression functions of the browse layer (Box, TrueFalse, Round,
// Trunc); count gets their number.
const QAppFunctionEntry* BaseAppFunctions(int32_t* count);
// Loads the browse cursors 129, 130, 133 and 134; 1 when all four loaded.
int32_t LoadBaseCursors();
// Puts the current record's data into every box of the form.
void FillFormData(QELGlobalHandle form, int32_t dataSet);
void RedisplayFormRecord(QELGlobalHandle form, int32_t dataSet, int32_t number, int32_t force);
void FinishTextEdit();
// A virtual coordinate rounded to the device pixel grid.
int32_t RoundYToPixel(int32_t v);
void SnapRectToPixel(RECT* rect);
uint32_t AlignToEditTextFlags(uint32_t alignment);
void SnapPointToPixel(POINT* point);
// The default pen of the drawing services; each output may be null.
void GetDefaultPenAttrs(int32_t* width, int32_t* style, COLORREF* color);
// The program-wide half-size of selection handles in virtual units,
// negative so that insetting a rectangle by it grows the rectangle.
int32_t GetSelHandleSize();
// Handles of Forms mode (formsMode 1) or of the data modes.
void SetSelHandleSize(int32_t formsMode);
// Sets the record indexes and child counts of an uncoupled table's map
// for the counted rows, from the entry on.
void PositionMapRows(void* map, int32_t entry, int32_t rows, int32_t any);
// The repeat move-or-copy target of the list commands is forgotten.
void ResetMoveCopyTarget();

// The form window's DDE topic and the structure link with the drawing
// program.

// The record status line's writers: a number into field 1 (record) or 3
// (total), the same drawn without erasing (progress), a text in place of
// the fields; and the current record shown in a window's form.
void ShowStatusCount(int32_t field, int32_t number);
void SetStatusProgress(int32_t field, int32_t number);
void ShowStatusText(const char* text);
void DisplayCurrentRecord(QELWindowRecord* window);

// What data entry needs of browsing (stand-ins until it is built).
struct FieldDisplay;
struct FormObject;
// The default data of a field display block as a new handle (text, or a
// sketch for structures); 0 when there is none.
QELGlobalHandle MakeDefaultData(const FieldDisplay* display);
// Other boxes and columns bound to the field show the current record again.
void RefreshFieldDisplays(QELGlobalHandle form, int32_t field, int32_t set);
// A new record for the field's context before a value is stored.
int32_t NewFormRecord(QELGlobalHandle form, int32_t field);
void UpdateRecordCounter(QELGlobalHandle form);
// A cell's counterparts of the box entry: the value stored into the
// current cell (the field id when accepted, else -1; the handle is taken
// over) and entry starting in it.
int32_t StoreCellData(FormObject* table, int32_t set, QELGlobalHandle data);
void BeginCellEntry(FormObject* table, int32_t set);
// The current cell's data (copy) with or without the display copy; 0 none.
QELGlobalHandle GetCellData(FormObject* table, int32_t set, int32_t displayCopy);
