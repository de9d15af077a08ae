// The process table of button lists, shared by the files of the button
// lists.
#pragma once

#include "core/controls/button_lists.h"

#include <vector>

struct QELButtonListData {
  int32_t capacity = 0;
  std::vector<QELButton> buttons;
};

// Null for a handle that names no list.
QELButtonListData* qelButtonListOf(uint32_t list);
// Null for an index out of the list.
QELButton* qelButtonAt(uint32_t list, int32_t index);
// Draws the button into the current drawing target: look 0 its state,
// 1 the deep-down look of a tracked press (or its down bitmap).
void qelDrawButtonLook(const QELButton& button, int pressed);
