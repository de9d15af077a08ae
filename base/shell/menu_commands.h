// The frame's menu commands: every command id of the menu bar, the
// accelerators and the form windows' context menus is routed here by its
// group (menu number x 256) and item, each handler working on the current
// form window.
#pragma once

#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"

#include <cstdint>

struct FormWindowRecord;

// Menu groups.
constexpr int32_t kHelpMenu = 256;
constexpr int32_t kFileMenu = 512;
constexpr int32_t kEditMenu = 768;
constexpr int32_t kOptionsMenu = 1024;
constexpr int32_t kObjectMenu = 1280;
constexpr int32_t kDatabaseMenu = 1536;
constexpr int32_t kSearchMenu = 1792;
constexpr int32_t kListMenu = 2048;
constexpr int32_t kPenWidthMenu = 4096;
constexpr int32_t kPenColorMenu = 4352;
constexpr int32_t kLineMenu = 4608;
constexpr int32_t kExportMenu = 4864;
constexpr int32_t kImportMenu = 5120;
constexpr int32_t kClearDataMenu = 5376;
constexpr int32_t kZoomMenu = 5632;
constexpr int32_t kMoveItemMenu = 5888;
constexpr int32_t kSearchDomainMenu = 6144;
constexpr int32_t kSettingsMenu = 6656;
constexpr int32_t kCopyItemMenu = 6912;

// WM_COMMAND routing; 1 when the command was the program's.
int32_t DoBaseMenuCommand(QELEvent* event);

void FileMenuCommand(QELWindowRecord* window, int32_t item);
void EditMenuCommand(QELWindowRecord* window, int32_t item);
void OptionsMenuCommand(QELWindowRecord* window, int32_t item);
void ObjectMenuCommand(QELWindowRecord* window, int32_t item);
void DatabaseMenuCommand(QELWindowRecord* window, int32_t item);
void SettingsMenuCommand(QELWindowRecord* window, int32_t item);
void PenWidthCommand(QELWindowRecord* window, int32_t item);
void PenColorCommand(QELWindowRecord* window, int32_t item);
void LineStyleCommand(QELWindowRecord* window, int32_t item);
void ClearDataCommand(QELWindowRecord* window, int32_t item);
void ZoomCommand(QELWindowRecord* window, int32_t item);
// Tool code 9 asks for a record number, 13 and 14 go to the first and the
// last record.
void GoToRecordCommand(QELWindowRecord* window, FormWindowRecord* record, int32_t toolCode);

// The form clipboard copy: the objects last copied with Copy, Cut or
// Duplicate in Forms mode, and whether it still waits to be put on the
// clipboard as a picture for other programs.
QELGlobalHandle GetFormClipboardCopy();
int32_t IsFormCopyUnrendered();
// Puts an unrendered copy on the clipboard as a metafile.
void RenderFormClipboardCopy();
// Frees the copy (program end, tests).
void FreeFormClipboardCopy();

// The pen, colour and line of new objects (the submenus' check marks).
int32_t GetDefaultPenWidth();
int32_t GetDefaultPenStyle();
COLORREF GetDefaultPenColor();
