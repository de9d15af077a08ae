// The Settings, Form Defaults and Ruler Settings dialogs: the first two
// edit a working copy of the program settings or the form defaults and
// can save it, save it under a new name and read another file; the third
// edits the ruler of the current form window.
#pragma once

#include "core/framework/window_table.h"

#include <cstdint>

struct FormWindowRecord;

constexpr int32_t kSettingsDialogTemplate = 4517;
constexpr int32_t kFormDefaultsDialogTemplate = 4594;
constexpr int32_t kFormDefaultsInfoTemplate = 4605;
constexpr int32_t kRulerSettingsTemplate = 4516;
// A popup choice arrives as a command with this last word.
constexpr LPARAM kPopupChoiceEvent = 1192;

// The dialogs' results: 1 OK, 0 Cancel.
int32_t DoSettingsDialog(QELWindowRecord* window);
int32_t DoFormDefaultsDialog(QELWindowRecord* window);
int32_t DoRulerSettingsDialog(QELWindowRecord* window, FormWindowRecord* record, const RECT* page);

// The file buttons; with a name (PL) no file dialog asks for one. 1 done.
int SaveSettings(QELWindowRecord* dialog);
int SaveSettingsAs(QELWindowRecord* dialog, const char* name);
int ReadSettingsFrom(QELWindowRecord* dialog, int32_t page, const char* name);
int SaveFormDefaults(QELWindowRecord* dialog);
int SaveFormDefaultsAs(QELWindowRecord* dialog, const char* name);
int ReadFormDefaultsFrom(QELWindowRecord* dialog, int32_t page, const char* name);

// The page each tabbed dialog opens on (the one shown last).
int32_t GetLastSettingsDialogPage();
int32_t GetLastFormDefaultsPage();
void SetLastSettingsDialogPageForTest(int32_t page);
void SetLastFormDefaultsPageForTest(int32_t page);
