// The spin fields of the Settings dialog stepped as a user steps them:
// clicks on an arrow 120 ms apart, through the program's input (so every
// second click comes as a double click), each step once, and the field
// shows the same number of decimals before and after.
#include "core/framework/window_ops.h"
#include "draw/draw_settings.h"
#include "draw/settings_dialog.h"
#include "draw/tests/draw_program.h"
#include "platform/test_agent.h"
#include "sketch/view/window_stack.h"

#include <cstdlib>
#include <string>

namespace {

constexpr int32_t kHashField = 1015;  // Chemical Drawing: "Down bond hashes"
constexpr UINT kSpinGetInc = 1476;

class SettingsSpinClicks : public DrawProgramTest {
 protected:
  void SetUp() override {
    DrawProgramTest::SetUp();
    ASSERT_EQ(Start(), 1);
    SetDefaultDrawSettings(GetDrawProgramSettings());
    SetLastSettingsPageForTest(0);
    VokaTestAgentEnable(true);
  }
  void TearDown() override {
    VokaAgentReset();
    VokaTestAgentEnable(false);
    DrawProgramTest::TearDown();
  }
  static std::string Text(HWND field) {
    char t[64] = {};
    GetWindowTextA(field, t, sizeof t);
    return t;
  }
  // Clicks on the field's up or down arrow where it is drawn, 120 ms after
  // the click before.
  static void ClickArrow(HWND field, bool up) {
    RECT r;
    GetClientRect(field, &r);
    VokaAgentAdvanceClock(120);
    VokaAgentClick(field, r.right - 4, up ? 2 : r.bottom - 3, VOKA_BUTTON_LEFT);
  }
};

TEST_F(SettingsSpinClicks, FourQuickClicksStepFourTimesAndKeepTheDecimals) {
  std::string shown, after_up, after_down;
  double step = 0;
  VokaAgentAddStep([&] {
    HWND dialog = 0;
    for (const VokaWindowInfo& w : VokaAgentListWindows(0))
      if (w.text.rfind("Settings - ", 0) == 0) dialog = w.hwnd;
    ASSERT_NE(dialog, 0u) << "the dialog is open";
    HWND field = GetDlgItem(dialog, kHashField);
    ASSERT_NE(field, 0u);
    SendMessageA(field, kSpinGetInc, sizeof step, reinterpret_cast<LPARAM>(&step));
    shown = Text(field);
    for (int i = 0; i < 4; ++i) ClickArrow(field, true);
    MSG m;
    while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    after_up = Text(field);
    for (int i = 0; i < 2; ++i) ClickArrow(field, false);
    while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    after_down = Text(field);
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  PushSketchWindow(Windows().back());
  DrawSettingsDialog(nullptr);
  PopSketchWindow();
  EXPECT_EQ(VokaAgentFailures(), 0);
  ASSERT_FALSE(shown.empty());
  double start = std::atof(shown.c_str()), up = std::atof(after_up.c_str()), down = std::atof(after_down.c_str());
  ASSERT_GT(step, 0.0);
  EXPECT_NEAR(up, start + 4 * step, 1e-6) << shown << " -> " << after_up << ", a step of " << step;
  EXPECT_NEAR(down, up - 2 * step, 1e-6) << shown << " -> " << after_up << " -> " << after_down;
  auto decimals = [](const std::string& t) {
    size_t dot = t.find_first_of(".,");
    return dot == std::string::npos ? 0 : static_cast<int>(t.size() - dot - 1);
  };
  EXPECT_EQ(decimals(after_up), decimals(shown)) << shown << " -> " << after_up;
  EXPECT_EQ(decimals(after_down), decimals(shown)) << shown << " -> " << after_down;
}

}  // namespace
