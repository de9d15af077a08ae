// The transfer-mode menu of a window linked to a database box: made in the
// top bar beside the transfer button, its Query, Browse and Update set the
// mode the structure goes back in, and Transfer Options opens its dialog.
#include "core/menus/popup_control.h"
#include "draw/sketch_windows.h"
#include "draw/tests/draw_program.h"
#include "platform/test_agent.h"
#include "platform/windows.h"
#include "sketch/tools/palette.h"
#include "sketch/view/window_stack.h"

#include <cstring>
#include <string>

namespace {

class TransferModeMenu : public AgentProgramTest {
 protected:
  QELWindowRecord* Open(const char* partner) {
    QELWindowRecord* w = OpenTransferWindow(nullptr, nullptr, partner);
    PopSketchWindow();  // the caller's current window
    Pump();
    return w;
  }
  template <typename F>
  void With(QELWindowRecord* w, F f) {
    PushSketchWindow(w);
    SketchWindowData* d = LockSketchWindowDataNoSketch();
    ASSERT_NE(d, nullptr);
    f(d);
    UnlockSketchWindowData();
    PopSketchWindow();
  }
  HWND Menu(QELWindowRecord* w) {
    HWND m = 0;
    With(w, [&](SketchWindowData* d) { m = d->transferMenu; });
    return m;
  }
  // Item n of the menu, chosen as a click on its list does.
  void Choose(HWND menu, int32_t n) {
    SendMessageA(menu, QELM_POPUPSELECT, static_cast<WPARAM>(n), 0);
    Pump();
  }
};

TEST_F(TransferModeMenu, AVokaBaseWindowHasTheMenuBesideTheTransferButtonAndOthersNone) {
  QELWindowRecord* w = Open("VOKABase");
  ASSERT_NE(w, nullptr);
  HWND menu = Menu(w);
  ASSERT_NE(menu, HWND(0));
  EXPECT_TRUE(IsWindowVisible(menu));
  char cls[16] = {};
  GetClassNameA(menu, cls, sizeof cls);
  EXPECT_STREQ(cls, "POPUP");
  // It takes the place after the transfer button; the next button follows.
  RECT m, transfer, next;
  GetWindowRect(menu, &m);
  PushSketchWindow(w);
  GetWindowRect(GetPaletteButtonWindow(0), &transfer);
  GetWindowRect(GetPaletteButtonWindow(2), &next);
  PopSketchWindow();
  EXPECT_EQ(m.right - m.left, 125);
  EXPECT_GE(m.left, transfer.right);
  EXPECT_GE(next.left, m.right);
  // A window of an ordinary drawing and one of another partner have none.
  DrawWindowState().firstTransfer = 0;
  QELWindowRecord* vesko = Open("Vesko");
  ASSERT_NE(vesko, nullptr);
  EXPECT_EQ(Menu(vesko), HWND(0));
}

TEST_F(TransferModeMenu, QueryBrowseAndUpdateSetTheModeAndOptionsOpensItsDialog) {
  QELWindowRecord* w = Open("VOKABase");
  ASSERT_NE(w, nullptr);
  HWND menu = Menu(w);
  ASSERT_NE(menu, HWND(0));
  struct Case {
    int32_t item;
    const char* text;
  } cases[] = {{3, "Update"}, {1, "Query"}, {2, "Browse"}};
  for (const Case& c : cases) {
    Choose(menu, c.item);
    With(w, [&](SketchWindowData* d) {
      EXPECT_EQ(d->transferMode, c.item);
      EXPECT_STREQ(d->transferModeText, c.text);
    });
  }
  bool opened = false;
  VokaAgentWhenWindow("#32770", "Transfer Options", [&](HWND dialog) {
    opened = true;
    VokaAgentCommand(dialog, IDCANCEL);
  });
  Choose(menu, 5);
  EXPECT_TRUE(opened);
  EXPECT_EQ(VokaAgentFailures(), 0);
  With(w, [](SketchWindowData* d) { EXPECT_EQ(d->transferMode, 2) << "the options leave the mode"; });
}

}  // namespace
