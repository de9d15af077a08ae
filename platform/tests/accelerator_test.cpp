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

}  // namespace
