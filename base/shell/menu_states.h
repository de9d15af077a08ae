// The enabling, check marks and texts of the menu items by the current
// form window's mode, object, selection, clipboard and data source, and
// the form windows' two context menus.
#pragma once

#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"

#include <cstdint>

struct FormWindowRecord;

constexpr int32_t kFormsContextMenu = 29952;
constexpr int32_t kDataContextMenu = 30208;

void DisableFormMenus();
// Null: no form window.
void MenuStateForWindow(FormWindowRecord* record);
void MenuItemStates(FormWindowRecord* record);
void NoFormMenuState();
void FormsModeMenuState(FormWindowRecord* record);
void QueryModeMenuState(FormWindowRecord* record);
void BrowseModeMenuState(FormWindowRecord* record);
void UpdateModeMenuState(FormWindowRecord* record);
void ObjectPropertiesItemState(QELGlobalHandle form);
void DisableObjectMenuItems();
void SetStructureItemTexts(int32_t fieldType);
void UpdateSketchButtonState(FormWindowRecord* record);

// Context menus: the item states before the menu shows (message 1198), a
// chosen item turned into the menu command it stands for (0 when none),
// and the menu shown at a right press.
void ContextMenuStates(QELWindowRecord* window, HMENU menu);
int32_t TranslateContextCommand(QELEvent* event);
void ShowFormContextMenu(QELWindowRecord* window, int32_t mode, const RECT* area);
