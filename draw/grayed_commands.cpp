#include "draw/grayed_commands.h"

#include "core/menus/menu_table.h"

#include <iterator>

namespace {

// Whole menus (item 0) and single commands.
constexpr int32_t kGrayed[] = {
    // Edit: clipboard, OLE objects, selection commands of the editing tools.
    771, 772, 773, 774, 776, 777, 778, 779, 780, 786, 787, 788,
    // File: Insert stays, Import and Export of sequences need the residue code.
    6660, 2821,
    // Options toggles and the settings commands of the object commands.
    1027, 1028, 1029, 1030, 1032, 1033, 1037, 1038,
    // Object with Flip, Rotate and Scale; Text styling; Templates.
    1280, 25600, 25856, 26112, 1536, 1792,
    // Chemistry but Reaction, 3D and Calculate Mol Values; Residue,
    // Sequence and R-Query.
    3073, 3074, 3075, 3082, 3087, 3088, 5120, 7936, 6144,
    // The settings dialog of Calculate Mol Values.
    28674,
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
