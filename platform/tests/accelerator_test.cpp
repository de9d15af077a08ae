#include "platform/module_registry.h"
#include "window_test_support.h"

using namespace wintest;

namespace {

// As the resource compiler writes them: Ctrl+S (virtual key), "x", and
// F5, the last one flagged 0x80.
const unsigned char kTable[] = {
    0x09, 0, 'S', 0, 0x10, 0x00, 0, 0,  // FVIRTKEY|FCONTROL, 'S', 16
    0x00, 0, 'x', 0, 0x11, 0x00, 0, 0,  // ASCII 'x', 17
    0x81, 0, VK_F5, 0, 0x12, 0x00, 0, 0,
};
const VokaResourceEntry kResources[] = {
    {nullptr, 9, "TESTACCEL", 0, kTable, sizeof kTable},
};

class Accelerators : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    VokaRegisterResources("", kResources, 1);
  }
  void TearDown() override {
    VokaUnregisterResources(kResources);
    WindowTest::TearDown();
  }
  // Runs the queue through the accelerators; returns the commands seen.
  std::vector<WPARAM> Run(HWND w, HACCEL table) {
    std::vector<WPARAM> commands;
    Handlers()[w] = [&](HWND, UINT m, WPARAM wp, LPARAM, LRESULT*) {
      if (m == WM_COMMAND) commands.push_back(wp);
      return m == WM_COMMAND;
    };
    MSG m;
    while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
      if (TranslateAcceleratorA(w, table, &m)) continue;
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    return commands;
  }
};

TEST_F(Accelerators, LoadedTableTranslatesKeysAndCharacters) {
  HACCEL table = LoadAcceleratorsA(0, "testaccel");
  ASSERT_NE(table, 0u);
  EXPECT_EQ(LoadAcceleratorsA(0, "TESTACCEL"), table);
  EXPECT_EQ(CopyAcceleratorTableA(table, nullptr, 0), 3);
  EXPECT_EQ(LoadAcceleratorsA(0, "NOSUCH"), 0u);
  HWND w = MakeTop("Accel");
  Pump();
  VokaAgentKey(VK_CONTROL, true);
  VokaAgentTypeText("s");  // Ctrl+S
  VokaAgentKey(VK_CONTROL, false);
  VokaAgentTypeText("sx");  // plain s is no accelerator; x is
  VokaAgentKey(VK_F5, true);
  VokaAgentKey(VK_F5, false);
  std::vector<WPARAM> got = Run(w, table);
  EXPECT_EQ(got, (std::vector<WPARAM>{MAKEWPARAM(16, 1), MAKEWPARAM(17, 1), MAKEWPARAM(18, 1)}));
}

TEST_F(Accelerators, MadeTablesAndBadArguments) {
  ACCEL a[] = {{FVIRTKEY | FSHIFT, VK_DELETE, 40}};
  HACCEL t = CreateAcceleratorTableA(a, 1);
  ASSERT_NE(t, 0u);
  HWND w = MakeTop("Accel");
  Pump();
  VokaAgentKey(VK_DELETE, true);  // without Shift: nothing
  VokaAgentKey(VK_DELETE, false);
  VokaAgentKey(VK_SHIFT, true);
  VokaAgentKey(VK_DELETE, true);
  VokaAgentKey(VK_DELETE, false);
  VokaAgentKey(VK_SHIFT, false);
  EXPECT_EQ(Run(w, t), std::vector<WPARAM>{MAKEWPARAM(40, 1)});
  EXPECT_EQ(CreateAcceleratorTableA(nullptr, 1), 0u);
  EXPECT_EQ(CreateAcceleratorTableA(a, 0), 0u);
  MSG m = {w, WM_KEYDOWN, VK_DELETE, 0, 0, {0, 0}};
  EXPECT_EQ(TranslateAcceleratorA(w, 0, &m), 0);
  EXPECT_TRUE(DestroyAcceleratorTable(t));
  EXPECT_FALSE(DestroyAcceleratorTable(t));
}

// A command that stands in the window's menu is offered as if the menu
// were opened (WM_INITMENU, then WM_INITMENUPOPUP of its popup), and runs
// only when its item is enabled after that: a grayed or disabled item
// takes the key and runs nothing. A command the menu does not hold runs.
TEST_F(Accelerators, GrayedMenuItemRunsNoCommand) {
  ACCEL a[] = {{FVIRTKEY | FCONTROL, 'G', 0x0501}, {FVIRTKEY | FCONTROL, 'H', 0x0502},
               {FVIRTKEY | FCONTROL, 'J', 0x0777}};
  HACCEL t = CreateAcceleratorTableA(a, 3);
  ASSERT_NE(t, 0u);
  HWND w = MakeTop("Accel");
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  HMENU object = CreatePopupMenu();
  AppendMenuA(file, MF_STRING, 0x0201, "Open");
  AppendMenuA(object, MF_STRING, 0x0501, "Group");
  AppendMenuA(object, MF_STRING, 0x0502, "Ungroup");
  AppendMenuA(bar, MF_POPUP, static_cast<UINT_PTR>(file), "File");
  AppendMenuA(bar, MF_POPUP, static_cast<UINT_PTR>(object), "Object");
  SetMenu(w, bar);
  Pump();
  struct Case {
    UINT key;
    UINT state_before;   // the item's state when the key is pressed
    UINT set_on_init;    // what the program sets on WM_INITMENU (-1 nothing)
    bool runs;
  };
  const Case cases[] = {
      {'G', MF_GRAYED, static_cast<UINT>(-1), false},
      {'G', MF_DISABLED, static_cast<UINT>(-1), false},
      {'G', MF_ENABLED, static_cast<UINT>(-1), true},
      {'G', MF_ENABLED, MF_GRAYED, false},  // the program grays it on the menu's set-up
      {'H', MF_GRAYED, MF_ENABLED, true},   // ... or enables it
      {'J', MF_GRAYED, static_cast<UINT>(-1), true},  // not in the menu
  };
  for (const Case& c : cases) {
    UINT cmd = c.key == 'G' ? 0x0501u : c.key == 'H' ? 0x0502u : 0x0777u;
    if (cmd != 0x0777u) EnableMenuItem(bar, cmd, MF_BYCOMMAND | c.state_before);
    std::vector<WPARAM> commands;
    std::vector<std::pair<UINT, LPARAM>> inits;
    Handlers()[w] = [&](HWND, UINT m, WPARAM wp, LPARAM lp, LRESULT*) {
      if (m == WM_INITMENU) {
        inits.push_back({m, 0});
        if (c.set_on_init != static_cast<UINT>(-1)) EnableMenuItem(bar, cmd, MF_BYCOMMAND | c.set_on_init);
      }
      if (m == WM_INITMENUPOPUP) inits.push_back({m, lp});
      if (m == WM_COMMAND) commands.push_back(wp);
      return m == WM_COMMAND;
    };
    VokaAgentKey(VK_CONTROL, true);
    VokaAgentKey(c.key, true);
    VokaAgentKey(c.key, false);
    VokaAgentKey(VK_CONTROL, false);
    MSG m;
    int translated = 0;
    while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
      if (TranslateAcceleratorA(w, t, &m)) {
        ++translated;
        continue;
      }
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    SCOPED_TRACE(testing::Message() << "key " << static_cast<char>(c.key) << " state " << c.state_before);
    EXPECT_EQ(translated, 1) << "the key goes on as a character";
    EXPECT_EQ(commands, c.runs ? std::vector<WPARAM>{MAKEWPARAM(cmd, 1)} : std::vector<WPARAM>{});
    if (cmd != 0x0777u) {
      EXPECT_EQ(inits, (std::vector<std::pair<UINT, LPARAM>>{{WM_INITMENU, 0}, {WM_INITMENUPOPUP, MAKELPARAM(1, FALSE)}}));
    } else {
      EXPECT_TRUE(inits.empty());
    }
  }
  DestroyAcceleratorTable(t);
}

}  // namespace
