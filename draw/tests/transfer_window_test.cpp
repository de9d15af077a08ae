// What a transfer window shows of its link: its title, the return mode,
// the compact button bar and where a received structure lands.
#include "core/controls/palettes.h"
#include "core/memory/global_handle.h"
#include "draw/sketch_windows.h"
#include "draw/tests/draw_program.h"
#include "draw/transfer_bar.h"
#include "draw/transfer_window.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/tools/palette.h"
#include "sketch/view/object_bounds.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"
#include "platform/platform.h"
#include "platform/test_agent.h"

#include <string>

namespace {

TEST(TransferTitle, NamesTheLinkTheLabelAndTheTopicsLastPart) {
  struct {
    const char* topic;
    int hot;
    const char* title;
  } cases[] = {
      {"T", 0, "Manual Transfer: Label, T/Form1"},
      {"T", 1, "Automatic Transfer: Label, T/Form1"},
      {"C:\\data\\orders-2", 0, "Manual Transfer: Label, orders-2/Form1"},
      {"server:forms-3", 1, "Automatic Transfer: Label, forms-3/Form1"},
      {"/home/user/db/forms-4", 0, "Manual Transfer: Label, forms-4/Form1"},
  };
  // The topic is cut after its last backslash, colon or slash, so C:\data\orders-2 becomes
  // orders-2 and server:forms-3 becomes forms-3. A hot link is Automatic, otherwise Manual; the
  // mode name passed in does not appear.
  for (const auto& c : cases) {
    char title[kTransferTitleMax + 1];
    FormatTransferTitle(title, c.topic, "Form1", "Label", "Query", c.hot);
    EXPECT_STREQ(title, c.title) << c.topic;
  }
  // Each part is appended up to 260 characters.
  const std::string label(300, 'L');
  char title[kTransferTitleMax + 1];
  FormatTransferTitle(title, "T", "Form1", label.c_str(), "Query", 0);
  // The prefix takes 17 characters, which leaves room for 243 of the 300 letters and none for the
  // topic.
  EXPECT_EQ(std::string(title).size(), 260u);
}

class TransferWindow : public DrawProgramTest {
 protected:
  // Keeps the start window pushed and its data locked for the whole test, so d_ can be used
  // directly. The lock takes no window argument and works on the one pushed, hence the order here
  // and its reverse in TearDown.
  void SetUp() override {
    DrawProgramTest::SetUp();
    ASSERT_EQ(Start(), 1);
    window_ = Windows().at(0);
    PushSketchWindow(window_);
    d_ = LockSketchWindowData();
    ASSERT_NE(d_, nullptr);
  }
  void TearDown() override {
    UnlockSketchWindowData();
    PopSketchWindow();
    DrawProgramTest::TearDown();
  }
  // Recalculates the bounds of the objects first, as they may just have been moved, then has
  // kOpUnionBounds collect them in r, whose address travels as an integer.
  SkRect Bounds() {
    SkRect r{0, 0, 0, 0};
    BeginSketchDrawing();
    CalcSketchBounds(d_->sketch);
    EndSketchDrawing();
    SketchObjOp(d_->sketch, kOpUnionBounds, 0, reinterpret_cast<intptr_t>(&r), 1, 0);
    return r;
  }
  QELWindowRecord* window_ = nullptr;
  SketchWindowData* d_ = nullptr;
};

TEST_F(TransferWindow, TheCompactBarHidesTheFirstButtonAndClosesUpTheRest) {
  BuildPaletteTable();
  LayoutTopButtonBar(window_, d_, 0);
  CompactTopButtonBar(d_);
  auto* table = static_cast<PaletteTable*>(QELGlobalLock(d_->paletteButtons));
  ASSERT_NE(table, nullptr);
  // Expected left edges; -1 marks button 1, which is not checked. Buttons are 25 wide: 2 to 4
  // stand 31 apart, leaving gaps of 6, and from 4 on they touch, so the last one ends at 345 + 25
  // = 370.
  const int32_t lefts[15] = {2, -1, 33, 64, 95, 120, 145, 170, 195, 220, 245, 270, 295, 320, 345};
  for (int32_t i = 0; i < 15; ++i) {
    if (i == 1) continue;
    RECT r{};
    GetPaletteButtonRect(table->buttons[i].buttonWindow, &r);
    EXPECT_EQ(r.left, lefts[i]) << "button " << i;
    EXPECT_EQ(r.right - r.left, 25) << "button " << i;
  }
  EXPECT_FALSE(IsWindowVisible(table->buttons[0].buttonWindow)) << "button 0 is hidden";
  EXPECT_TRUE(IsWindowVisible(table->buttons[2].buttonWindow));
  QELGlobalUnlock(d_->paletteButtons);
  EXPECT_EQ(d_->topBarRect.left, 0);
  EXPECT_EQ(d_->topBarRect.top, 0);
  EXPECT_EQ(d_->topBarRect.right, 395);
  EXPECT_EQ(d_->topBarRect.bottom, 30);
}

TEST_F(TransferWindow, OnlyALinkOpenedInBrowseModeRemembersTheReturnMode) {
  // The return mode is not read from the window's data, so the test sets a known start and puts 0
  // back at the end.
  SetReturnMode(0);
  d_->transferWindow = 1;
  d_->transferSentMode = 1;
  RememberReturnMode(3);
  EXPECT_EQ(GetReturnMode(), 0) << "opened in Query mode";
  d_->transferSentMode = 2;
  RememberReturnMode(3);
  EXPECT_EQ(GetReturnMode(), 3);
  // A Browse link shows the return mode and its name.
  SetTransferMode(d_, 2, "Browse");
  // Mode 2 was asked for, but the remembered 3 takes its place.
  EXPECT_EQ(d_->transferMode, 3);
  EXPECT_STREQ(d_->transferModeText, "Update");
  SetReturnMode(7);
  // 7 is not kept as a mode and reads back as 1.
  EXPECT_EQ(GetReturnMode(), 1);
  SetReturnMode(0);
}

TEST_F(TransferWindow, AReceivedStructureIsMovedOrFittedIntoTheVisibleArea) {
  // Two atoms far apart: wider than the visible part of the page.
  AddAtomObj(d_->sketch, SkPoint{-20000, -5000});
  AddAtomObj(d_->sketch, SkPoint{40000, 20000});
  SkRect area;
  GetVisibleSketchRect(&area);
  SkRect before = Bounds();
  // Makes sure of the premise: the atoms lie 60000 apart across, and if that fitted the visible
  // area unscaled, the second half would prove nothing.
  ASSERT_GT(before.right - before.left, area.right - area.left);

  d_->transferAutoZoom = 0;
  BeginSketchDrawing();
  PlaceTransferredSketch(d_);
  EndSketchDrawing();
  SkRect moved = Bounds();
  EXPECT_EQ(moved.left, area.left) << "left edges meet";
  // Halving integers can shift a centre by one, hence the tolerance.
  EXPECT_NEAR((moved.top + moved.bottom) / 2, (area.top + area.bottom) / 2, 1);
  EXPECT_EQ(moved.right - moved.left, before.right - before.left) << "not scaled";

  d_->transferAutoZoom = 1;
  BeginSketchDrawing();
  PlaceTransferredSketch(d_);
  EndSketchDrawing();
  SkRect fitted = Bounds();
  EXPECT_LE(fitted.right - fitted.left, area.right - area.left);
  EXPECT_GE(fitted.left, area.left);
  EXPECT_LE(fitted.right, area.right);
}

// The mode menu of a transfer window's top bar, as the user picks in it.
TEST_F(DrawProgramTest, TheModeMenuSetsTheModeAndOpensTheTransferOptions) {
  ASSERT_EQ(Start(), 1);
  QELWindowRecord* window = OpenTransferWindow(nullptr, nullptr, "VOKABase");
  ASSERT_NE(window, nullptr);
  PopSketchWindow();  // a window taken for a transfer is left current
  // Pushes and locks only while f runs, so the window gets the messages below with nothing held by
  // the test.
  auto record = [window](auto f) {
    PushSketchWindow(window);
    SketchWindowData* d = LockSketchWindowDataNoSketch();
    f(d);
    UnlockSketchWindowData();
    PopSketchWindow();
  };
  HWND menu = 0;
  record([&menu](SketchWindowData* d) {
    menu = d->transferMenu;
    d->transferSentMode = 2;  // opened in Browse
  });
  ASSERT_NE(menu, HWND(0)) << "the bar holds the mode menu";
  EXPECT_TRUE(IsWindowVisible(menu));
  SetReturnMode(0);
  // SendMessageA returns after the command is handled, so the result can be checked at once.
  SendMessageA(window->window, WM_COMMAND, 27651, 1192);  // Update
  record([](SketchWindowData* d) {
    EXPECT_EQ(d->transferMode, 3);
    EXPECT_STREQ(d->transferModeText, "Update");
  });
  EXPECT_EQ(GetReturnMode(), 3) << "a Browse link remembers the choice";
  VokaTestAgentEnable(true);
  bool opened = false;
  // Has to be in place before the command is sent: the dialog keeps SendMessageA from returning
  // until the handler cancels it.
  VokaAgentWhenWindow(nullptr, "Transfer Options", [&opened](HWND dialog) {
    opened = true;
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  SendMessageA(window->window, WM_COMMAND, 27653, 1192);
  EXPECT_TRUE(opened);
  VokaAgentReset();
  VokaTestAgentEnable(false);
  record([](SketchWindowData* d) { EXPECT_EQ(d->transferMode, 3) << "the options leave the mode"; });
}

}  // namespace
