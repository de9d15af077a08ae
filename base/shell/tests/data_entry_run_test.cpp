// Entering data as the user does, on the browsing fixture: a value that
// does not fit its field is told in a box that stands in front of the
// program's window, owned by it, as every other box of the program.
#include "base/browse/tests/browse_database.h"
#include "base/shell/tests/form_window_driver.h"
#include "vokalib/ds/ds_session.h"

#include <string>

namespace {

class DataEntryRun : public FormWindowDriver {
 protected:
  void SetUp() override {
    FormWindowDriver::SetUp();
    DSInit(10, nullptr);
    std::string error;
    std::string path = MakeBrowseDatabase(docs_, &error);
    DSEnd();
    ASSERT_FALSE(path.empty()) << error;
    ASSERT_EQ(Start(path), 1);
    ASSERT_FALSE(Windows().empty());
    window_ = Windows()[0];
    VokaTestAgentEnable(true);
  }
};

// Letters typed into the integer ID box and Tab: "Error in data format"
// comes once, owned by the program's window and above it.
TEST_F(DataEntryRun, AValueOfTheWrongKindIsToldInFrontOfTheProgramsWindow) {
  Mode(kModeUpdate);
  RECT box = Coords(kObjBox, 0);
  Click(Device((box.left + box.right) / 2, (box.top + box.bottom) / 2));
  int boxes = 0;
  HWND owner = 0;
  bool topmost = false;
  std::string said;
  VokaAgentWhenWindow("#32770", nullptr, [&](HWND shown) {
    ++boxes;
    owner = GetWindow(shown, GW_OWNER);
    for (const VokaWindowInfo& w : VokaAgentListWindows(0)) {
      if (!w.visible) continue;
      topmost = w.hwnd == shown;
      break;
    }
    char text[512] = "";
    GetDlgItemTextA(shown, 0xFFFF, text, sizeof text);
    said = text;
    SendMessageA(shown, WM_COMMAND, IDOK, 0);
  });
  VokaAgentTypeText("x");
  Pump();
  Key(VK_TAB);
  EXPECT_EQ(boxes, 1);
  EXPECT_NE(said.find("Error in data format"), std::string::npos) << said;
  EXPECT_TRUE(owner == QELGetFrameHandle() || owner == window_->window) << "owned by " << owner;
  EXPECT_TRUE(topmost);
  EXPECT_EQ(VokaAgentPendingSteps(), 0u);
}

}  // namespace
