// Option marks live in the platform's menu of the main window, so what the
// user sees is what the configuration says.
#include "converter/fylgar32/menu_marks.h"

void FyCheckMenuItem(HWND main, int id, int checked) {
  HMENU menu = main != 0 ? GetMenu(main) : 0;
  if (menu == 0) return;
  CheckMenuItem(menu, static_cast<UINT>(id),
                MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

void FyRedrawMenuBar(HWND main) {
  if (main != 0) DrawMenuBar(main);
}
