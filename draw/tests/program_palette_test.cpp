// What the drawing program keeps and shows across its windows: a
// customised palette outlives the program through "tpl.cfg", and the
// sketch menus follow the windows.
#include "core/files/resource_strings.h"
#include "core/menus/menu_table.h"
#include "draw/menu_commands.h"
#include "draw/sketch_windows.h"
#include "draw/tests/draw_program.h"
#include "sketch/tools/palette.h"
#include "sketch/tools/sketch_menus.h"
#include "sketch/view/window_stack.h"

#include <gtest/gtest.h>

namespace {

class ProgramPalette : public DrawProgramTest {
 protected:
  void SetUp() override {
    DrawProgramTest::SetUp();
    ASSERT_EQ(Start(), 1);
  }
};

// A customised palette outlives the program: the last window writes it
// into "tpl.cfg" and the next run's first window reads it back.
TEST_F(ProgramPalette, ACustomisedPaletteIsThereInTheNextRun) {
  auto buttonAt = [](QELWindowRecord* w, int32_t position) {
    PushSketchWindow(w);
    PaletteButton b{};
    if (SketchWindowData* d = LockSketchWindowDataNoSketch()) {
      if (auto* t = static_cast<PaletteTable*>(QELGlobalLock(d->paletteButtons))) {
        b = t->buttons[position];
        QELGlobalUnlock(d->paletteButtons);
      }
      UnlockSketchWindowData();
    }
    PopSketchWindow();
    return b;
  };
  ASSERT_FALSE(Windows().empty());
  QELWindowRecord* w = Windows()[0];
  PushSketchWindow(w);
  CustomizeSlot block[kCustomizePaletteSlots];
  GetTemplateButtonCustomization(block);
  block[6] = {1045, 1045, kTemplateSlotHelp};
  ApplyTemplateButtonCustomization(block);
  PopSketchWindow();
  EXPECT_EQ(buttonAt(w, 6).buttonTool, 1045);
  for (QELWindowRecord* x : Windows()) Command(x, 517);
  ASSERT_EQ(GetSketchWindowCount(), 0);

  DrawProgramTest::TearDown();
  testing::internal::CaptureStderr();
  ASSERT_EQ(Start(), 1);
  ASSERT_FALSE(Windows().empty());
  PaletteButton b = buttonAt(Windows()[0], 6);
  EXPECT_EQ(b.buttonTool, 1045);
  EXPECT_EQ(b.altTools[0], 1045);
  EXPECT_EQ(b.imageStrip, 1045);
  EXPECT_EQ(buttonAt(Windows()[0], 26).buttonTool, 1115);
  EXPECT_EQ(buttonAt(Windows()[0], 5).buttonTool, 1027) << "the others as they were";
}

// A usable sketch window enables the sketch menus but keeps Text styling
// grayed until a text is edited; graying twice leaves them grayed.
TEST_F(ProgramPalette, TheSketchMenusFollowTheWindowsAndTextStylingWaitsForAnEdit) {
  ASSERT_FALSE(Windows().empty());
  EnableSketchMenus();
  for (int32_t menu : {kEditMenu, kObjectMenu, kTextMenu, kOptionsMenu, kTemplatesMenu, kChemistryMenu})
    EXPECT_EQ(QELIsMenuItemDisabled(menu), 0) << menu;
  EXPECT_EQ(QELIsMenuItemDisabled(kTextFontItem), 1);
  for (int32_t item = kTextFirstStyleItem; item <= kTextLastStyleItem; ++item)
    EXPECT_EQ(QELIsMenuItemDisabled(item), 1) << item;
  for (int k = 0; k < 2; ++k) {
    DisableSketchMenus();
    for (int32_t menu : {kEditMenu, kObjectMenu, kTextMenu, kOptionsMenu, kTemplatesMenu, kChemistryMenu})
      EXPECT_EQ(QELIsMenuItemDisabled(menu), 1) << menu;
  }
  EnableSketchMenus();
  EXPECT_EQ(QELIsMenuItemDisabled(kObjectMenu), 0);
}

// The Flip items are drawn with their pictures.
TEST_F(ProgramPalette, TheFlipItemsAreOwnerDrawnWithTheirPictures) {
  for (int32_t item : {kFlipHorizontalItem, kFlipVerticalItem}) {
    HMENU menu = qelGetMenuOfCommand(item, nullptr);
    ASSERT_NE(menu, static_cast<HMENU>(0)) << item;
    EXPECT_NE(GetMenuState(menu, static_cast<UINT>(item), MF_BYCOMMAND) & MF_OWNERDRAW, 0u) << item;
    HBITMAP picture = LoadBitmapA(QELGetResourceModule(), MAKEINTRESOURCE(item));
    EXPECT_NE(picture, static_cast<HBITMAP>(0)) << item;
    if (picture) DeleteObject(picture);
  }
}

}  // namespace
