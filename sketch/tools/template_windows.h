// The Templates menu's commands and the template windows: small read-only
// sketch windows showing a template page, from which a click picks the
// template the picked-template tool draws.
#pragma once

#include "core/framework/window_table.h"

#include <cstdint>

// Codes of the Templates menu group: 4 Customize, 5 template directory,
// 8 open a file, 9 and up the pages (page index = code - 9).
constexpr int32_t kTemplatesCustomize = 4;
constexpr int32_t kTemplatesSetDirectory = 5;
constexpr int32_t kTemplatesOpenFile = 8;
constexpr int32_t kTemplatesFirstPage = 9;
// The directory code of the template directory and of the last file
// dialog's directory.
constexpr int32_t kTemplateDirCode = 93;
constexpr int32_t kFileDialogDirCode = 91;

void TemplatesMenuCommand(int32_t code);
// Opens the file in a template window titled with the title, at the
// rectangle (an empty one is sized from the sketch and written back);
// page is the page's index, -1 for a file not in the menu. The window, or
// null (a message told why).
QELWindowRecord* OpenTemplateWindow(const char* title, const char* file, RECT* rect, int32_t page);
int32_t TemplateWindowEvent(QELEvent* event);
// Activates the template window used last, else the first open one; 0
// when none is open.
int ActivateTemplateWindow();
// The directory chooser for the template directory; 1 when a new one was
// chosen.
int ChooseTemplateDirectory();
// The open template windows, in opening order.
int32_t GetTemplateWindowCount();
QELWindowRecord* GetTemplateWindowForTest(int32_t index);
// 1 when the current sketch window is a template window.
int IsTemplateWindow();
// Whether "tpl<n>" or "tpl<n>.skc" exists in the template directory.
int TemplateFileExists(int32_t n);
