// Sort instruction objects as the program stores and names them: saving a
// sort as a database object (type -6), asking to save a modified one, and
// the attached sort's name after the Object Manager renamed or deleted it.
#pragma once

#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"

#include <cstdint>

constexpr int32_t kSortObjectType = -6;

// 1 when stored; askName runs the Object Name dialog (also for a sort
// without a name).
int32_t SaveSortObject(QELWindowRecord* window, QELGlobalHandle sort, int32_t askName);
// 0 only when the user cancels.
int32_t AskSaveModifiedSort(QELWindowRecord* window, QELGlobalHandle sort);
int32_t IsAttachedSortModified(const char* name);
void ClearAttachedSortName();
void SetAttachedSortName(const char* name, const char* description);
