// Linked OLE 1 objects in a window: finding them, their link data, the
// changes the Links dialog makes to them (each undoable until the dialog
// ends), and their update when a file with links is opened.
#pragma once

#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "platform/ole1.h"

#include <cstdint>
#include <string>
#include <vector>

struct Ole1LinkNames {
  std::string cls;
  std::string document;
  std::string item;
};

// The window's OLE items that are links already placed, in sketch order.
std::vector<QELGlobalHandle> Ole1WindowLinks(QELWindowRecord* window);
// The three strings of the object's link data; 0 when it has none.
int GetOle1LinkNames(QELGlobalHandle handle, Ole1LinkNames* out);
// The object's name in the library; empty when it cannot be had.
std::string Ole1ObjectName(QELGlobalHandle handle);

// A copy of the object kept for Cancel, made once; 1 when a copy is kept.
int KeepOle1UndoCopy(QELGlobalHandle handle);
// OK: the copy is no longer needed.
void DropOle1UndoCopy(QELGlobalHandle handle);
// Cancel: the copy takes the object's place under the object's name, with
// its type and update option read again, reconnected and updated.
void RestoreOle1UndoCopy(QELGlobalHandle handle);

// 0 automatic or 2 manual; 1 when the library took it.
int SetOle1LinkOption(QELGlobalHandle handle, int32_t option);
// OleUpdate with a wait; the status (0 on success).
OLESTATUS UpdateOle1Object(QELGlobalHandle handle);
// The link becomes a static picture under the same name, update option -1;
// 1 when done.
int CancelOle1Link(QELGlobalHandle handle);
// The link names another document (its class and item kept); 1 when done.
int ChangeOle1Link(QELGlobalHandle handle, const char* document);

// After a file with items was opened in the window: asks once whether to
// update its links and, on yes, updates each.
void UpdateOle1LinksOnOpen(QELWindowRecord* window);
