// Boxes go through the platform's MessageBox; a test hook may answer first.
#include "converter/store/message_boxes.h"

namespace {
FyBoxAnswer g_box_answer = nullptr;
HWND g_owner = 0;
}  // namespace

void FySetBoxAnswerForTest(FyBoxAnswer answer) { g_box_answer = answer; }
void FySetBoxOwner(HWND owner) { g_owner = owner; }

int FyShowMessageBox(const char* title, const char* text, unsigned style) {
  if (g_box_answer) return g_box_answer(title, text, style);
  return MessageBoxA(FyBoxOwner(), text, title, style);
}

// An owner that has gone away would leave the box without a parent it can
// return focus to, so it is then shown unowned.
HWND FyBoxOwner() { return g_owner != 0 && IsWindow(g_owner) ? g_owner : 0; }
