// The drawing program's OLE 1 client commands: Edit > Insert Object with
// its dialog, Paste Link, and the Edit menu's Object item with the verbs
// of the selected OLE item.
#pragma once

#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "core/menus/menu_table.h"
#include "platform/platform.h"
#include "sketch/model/sketch_types.h"

#include <cstdint>
#include <string>

// The class's description from the registry, the class name itself when it
// has none.
std::string GetClassDescription(const char* cls);
// The descriptions of every class offered for embedding, into the list
// box; 0 when the registry cannot be read.
int FillInsertObjectList(HWND list);
// The class whose description is the text; empty when none.
std::string GetSelectedClassName(const char* description);
INT_PTR CALLBACK fnInsertNew(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// Insert Object: the dialog, then a new object of the chosen class; the
// server's first change places it. The client object handle, or 0.
QELGlobalHandle InsertOle1Object(QELWindowRecord* window, int32_t owner);

// The Object item's text for an OLE item (one verb: "<verb> <class> &Object";
// none: "Edit <class> &Object"); empty when it has no link data or class
// description. Verbs out gets the registry's verbs.
std::string Ole1ObjectMenuText(QELGlobalHandle object, int32_t* verbs);
void BuildOle1VerbMenu(QELGlobalHandle object);
// The Object item as one item reading the string, marked as the residue
// command.
void SetObjectMenuText(int32_t stringId);
// 1 when the command is the Object item while it reads "Open Residue".
int IsObjectMenuResidueCommand(int32_t menu, int32_t item);
// The verbs submenu's number (0 when there is none) and the single Object
// item's command (0 while the verbs submenu stands in its place).
int32_t Ole1VerbsMenuForTest();
QELCommandId Ole1ObjectMenuCommandForTest();
// 1 when the command is the Object item (or one of its verbs) and was run.
int DoOle1VerbCommand(QELWindowRecord* window, int32_t menu, int32_t item);
// The Object item's command in the current window: the selected residue
// opened, or the selected OLE item activated with the verb; 1 when the
// command was the Object item's.
int DoObjectMenuItem(Sketch* sketch, int32_t menu, int32_t item);
// Edit menu items of the OLE client: Paste Link (18), Links (19), Insert
// Object (20); 1 when handled.
int DoOle1EditItem(Sketch* sketch, int32_t item);
// Paste Link, Links, Insert Object and the Object item in the Edit menu
// state; with one residue selected the Object item opens it.
void UpdateOle1EditMenuStates(Sketch* sketch, int editingText, int tools, int oneResidue);
