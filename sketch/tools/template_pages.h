// The Templates menu pages: sketch files listed after the menu's four
// fixed items, each opened in a template window that remembers where it
// was last. Each page keeps a serial number of its own, so a window stays
// bound to its page while pages are inserted or removed.
#pragma once

#include "core/framework/window_table.h"
#include "platform/platform.h"

#include <cstdint>

constexpr int32_t kTemplatePageTitleChars = 20;
constexpr int32_t kTemplatePageFileChars = 65;
constexpr int32_t kTemplatesMenuKey = 1792;
constexpr int32_t kTemplatesMenuFixedItems = 4;

struct TemplatePage {
  QELWindowRecord* window;  // the open template window, or none
  int32_t left, top, right, bottom;  // screen rectangle when last closed
  char title[kTemplatePageTitleChars + 1];
  char file[kTemplatePageFileChars + 1];
  int32_t serial;
};

int InitTemplatePages();
void FreeTemplatePages();
int32_t GetTemplatePageCount();
// The entry, or null; valid until the table next changes.
TemplatePage* GetTemplatePage(int32_t index);
// The index of the page with the serial number, -1 when it is gone.
int32_t FindTemplatePage(int32_t serial);
// Inserts after position after (-1: at the front); the new index, -1 when
// the table cannot grow. Longer texts are cut to their fields.
int32_t AddTemplatePage(const char* file, const char* title, int32_t after, const RECT* rect);
// Closes the page's window when open and removes the page.
void RemoveTemplatePage(int32_t index);
// The page forgets its window and keeps the rectangle.
void SaveTemplateWindowRect(int32_t index, const RECT* rect);
// The 23 pages shipped with the program, in resource order.
void AddDefaultTemplatePages();
// One menu item per page after the four fixed items.
void RebuildTemplatesMenu();
// An empty rectangle at (d, d); each call moves d by three average
// character widths.
void NextTemplateWindowRect(RECT* out);
// The whole table, for Cancel in the Customize dialog.
struct TemplatePageBackup;
TemplatePageBackup* BackupTemplatePages();
// Restores the backed-up pages; a restored page keeps a window only when
// that window is still open. Frees the backup.
void RestoreTemplatePages(TemplatePageBackup* backup);
void FreeTemplatePageBackup(TemplatePageBackup* backup);
