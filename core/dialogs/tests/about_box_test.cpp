// The About box as the user meets it: the application's name over its
// picture, OK, and the Terminate Server button only while automation
// objects of the program are alive; that button ends the program although
// they are.
#include "core/dialogs/message_boxes.h"
#include "core/framework/tests/framework_fixture.h"
#include "core/shell/shell_services.h"

#include <string>

namespace {

int32_t g_objects = 0;

class AboutBoxTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    QELShellServices services{};
    services.automation_object_count = [] { return g_objects; };
    QELSetShellServices(&services);
    VokaTestAgentEnable(true);
    ASSERT_EQ(Start("VOKA/Draw"), kQELInitOk);
  }
  void TearDown() override {
    VokaTestAgentEnable(false);
    QELSetShellServices(nullptr);
    g_objects = 0;
    FrameworkTest::TearDown();
  }
};

struct Seen {
  bool shown = false;
  bool terminate_visible = false;
  std::string name;
};

TEST_F(AboutBoxTest, TerminateServerShowsOnlyWhileAutomationObjectsLive) {
  for (int32_t objects : {0, 2}) {
    g_objects = objects;
    Seen seen;
    VokaAgentWhenWindow("#32770", "About", [&seen](HWND box) {
      seen.shown = true;
      seen.terminate_visible = IsWindowVisible(GetDlgItem(box, 10)) != 0;
      char name[64] = "";
      GetDlgItemTextA(box, 101, name, sizeof name);
      seen.name = name;
      HWND ok = GetDlgItem(box, IDOK);
      RECT r;
      GetClientRect(ok, &r);
      VokaAgentClick(ok, r.right / 2, r.bottom / 2, VOKA_BUTTON_LEFT);
    });
    QELAbout();
    EXPECT_TRUE(seen.shown) << objects;
    EXPECT_EQ(seen.terminate_visible, objects > 0) << objects;
    EXPECT_EQ(seen.name, "VOKA/Draw");
    EXPECT_TRUE(IsWindow(QELGetFrameHandle()));
  }
}

TEST_F(AboutBoxTest, TerminateServerEndsTheProgramWhileObjectsLive) {
  g_objects = 1;
  HWND frame = QELGetFrameHandle();
  // Closing alone is refused while the objects live.
  testing::internal::CaptureStderr();
  SendMessageA(frame, WM_CLOSE, 0, 0);
  testing::internal::GetCapturedStderr();
  ASSERT_TRUE(IsWindow(frame));
  VokaAgentWhenWindow("#32770", "About", [](HWND box) {
    HWND terminate = GetDlgItem(box, 10);
    RECT r;
    GetClientRect(terminate, &r);
    VokaAgentClick(terminate, r.right / 2, r.bottom / 2, VOKA_BUTTON_LEFT);
  });
  QELAbout();
  EXPECT_FALSE(IsWindow(frame));
  // The request was used up by this close.
  EXPECT_EQ(qelTakeTerminateRequest(), 0);
}

}  // namespace
