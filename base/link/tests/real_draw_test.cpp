// One run against the real drawing program: vokadraw is started from the
// folder the suite's programs are built in, takes the link command of a
// structure box (a refused command would enter no link), lets the link go
// with KillLink and quits on KillApplication.
#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "base/link/transfer_link.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/tests/base_program.h"
#include "core/dde/dde_engine.h"
#include "core/shell/shell_services.h"
#include "platform/ddeml.h"
#include "vokalib/ds/ds_fields.h"

#include "../../platform/tests/process_test_support.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/stat.h>

#include <string>
#include <vector>

extern char** environ;

namespace {

class RealDrawTest : public BaseProgramTest {
 protected:
  void TearDown() override {
    if (pid_ > 0) proctest::Reap(pid_);
    ClearLinksForTest();
    VokaSetIdleWait(0);
    BaseProgramTest::TearDown();
  }
  bool StartDraw() {
    std::string base = VOKA_BASE_PROGRAM;
    std::string program = base.substr(0, base.find_last_of('/')) + "/vokadraw";
    struct stat info {};
    if (stat(program.c_str(), &info) != 0) return false;
    std::vector<std::string> env = {"VOKA_HOME=" + home_.path(), "VOKA_IDLE_WAIT_MS=30000"};
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    for (char** e = environ; *e != nullptr; ++e)
      if (std::string(*e).rfind("VOKA_HOME=", 0) != 0 && std::string(*e).rfind("VOKA_IDLE_WAIT_MS=", 0) != 0)
        envp.push_back(*e);
    envp.push_back(nullptr);
    char* argv[] = {program.data(), nullptr};
    if (posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return false;
    // Its frame shows before its DDE service is registered: wait until the
    // service answers, as a user would before pressing Transfer.
    return Pump([] { return QELIsApplicationRunning("VOKADRAW.EXE") != 0 && DrawServiceAnswers(); });
  }
  static bool DrawServiceAnswers() {
    DWORD inst = 0;
    if (DdeInitializeA(&inst, [](UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) -> HDDEDATA { return 0; },
                       APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR)
      return false;
    HSZ service = DdeCreateStringHandleA(inst, kDrawService, CP_WINANSI);
    HSZ topic = DdeCreateStringHandleA(inst, "System", CP_WINANSI);
    HCONV conv = DdeConnect(inst, service, topic, nullptr);
    if (conv != 0) DdeDisconnect(conv);
    DdeFreeStringHandle(inst, service);
    DdeFreeStringHandle(inst, topic);
    DdeUninitialize(inst);
    return conv != 0;
  }
  bool Pump(const std::function<bool()>& condition) {
    return proctest::WaitFor(
        [&] {
          MSG m;
          while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
          return condition();
        },
        30000);
  }
  pid_t pid_ = 0;
};

TEST_F(RealDrawTest, DrawingProgramTakesTheLinkAndQuits) {
  std::string path = Database("real.db");
  ASSERT_TRUE(Start());
  ASSERT_TRUE(OpenDatabaseFile(path.c_str(), 1));
  // The link's transactions wait for a partner in another process: a
  // wait with nothing queued must not end the loop.
  VokaSetIdleWait(30000);
  if (!StartDraw()) GTEST_SKIP() << "vokadraw is not built beside vokabase";
  QELWindowRecord* window = Windows().at(0);
  FormWindowRecord* record = PushFormWindow(window);
  FormRecord* form = static_cast<FormRecord*>(QELGlobalLock(record->form));
  int32_t box = -1;
  for (int32_t i = 0; i < form->count && box < 0; ++i)
    if (FormObjAt(form, i)->kind == kObjBox && DSGetFieldType(GetBoxField(FormObjAt(form, i))) == 9) box = i;
  form->current = box;
  QELGlobalUnlock(record->form);
  ASSERT_GE(box, 0);
  EXPECT_EQ(SendStructureToDraw(record, record->mode), 1);
  QELGlobalHandle self = record->self;
  PopFormWindow(record);
  EXPECT_EQ(GetLinkCount(), 1) << QELDDEGetLastError();
  EXPECT_EQ(SendKillLink(self), 1);
  EXPECT_EQ(GetLinkCount(), 0);
  SendKillApplication();
  EXPECT_TRUE(Pump([] { return QELIsApplicationRunning("VOKADRAW.EXE") == 0; }));
}

}  // namespace
