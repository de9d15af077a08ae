// Without the object dialogs no name is chosen: the save is cancelled.
#include "base/seams/queries_seam.h"

int32_t PromptObjectName(QELWindowRecord*, int32_t, char*, char*, int32_t, int32_t*, int32_t*,
                         int32_t) {
  return 0;
}

void DoSearchCommand(QELWindowRecord*, int32_t) {}
void SetSearchDomainCommand(QELWindowRecord*, int32_t) {}
void DoListCommand(QELWindowRecord*, int32_t) {}
void MoveOrCopyItemCommand(QELWindowRecord*, int32_t, int32_t) {}
void UpdateListMenu(int32_t) {}
QELGlobalHandle SelectFormToOpen(QELWindowRecord*, char* name) {
  if (name != nullptr) name[0] = '\0';
  return 0;
}
void SaveStructureObject(QELWindowRecord*, int32_t, QELGlobalHandle) {}
void RestoreStructureObject(QELWindowRecord*, int32_t, QELGlobalHandle) {}
int32_t QueryHasContent(QELGlobalHandle) { return 0; }
int32_t LastQueryExists() { return 0; }
int32_t OtherListsExist() { return 0; }
