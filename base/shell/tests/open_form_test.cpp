// File > Open Form on a database the user cannot write: nothing is offered
// for saving, but the program's CloseFormTrigger may still keep the form.
#include "base/shell/form_window_stack.h"
#include "core/framework/window_ops.h"
#include "base/shell/tests/base_program.h"
#include "platform/test_agent.h"

#include <string>

namespace {

class OpenFormTest : public BaseProgramTest {
 protected:
  // Opens Open Form on the read-only window; how often the form list was
  // shown (the agent cancels it).
  int OpenFormOnReadOnly(const std::string& before) {
    EXPECT_EQ(Start(before + Database("a.db")), 1);
    if (Windows().size() != 1) return -1;
    QELWindowRecord* window = Windows()[0];
    int shown = 0;
    VokaTestAgentEnable(true);
    VokaAgentWhenWindow("#32770", "Open Form", [&](HWND d) {
      ++shown;
      VokaAgentCommand(d, IDCANCEL);
    });
    FormWindowRecord* record = PushFormWindow(window);
    EXPECT_NE(record, nullptr);
    if (record == nullptr) return -1;
    record->writable = 0;
    QELGlobalHandle form = record->form;
    PopFormWindow(record);
    SendMessageA(QELGetFrameHandle(), WM_COMMAND, 519, 0);
    Pump();
    FormWindowRecord after{};
    EXPECT_TRUE(Read(window, &after));
    EXPECT_EQ(after.form, form);
    VokaAgentReset();
    return shown;
  }
};

TEST_F(OpenFormTest, AReadOnlyDatabaseStillAsksTheCloseFormTrigger) {
  EXPECT_EQ(OpenFormOnReadOnly(Program("keep.epl", "CloseFormTrigger", 1) + " "), 0);
}

TEST_F(OpenFormTest, AReadOnlyDatabaseWithoutATriggerShowsTheForms) {
  EXPECT_EQ(OpenFormOnReadOnly(""), 1);
}

}  // namespace
