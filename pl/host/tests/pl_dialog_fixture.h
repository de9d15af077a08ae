// A framework program with a PL interpreter: assembled programs drive
// dialogs that the test agent answers. Dialog templates are made in memory.
#pragma once

#include "core/dialogs/pl_dialog_hooks.h"
#include "core/dialogs/tests/dialog_test_templates.h"
#include "core/framework/tests/framework_fixture.h"
#include "devtools/plasm/plasm.h"
#include "pl/core/intrinsic_calls.h"
#include "pl/core/pl_framework.h"
#include "pl/core/pl_interpreter.h"
#include "pl/core/pl_message_box.h"
#include "pl/core/program_table.h"
#include "pl/host/host_groups.h"
#include "pl/host/intrinsic_args.h"
#include "pl/host/pl_dialogs_stack.h"
#include "pl/host/pl_subclass_dialogs.h"
#include "platform/test_agent.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>

namespace pl {

// A program whose integer function NAME (number 1) answers value.
inline std::string DialogProcAnswering(const std::string& name, int value) {
  return "stack 256\nproc MAIN 0 0\n  reserve 12\n  ret 0\nproc " + name +
         " 1 1 result int 4\n  pushi " + std::to_string(value) + "\n  storei 0 -19\n  ret 0\n";
}

class PLDialogTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    VokaTestAgentEnable(true);
    VokaAgentReset();
    ASSERT_EQ(Start(), kQELInitOk);
    ResetPLInterpreterForTest();
    PLResetUserDialogsForTest();
    PLResetAppDialogSubclassForTest();
    char pattern[] = "/tmp/pldialog-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = std::string(pattern) + "/";
    for (int code : {90, 91, 94}) PLSetDirStr(code, dir_);
    PLInstallHostIntrinsicGroups();
    ASSERT_TRUE(InitPLInterpreter());
    PLClearMessageBoxLog();
  }

  void TearDown() override {
    QELSetPLDialogHost(nullptr);
    PLSetMessageBoxHost(nullptr);
    PLResetUserDialogsForTest();
    PLResetAppDialogSubclassForTest();
    ResetPLInterpreterForTest();
    VokaAgentReset();
    // An agent left on answers the waits of later tests at once (a DDE
    // transaction times out before its partner can answer).
    VokaTestAgentEnable(false);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    FrameworkTest::TearDown();
  }

  int Load(const std::string& name, const std::string& text) {
    std::string error;
    std::vector<uint8_t> bytes = plasm::Assemble(text, &error);
    EXPECT_FALSE(bytes.empty()) << error;
    std::string path = dir_ + name;
    FILE* f = fopen(path.c_str(), "wb");
    if (f == nullptr) return 0;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    return LoadPLProgram(name.c_str());
  }

  // Calls intrinsic n as the automation path does; the argument error the
  // call reported, -1 when none.
  static int Call(int n, std::initializer_list<void*> args, void* result = nullptr) {
    PLClearArgErrorForTest();
    XILArgs r{};
    int i = 0;
    for (void* p : args) r.args[i++] = p;
    r.result = result;
    XILCallbackFunction(&r, n);
    return PLLastArgErrorForTest();
  }

  std::string dir_;
};

}  // namespace pl
