// A popup palette button on a real X server (an Xvfb of the test's own):
// a press on the button and a drag out of it to the right, sent through
// XTEST as a person's hand would, open the palette at once; it shows on
// the screen, and one quick move onto an item and the release there make
// that item the choice and report it.
#include "core/controls/palettes.h"
#include "core/framework/tests/framework_on_x.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

constexpr int32_t kValues[] = {11, 12, 13, 14};

class PaletteOnX : public FrameworkOnX {
 protected:
  // A point of the child's client area as X's root coordinates.
  POINT OnScreen(int x, int y) {
    POINT p = {x, y};
    ClientToScreen(child_->window, &p);
    return p;
  }
  QELWindowRecord* child_ = nullptr;
};

TEST_F(PaletteOnX, DragOutOfTheButtonOpensThePaletteAndTheReleaseChooses) {
  ASSERT_EQ(Start("VOKA/Draw"), kQELInitOk);
  child_ = NewChild();
  ASSERT_NE(child_, nullptr);
  SendMessageA(qelFramework().mdi_client, WM_MDIMAXIMIZE, static_cast<WPARAM>(child_->window),
               0);
  // A 24-pixel button at (10, 10); its palette of 2 x 2 items opens 5
  // pixels right of it, level with its top, so item 13 (second row,
  // first column) covers (38, 34) to (61, 57) of the child.
  RECT rect{10, 10, 33, 33};
  HWND button = QELCreatePaletteButton(child_, &rect, 1, 4, 0, 401, 2, 2, 11, kValues, nullptr,
                                       nullptr);
  ASSERT_NE(button, 0u);
  ASSERT_NE(xtest::WaitShown(dpy_, QELGetFrameHandle()), 0u);
  PumpMessages();
  RecordedEvents().clear();

  POINT press = OnScreen(21, 21);
  POINT out = OnScreen(50, 21);  // past the button's right edge: opens at once
  POINT item = OnScreen(50, 46);
  // The hand presses, drags out, and once the palette shows where item
  // 13 will be, moves onto the item and lets go.
  RECT watch{item.x - 8, item.y - 8, item.x + 8, item.y + 8};
  EXPECT_TRUE(HandWatchingTheScreen(
      server_.Name(), watch,
      [&](Display* dpy) {
        XTestFakeMotionEvent(dpy, 0, press.x, press.y, CurrentTime);
        XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
        XTestFakeMotionEvent(dpy, 0, out.x, out.y, CurrentTime);
      },
      [&](Display* dpy) {
        XTestFakeMotionEvent(dpy, 0, item.x, item.y, CurrentTime);
        XTestFakeMotionEvent(dpy, 0, item.x + 1, item.y + 1, CurrentTime);
        XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
      },
      [&] { return QELGetPaletteChoice(button) == 13; }));
  EXPECT_EQ(QELGetPaletteChoice(button), 13);
  PumpMessages();
  int reports = 0;
  for (const RecordedEvent& e : RecordedEvents()) {
    if (e.message != QELM_PALETTECHOICE) continue;
    ++reports;
    EXPECT_EQ(e.record, child_);
    EXPECT_EQ(e.wparam, 13u);
  }
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(qelPaletteWindow(button), 0u);
  // A mode-1 button stays pushed on its new choice.
  EXPECT_NE(SendMessageA(button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
  QELDestroyPaletteButton(button);
}

}  // namespace
