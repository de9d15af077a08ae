// Popup palettes with help pictures, hovering, text buttons, the setters
// and the look of a palette button.
#include "core/controls/button_lists.h"
#include "core/controls/palettes_internal.h"
#include "core/controls/tests/button_lists_test_bitmaps.h"
#include "core/drawing/drawing_layer.h"
#include "core/fonts/font_cache.h"
#include "core/framework/tests/framework_fixture.h"

namespace {

// The tables run in parallel: value 13 is index 2, so it goes with the blue cell and help picture
// 7302. Reordering one table means reordering the others.
constexpr int32_t kValues[] = {11, 12, 13, 14};
// Neighbouring items repeat an id on purpose, so that the sharing of loaded pictures can be
// tested.
constexpr int32_t kHelpIds[] = {7301, 7301, 7302, 7302};
constexpr COLORREF kCells[] = {RGB(255, 0, 0), RGB(0, 160, 0), RGB(0, 0, 255), RGB(255, 255, 0)};
constexpr COLORREF kGreenHelp = RGB(0, 200, 100);
constexpr COLORREF kMagentaHelp = RGB(200, 0, 200);

// Fixture for palette buttons drawn from painted bitmaps of known colours. The agent supplies
// mouse input as queued steps, and tests compare pixels and window positions against the tables
// above.
class PaletteHelpTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    // Four 24 x 24 cells in one strip; two help pictures of 40 x 30.
    bitmaps_.AddPainted(7201, 96, 24, [](int32_t x, int32_t) { return kCells[x / 24]; });
    bitmaps_.AddSolid(7202, 96, 24, RGB(90, 90, 90));
    bitmaps_.AddSolid(7301, 40, 30, kGreenHelp);
    bitmaps_.AddSolid(7302, 40, 30, kMagentaHelp);
    bitmaps_.Register();
    ASSERT_EQ(Start(), kQELInitOk);
    window_ = NewChild();
    ASSERT_NE(window_, nullptr);
    VokaTestAgentEnable(true);
    VokaAgentReset();
  }
  void TearDown() override {
    // The failure count is read before the agent is reset, so failures inside queued steps still
    // fail the test.
    EXPECT_EQ(VokaAgentFailures(), 0);
    VokaAgentReset();
    VokaTestAgentEnable(false);
    // These two settings take no button, so a change would outlast the button of the test that
    // made it. They are put back to 1 here.
    QELSetPaletteHelp(1);
    QELSetInvertPressed(1);
    FrameworkTest::TearDown();
  }
  // The rectangle's right and bottom are inclusive: 10 to 33 makes a button of 24 pixels, the size
  // of one cell. The items form a 2 x 2 grid and the starting choice is 11.
  HWND Make(int32_t mode) {
    RECT rect{10, 10, 33, 33};
    return QELCreatePaletteButton(window_, &rect, mode, 4, 0, 7201, 2, 2, 11, kValues, kHelpIds,
                                  nullptr);
  }
  int Reports() { return CountEvents(QELM_PALETTECHOICE); }
  // Pumps until done() holds or the agent has nothing more to do.
  template <typename Done>
  void PumpUntil(Done done) {
    MSG msg;
    // The goal is tested before GetMessageA, so the loop does not wait for another message once it
    // is met. The cap of 2000 ends a run in which messages keep coming but the goal is not
    // reached.
    for (int i = 0; i < 2000 && !done() && GetMessageA(&msg, 0, 0, 0); ++i) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    PumpMessages();
  }
  static bool Pushed(HWND hwnd) { return (SendMessageA(hwnd, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0; }

  TestBitmapResources bitmaps_;
  QELWindowRecord* window_ = nullptr;
};

// Follows one press from opening to release: the help pictures are compared by handle, the pointer
// hovers over item 13, and the release there makes it the choice.
TEST_F(PaletteHelpTest, SharedHelpPicturesAreLoadedOnceAndFollowTheHoveredItem) {
  HWND button = Make(1);
  ASSERT_NE(button, 0u);
  HBITMAP shared[2] = {0, 0};
  COLORREF shown = 0;
  bool checked = false;
  // Set up before the press, since the press is what leads to the palette window this callback
  // waits for. The locals it captures by reference stay alive because the pumping happens inside
  // this test.
  VokaAgentWhenWindow("QELPopupPaletteWndClass", nullptr, [&](HWND palette) {
    QELPaletteButton* p = qelPaletteRecord(button);
    ASSERT_NE(p, nullptr);
    EXPECT_NE(p->help_bitmaps[0], 0u);
    EXPECT_EQ(p->help_bitmaps[0], p->help_bitmaps[1]);
    EXPECT_EQ(p->help_bitmaps[2], p->help_bitmaps[3]);
    EXPECT_NE(p->help_bitmaps[0], p->help_bitmaps[2]);
    shared[0] = p->help_bitmaps[0];
    shared[1] = p->help_bitmaps[2];
    HWND help = qelPaletteHelpWindow(button);
    ASSERT_NE(help, 0u);
    EXPECT_TRUE(IsWindowVisible(help));
    RECT hr{};
    GetWindowRect(help, &hr);
    // The help window is 4 pixels larger than its picture each way: 40 x 30 becomes 44 x 34.
    EXPECT_EQ(hr.right - hr.left, 44);
    EXPECT_EQ(hr.bottom - hr.top, 34);
    // The palette opens 5 right of the button, level with its top.
    RECT pr{};
    GetWindowRect(palette, &pr);
    POINT origin{pr.left, pr.top};
    ScreenToClient(window_->window, &origin);
    EXPECT_EQ(origin.x, 33 + 5);
    EXPECT_EQ(origin.y, 10);
    EXPECT_EQ(pr.right - pr.left, 48);
    // An item's control id is its value, so item 13 is found by that number and not by its index
    // 2.
    HWND item = GetDlgItem(palette, 13);
    ASSERT_NE(item, 0u);
    VokaAgentMouseMove(item, 3, 3);
    VokaAgentAddStep([item] { VokaAgentMouseMove(item, 4, 4); });
    // item and help are copied because they are locals of the outer callback, which can be over
    // when this step runs. The rest are locals of the test and may be taken by reference. The
    // record is looked up again for the same reason.
    VokaAgentAddStep([&, item, help] {
      QELPaletteButton* q = qelPaletteRecord(button);
      EXPECT_EQ(q->hovered, item);
      EXPECT_TRUE(Pushed(item));
      // Item 13 has index 2, so its picture is the magenta one; the pixel read below confirms that
      // it reached the window as well.
      EXPECT_EQ(qelPaletteLastHelpBitmap(), q->help_bitmaps[2]);
      HDC dc = GetDC(help);
      shown = GetPixel(dc, 5, 5);
      ReleaseDC(help, dc);
      checked = true;
      VokaAgentMouseUp(item, 4, 4, VOKA_BUTTON_LEFT);
    });
  });
  ASSERT_TRUE(VokaAgentMouseDown(button, 5, 5, VOKA_BUTTON_LEFT));
  // Waiting for the choice alone could stop with steps still queued, so both conditions are
  // needed.
  PumpUntil([&] { return QELGetPaletteChoice(button) == 13 && VokaAgentPendingSteps() == 0; });
  // Without this flag the test could pass the checks inside the steps merely because they did not
  // run.
  EXPECT_TRUE(checked);
  EXPECT_EQ(shown, kMagentaHelp);
  EXPECT_EQ(QELGetPaletteChoice(button), 13);
  EXPECT_EQ(Reports(), 1);
  EXPECT_EQ(qelPaletteHelpWindow(button), 0u);
  // Each distinct picture was deleted once with the palette.
  BITMAP info{};
  // GetObjectA returns 0 for a handle that no longer names an object. The handles were saved while
  // the palette was open so that they can be asked about afterwards.
  EXPECT_EQ(GetObjectA(shared[0], sizeof info, &info), 0);
  EXPECT_EQ(GetObjectA(shared[1], sizeof info, &info), 0);
  QELDestroyPaletteButton(button);
}

// Takes the pointer from item 12 to 14, off the palette, and back to 14. After each move the
// pushed state must have followed, and the final choice in mode 0 must leave the button up and
// send no report.
TEST_F(PaletteHelpTest, HoveringPushesOneItemAtATimeAndModeZeroChoosesSilently) {
  HWND button = Make(0);
  ASSERT_NE(button, 0u);
  QELSetPaletteHelp(0);
  VokaAgentWhenWindow("QELPopupPaletteWndClass", nullptr, [&](HWND palette) {
    // Holds both when there is no help window and when there is one that is hidden.
    EXPECT_EQ(qelPaletteHelpWindow(button) != 0 && IsWindowVisible(qelPaletteHelpWindow(button)),
              false);
    HWND first = GetDlgItem(palette, 12);
    HWND second = GetDlgItem(palette, 14);
    VokaAgentMouseMove(first, 3, 3);
    VokaAgentAddStep([=, this] { VokaAgentMouseMove(first, 4, 4); });
    // Each check sits in a step after the one that moved the pointer, so the move can be handled
    // first. The handles are copied because they belong to the callback.
    VokaAgentAddStep([=, this] {
      EXPECT_TRUE(Pushed(first));
      // Item 14 is enabled again before the pointer goes there, as the next step expects it to be
      // pushed.
      EXPECT_EQ(QELSetPaletteItemState(button, 14, kQELPaletteDisable), 1);
      EXPECT_FALSE(IsWindowEnabled(second));
      EXPECT_EQ(QELSetPaletteItemState(button, 14, kQELPaletteEnable), 1);
      VokaAgentMouseMove(second, 4, 4);
    });
    VokaAgentAddStep([=, this] {
      EXPECT_FALSE(Pushed(first));
      EXPECT_TRUE(Pushed(second));
      // Off every item: the hovered one comes back up.
      VokaAgentMouseMove(window_->window, 300, 300);
    });
    VokaAgentAddStep([=, this] {
      EXPECT_FALSE(Pushed(second));
      VokaAgentMouseMove(second, 5, 5);
    });
    VokaAgentAddStep([=, this] {
      VokaAgentMouseMove(second, 6, 6);
      VokaAgentMouseUp(second, 6, 6, VOKA_BUTTON_LEFT);
    });
  });
  ASSERT_TRUE(VokaAgentMouseDown(button, 5, 5, VOKA_BUTTON_LEFT));
  PumpUntil([&] { return QELGetPaletteChoice(button) == 14 && VokaAgentPendingSteps() == 0; });
  EXPECT_EQ(QELGetPaletteChoice(button), 14);
  EXPECT_EQ(Reports(), 0);
  EXPECT_FALSE(Pushed(button));
  EXPECT_EQ(qelPaletteWindow(button), 0u);
  // Items exist only while the palette is open.
  EXPECT_EQ(QELSetPaletteItemState(button, 14, kQELPaletteHide), 0);
  QELDestroyPaletteButton(button);
}

// Covers a button made from a string: its size when given an empty rectangle, and a held press,
// which runs without opening a palette.
TEST_F(PaletteHelpTest, TextButtonsAreSizedFromTheirTextAndNeverOpenAPalette) {
  HFONT font = QELLoadFontName("Arial", 100, 0);
  // The measuring calls below take no font, so the button's font has to be made current before
  // them.
  QELSetFont(font);
  const int32_t width = QELStringWidth("Bond") + QELXSize(2) + 6;
  const int32_t height = QELAscent() + QELDescent() + 10;
  // Left equals right and top equals bottom, which asks for a size computed from the text. The
  // stored right edge is inclusive, hence 20 + width - 1 below.
  RECT empty{20, 40, 20, 40};
  HWND button = QELCreateTextPaletteButton(window_, &empty, 0, 0, "Bond", font);
  ASSERT_NE(button, 0u);
  RECT stored{};
  GetPaletteButtonRect(button, &stored);
  EXPECT_EQ(stored.right, 20 + width - 1);
  EXPECT_EQ(stored.bottom, 40 + height - 1);
  RECT wr{};
  GetWindowRect(button, &wr);
  EXPECT_EQ(wr.right - wr.left, width);
  EXPECT_EQ(QELGetPaletteChoice(button), 1);
  // Held past the delay (the timer's message sent here), then released on
  // the button: the press is tracked without a palette and reports 1.
  SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_TRUE(Pushed(button));
  // The release is posted so that it waits in the queue while the sent WM_TIMER is handled. Sent
  // directly, it would end the press before the timer message came, as a short click.
  PostMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  SendMessageA(button, WM_TIMER, 1, 0);
  EXPECT_EQ(qelPaletteWindow(button), 0u);
  EXPECT_EQ(Reports(), 1);
  EXPECT_EQ(RecordedEvents().back().wparam, 1u);
  EXPECT_EQ(qelPaletteHelpWindow(button), 0u);
  EXPECT_FALSE(Pushed(button));
  // A text button's one item is the button itself.
  EXPECT_EQ(QELSetPaletteItemState(button, 1, kQELPaletteDisable), 1);
  EXPECT_FALSE(IsWindowEnabled(button));
  QELDestroyPaletteButton(button);
  // The system font is made current again before the other font is deleted, so that the current
  // font is not a deleted one.
  QELSetFont(QELSystemFont());
  QELDeleteFont(font);
}

// Checks state changes with their matching questions, refused arguments, moving, swapping the
// picture, and the difference between setting a choice and selecting one.
TEST_F(PaletteHelpTest, SettersAndQuestions) {
  // A press opens the palette after 300 ms unless the program says else.
  EXPECT_EQ(qelPaletteDelay(), 300);
  QELSetPaletteDelay(500);
  EXPECT_EQ(qelPaletteDelay(), 500);
  QELSetPaletteDelay(300);
  HWND button = Make(1);
  ASSERT_NE(button, 0u);
  struct Case {
    int32_t operation;
    int32_t question;
  } cases[] = {{kQELPaletteHide, kQELPaletteHide},     {kQELPaletteShow, kQELPaletteShow},
               {kQELPaletteDisable, kQELPaletteDisable}, {kQELPaletteEnable, kQELPaletteEnable},
               {kQELPalettePushedLook, kQELPalettePushedLook},
               {kQELPaletteNormalLook, kQELPaletteNormalLook}};
  for (const Case& c : cases) {
    EXPECT_EQ(QELSetPaletteButtonState(button, c.operation), 1) << c.operation;
    int32_t answer = -1;
    EXPECT_EQ(QELGetPaletteButtonState(button, c.question, &answer), 1);
    EXPECT_EQ(answer, 1) << c.question;
    // The opposite question answers 0.
    EXPECT_EQ(QELGetPaletteButtonState(button, c.question ^ 1, &answer), 1);
    EXPECT_EQ(answer, 0) << c.question;
  }
  int32_t answer = 0;
  // Refusals return 0: an unknown code, a null place for the answer, a window that is not a
  // palette button, and an item whose palette is closed.
  EXPECT_EQ(QELSetPaletteButtonState(button, 6), 0);
  EXPECT_EQ(QELGetPaletteButtonState(button, 6, &answer), 0);
  EXPECT_EQ(QELGetPaletteButtonState(button, 0, nullptr), 0);
  EXPECT_EQ(QELSetPaletteButtonState(window_->window, 0), 0);
  EXPECT_EQ(QELSetPaletteItemState(button, 12, kQELPaletteHide), 0);

  // With inclusive edges 50 to 73 the window must come out 24 wide, not 23.
  RECT moved{50, 60, 73, 83};
  QELSetPaletteButtonRect(button, &moved, 1);
  RECT stored{};
  GetPaletteButtonRect(button, &stored);
  EXPECT_EQ(stored.left, 50);
  EXPECT_EQ(stored.bottom, 83);
  RECT wr{};
  GetWindowRect(button, &wr);
  POINT origin{wr.left, wr.top};
  ScreenToClient(window_->window, &origin);
  EXPECT_EQ(origin.x, 50);
  EXPECT_EQ(origin.y, 60);
  EXPECT_EQ(wr.right - wr.left, 24);

  EXPECT_EQ(QELSetPaletteBitmap(button, 7202, 0), 1);
  // With neither a bitmap id nor an icon there is nothing to show, and 9999 is not a registered
  // bitmap; both are refused. An icon given with id 0 is accepted and changes the record's kind.
  EXPECT_EQ(QELSetPaletteBitmap(button, 0, 0), 0);
  EXPECT_EQ(QELSetPaletteBitmap(button, 9999, 0), 0);
  EXPECT_EQ(QELSetPaletteBitmap(button, 0, static_cast<HICON>(5)), 1);
  EXPECT_EQ(qelPaletteRecord(button)->bitmap_kind, kQELPaletteIcon);

  // Setting a choice sends no report, whereas selecting one does, so the count is 0 here and 1
  // after item 13.
  QELSetPaletteChoice(button, 12);
  EXPECT_EQ(QELGetPaletteChoice(button), 12);
  EXPECT_EQ(Reports(), 0);
  EXPECT_TRUE(Pushed(button));
  QELSelectPaletteItem(button, 13);
  EXPECT_EQ(Reports(), 1);
  // No item has the value 0, so the choice stays at 13.
  QELSelectPaletteItem(button, 0);
  EXPECT_EQ(QELGetPaletteChoice(button), 13);
  EXPECT_EQ(QELGetPaletteChoice(window_->window), 0);
  QELDestroyPaletteButton(button);
}

// Reads single pixels of the 24-pixel button along row 12 to tell a raised edge from a sunken one,
// and compares the middle with the chosen cell's colour.
TEST_F(PaletteHelpTest, TheButtonShowsItsChoiceWithATriangleAndRaisedOrSunkenRings) {
  HWND button = Make(1);
  ASSERT_NE(button, 0u);
  const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  auto at = [button](int x, int y) {
    HDC dc = GetDC(button);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(button, dc);
    return c;
  };
  QELSetPaletteChoice(button, 12);
  // In mode 1 a choice leaves the button pushed, so the raised look has to be asked for before it
  // can be checked.
  QELSetPaletteButtonState(button, kQELPaletteNormalLook);
  UpdateWindow(button);
  // Choice 12 is index 1, the green cell.
  EXPECT_EQ(at(12, 12), kCells[1]);
  EXPECT_EQ(at(0, 12), RGB(0, 0, 0));  // outline
  // Raised means two highlight columns inside the outline at the left, x = 1 and 2, and two shadow
  // columns at the right, x = 21 and 22.
  EXPECT_EQ(at(1, 12), highlight);
  EXPECT_EQ(at(2, 12), highlight);
  EXPECT_EQ(at(22, 12), shadow);
  EXPECT_EQ(at(21, 12), shadow);
  EXPECT_EQ(at(18, 18), RGB(0, 0, 0));  // the triangle of a palette
  QELSetInvertPressed(1);
  QELSetPaletteButtonState(button, kQELPalettePushedLook);
  UpdateWindow(button);
  const COLORREF cell = kCells[1];
  // Inverting takes each channel from 255: the cell's (0, 160, 0) becomes (255, 95, 255).
  EXPECT_EQ(at(12, 12), RGB(255 - GetRValue(cell), 255 - GetGValue(cell), 255 - GetBValue(cell)));
  EXPECT_EQ(at(1, 12), RGB(0, 0, 0));
  EXPECT_EQ(at(22, 12), highlight);
  QELSetInvertPressed(0);
  // The setting is not tied to a button, so the test itself marks this one for repainting before
  // reading pixels again.
  InvalidateRect(button, nullptr, FALSE);
  UpdateWindow(button);
  EXPECT_EQ(at(12, 12), cell);
  EXPECT_EQ(at(1, 12), shadow);
  QELDestroyPaletteButton(button);
}

TEST_F(PaletteHelpTest, PaletteAndHelpWindowPlacement) {
  struct Case {
    uint32_t placement;
    // Worked from a button at 10 to 33 and a palette 48 high. With placement 0 the palette is at
    // (38, 10) and the help picture at (37, 57), on the palette's last row. With both flags they
    // are at (10, 41) and (10, 36), so the help picture starts above the palette.
    int palette_x, palette_y, help_x, help_y;
  } cases[] = {
      {0, 33 + 5, 10, 33 + 4, 10 + 48 - 1},
      {kQELPaletteAtLeft, 10, 10, 10, 10 + 48 - 1},
      {kQELPaletteBelow, 33 + 5, 33 + 8, 33 + 4, 33 + 3},
      {kQELPaletteAtLeft | kQELPaletteBelow, 10, 33 + 8, 10, 33 + 3},
  };
  auto origin = [this](HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    POINT p{r.left, r.top};
    ScreenToClient(window_->window, &p);
    return p;
  };
  for (const Case& c : cases) {
    RECT rect{10, 10, 33, 33};
    HWND button = QELCreatePaletteButton(window_, &rect, 1, 4, c.placement, 7201, 2, 2, 11,
                                         kValues, kHelpIds, nullptr);
    ASSERT_NE(button, 0u);
    // Opening and placing are called directly, so no press, delay or message loop is involved and
    // the positions can be read at once.
    QELOpenPalette(button);
    QELPaletteButton* p = qelPaletteRecord(button);
    QELPlacePalette(p);
    QELPlacePaletteHelp(p);
    ASSERT_NE(p->palette, 0u);
    EXPECT_TRUE(IsWindowVisible(p->palette));
    POINT at = origin(p->palette);
    EXPECT_EQ(at.x, c.palette_x) << c.placement;
    EXPECT_EQ(at.y, c.palette_y) << c.placement;
    at = origin(p->help);
    EXPECT_EQ(at.x, c.help_x) << c.placement;
    EXPECT_EQ(at.y, c.help_y) << c.placement;
    QELClosePalette(button);
    EXPECT_EQ(qelPaletteWindow(button), 0u);
    QELDestroyPaletteButton(button);
  }
}

// Near the bottom of a short window the palette moves up to fit and the
// help picture goes above the button, but never above y = 29 (then it
// goes below the palette instead).
TEST_F(PaletteHelpTest, PaletteAndHelpWindowKeptInsideAShortWindow) {
  // A client area 130 pixels high.
  RECT outer{}, client{};
  GetWindowRect(window_->window, &outer);
  GetClientRect(window_->window, &client);
  // MoveWindow takes the outer height, so the part that is not client area is measured first and
  // added to the wanted 130.
  const int frame = (outer.bottom - outer.top) - client.bottom;
  MoveWindow(window_->window, 0, 0, 400, 130 + frame, TRUE);
  GetClientRect(window_->window, &client);
  const int32_t cb = client.bottom;
  ASSERT_EQ(cb, 130);
  auto origin = [this](HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    POINT p{r.left, r.top};
    ScreenToClient(window_->window, &p);
    return p;
  };
  // Palette 48 high (two rows of 24), help picture 34 high (30 + 4).
  struct Case {
    // A count of 1 gives a button without a palette window; palette_y is then -1, which marks that
    // none is expected.
    int32_t count, top;
    int palette_y, help_y;
  } cases[] = {
      {4, cb - 60, cb - 60, cb - 60 - 34 + 3},  // help above: room for it
      {4, cb - 30, cb - 48, cb - 48 - 34 + 3},  // palette moved up to fit
      {4, 45, 45, 45 + 48},                     // above would pass y = 29: below the palette
      {1, cb - 20, -1, cb - 34},                // no palette: help moved up to fit
      {1, 5, -1, 29},                           // and never above 29
  };
  for (const Case& c : cases) {
    RECT rect{10, c.top, 33, c.top + 23};
    HWND button = QELCreatePaletteButton(window_, &rect, 1, c.count, 0, 7201, 2, 2, 11, kValues,
                                         kHelpIds, nullptr);
    ASSERT_NE(button, 0u);
    QELOpenPalette(button);
    QELPaletteButton* p = qelPaletteRecord(button);
    QELPlacePalette(p);
    QELPlacePaletteHelp(p);
    if (c.palette_y >= 0) {
      ASSERT_NE(p->palette, 0u);
      EXPECT_EQ(origin(p->palette).y, c.palette_y) << c.count << " at " << c.top;
    } else {
      EXPECT_EQ(p->palette, 0u);
    }
    ASSERT_NE(p->help, 0u);
    EXPECT_EQ(origin(p->help).y, c.help_y) << c.count << " at " << c.top;
    QELClosePalette(button);
    QELDestroyPaletteButton(button);
  }
}

TEST_F(PaletteHelpTest, DraggingOutOfTheButtonOpensThePaletteAtOnce) {
  HWND button = Make(1);
  ASSERT_NE(button, 0u);
  // The record is fetched once and read after the palette has closed; closing leaves it in place
  // until the button is destroyed.
  QELPaletteButton* p = qelPaletteRecord(button);
  SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_EQ(p->hold, 1);
  SendMessageA(button, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(20, 5));
  EXPECT_EQ(p->hold, 1);  // still within the stored right edge
  // Past it: the palette opens without waiting; the release far outside
  // (already queued) closes it without a choice.
  PostMessageA(window_->window, WM_LBUTTONUP, 0, MAKELPARAM(300, 300));
  // The move is sent, so opening, following the pointer and closing are all over when the call
  // returns. That is why the checks below find the closed state without pumping messages.
  SendMessageA(button, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 5));
  EXPECT_EQ(p->hold, 0);
  EXPECT_EQ(p->open, 0);
  EXPECT_EQ(qelPaletteWindow(button), 0u);
  EXPECT_EQ(Reports(), 0);
  EXPECT_EQ(QELGetPaletteChoice(button), 11);
  // Released outside: a mode 1 button takes back the look it had.
  EXPECT_FALSE(Pushed(button));
  QELDestroyPaletteButton(button);
}

// The counterpart of the release on a text button: there the report is 1, while a release away
// from the button must leave no report and no pushed look.
TEST_F(PaletteHelpTest, TextButtonReleasedFarOutsideClosesWithoutAReport) {
  HFONT font = QELLoadFontName("Arial", 14, 0);
  RECT rect{20, 40, 80, 60};
  HWND button = QELCreateTextPaletteButton(window_, &rect, 1, 0, "Ring", font);
  ASSERT_NE(button, 0u);
  QELPaletteButton* p = qelPaletteRecord(button);
  SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  // The button holds the capture, so the release comes to it, far from it.
  PostMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(400, 400));
  // The timer message is sent by hand in place of waiting for the delay; handling it takes the
  // queued release from (400, 400), far beyond a button about 60 pixels wide.
  SendMessageA(button, WM_TIMER, 1, 0);
  EXPECT_EQ(p->open, 0);
  EXPECT_EQ(p->pressed, 0);
  EXPECT_EQ(qelPaletteHelpWindow(button), 0u);
  EXPECT_EQ(Reports(), 0);
  EXPECT_FALSE(Pushed(button));
  QELDestroyPaletteButton(button);
  QELDeleteFont(font);
}

}  // namespace
