// What the shell needs of the object dialogs of the query subsystem until
// it is built.
#pragma once

#include "core/framework/window_table.h"

#include "core/memory/global_handle.h"

#include <cstdint>

// The save-as dialog for a stored object of a type: a name (at most 31
// characters), its description and lock; non-zero when confirmed.
int32_t PromptObjectName(QELWindowRecord* window, int32_t type, char* name, char* description,
                         int32_t withLock, int32_t* lock, int32_t* flag, int32_t reserved);

// The Search, List and Set Search Domain menus, Open Form and the stored
// structures.
void DoSearchCommand(QELWindowRecord* window, int32_t item);
void SetSearchDomainCommand(QELWindowRecord* window, int32_t item);
void DoListCommand(QELWindowRecord* window, int32_t item);
void MoveOrCopyItemCommand(QELWindowRecord* window, int32_t item, int32_t group);
void UpdateListMenu(int32_t mode);
// The open-form dialog: the chosen stored form loaded, 0 when none.
QELGlobalHandle SelectFormToOpen(QELWindowRecord* parent, char* name);
void SaveStructureObject(QELWindowRecord* parent, int32_t set, QELGlobalHandle form);
void RestoreStructureObject(QELWindowRecord* parent, int32_t set, QELGlobalHandle form);
// The query of the form has content; a last query exists; lists other than
// the current one exist.
int32_t QueryHasContent(QELGlobalHandle form);
int32_t LastQueryExists();
int32_t OtherListsExist();
