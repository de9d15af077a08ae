// What the program calls of the object properties subsystem until it is
// built: the scaling of form objects and the database program's own PL
// built-in groups (7000 and 8000).
#pragma once

#include "core/memory/global_handle.h"
#include "base/database/form_scaling.h"

#include <cstdint>

struct FormObject;

// The form objects' scaling under its callers' older name.
inline void (*const ScaleFormObj)(FormObject*, int32_t, int32_t) = ScaleFormObject;

// Installs the database program's groups over the shared ones; until they
// exist, a call into group 8000 stops the program as a built-in that is
// not available (group 7000 has no descriptors yet).
void InstallBasePLGroups();

// The Box and Table Properties dialogs.
struct QELWindowRecord;
void OpenObjProperties(QELWindowRecord* window, QELGlobalHandle form);
struct QELWindowRecord;
// The Box and Table Properties dialogs for one object, and the table
// properties for several tables; 1 when something changed.
int32_t BoxPropertiesDialog(QELWindowRecord* window, QELGlobalHandle form, int32_t index, int32_t flag);
int32_t TablePropertiesDialog(QELWindowRecord* window, QELGlobalHandle form, int32_t index, int32_t flag);
int32_t SeveralTablesPropertiesDialog(QELWindowRecord* window, QELGlobalHandle form);
