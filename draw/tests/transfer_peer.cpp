/*
 * Plays a database partner in a second process and gives the test process the calls to drive it.
 * TransferPeer::Start spawns the TransferPeerHelper test, which registers a DDE topic and pumps
 * messages until Quit. In that process Serve answers requests from files in the home folder and
 * Execute obeys commands; both write to one log, which the test reads back as the Log item. Start
 * has to succeed before Command, Log or Clear can reach the peer.
 */
#include "draw/tests/transfer_peer.h"

#include "core/clipboard/data_formats.h"
#include "core/dde/dde_engine.h"
#include "core/framework/startup.h"
#include "draw/transfer_link.h"
#include "platform/platform.h"
#include "platform/test_agent.h"

#include "../../platform/tests/process_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

constexpr int32_t kLogItem = 3;
constexpr int32_t kFieldsItem = 2;
constexpr UINT kSendMessage = WM_USER + 1;
// The position is the item number registered with the topic and used by Serve, so kFieldsItem and
// kLogItem must match the places of their names. Slot 0 is not registered.
const char* const kItems[] = {"", "box1", "SGROUPDATAFIELDS", "Log", "box2", "lock"};

// ------------------------------------------------------------ the peer

std::string g_home;
std::vector<std::string> g_log;
std::vector<std::string> g_changed;  // items serving their second value
std::string g_pending;
HWND g_pump = 0;

std::string ReadFile(const std::string& name) {
  std::ifstream in(g_home + "/" + name, std::ios::binary);
  return in ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string();
}

// Copies the bytes into a movable block one byte longer; the zero fill supplies the terminator and
// *size counts it, so 5 bytes give a size of 6.
HGLOBAL Block(const std::string& bytes, int32_t* size) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes.size() + 1);
  std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
  GlobalUnlock(h);
  *size = static_cast<int32_t>(bytes.size() + 1);
  return h;
}

HGLOBAL Serve(int32_t event, HGLOBAL data, int32_t kind, int32_t, int32_t item, int32_t* size) {
  const std::string name = kItems[item];
  if (event == kQELDDETakePoke) {
    std::string bytes(static_cast<const char*>(GlobalLock(data)), GlobalSize(data));
    GlobalUnlock(data);
    GlobalFree(data);
    g_log.push_back("poke:" + name + ":" + std::to_string(kind) + ":" + std::to_string(bytes.size()));
    std::ofstream(g_home + "/poked.bin", std::ios::binary) << bytes;
    // Even a poke to lock is logged and written to poked.bin before 0 refuses it, so a test can
    // see what was sent.
    return name == "lock" ? 0 : static_cast<HGLOBAL>(1);
  }
  // Answered before the give line is added, so reading the log leaves it as it was.
  if (item == kLogItem) {
    std::string text;
    for (const std::string& line : g_log) text += line + "\n";
    return Block(text, size);
  }
  g_log.push_back("give:" + name + ":" + std::to_string(kind));
  if (item == kFieldsItem) return Block(ReadFile("fields.txt"), size);
  std::string base = name == "lock" ? "box1" : name;
  bool changed = std::find(g_changed.begin(), g_changed.end(), name) != g_changed.end();
  std::string packed = ReadFile(base + (changed ? "-2.sk" : ".sk"));
  std::string text = ReadFile(base + ".mol");
  // Packed data goes out only for kind 3. After "Change box1", kind 3 reads box1-2.sk and falls
  // back to box1.mol if that is empty or absent, while kind 2 gets box1.mol either way.
  std::string answer = kind == 3 && !packed.empty() ? packed : text;
  if (answer.empty()) return 0;
  return Block(answer, size);
}

int Execute(const char*, const char* command) {
  std::string c = command;
  if (c == "Quit") {
    PostQuitMessage(0);
    return 1;
  }
  if (c.rfind("Send ", 0) == 0) {
    g_pending = c.substr(5);
    // Posted rather than executed here, so that this transaction can be answered first; PumpProc
    // then makes the call to VOKADraw from the message loop.
    PostMessageA(g_pump, kSendMessage, 0, 0);
    return 1;
  }
  if (c.rfind("Change ", 0) == 0) {
    // Recorded before the links are told, so a request made in response already finds the second
    // value.
    g_changed.push_back(c.substr(7));
    QELDDEItemDataChange("T", c.substr(7).c_str());
    return 1;
  }
  if (c == "Clear") {
    g_log.clear();
    return 1;
  }
  g_log.push_back("exec:" + c);
  // A form refuses to change to mode 9.
  return c.find(", 9") == std::string::npos ? 1 : 0;
}

LRESULT CALLBACK PumpProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == kSendMessage) {
    int ok = QELDDEClientExecute("VOKADraw", "System", g_pending.c_str(), nullptr);
    // The outcome shows up only in the log, since Send itself was answered with 1 before the
    // command ran.
    g_log.push_back("sent:" + std::to_string(ok));
    return 0;
  }
  return DefWindowProcA(h, m, wp, lp);
}

TEST(TransferPeerHelper, DatabaseProgram) {
  if (proctest::Role() != "transfer-base") GTEST_SKIP() << "runs only as a peer process";
  g_home = std::getenv("VOKA_HOME");
  VokaSetIdleWait(20000);
  VokaClockUseReal();
  std::snprintf(qelStartup().app_name, sizeof qelStartup().app_name, "VOKA/Base");
  QELInitDataFormats();
  ASSERT_EQ(QELDDEInitialize(), 1);
  QELClientSetTimeout(15000);
  QELDDERegisterExecuteCallback(Execute);
  int32_t topic = QELDDECreateTopic("T", 0, 0);
  for (int32_t i = 1; i < 6; ++i) QELDDEAddTopicItem(topic, kItems[i], Serve, i);
  WNDCLASSA wc{};
  wc.lpfnWndProc = PumpProc;
  wc.lpszClassName = "TransferPeerPump";
  RegisterClassA(&wc);
  g_pump = CreateWindowExA(0, "TransferPeerPump", "", 0, 0, 0, 1, 1, 0, 0, 0, nullptr);
  MSG m;
  while (GetMessageA(&m, 0, 0, 0)) DispatchMessageA(&m);
  QELDDETerminate();
  // Leaves at once, so the test runner in the child does not carry on after the peer's work is
  // done.
  std::exit(static_cast<int>(m.wParam));
}

}  // namespace

// ------------------------------------------------------------ the test's side

bool PumpUntil(const std::function<bool()>& condition) {
  return proctest::WaitFor([&] {
    MSG m;
    while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    return condition();
  });
}

// The handler is set before the action runs, because a modal box does not return until it is
// answered. Without a box the result is an empty string.
std::string AnswerBoxDuring(int answer, const std::function<void()>& action) {
  std::string said;
  VokaTestAgentEnable(true);
  VokaClockUseReal();
  VokaAgentWhenWindow("#32770", nullptr, [&](HWND box) {
    char text[512] = "";
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    said = text;
    VokaTestAgentEnable(false);
    VokaClockUseReal();
    SendMessageA(box, WM_COMMAND, static_cast<WPARAM>(answer), 0);
  });
  action();
  VokaAgentReset();
  return said;
}

bool TransferPeer::Start() {
  pid_ = proctest::Spawn("TransferPeerHelper.DatabaseProgram", "transfer-base", home_);
  if (pid_ <= 0) return false;
  // The child needs time to register its topic, so connecting is retried until it succeeds or the
  // wait runs out.
  return PumpUntil([] { return QELDDEClientConnect("VOKABase", "T") != 0; });
}

TransferPeer::~TransferPeer() {
  if (pid_ <= 0) return;
  Command("Quit");
  proctest::Reap(pid_);
}

namespace {
// The test's own questions to the peer wait as long as a loaded machine
// needs (the client's default is one second); the program's transactions
// keep the timeouts it sets itself.
struct PatientClient {
  PatientClient() { QELClientSetTimeout(60000); }
  ~PatientClient() { QELClientSetTimeout(0); }
};
}  // namespace

bool TransferPeer::Command(const std::string& text) {
  PatientClient patient;
  return QELDDEClientExecute("VOKABase", "System", text.c_str(), nullptr) != 0;
}

std::vector<std::string> RequestLines(const char* service, const char* topic, const char* item, int32_t format) {
  std::vector<std::string> lines;
  PatientClient patient;
  // The form topic's conversation keeps the callback of its last
  // transaction: the link's own, so that its advise data still arrives.
  HGLOBAL h = QELDDEClientRequest(service, topic, item, format, TransferLinkCallback);
  if (h == 0) return lines;
  std::string text(static_cast<const char*>(GlobalLock(h)), GlobalSize(h));
  GlobalUnlock(h);
  GlobalFree(h);
  // The block can be larger than its text, so the string is cut at the first zero byte before it
  // is split into lines.
  text.resize(strnlen(text.c_str(), text.size()));
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> TransferPeer::Log() { return RequestLines("VOKABase", "T", "Log", kQELDataFormatSketch); }

void TransferPeer::Clear() { Command("Clear"); }

std::string TransferPeer::Poked() const {
  std::ifstream in(home_ + "/poked.bin", std::ios::binary);
  return in ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string();
}
