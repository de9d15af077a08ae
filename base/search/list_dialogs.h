// The dialogs of the list commands: Save List (4551), Move Item (4559, 4592
// for copying) and Move Item to a New List (4560, 4589 for copying).
#pragma once

#include "core/framework/window_table.h"

#include <cstdint>

struct SaveListChoice {
  char name[13] = "";
  char description[41] = "";
  int32_t saveQuery = 0;
  int32_t permanent = 0;
  int32_t readOnly = 0;
};
struct NewListChoice {
  char name[13] = "";
  char description[41] = "";
  int32_t temporary = 0;
};

int32_t SaveListDialog(QELWindowRecord* window, SaveListChoice* choice);
// 1 on OK (the chosen list is then the move target).
int32_t MoveItemDialog(QELWindowRecord* window, int32_t move);
int32_t NewListDialog(QELWindowRecord* window, int32_t move, NewListChoice* choice);
