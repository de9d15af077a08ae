// What the shell needs of browsing, record display, database opening and
// the structure link with the drawing program, until their subsystems are
// built: each the least the shell relies on.
#pragma once

#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"

#include <cstdint>

// Browsing is built: its headers stand here so that every include of this
// seam keeps working.
#include "base/browse/browse_mouse.h"
#include "base/browse/cell_entry.h"
#include "base/browse/expression_functions.h"
#include "base/browse/record_display.h"
#include "base/browse/selection_handles.h"
#include "base/browse/status_line.h"

// Older names the form model and the shell still call.
inline void SnapRectToPixel(RECT* rect) { RoundRectToPixel(rect); }
inline void SnapPointToPixel(POINT* point) { RoundPointToPixel(point); }
inline void GetDefaultPenAttrs(int32_t* width, int32_t* style, COLORREF* color) { GetDefaultPen(width, style, color); }
inline int32_t LoadBaseCursors() { return LoadFormCursors(); }

// Opens a database file and shows its default (or first) stored form in a
// new form window; 1 when the window exists.
int32_t OpenDatabaseFile(const char* name, int32_t flag);
// "database - form" in at most size-1 characters.
void ComposeFormWindowTitle(char* out, const char* databaseName, const char* formName,
                            int32_t size);
// The program's answers to data-source status reports.
int32_t BaseStatusCallback(int32_t code, int32_t value, int32_t third);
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
