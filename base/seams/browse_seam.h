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
// Sets the record indexes and child counts of an uncoupled table's map
// for the counted rows, from the entry on.
void PositionMapRows(void* map, int32_t entry, int32_t rows, int32_t any);
// ResetMoveCopyTarget: the list commands' own header.
#include "base/search/list_commands.h"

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

// Record navigation and the status line as the search commands call them.
// Runs the form's query text ("all" every record) and puts the cursor on
// the first hit; 1 on success.
int32_t RunFormSearch(QELGlobalHandle form, int32_t dataSet);
// Moves the root cursor to an index; with report, "No hits were found"
// when it cannot.
int32_t RefreshCursorRecord(QELGlobalHandle form, int32_t index, int32_t report);
void UpdateRecordCounter();
void EnableCellFrame(int32_t on);
// Whether the user stopped the last data-source call (the flag cleared).
int32_t TakeUserInterrupt();
