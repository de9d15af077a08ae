// What the shell needs of browsing, record display, database opening and
// the structure link with the drawing program, until their subsystems are
// built: each the least the shell relies on.
#pragma once

#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"

#include <cstdint>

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

// Opens a database file and shows its default (or first) stored form in a
// new form window; 1 when the window exists.
int32_t OpenDatabaseFile(const char* name, int32_t flag);
// "database - form" in at most size-1 characters.
void ComposeFormWindowTitle(char* out, const char* databaseName, const char* formName,
                            int32_t size);
struct QAppFunctionEntry;
// The expression functions of the browse layer (Box, TrueFalse, Round,
// Trunc); count gets their number.
const QAppFunctionEntry* BaseAppFunctions(int32_t* count);
// Loads the browse cursors 129, 130, 133 and 134; 1 when all four loaded.
int32_t LoadBaseCursors();
// The program's answers to data-source status reports.
int32_t BaseStatusCallback(int32_t code, int32_t value, int32_t third);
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
// XOR of the eight selection handles of a rectangle (virtual units).
void InvertSelectionHandles(const RECT* rect);
// Sets the record indexes and child counts of an uncoupled table's map
// for the counted rows, from the entry on.
void PositionMapRows(void* map, int32_t entry, int32_t rows, int32_t any);
// The repeat move-or-copy target of the list commands is forgotten.
void ResetMoveCopyTarget();

// The form window's DDE topic and the structure link with the drawing
// program.
void DeriveFormDDETopicName(char* topic, int32_t size, const char* databaseName);
void CreateFormDDETopic(const char* topic, const char* formName, QELGlobalHandle record);
void KillFormDDETopic(const char* topic, const char* formName);
void SendChangeFormName(QELGlobalHandle record, int32_t flag);
void SendFormChanged(QELGlobalHandle record);
int32_t SendKillLink(QELGlobalHandle record);  // non-zero: the close may go on
void SendKillApplication();
int BaseDDEExecuteCallback(const char* topic, const char* command);

// Record moves, entry and presses of the data modes, and the structure
// transfer's button and Edit item.
struct FormWindowRecord;
// 1 when the move happened (for a typed number: 0 asks again).
int32_t GoToRecord(QELGlobalHandle form, int32_t set, int32_t number, int32_t toolCode);
void StepRecord(QELGlobalHandle form, int32_t set, int32_t direction);
void PageTableRows(QELGlobalHandle form, int32_t set, int32_t direction);
void NewRecordCommand(QELGlobalHandle form, int32_t flag);
void DeleteRecordCommand(QELWindowRecord* window, QELGlobalHandle form);
// A new record may be started in the form's current context; the current
// record may be deleted.
int32_t CanStartNewRecord(QELGlobalHandle form);
int32_t CanDeleteCurrentRecord(QELGlobalHandle form);
void BrowseKeyTyped(QELWindowRecord* window, QELGlobalHandle form, int32_t set, int32_t mode, int32_t character);
void MoveToNextBox(QELGlobalHandle form, const RECT* view, int32_t* originX, int32_t* originY, int32_t mode,
                   int32_t ctrl, int32_t direction);
void RefreshCursorRecord(QELGlobalHandle form, int32_t a, int32_t b);
void SetStatusFieldName(QELGlobalHandle form, int32_t mode, int32_t databaseId);
void DrawStatusFieldName(FormWindowRecord* record);
void SetFormToolCursor(int32_t toolCode, POINT point, QELGlobalHandle form);
void FormRightClick(QELGlobalHandle form, int32_t mode, POINT point);
void DeselectAllFormObjs(QELGlobalHandle form);
// Pen attributes to the selected objects (each flag says whether its value
// applies).
void SetSelectionPen(QELGlobalHandle form, int32_t widthFlag, int32_t width, int32_t styleFlag, int32_t style,
                     int32_t colorFlag, COLORREF color);
void RefreshStructureTransferButton(FormWindowRecord* record);
void EditStructureCommand(FormWindowRecord* record, int32_t item);
void ScrollPageView(QELWindowRecord* window, const RECT* view, int32_t* originX, int32_t* originY, int32_t dx,
                    int32_t dy, int32_t mode);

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
// What form editing needs of browsing's Forms-mode and data-mode presses
// and pen helpers (stand-ins until it is built).
struct FormObject;
struct FormRecord;
// The select arrow's press in Forms mode (selection, then the move or
// resize trackers of form editing).
void SelectToolClick(QELGlobalHandle form, POINT point, int32_t extend, int32_t modifier);
// The data-entry tool's press in Query, Browse and Update modes.
void DataModeMouseDown(QELGlobalHandle form, POINT point, int32_t modifier, int32_t doubleClick);
// The index of the topmost object under the point, -1 when none.
int32_t FindFormObjAtPoint(FormRecord* form, POINT point, int32_t* part, int32_t* column);
// The label edit of a box, or of a table column's header.
void StartLabelEdit(FormObject* object, int32_t set, int32_t index, int32_t column, int32_t first);
// The common pen of the selected objects and parts.
void GetSelectionPen(QELGlobalHandle form, int32_t* widthUniform, int32_t* width, int32_t* styleUniform,
                     int32_t* style, int32_t* colorUniform, COLORREF* color);
// Check marks of the Pen Width, Line and Pen Color submenus by pen value;
// -4096, -4608 and -4352 check none.
void CheckPenWidthItem(int32_t width);
void CheckLineStyleItem(int32_t style);
void CheckPenColorItem(int32_t colorId);
void EnableCellFrame(int32_t on);
void RedrawRecordDisplay(int32_t mode);
// The drawing-program link flag: read with 2, set with 1, cleared with 0.
int32_t GetDrawLinkFlag(int32_t request);
