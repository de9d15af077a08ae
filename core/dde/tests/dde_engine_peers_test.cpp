// The DDE engine with partners other than itself: a plain DDE server whose
// advise link is warm (its notices carry no data), and the engine of a
// second process — the drawing program serving, this process playing the
// database program.
#include "core/clipboard/data_formats.h"
#include "core/dde/dde_engine.h"
#include "core/dde/tests/dde_test_blocks.h"
#include "core/files/tests/temp_home.h"
#include "core/framework/startup.h"
#include "platform/dde.h"
#include "platform/platform.h"

#include "../../../platform/tests/process_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Tests the client half against two foreign partners and checks what its conversation callback
// receives. In the first test a window procedure in this process speaks raw DDE messages; in the
// second, a spawned copy of the test program runs the engine as the drawing program. Advise data
// is logged in g_advised, which each test clears before it starts. Messages are delivered only
// when the queue is pumped, so the tests pump before looking at results that arrive that way.
std::vector<std::string> g_advised;
// Logs each event as event:topic:item:kind:text, for example "1:Prices:Value:4:12", with "-" for a
// missing block.
int Conversation(int32_t event, const char*, const char* topic, const char* item, int32_t kind, HGLOBAL data) {
  g_advised.push_back(std::to_string(event) + ":" + topic + ":" + item + ":" + std::to_string(kind) + ":" +
                      (data != 0 ? BlockText(data) : std::string("-")));
  return 1;
}

// Empties the queue without waiting; messages that come later need another call.
void Pump() {
  MSG m;
  while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
}

// ------------------------------------------------------------ warm link

// A plain DDE server "WarmPeer" on topic "Prices": item "Value" answers
// requests with the current value; its advise link only says "changed".
struct WarmPeer {
  HWND window = 0;
  // The engine's window, learned from WM_DDE_INITIATE; the test posts its notice there.
  HWND client = 0;
  std::string value = "10";
  // Lets the test tell whether a notice led to a fetch.
  int requests = 0;
  int advises = 0;
};
WarmPeer g_peer;

LRESULT CALLBACK WarmPeerProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  HWND from = static_cast<HWND>(wp);
  switch (m) {
    case WM_DDE_INITIATE: {
      char app[32] = "", topic[32] = "";
      GlobalGetAtomNameA(LOWORD(lp), app, sizeof app);
      GlobalGetAtomNameA(HIWORD(lp), topic, sizeof topic);
      // Initiate messages are broadcast, so one for another service or topic must go unanswered.
      if (strcasecmp(app, "WarmPeer") != 0 || strcasecmp(topic, "Prices") != 0) return 0;
      g_peer.client = from;
      // The answer to an initiate is sent, not posted, because the client collects
      // acknowledgements while its own send is running. It carries new atoms of its own.
      SendMessageA(from, WM_DDE_ACK, static_cast<WPARAM>(h),
                   MAKELPARAM(GlobalAddAtomA("WarmPeer"), GlobalAddAtomA("Prices")));
      return 0;
    }
    case WM_DDE_ADVISE: {
      UINT_PTR options = 0, item = 0;
      UnpackDDElParam(m, lp, &options, &item);
      // A server that accepts the advise owns the options block and frees it.
      GlobalFree(static_cast<HGLOBAL>(options));
      ++g_peer.advises;
      // The item atom from the request is handed back in the acknowledgement.
      PostMessageA(from, WM_DDE_ACK, static_cast<WPARAM>(h), PackDDElParam(WM_DDE_ACK, DDE_FACK, item));
      return 0;
    }
    case WM_DDE_REQUEST: {
      ++g_peer.requests;
      // Four bytes of header, flags and format, plus a NUL that the zeroed memory supplies: "10"
      // takes 7 bytes.
      HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, g_peer.value.size() + 5);
      auto* p = static_cast<uint8_t*>(GlobalLock(block));
      // DDE_FRESPONSE marks the data as the answer to a request, and DDE_FRELEASE leaves freeing
      // the block to the client.
      const uint16_t flags = DDE_FRESPONSE | DDE_FRELEASE, format = LOWORD(lp);
      std::memcpy(p, &flags, 2);
      std::memcpy(p + 2, &format, 2);
      std::memcpy(p + 4, g_peer.value.c_str(), g_peer.value.size());
      GlobalUnlock(block);
      PostMessageA(from, WM_DDE_DATA, static_cast<WPARAM>(h), PackDDElParam(WM_DDE_DATA, block, HIWORD(lp)));
      return 0;
    }
    case WM_DDE_UNADVISE:
      PostMessageA(from, WM_DDE_ACK, static_cast<WPARAM>(h), PackDDElParam(WM_DDE_ACK, DDE_FACK, HIWORD(lp)));
      return 0;
    case WM_DDE_TERMINATE:
      // Each side has to post a terminate, so the client's is answered with one.
      PostMessageA(from, WM_DDE_TERMINATE, static_cast<WPARAM>(h), 0);
      g_peer.client = 0;
      return 0;
  }
  return DefWindowProcA(h, m, wp, lp);
}

class DdeEnginePartners : public ::testing::Test {
 protected:
  void SetUp() override {
    QELInitDataFormats();
    ASSERT_EQ(QELDDEInitialize(), 1);
    g_advised.clear();
  }
  void TearDown() override { QELDDETerminate(); }
};

TEST_F(DdeEnginePartners, AWarmNoticeFetchesTheDataBeforeTheCallbackSeesIt) {
  g_peer = WarmPeer{};
  WNDCLASSA wc{};
  wc.lpfnWndProc = WarmPeerProc;
  wc.lpszClassName = "WarmPeer";
  RegisterClassA(&wc);
  g_peer.window = CreateWindowExA(0, "WarmPeer", "", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, 0, 0, 0, nullptr);
  ASSERT_NE(g_peer.window, 0u);

  // Starting the link also returns the current value.
  EXPECT_EQ(BlockText(QELDDEClientAdvise("WarmPeer", "Prices", "Value", -1, Conversation)), "10");
  ASSERT_NE(g_peer.client, 0u);
  EXPECT_EQ(g_peer.advises, 1);
  // Starting the link may already have made requests, so the notice is measured against this
  // count.
  const int asked = g_peer.requests;

  // The notice: a DATA message without a block.
  g_peer.value = "12";
  // The zero block makes this a warm notice: it says that Value changed but not to what.
  PostMessageA(g_peer.client, WM_DDE_DATA, static_cast<WPARAM>(g_peer.window),
               PackDDElParam(WM_DDE_DATA, 0, GlobalAddAtomA("Value")));
  Pump();
  // Exactly one more request shows that the engine fetched the new value itself.
  EXPECT_EQ(g_peer.requests, asked + 1);
  ASSERT_EQ(g_advised.size(), 1u);
  EXPECT_EQ(g_advised[0], "1:Prices:Value:4:12");

  QELDDEClientDisconnect("WarmPeer", "Prices");
  Pump();
  DestroyWindow(g_peer.window);
}

// ------------------------------------------------------------ second process

std::string g_served = "CCO";
// Serves and takes the text of box1, ignoring the format kind.
HGLOBAL ServeBox(int32_t event, HGLOBAL data, int32_t, int32_t, int32_t, int32_t* size) {
  if (event == kQELDDETakePoke) {
    // The suffix lets the test tell the server's new value from an echo of its own poke.
    g_served = BlockText(data) + " edited";
    // Leads back to this callback with event 1, so g_served must already hold the new text.
    QELDDEItemDataChange("Form1", "box1");
    // Not a real handle; for a poke only zero or non-zero counts.
    return static_cast<HGLOBAL>(1);
  }
  *size = static_cast<int32_t>(g_served.size() + 1);
  return TextBlock(g_served);
}
int ServeExecute(const char*, const char* command) {
  // Ends the message loop of the helper process, with 0 as its exit code.
  if (std::strcmp(command, "Quit") == 0) PostQuitMessage(0);
  return std::strncmp(command, "Zoom", 4) == 0 || std::strcmp(command, "Quit") == 0;
}

// The second process: the drawing program's engine serving "Form1"/"box1".
TEST(DdeEngineHelper, DrawingProgram) {
  // In an ordinary test run there is no such role and the test is skipped; only the spawned
  // process goes on.
  if (proctest::Role() != "dde-engine-draw") GTEST_SKIP() << "runs only as a peer process";
  VokaSetIdleWait(15000);
  // Must precede QELDDEInitialize, which derives the service name VOKADraw from it.
  std::snprintf(qelStartup().app_name, sizeof qelStartup().app_name, "VOKA/Draw");
  QELInitDataFormats();
  ASSERT_EQ(QELDDEInitialize(), 1);
  QELDDERegisterExecuteCallback(ServeExecute);
  int32_t topic = QELDDECreateTopic("Form1", 0, 0);
  QELDDEAddTopicItem(topic, "box1", ServeBox, 0);
  MSG m;
  while (GetMessageA(&m, 0, 0, 0)) DispatchMessageA(&m);
  QELDDETerminate();
  // Leaves the process at once with the code from PostQuitMessage, which the parent test checks.
  std::exit(static_cast<int>(m.wParam));
}

TEST(DdeEngineProcesses, TheDatabaseSideTalksToTheDrawingProgramsEngine) {
  TempHome home;
  VokaSetIdleWait(10000);
  VokaClockUseReal();
  // The name is global to the process and is put back at the end for the tests that follow.
  char saved[20];
  std::memcpy(saved, qelStartup().app_name, sizeof saved);
  // Makes this side VOKABase, so that the two engines register different services.
  std::snprintf(qelStartup().app_name, sizeof qelStartup().app_name, "VOKA/Base");
  QELInitDataFormats();
  ASSERT_EQ(QELDDEInitialize(), 1);
  EXPECT_STREQ(QELDDEServiceName(), "VOKABase");
  QELClientSetTimeout(5000);
  g_advised.clear();

  pid_t pid = proctest::Spawn("DdeEngineHelper.DrawingProgram", "dde-engine-draw", home.path());
  ASSERT_GT(pid, 0);
  // The new process needs time to register its service and topic, so connecting is retried.
  ASSERT_TRUE(proctest::WaitFor([] { return QELDDEClientConnect("VOKADraw", "Form1") != 0; }));
  EXPECT_TRUE(QELDDEIsPartnerConnected("VOKA/Draw"));
  EXPECT_EQ(BlockText(QELDDEClientRequest("VOKADraw", "System", "Topics", -1, Conversation)), "System\tForm1");
  EXPECT_EQ(BlockText(QELDDEClientRequest("VOKADraw", "Form1", "box1", kQELDataFormatCtab, Conversation)), "CCO");
  // A hot link: the poke changes the item, the change comes back as data.
  EXPECT_EQ(BlockText(QELDDEClientAdvise("VOKADraw", "Form1", "box1", -1, Conversation)), "CCO");
  HGLOBAL poke = TextBlock("NCO");
  EXPECT_TRUE(QELDDEClientPoke("VOKADraw", "Form1", "box1", poke, -1, Conversation));
  // The poke leaves the block with the caller, which frees it.
  GlobalFree(poke);
  // The changed value arrives by messages, so the queue is pumped on each try.
  ASSERT_TRUE(proctest::WaitFor([] {
    Pump();
    return !g_advised.empty();
  }));
  EXPECT_EQ(g_advised[0], "1:Form1:box1:4:NCO edited");
  // Executes reach the partner's command handler; what it declines fails.
  EXPECT_TRUE(QELDDEClientExecute("VOKADraw", "System", "Zoom 2", Conversation));
  // ServeExecute accepts only "Quit" and commands starting with "Zoom".
  EXPECT_FALSE(QELDDEClientExecute("VOKADraw", "System", "Unknown", Conversation));
  // Help comes back as text although the sketch format was asked for.
  EXPECT_EQ(BlockText(QELDDEClientRequest("VOKADraw", "System", "Help", kQELDataFormatSketch, Conversation)),
            kQELDDEHelpText);
  QELDDEClientExecute("VOKADraw", "System", "Quit", Conversation);
  // Waits for the helper, so its end of the conversation is closed before the last check.
  EXPECT_EQ(proctest::Reap(pid), 0);
  // The partner's end removed our conversations with it.
  Pump();
  EXPECT_FALSE(QELDDEIsPartnerConnected("VOKA/Draw"));

  QELDDETerminate();
  std::memcpy(qelStartup().app_name, saved, sizeof saved);
  VokaSetIdleWait(0);
}

}  // namespace
