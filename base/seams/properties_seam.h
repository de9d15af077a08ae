// What the program calls of the object properties subsystem until it is
// built: the scaling of form objects and the properties dialogs.
#pragma once

#include "core/memory/global_handle.h"
#include "base/database/form_scaling.h"

#include <cstdint>

struct FormObject;

// The form objects' scaling under its callers' older name.
inline void (*const ScaleFormObj)(FormObject*, int32_t, int32_t) = ScaleFormObject;

// The database program's PL groups (InstallBasePLGroups).
#include "base/plbuiltins/builtin_dispatch.h"

// The Box and Table Properties dialogs.
struct QELWindowRecord;
void OpenObjProperties(QELWindowRecord* window, QELGlobalHandle form);
struct QELWindowRecord;
// The Box and Table Properties dialogs for one object, and the table
// properties for several tables; 1 when something changed.
int32_t BoxPropertiesDialog(QELWindowRecord* window, QELGlobalHandle form, int32_t index, int32_t flag);
int32_t TablePropertiesDialog(QELWindowRecord* window, QELGlobalHandle form, int32_t index, int32_t flag);
int32_t SeveralTablesPropertiesDialog(QELWindowRecord* window, QELGlobalHandle form);
