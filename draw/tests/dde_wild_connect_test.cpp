// An old-style DDE client asking the running program which topics it
// serves: an initiate without a topic is answered once per topic, System
// first; one for another service is not answered.
#include "core/dde/dde_engine.h"
#include "draw/tests/draw_program.h"
#include "platform/dde.h"
#include "platform/windows.h"

#include <string>
#include <vector>

namespace {

std::vector<std::string>& Answers() {
  static std::vector<std::string> topics;
  return topics;
}

LRESULT CALLBACK ClientProc(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_DDE_ACK) return DefWindowProcA(w, message, wparam, lparam);
  char service[64] = "", topic[64] = "";
  GlobalGetAtomNameA(LOWORD(lparam), service, sizeof service);
  GlobalGetAtomNameA(HIWORD(lparam), topic, sizeof topic);
  Answers().push_back(std::string(service) + "|" + topic);
  // The conversation is not wanted: end it at once.
  PostMessageA(static_cast<HWND>(wparam), WM_DDE_TERMINATE, static_cast<WPARAM>(w), 0);
  return 0;
}

using DdeWildConnect = AgentProgramTest;

TEST_F(DdeWildConnect, EveryTopicAnswersSystemFirstAndAnotherServiceNone) {
  ASSERT_GE(QELDDECreateTopic("Box7", 0, 0), 1);
  WNDCLASSA wc{};
  wc.lpfnWndProc = ClientProc;
  wc.lpszClassName = "DdeWildConnectClient";
  RegisterClassA(&wc);
  HWND client = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, 0, 0, 0, nullptr);
  ASSERT_NE(client, HWND(0));
  struct Case {
    const char* service;
    std::vector<std::string> answers;
  } cases[] = {
      {QELDDEServiceName(), {std::string(QELDDEServiceName()) + "|System", std::string(QELDDEServiceName()) + "|Box7"}},
      {"NoSuchService", {}},
  };
  for (const Case& c : cases) {
    Answers().clear();
    ATOM service = GlobalAddAtomA(c.service);
    SendMessageA(HWND_BROADCAST, WM_DDE_INITIATE, static_cast<WPARAM>(client), MAKELPARAM(service, 0));
    GlobalDeleteAtom(service);
    Pump();
    EXPECT_EQ(Answers(), c.answers) << c.service;
  }
  DestroyWindow(client);
  QELDDEKillTopicAndItems("Box7");
}

}  // namespace
