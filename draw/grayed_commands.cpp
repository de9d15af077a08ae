#include "draw/grayed_commands.h"

#include "core/menus/menu_table.h"

#include <iterator>

namespace {

// Whole menus (item 0) and single commands.
constexpr int32_t kGrayed[] = {
    // Edit: Set Sprout Atom belongs to the editing tools.
    780,
};

}  // namespace

int IsGrayedCommand(int32_t command) {
  for (int32_t row : kGrayed) {
    if (row == command) return 1;
    if ((row & 0xFF) == 0 && (command & 0xFF00) == row) return 1;
  }
  return 0;
}

void GrayPendingCommands() {
  for (int32_t row : kGrayed) {
    if ((row & 0xFF) != 0) {
      QELDisableMenuItem(row);
      continue;
    }
    int32_t count = QELGetMenuItemCount(row);
    for (int32_t item = 1; item <= count + 2 && item < 256; ++item) QELDisableMenuItem(row + item);
  }
}
