// Switching form windows: the window left gets "ChangeWindowTrigger" 0 and
// its database's programs disabled, the window entered its programs
// enabled and the trigger 1, each with its own database current; coming
// back to the window just left, or to the active one, fires nothing.
#include "base/shell/form_window_hooks.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/form_windows.h"
#include "base/shell/tests/base_program.h"
#include "vokalib/ds/ds_session.h"

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_calls;

void Record(const char* what, int32_t value) {
  g_calls.push_back(std::string(what) + std::to_string(value) + "@" + std::to_string(DSGetCurDBID()));
}

class FormWindowActivation : public BaseProgramTest {
 protected:
  void TearDown() override {
    if (saved_) InstallFormWindowHooks(&hooks_);
    g_calls.clear();
    BaseProgramTest::TearDown();
  }
  void Recording() {
    hooks_ = FormWindowHooksInUse();
    saved_ = true;
    FormWindowHooks recording = hooks_;
    recording.changeWindowTrigger = [](int32_t on) { Record("trigger", on); };
    recording.enableDatabasePL = [](int32_t on) { Record("programs", on); };
    InstallFormWindowHooks(&recording);
  }
  int32_t DatabaseOf(QELWindowRecord* window) {
    FormWindowRecord r{};
    return Read(window, &r) ? r.databaseId : -2;
  }
  FormWindowHooks hooks_{};
  bool saved_ = false;
};

TEST_F(FormWindowActivation, TheWindowLeftAndTheWindowEnteredEachGetTheirOwnTriggers) {
  ASSERT_EQ(Start(Database("a.db") + " " + Database("b.db")), 1);
  ASSERT_EQ(Windows().size(), 2u);
  QELWindowRecord* a = Windows()[1];
  QELWindowRecord* b = Windows()[0];
  const std::string da = std::to_string(DatabaseOf(a)), db = std::to_string(DatabaseOf(b));
  ASSERT_NE(da, db);
  Recording();

  // The window system deactivates the window left before it activates the
  // one entered.
  FormWindowActivated(b, 0);
  FormWindowActivated(a, 1);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"trigger0@" + db, "programs0@" + db, "programs1@" + da,
                                               "trigger1@" + da}));
  g_calls.clear();
  FormWindowActivated(a, 1);
  EXPECT_TRUE(g_calls.empty()) << "the active window again";

  // A dialog over the window takes the activation and gives it back.
  FormWindowActivated(a, 0);
  FormWindowActivated(a, 1);
  EXPECT_TRUE(g_calls.empty()) << "the window just left";

  FormWindowActivated(a, 0);
  FormWindowActivated(b, 1);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"trigger0@" + da, "programs0@" + da, "programs1@" + db,
                                               "trigger1@" + db}));
  EXPECT_EQ(Windows().front(), b) << "the entered window's database moves to the front";
}

}  // namespace
