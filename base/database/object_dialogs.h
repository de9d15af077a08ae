// Naming and choosing stored objects of the open database: the Object Name
// dialog (a name of at most 12 characters, a description of at most 40,
// Read-Only and Permanent) and the selection of an object of a type.
#pragma once

#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"

#include <cstdint>

constexpr int32_t kDBObjectNameMax = 12;
constexpr int32_t kDBObjectDescriptionMax = 40;
constexpr int32_t kModifyObjectTitle = 5692;

// Non-zero when confirmed with a name; name (at least 13 bytes) and
// description (at least 41 bytes) in and out; *readOnly and *permanent the
// two check boxes. titleId 5692 gives the "Modify Object" form.
int32_t ObjectNameDialog(QELWindowRecord* window, int32_t type, char* name, char* description,
                         int32_t askOverwrite, int32_t* readOnly, int32_t* permanent, int32_t titleId);
// 1 when the name is set and does not begin with an underscore.
int32_t IsUserObjectName(const char* name);
// 1 when an object was chosen; name gets it (size bytes). domain, when
// given, gets 1 for "Set search domain to the new list".
int32_t SelectObjectDialog(QELWindowRecord* window, int32_t type, char* name, int32_t size,
                           int32_t* domain = nullptr);
// The form the user chose in Open Form, loaded; 0 for none.
QELGlobalHandle SelectFormToOpen(QELWindowRecord* window, char* name);
// Database > Save Structure...: the current box's structure as a named
// structure object.
void SaveStructureObject(QELWindowRecord* window, int32_t field, QELGlobalHandle form);
// Database > Restore Structure...: a stored structure into the current
// box's data set; 0 when nothing was put there.
int32_t RestoreStructureObject(QELWindowRecord* window, int32_t dataSet, QELGlobalHandle form);
