// The List menu (group 8): saving and opening hit lists, discarding,
// moving and copying items (groups 23 and 27), list logic, Sort on Search
// and Delete Temporary Lists; the menu's enabling.
#pragma once

#include "core/framework/window_table.h"

#include <cstdint>

struct FormWindowRecord;

constexpr int32_t kListMenuGroup = 8;
constexpr int32_t kMoveItemGroup = 23;
constexpr int32_t kCopyItemGroup = 27;
constexpr int32_t kListType = -2;  // stored lists
constexpr int32_t kDomainListType = -5;  // asks for a list that becomes the search domain

void DoListCommand(QELWindowRecord* window, int32_t item);
void UpdateListMenu(int32_t mode);
// 1 when stored or automatic lists exist to choose from (List > Other List).
int32_t OtherListsExist();
int32_t SaveListCommand(QELWindowRecord* window, FormWindowRecord* record, int32_t save);
// 1 when a list was chosen and read (its name, 13 bytes, in name).
int32_t OpenListFromDB(QELWindowRecord* window, FormWindowRecord* record, int32_t type, char* name);
void DeleteTemporaryLists();
int32_t AnyListExists();
int32_t AnyTemporaryListExists();
int32_t IsAutoGenTempListOn();

// Moving and copying the current item.
void MoveOrCopyItemCommand(QELWindowRecord* window, int32_t item, int32_t group);
void DiscardItem(QELWindowRecord* window, FormWindowRecord* record);
void RepeatMoveOrCopy(QELWindowRecord* window, FormWindowRecord* record);
// The target list's object number, or a negative value.
int32_t MoveCurrentItemToList(FormWindowRecord* record, const char* name, const char* description, int32_t create,
                              int32_t temporary, int32_t move);
// -1 when there is no target or it no longer exists.
int32_t GetMoveTarget();
void SetMoveTarget(int32_t number, int32_t group);
// The repeat move-or-copy target is forgotten.
void ResetMoveCopyTarget();
