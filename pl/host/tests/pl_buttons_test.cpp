// PL buttons in the button list of a sketch window.
#include "core/controls/button_lists.h"
#include "core/drawing/drawing_targets.h"
#include "core/files/tests/temp_home.h"
#include "pl/host/group4000_resources.h"
#include "pl/host/pl_bindings.h"
#include "pl/host/pl_buttons.h"
#include "pl/host/pl_default_font.h"
#include "pl/host/tests/fixtures/plres_module.h"
#include "pl/host/tests/host_intrinsic_test.h"
#include "sketch/tools/window_button_mark.h"
#include "sketch/view/window_stack.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace pl {
namespace {

// Drives the PL button intrinsics by number against a sketch window opened for each test. A button
// takes two calls: 4071 checks and holds a definition, then 4066 (text) or 4065 (bitmaps) turns it
// into a button in the window's list. The pending definition is thus state shared between calls,
// and their order matters. 4070 reads a button back, which is how the tests check kind, state and
// placement. The last test also paints a row of buttons and writes it out as a PNG.
constexpr RECT kPalette{0, 40, 59, 399};

class PLButtonTest : public HostIntrinsicTest {
 protected:
  void SetUp() override {
    HostIntrinsicTest::SetUp();
    RegisterTestResourceModule();
    PLResetResourceModulesForTest();
    PLResetButtonsForTest();
    PLClearBindingsForTest();
    window_ = shell_.Open(nullptr);
    ASSERT_NE(window_, nullptr);
    // The window data lock names no window and works on the pushed one, so the push has to come
    // first; TearDown likewise locks before it pops.
    ASSERT_TRUE(PushSketchWindow(window_));
    SketchWindowData* d = LockSketchWindowDataNoSketch();
    ASSERT_NE(d, nullptr);
    d->buttonList = QELCreateButtonList(8);
    d->paletteRect = kPalette;
    QELSetWindowsButtonList(window_, d->buttonList);
    UnlockSketchWindowData();
  }
  void TearDown() override {
    // TearDown runs even when an assertion in SetUp failed, so there may be no window data to
    // lock.
    SketchWindowData* d = LockSketchWindowDataNoSketch();
    if (d != nullptr) {
      // The window lets go of the list before it is freed, so it never holds the handle of a freed
      // list.
      QELSetWindowsButtonList(window_, 0);
      QELFreeButtonList(d->buttonList);
      d->buttonList = 0;
      UnlockSketchWindowData();
    }
    PopSketchWindow();
    PLResetButtonsForTest();
    PLResetResourceModulesForTest();
    PLClearBindingsForTest();
    PLResetDefaultFontForTest();
    HostIntrinsicTest::TearDown();
  }
  bool Init(int32_t id, int32_t kind = 102, int32_t flags = 0, int32_t x = 100, int32_t y = 5,
            int* error = nullptr) {
    // Selector, state and group stay 0 here; tests that need other values call 4071 directly.
    int32_t selector = 0, state = 0, group = 0;
    return CallBool(4071, {&selector, &id, &kind, &state, &group, &flags, &x, &y}, error);
  }
  bool AddText(const char* text, int* error = nullptr, int32_t width = 0, int32_t height = 0) {
    char routine[] = "OnButton";
    return CallBool(4066, {const_cast<char*>(text), &width, &height, routine}, error);
  }
  struct Info {
    int32_t state, kind, group, left, top, width, height;
  };
  Info Get(int32_t id) {
    int32_t selector = 0;
    Info i{};
    // State comes back as the result, the other six values through pointers. An id that is not in
    // the list reads as kind 0, which no button can have because 4071 takes only kinds 101 to 103.
    i.state = CallInt(4070, {&selector, &id, &i.kind, &i.group, &i.left, &i.top, &i.width, &i.height});
    return i;
  }
  QELWindowRecord* window_ = nullptr;
};

TEST_F(PLButtonTest, SecondAddAfterOneInitButtonHasNoDefinition) {
  ASSERT_TRUE(Init(7));
  EXPECT_TRUE(AddText("Go"));
  int error = -1;
  // The first add used up the definition, so the second has nothing to build from.
  EXPECT_FALSE(AddText("Again", &error));
  EXPECT_EQ(error, kArgErrNoInitButton);
  EXPECT_TRUE(PLMenusChanged());
}

TEST_F(PLButtonTest, NegativeSizeKeepsTheDefinitionPending) {
  ASSERT_TRUE(Init(7));
  int error = -1;
  // The size is refused without using up the definition, so the next add succeeds with no new 4071
  // call.
  EXPECT_FALSE(AddText("Go", &error, -1, 0));
  EXPECT_EQ(error, kArgErrValue);
  EXPECT_TRUE(AddText("Go"));
}

TEST_F(PLButtonTest, IdInTheListIsRefusedUntilDeleted) {
  ASSERT_TRUE(Init(7));
  ASSERT_TRUE(AddText("Go"));
  int error = -1;
  // A duplicate id is refused when it is defined, not later when the button is added.
  EXPECT_FALSE(Init(7, 102, 0, 100, 5, &error));
  EXPECT_EQ(error, kArgErrValue);
  int32_t selector = 0, id = 7;
  Call(4068, {&selector, &id});
  EXPECT_TRUE(Init(7));
}

TEST_F(PLButtonTest, DefinitionsAreChecked) {
  // Both ends of the ranges: ids 1 to 32767, kinds 101 to 103. An x of -1 fails as a plain
  // position but passes with 0x10000, where it is an offset. Ids 1 and 32767 are accepted in a row
  // with no add between, so a pending definition does not block a new one.
  struct Case {
    int32_t id, kind, flags, x, y;
    bool ok;
  } cases[] = {{1, 101, 0, 0, 0, true},     {32767, 103, 0, 5, 5, true},
               {0, 102, 0, 5, 5, false},    {32768, 102, 0, 5, 5, false},
               {9, 100, 0, 5, 5, false},    {9, 104, 0, 5, 5, false},
               {9, 102, 0, -1, 5, false},   {9, 102, 0x10000, -1, 5, true}};
  for (const Case& c : cases) EXPECT_EQ(Init(c.id, c.kind, c.flags, c.x, c.y), c.ok) << c.id;
  int32_t selector = 2, id = 9, kind = 102, state = 0, group = 0, flags = 0, x = 0, y = 0;
  EXPECT_FALSE(CallBool(4071, {&selector, &id, &kind, &state, &group, &flags, &x, &y}));
  selector = 0;
  group = 256;
  EXPECT_FALSE(CallBool(4071, {&selector, &id, &kind, &state, &group, &flags, &x, &y}));
  group = 0;
  // State 3 is out of range, while 0x102 below passes because its low byte is 2.
  state = 3;
  EXPECT_FALSE(CallBool(4071, {&selector, &id, &kind, &state, &group, &flags, &x, &y}));
  state = 0x102;  // the low byte counts
  EXPECT_TRUE(CallBool(4071, {&selector, &id, &kind, &state, &group, &flags, &x, &y}));
}

TEST_F(PLButtonTest, PlacementRelativeToThePaletteArea) {
  // 0x10000 measures y from the palette's top and x from its right edge: top 40 + 5 = 45, left 59
  // + 3 = 62.
  ASSERT_TRUE(Init(11, 102, 0x10000, 3, 5));
  ASSERT_TRUE(AddText("Top"));
  Info top = Get(11);
  EXPECT_EQ(top.top, kPalette.top + 5);
  EXPECT_EQ(top.left, kPalette.right + 3);
  // 0x20000 measures y from the bottom edge instead: 399 + 5 = 404.
  ASSERT_TRUE(Init(12, 102, 0x20000, 3, 5));
  ASSERT_TRUE(AddText("Bottom"));
  Info bottom = Get(12);
  EXPECT_EQ(bottom.top, kPalette.bottom + 5);
  EXPECT_EQ(bottom.left, kPalette.right + 3);
  // 0x50000 is 0x10000 with 0x40000 added, which moves the x origin to the left edge: left 0 + 3 =
  // 3.
  ASSERT_TRUE(Init(13, 102, 0x50000, 3, 5));
  ASSERT_TRUE(AddText("Top left"));
  Info topLeft = Get(13);
  EXPECT_EQ(topLeft.top, kPalette.top + 5);
  EXPECT_EQ(topLeft.left, kPalette.left + 3);
}

TEST_F(PLButtonTest, IdZeroDescribesThePaletteArea) {
  Info p = Get(0);
  EXPECT_EQ(p.state, 2);
  EXPECT_EQ(p.kind, 102);
  EXPECT_EQ(p.group, 0);
  EXPECT_EQ(p.left, kPalette.left);
  EXPECT_EQ(p.top, kPalette.top);
  // Palette edges are inclusive, hence the + 1: width 59 - 0 + 1 = 60, height 399 - 40 + 1 = 360.
  EXPECT_EQ(p.width, kPalette.right - kPalette.left + 1);
  EXPECT_EQ(p.height, kPalette.bottom - kPalette.top + 1);
  Info missing = Get(55);
  EXPECT_EQ(missing.kind, 0);
  EXPECT_EQ(missing.state, 0);
}

TEST_F(PLButtonTest, MissingFirstBitmapAddsNothingButBindsTheRoutine) {
  char name[] = "plrestest";
  int32_t module = CallInt(4019, {name});
  ASSERT_GE(module, 1);
  ASSERT_TRUE(Init(21));
  int32_t missing = 999, none = 0;
  char routine[] = "OnBitmap";
  EXPECT_FALSE(CallBool(4065, {&module, &missing, &none, &none, routine}));
  EXPECT_EQ(Get(21).kind, 0);
  // The routine is bound even though the add failed. The count is read before the next add, which
  // names the same routine.
  EXPECT_EQ(PLBindingCountForTest(), 1);
  ASSERT_TRUE(Init(22, 101, 0, 100, 60));
  int32_t up = 401, down = 402;
  EXPECT_TRUE(CallBool(4065, {&module, &up, &down, &none, routine}));
  EXPECT_EQ(Get(22).kind, 101);
}

TEST_F(PLButtonTest, StatesTooltipsAndTheToolButton) {
  ASSERT_TRUE(Init(31, 103));
  ASSERT_TRUE(AddText("Toggle"));
  int32_t selector = 0, id = 31, state = 1;
  Call(4073, {&selector, &id, &state});
  EXPECT_EQ(Get(31).state, 1);
  int32_t absent = 32;
  EXPECT_EQ(Call(4073, {&selector, &absent, &state}), kArgErrValue);
  char tip[] = "Runs the program";
  EXPECT_TRUE(CallBool(4104, {&selector, &id, tip}));
  char text[4096] = {0};
  Call(4103, {&selector, &id}, text);
  EXPECT_STREQ(text, "Runs the program");
  // The button keeps the first 50 characters of a longer tip.
  std::string longTip;
  // The repeating alphabet makes a cut at the wrong place visible: the 50th character must be 'x'.
  for (int i = 0; i < 300; ++i) longTip += static_cast<char>('a' + i % 26);
  EXPECT_TRUE(CallBool(4104, {&selector, &id, longTip.data()}));
  Call(4103, {&selector, &id}, text);
  EXPECT_EQ(std::string(text), longTip.substr(0, 50));
  EXPECT_FALSE(CallBool(4104, {&selector, &absent, tip}));
  EXPECT_EQ(CallInt(4076, {&selector}), 0);
  EXPECT_TRUE(CallBool(4077, {&selector, &id}));
  EXPECT_EQ(CallInt(4076, {&selector}), 31);
  // The tool button is the window's own mark, which the drawing side reads.
  EXPECT_EQ(GetWindowButtonMark(), 31);
  // A refused id leaves the earlier choice, 31, in place.
  EXPECT_FALSE(CallBool(4077, {&selector, &absent}));
  EXPECT_EQ(GetWindowButtonMark(), 31);
}

TEST_F(PLButtonTest, PictureOfAWindowWithBitmapAndTextButtons) {
  TempHome home;
  char name[] = "plrestest";
  int32_t module = CallInt(4019, {name});
  ASSERT_GE(module, 1);
  int32_t none = 0, up = 401, down = 402;
  char routine[] = "OnButton";
  ASSERT_TRUE(Init(41, 101, 0x10000, 4, 2));
  ASSERT_TRUE(CallBool(4065, {&module, &up, &none, &none, routine}));
  // Each further button on the row of the one before, 2 units on.
  ASSERT_TRUE(Init(42, 101, 0x10000 | 41, 2, 0));
  ASSERT_TRUE(CallBool(4065, {&module, &down, &none, &none, routine}));
  PLSetDefaultFont("Arial", 14, 0);
  ASSERT_TRUE(Init(43, 102, 0x10000 | 42, 2, 0));
  ASSERT_TRUE(AddText("Run PL"));
  ASSERT_TRUE(Init(44, 103, 0x10000 | 43, 2, 0));
  ASSERT_TRUE(AddText("Trace"));
  Info first = Get(41);
  Info last = Get(44);
  EXPECT_EQ(last.top, first.top);
  RECT area = PLButtonAreaForTest(window_);
  EXPECT_EQ(area.left, first.left);
  EXPECT_EQ(area.top, first.top);
  // The area's right edge is inclusive too, hence the - 1.
  EXPECT_GE(area.right, last.left + last.width - 1);
  // What the window had to paint is done first; the buttons go on top.
  MSG m;
  while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  ASSERT_TRUE(QELPushWindow(window_));
  RECT bar = area;
  InflateRect(&bar, 4, 4);
  // The background goes first, since painting it later would cover the buttons.
  QELPaintButtonBackgroundRect(&bar);
  QELPaintButtons(window_, &bar);
  QELPopWindow();
  // With VOKA_PNG_DIR set the picture is kept there for viewing; otherwise it goes to the
  // temporary home.
  const char* keep = std::getenv("VOKA_PNG_DIR");
  std::string folder = keep != nullptr ? keep : home.path();
  std::string png = folder + "/pl_buttons.png";
  ASSERT_TRUE(VokaWriteWindowPng(window_->window, png.c_str()));
  // This shows only that a file of some size was written, not what the picture looks like.
  EXPECT_GT(std::filesystem::file_size(png), 100u);
}

}  // namespace
}  // namespace pl
