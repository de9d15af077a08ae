// The menu refresh before the menu bar drops, in a running program with a
// File and an Edit menu.
#include "core/framework/tests/framework_fixture.h"
#include "core/menus/menu_table.h"
#include "sketch/chem/dialogs/menu_refresh.h"

#include <set>

namespace {

int g_open = 0;
int g_updates = 0;

class MenuRefresh : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    ASSERT_EQ(Start(), kQELInitOk);
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    for (int32_t id = 513; id <= 526; ++id) AppendMenuA(file, MF_STRING, static_cast<UINT_PTR>(id), "item");
    HMENU edit = CreatePopupMenu();
    for (int32_t id = 769; id <= 778; ++id) AppendMenuA(edit, MF_STRING, static_cast<UINT_PTR>(id), "item");
    AppendMenuA(bar, MF_POPUP, static_cast<UINT_PTR>(file), "File");
    AppendMenuA(bar, MF_POPUP, static_cast<UINT_PTR>(edit), "Edit");
    SetMenu(QELGetFrameHandle(), bar);
    QELInitMenuTable();
    g_open = g_updates = 0;
  }
  void TearDown() override {
    SetDrawMenuHooks(nullptr);
    FrameworkTest::TearDown();
  }
};

TEST_F(MenuRefresh, WithoutADocumentTheDocumentCommandsAreGrayed) {
  RefreshDrawMenus();
  // Insert, Close, Save, Save As, 521, 522, Print Setup, Print, Print
  // Preview; Undo, Paste, Select All, Duplicate, Select Chem Group.
  const std::set<int32_t> grayed = {515, 517, 519, 520, 521, 522, 524, 525, 526, 769, 773, 776, 777, 778};
  for (int32_t id = 513; id <= 526; ++id) EXPECT_EQ(QELIsMenuItemDisabled(id) != 0, grayed.count(id) == 1) << id;
  for (int32_t id = 769; id <= 778; ++id) EXPECT_EQ(QELIsMenuItemDisabled(id) != 0, grayed.count(id) == 1) << id;
  EXPECT_TRUE(QELIsMenuItemDisabled(515));
  EXPECT_FALSE(QELIsMenuItemDisabled(513)) << "New needs no document";
}

TEST_F(MenuRefresh, WithADocumentEachMenuUpdates) {
  DrawMenuHooks hooks{[] { return g_open; }, [] { ++g_updates; }, [] { ++g_updates; }, nullptr, [] { ++g_updates; }};
  SetDrawMenuHooks(&hooks);
  g_open = 1;
  RefreshDrawMenus();
  EXPECT_EQ(g_updates, 3);
  EXPECT_FALSE(QELIsMenuItemDisabled(517));
  // The frame inactive or no window open: grayed.
  g_open = 0;
  RefreshDrawMenus();
  EXPECT_EQ(g_updates, 3);
  EXPECT_TRUE(QELIsMenuItemDisabled(517));
}

}  // namespace
