// The object properties subsystem as the program's lower folders reach it:
// the scaling of form objects, the PL groups and the properties dialogs.
#pragma once

#include "core/memory/global_handle.h"
#include "base/database/form_scaling.h"

#include <cstdint>

// The database program's PL groups (InstallBasePLGroups).
#include "base/plbuiltins/builtin_dispatch.h"

// The Box and Table Properties dialogs.
#include "base/properties/box_properties.h"
#include "base/properties/table_properties.h"
