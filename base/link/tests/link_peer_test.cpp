// The structure link end to end over the DDE engine: a second process of
// this test binary plays the drawing program ("VOKADraw"), the database
// program runs in this one with a database open. The peer logs the
// commands it receives and, on its own commands, requests and pokes the
// form's items and executes commands on the database program, as the
// drawing program does.
#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "base/forms/sketch_handles.h"
#include "base/link/box_items.h"
#include "base/link/dde_sketches.h"
#include "base/browse/record_display.h"
#include "base/link/form_topics.h"
#include "base/link/transfer_link.h"
#include "base/link/transfer_ui.h"
#include "core/controls/button_lists.h"
#include "core/menus/menu_table.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/form_windows.h"
#include "base/shell/tests/base_program.h"
#include "core/clipboard/data_formats.h"
#include "core/dde/dde_engine.h"
#include "core/framework/startup.h"
#include "core/memory/global_handle.h"
#include "platform/platform.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"
#include "base/shell/form_window_events.h"

#include "../../platform/tests/process_test_support.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr UINT kWorkMessage = WM_USER + 7;
const char kEthane[] =
    "\n  test\n\n  2  1  0  0  0  0  0  0  0  0999 V2000\n"
    "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    1.5000    0.0000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "  1  2  1  0  0  0  0\nM  END\n";

const char kNitrogen[] =
    "\n  test\n\n  1  0  0  0  0  0  0  0  0  0999 V2000\n"
    "    0.0000    0.0000    0.0000 N   0  0  0  0  0  0  0  0  0  0  0  0\nM  END\n";

// ------------------------------------------------------------ the peer

std::vector<std::string> g_log;
std::vector<std::string> g_work;
HWND g_pump = 0;

std::vector<std::string> Fields(const std::string& text) {
  std::vector<std::string> f;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, '|');) f.push_back(part);
  return f;
}

HGLOBAL Serve(int32_t event, HGLOBAL data, int32_t, int32_t, int32_t, int32_t* size) {
  if (event != kQELDDEGiveData) {
    if (data != 0) GlobalFree(data);
    return 0;
  }
  std::string text;
  for (const std::string& line : g_log) text += line + "\n";
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, text.size() + 1);
  std::memcpy(GlobalLock(h), text.c_str(), text.size() + 1);
  GlobalUnlock(h);
  *size = static_cast<int32_t>(text.size() + 1);
  return h;
}

int Execute(const char*, const char* command) {
  std::string c = command;
  if (c == "Quit") {
    PostQuitMessage(0);
    return 1;
  }
  if (c == "Clear") {
    g_log.clear();
    return 1;
  }
  if (c.rfind("Fetch ", 0) == 0 || c.rfind("Poke ", 0) == 0 || c.rfind("Exec ", 0) == 0) {
    g_work.push_back(c);
    PostMessageA(g_pump, kWorkMessage, 0, 0);
    return 1;
  }
  g_log.push_back("cmd:" + c);
  return 1;
}

void DoWork(const std::string& c) {
  if (c.rfind("Fetch ", 0) == 0) {
    std::vector<std::string> f = Fields(c.substr(6));
    HGLOBAL h = QELDDEClientRequest("VOKABase", f[0].c_str(), f[1].c_str(), std::stoi(f[2]), nullptr);
    std::string bytes;
    if (h != 0) {
      bytes.assign(static_cast<const char*>(GlobalLock(h)), GlobalSize(h));
      GlobalUnlock(h);
      GlobalFree(h);
    }
    bool help = bytes.rfind(kQELDDEHelpText, 0) == 0;
    g_log.push_back("got:" + f[1] + ":" + (help ? std::string("help") : std::to_string(bytes.size())));
  } else if (c.rfind("Poke ", 0) == 0) {
    std::vector<std::string> f = Fields(c.substr(5));
    std::string bytes = f[2] == "mol" ? std::string(kEthane) : f[2] == "nitrogen" ? std::string(kNitrogen) : f[2];
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size() + 1);
    std::memcpy(GlobalLock(h), bytes.c_str(), bytes.size() + 1);
    GlobalUnlock(h);
    int ok = QELDDEClientPoke("VOKABase", f[0].c_str(), f[1].c_str(), h, std::stoi(f[3]), nullptr);
    GlobalFree(h);
    g_log.push_back("poked:" + f[1] + ":" + std::to_string(ok));
  } else if (c.rfind("Exec ", 0) == 0) {
    int ok = QELDDEClientExecute("VOKABase", "System", c.substr(5).c_str(), nullptr);
    g_log.push_back("exec:" + std::to_string(ok));
  }
}

LRESULT CALLBACK PumpProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == kWorkMessage) {
    std::vector<std::string> work;
    work.swap(g_work);
    for (const std::string& c : work) DoWork(c);
    return 0;
  }
  return DefWindowProcA(h, m, wp, lp);
}

TEST(DrawPeerHelper, DrawingProgram) {
  if (proctest::Role() != "draw-peer") GTEST_SKIP() << "runs only as a peer process";
  VokaSetIdleWait(20000);
  VokaClockUseReal();
  std::snprintf(qelStartup().app_name, sizeof qelStartup().app_name, "VOKA/Draw");
  QELInitDataFormats();
  ASSERT_EQ(QELDDEInitialize(), 1);
  QELClientSetTimeout(15000);
  QELDDERegisterExecuteCallback(Execute);
  int32_t topic = QELDDECreateTopic("T", 0, 0);
  QELDDEAddTopicItem(topic, "Log", Serve, 1);
  WNDCLASSA wc{};
  wc.lpfnWndProc = PumpProc;
  wc.lpszClassName = "DrawPeerPump";
  RegisterClassA(&wc);
  // The database program finds a running drawing program by its frame's
  // title.
  g_pump = CreateWindowExA(0, "DrawPeerPump", "VOKA/Draw", 0, 0, 0, 1, 1, 0, 0, 0, nullptr);
  MSG m;
  while (GetMessageA(&m, 0, 0, 0)) DispatchMessageA(&m);
  QELDDETerminate();
  std::exit(static_cast<int>(m.wParam));
}

// ------------------------------------------------------------ this side

class LinkPeerTest : public BaseProgramTest {
 protected:
  void TearDown() override {
    if (pid_ > 0) {
      QELDDEClientExecute("VOKADraw", "System", "Quit", nullptr);
      proctest::Reap(pid_);
    }
    ClearLinksForTest();
    BaseProgramTest::TearDown();
  }
  bool StartPeer() {
    pid_ = proctest::Spawn("DrawPeerHelper.DrawingProgram", "draw-peer", home_.path());
    return pid_ > 0 && PumpUntil([] { return QELDDEClientConnect("VOKADraw", "T") != 0; });
  }
  bool PumpUntil(const std::function<bool()>& condition) {
    return proctest::WaitFor([&] {
      MSG m;
      while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
      return condition();
    });
  }
  std::vector<std::string> Log() {
    std::vector<std::string> lines;
    HGLOBAL h = QELDDEClientRequest("VOKADraw", "T", "Log", kQELDataFormatSketch, nullptr);
    if (h == 0) return lines;
    std::string text(static_cast<const char*>(GlobalLock(h)));
    GlobalUnlock(h);
    GlobalFree(h);
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Sends the peer a command and waits for its log line that begins with
  // `prefix`.
  std::string Await(const std::string& command, const std::string& prefix) {
    // The peer's own transaction with this program may come before its
    // acknowledgement: what counts is the line it logs.
    QELDDEClientExecute("VOKADraw", "System", command.c_str(), nullptr);
    std::string found;
    PumpUntil([&] {
      lastLog_ = Log();
      for (const std::string& line : lastLog_)
        if (line.rfind(prefix, 0) == 0) found = line;
      return !found.empty();
    });
    if (found.empty())
      for (const std::string& line : Log()) ADD_FAILURE() << "peer log: " << line;
    QELDDEClientExecute("VOKADraw", "System", "Clear", nullptr);
    return found;
  }
  // Opens the sample database; the index of its structure box.
  int32_t OpenSample(QELWindowRecord** window, const std::string& startFiles = "") {
    std::string path = Database("link.db");
    if (!Start(startFiles) || !OpenDatabaseFile(path.c_str(), 1)) return -1;
    *window = Windows().at(0);
    FormWindowRecord* record = PushFormWindow(*window);
    int32_t found = -1;
    FormRecord* form = static_cast<FormRecord*>(QELGlobalLock(record->form));
    for (int32_t i = 0; i < form->count && found < 0; ++i) {
      FormObject* object = FormObjAt(form, i);
      if (object->kind == kObjBox && DSGetFieldType(GetBoxField(object)) == 9) found = i;
    }
    QELGlobalUnlock(record->form);
    PopFormWindow(record);
    return found;
  }
  pid_t pid_ = 0;
  // What the peer had logged when Await found its line.
  std::vector<std::string> lastLog_;
};

TEST_F(LinkPeerTest, StructureGoesToTheDrawingProgramAndComesBack) {
  QELWindowRecord* window = nullptr;
  int32_t box = OpenSample(&window);
  ASSERT_GE(box, 0);
  ASSERT_TRUE(StartPeer());
  FormWindowRecord* record = PushFormWindow(window);
  ASSERT_NE(record, nullptr);
  std::string topic = record->ddeTopic;
  EXPECT_EQ(topic, "link.db");
  FormRecord* form = static_cast<FormRecord*>(QELGlobalLock(record->form));
  form->current = box;
  QELGlobalUnlock(record->form);
  EXPECT_EQ(SendStructureToDraw(record, record->mode), 1);
  PopFormWindow(record);

  std::string link;
  PumpUntil([&] {
    for (const std::string& line : Log())
      if (line.rfind("cmd:ColdLinkToBase ", 0) == 0) link = line;
    return !link.empty();
  });
  ASSERT_FALSE(link.empty());
  std::string args = link.substr(std::string("cmd:ColdLinkToBase ").size());
  EXPECT_EQ(std::count(args.begin(), args.end(), ','), 12) << args;
  // A generated alias: object index, column, field id and the field name.
  std::string alias = args.substr(args.find(',') + 1);
  alias = alias.substr(0, alias.find(','));
  EXPECT_EQ(alias.rfind(std::to_string(box) + "0", 0), 0u) << alias;
  EXPECT_LE(alias.size(), 10u);
  EXPECT_EQ(GetLinkCount(), 1);
  QELDDEClientExecute("VOKADraw", "System", "Clear", nullptr);

  // The drawing program pokes an edited structure back and fetches it.
  EXPECT_EQ(Await("Poke " + topic + "|" + alias + "|mol|" + std::to_string(kQELDataFormatCtab), "poked:"),
            "poked:" + alias + ":1");
  std::string got = Await("Fetch " + topic + "|" + alias + "|" + std::to_string(kQELDataFormatSketch), "got:");
  ASSERT_EQ(got.rfind("got:" + alias + ":", 0), 0u) << got;
  EXPECT_NE(got, "got:" + alias + ":help");
  // Asked again, the same structure comes back.
  EXPECT_EQ(Await("Fetch " + topic + "|" + alias + "|" + std::to_string(kQELDataFormatSketch), "got:"), got);
  // A local database has no S-group data field item: the request fails.
  EXPECT_EQ(Await("Fetch " + topic + "|SGROUPDATAFIELDS|" + std::to_string(kQELDataFormatSketch), "got:"),
            "got:SGROUPDATAFIELDS:0");

  // Commands of the drawing program: the current mode answers 1, an
  // unknown topic 0; KillLink ends the link.
  EXPECT_EQ(Await("Exec ChangeMode " + topic + ", " + std::to_string(kModeQuery), "exec:"), "exec:1");
  EXPECT_EQ(Await("Exec ChangeMode nosuch, 1", "exec:"), "exec:0");
  EXPECT_EQ(Await("Exec KillLink " + topic, "exec:"), "exec:1");
  EXPECT_EQ(GetLinkCount(), 0);
}

// The connection table of what a box holds.
std::string BoxMolfile(QELGlobalHandle handle, int32_t box) {
  FormRecord* form = static_cast<FormRecord*>(QELGlobalLock(handle));
  QELGlobalHandle sketch = CopyBoxSetData(FormObjAt(form, box), 0, 0);
  QELGlobalUnlock(handle);
  std::string text;
  int32_t size = 0;
  HGLOBAL block = sketch != 0 ? StructureToDDEBlock(sketch, kDDEFormatCtab, 0, &size) : 0;
  if (block != 0) {
    text.assign(static_cast<const char*>(GlobalLock(block)), static_cast<size_t>(size));
    GlobalUnlock(block);
    GlobalFree(block);
  }
  if (sketch != 0) DeleteSketchHandle(sketch);
  return text;
}

// Atom and bond counts of a molfile.
std::string CountsLine(const std::string& molfile) {
  std::istringstream in(molfile);
  std::string line;
  for (int i = 0; i < 4 && std::getline(in, line); ++i) {
  }
  return line.substr(0, 6);
}

// In Update mode the drawing program's poke is stored in the database
// through the entry path, and the peer gets its answer.
TEST_F(LinkPeerTest, APokeInUpdateModeIsStoredInTheRecord) {
  QELWindowRecord* window = nullptr;
  int32_t box = OpenSample(&window);
  ASSERT_GE(box, 0);
  ASSERT_TRUE(StartPeer());
  FormWindowRecord* record = PushFormWindow(window);
  ASSERT_NE(record, nullptr);
  std::string topic = record->ddeTopic;
  SetFormWindowModeAndButtons(window, record, kModeUpdate);
  EXPECT_NE(CountsLine(BoxMolfile(record->form, box)), "  2  1") << "the sample's own structure";
  FormRecord* form = static_cast<FormRecord*>(QELGlobalLock(record->form));
  form->current = box;
  FormObject* object = FormObjAt(form, box);
  SetBoxName(object, "MOLBOX");
  QELGlobalUnlock(record->form);
  AddBoxDDEItem(record->ddeTopic, object, box, 0);
  DSSetCursorContext(0);
  const int32_t records = DSGetCursorTot(1);
  PopFormWindow(record);

  auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(Await("Poke " + topic + "|MOLBOX|mol|" + std::to_string(kQELDataFormatCtab), "poked:"),
            "poked:MOLBOX:1");
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10)) << Messages();
  EXPECT_EQ(Messages(), "") << "no box waited for an answer";
  record = PushFormWindow(window);
  ASSERT_NE(record, nullptr);
  // The record shown took the structure (the sample opens with its hit
  // list of all records, so no new record is made).
  ASSERT_EQ(DSUpdateNeedsCommit(), 1);
  ASSERT_EQ(DSEndUpdate(0), 1);
  DSSetCursorContext(0);
  EXPECT_EQ(DSGetCursorTot(1), records);
  RedisplayFormRecord(record->form, 0, 0, 0);
  EXPECT_EQ(CountsLine(BoxMolfile(record->form, box)), "  2  1") << "the poked C-O";
  PopFormWindow(record);
}

int g_fakeResult = 0;
std::vector<std::string> g_fakeSent;
int FakeRunning() { return 1; }
int FakeStart() { return 1; }
int FakeExecute(const char* command, int32_t) {
  g_fakeSent.push_back(command);
  return g_fakeResult;
}
const LinkClient kFakeClient = {FakeRunning, FakeStart, FakeExecute};

TEST_F(LinkPeerTest, FailedExecutesEnterNoLinkAndKeepTheWindowsLinks) {
  QELWindowRecord* window = nullptr;
  int32_t box = OpenSample(&window);
  ASSERT_GE(box, 0);
  SetLinkClientForTest(&kFakeClient);
  g_fakeSent.clear();
  g_fakeResult = 0;
  FormWindowRecord* record = PushFormWindow(window);
  FormRecord* form = static_cast<FormRecord*>(QELGlobalLock(record->form));
  form->current = box;
  FormObject* object = FormObjAt(form, box);
  QELGlobalUnlock(record->form);
  EXPECT_EQ(SendStructureToDraw(record, record->mode), 1);
  EXPECT_EQ(g_fakeSent.size(), 1u);
  EXPECT_EQ(GetLinkCount(), 0);
  // The generated alias: object index, column, field id, field name, cut
  // to 10 characters.
  int32_t field = GetBoxField(object);
  char name[64] = {};
  DSGetFieldName(name, field);
  char alias[16] = {};
  GetBoxName(object, alias);
  EXPECT_EQ(std::string(alias), (std::to_string(box) + "0" + std::to_string(field) + name).substr(0, 10));

  g_fakeResult = 1;
  EXPECT_EQ(SendStructureToDraw(record, record->mode), 1);
  EXPECT_EQ(GetLinkCount(), 1);
  QELGlobalHandle self = record->self;
  PopFormWindow(record);
  g_fakeResult = 0;
  EXPECT_EQ(SendKillLink(self), 0);
  EXPECT_EQ(GetLinkCount(), 1);
  g_fakeResult = 1;
  EXPECT_EQ(SendKillLink(self), 1);
  EXPECT_EQ(GetLinkCount(), 0);
  EXPECT_EQ(g_fakeSent.back().rfind("KillLink ", 0), 0u);
  SetLinkClientForTest(nullptr);
}

TEST_F(LinkPeerTest, TransferItemFollowsTheCurrentObject) {
  QELWindowRecord* window = nullptr;
  int32_t box = OpenSample(&window);
  ASSERT_GE(box, 0);
  FormWindowRecord* record = PushFormWindow(window);
  FormRecord* form = static_cast<FormRecord*>(QELGlobalLock(record->form));
  form->current = box;
  int32_t text = -1;
  for (int32_t i = 0; i < form->count && text < 0; ++i)
    if (FormObjAt(form, i)->kind == kObjBox && i != box) text = i;
  QELGlobalUnlock(record->form);
  UpdateTransferMenuItem(record);
  int32_t item = GetTransferMenuItemForTest();
  ASSERT_NE(item, 0);
  QELCommandId command = (kEditMenuPosition << 8) | item;
  char name[80] = {};
  QELGetMenuString(command, name);
  EXPECT_STREQ(name, "Transfer to VOKA/Draw");
  EXPECT_EQ(QELIsMenuItemDisabled(command), 0);
  form = static_cast<FormRecord*>(QELGlobalLock(record->form));
  form->current = text;
  QELGlobalUnlock(record->form);
  UpdateTransferMenuItem(record);
  EXPECT_EQ(GetTransferMenuItemForTest(), item);  // added once
  EXPECT_NE(QELIsMenuItemDisabled(command), 0);
  PopFormWindow(record);
}

TEST_F(LinkPeerTest, SecondWindowOfADatabaseGetsItsOwnTopic) {
  QELWindowRecord* window = nullptr;
  ASSERT_GE(OpenSample(&window), 0);
  std::string path = Doc("link.db");
  ASSERT_TRUE(OpenDatabaseFile(path.c_str(), 1));
  std::vector<std::string> topics;
  for (QELWindowRecord* w : Windows()) {
    FormWindowRecord record{};
    ASSERT_TRUE(Read(w, &record));
    topics.push_back(record.ddeTopic);
  }
  std::sort(topics.begin(), topics.end());
  EXPECT_EQ(topics, (std::vector<std::string>{"link.db", "link.db-2"}));
  // A closed window's name is free again.
  ASSERT_TRUE(CloseFormWindow(Windows().at(0)));
  ASSERT_TRUE(OpenDatabaseFile(path.c_str(), 1));
  topics.clear();
  for (QELWindowRecord* w : Windows()) {
    FormWindowRecord record{};
    ASSERT_TRUE(Read(w, &record));
    topics.push_back(record.ddeTopic);
  }
  std::sort(topics.begin(), topics.end());
  EXPECT_EQ(topics, (std::vector<std::string>{"link.db", "link.db-2"}));
}

TEST_F(LinkPeerTest, TextBoxSendsNothing) {
  QELWindowRecord* window = nullptr;
  int32_t box = OpenSample(&window);
  ASSERT_GE(box, 0);
  FormWindowRecord* record = PushFormWindow(window);
  FormRecord* form = static_cast<FormRecord*>(QELGlobalLock(record->form));
  int32_t text = -1;
  for (int32_t i = 0; i < form->count && text < 0; ++i)
    if (FormObjAt(form, i)->kind == kObjBox && i != box) text = i;
  form->current = text;
  QELGlobalUnlock(record->form);
  ASSERT_GE(text, 0);
  EXPECT_EQ(SendStructureToDraw(record, record->mode), 0);
  PopFormWindow(record);
  EXPECT_EQ(GetLinkCount(), 0);
}

// A drawing program started for the transfer gets the link command up to
// four times at 3000 ms each; one already running gets it once. A link it
// never took is not entered; closing the window asks KillLink at 5000 ms.
struct FakeDraw {
  static int running;
  static int executeAnswer;
  static std::vector<std::pair<std::string, int32_t>> sent;
  static int IsRunning() { return running; }
  static int Start() {
    running = 1;
    return 1;
  }
  static int Execute(const char* command, int32_t timeout) {
    sent.emplace_back(command, timeout);
    return executeAnswer;
  }
};
int FakeDraw::running = 0;
int FakeDraw::executeAnswer = 0;
std::vector<std::pair<std::string, int32_t>> FakeDraw::sent;

TEST_F(LinkPeerTest, AStartedDrawingProgramGetsFourAttemptsARunningOneOne) {
  QELWindowRecord* window = nullptr;
  int32_t box = OpenSample(&window);
  ASSERT_GE(box, 0);
  const LinkClient fake = {FakeDraw::IsRunning, FakeDraw::Start, FakeDraw::Execute};
  SetLinkClientForTest(&fake);
  FormWindowRecord* record = PushFormWindow(window);
  ASSERT_NE(record, nullptr);
  SetFormWindowModeAndButtons(window, record, kModeBrowse);
  FormRecord* form = static_cast<FormRecord*>(QELGlobalLock(record->form));
  form->current = box;
  QELGlobalUnlock(record->form);
  struct Case {
    int running, answer;
    size_t attempts;
    int32_t links;
  } cases[] = {
      {0, 0, 4, 0},  // started now, refusing: four attempts, no link
      {1, 0, 1, 0},  // running, refusing: one attempt
      {1, 1, 1, 1},  // running, taking it: one attempt and the link
  };
  for (const Case& c : cases) {
    FakeDraw::running = c.running;
    FakeDraw::executeAnswer = c.answer;
    FakeDraw::sent.clear();
    EXPECT_EQ(SendStructureToDraw(record, kModeBrowse), 1);
    EXPECT_EQ(FakeDraw::sent.size(), c.attempts) << c.running << c.answer;
    for (const auto& command : FakeDraw::sent) {
      EXPECT_EQ(command.first.rfind("ColdLinkToBase ", 0), 0u) << command.first;
      EXPECT_EQ(command.second, 3000);
    }
    EXPECT_EQ(GetLinkCount(), c.links);
  }
  FakeDraw::sent.clear();
  EXPECT_EQ(SendKillLink(record->self), 1);
  ASSERT_EQ(FakeDraw::sent.size(), 1u);
  EXPECT_EQ(FakeDraw::sent[0].first, "KillLink " + std::string(record->ddeTopic));
  EXPECT_EQ(FakeDraw::sent[0].second, 5000);
  EXPECT_EQ(GetLinkCount(), 0);
  PopFormWindow(record);
  SetLinkClientForTest(nullptr);
}

// A text box takes what the partner pokes to it as text, and nothing it
// pokes in another format: the bytes of a picture are no text of its
// field.
TEST_F(LinkPeerTest, ATextBoxTakesPokedTextAndRefusesOtherFormats) {
  QELWindowRecord* window = nullptr;
  int32_t structure = OpenSample(&window);
  ASSERT_GE(structure, 0);
  ASSERT_TRUE(StartPeer());
  FormWindowRecord* record = PushFormWindow(window);
  ASSERT_NE(record, nullptr);
  SetFormWindowModeAndButtons(window, record, kModeBrowse);
  std::string topic = record->ddeTopic;
  FormRecord* form = static_cast<FormRecord*>(QELGlobalLock(record->form));
  int32_t text = -1;
  for (int32_t i = 0; i < form->count && text < 0; ++i)
    if (FormObjAt(form, i)->kind == kObjBox && i != structure && DSGraphicType(GetBoxField(FormObjAt(form, i))) == 0)
      text = i;
  ASSERT_GE(text, 0);
  SetBoxName(FormObjAt(form, text), "TEXTBOX");
  AddBoxDDEItem(record->ddeTopic, FormObjAt(form, text), text, 0);
  QELGlobalUnlock(record->form);
  PopFormWindow(record);
  auto Shown = [&] {
    FormWindowRecord* r = PushFormWindow(window);
    FormRecord* f = static_cast<FormRecord*>(QELGlobalLock(r->form));
    QELGlobalHandle copy = CopyBoxSetData(FormObjAt(f, text), 0, 0);
    std::string shown;
    if (copy != 0) {
      shown = static_cast<const char*>(QELGlobalLock(copy));
      QELGlobalUnlock(copy);
      qelGlobalFree(copy);
    }
    QELGlobalUnlock(r->form);
    PopFormWindow(r);
    return shown;
  };
  std::string before = Shown();
  // CF_METAFILEPICT (-3) and CF_TEXT (-1).
  EXPECT_EQ(Await("Poke " + topic + "|TEXTBOX|picture bytes|-3", "poked:"), "poked:TEXTBOX:0");
  EXPECT_EQ(Shown(), before);
  EXPECT_EQ(Await("Poke " + topic + "|TEXTBOX|typed text|-1", "poked:"), "poked:TEXTBOX:1");
  EXPECT_EQ(Shown(), "typed text");
}

}  // namespace

namespace {

class LinkChangeModeTest : public LinkPeerTest {};

// The drawing program asks for a mode while it holds a link: the window
// changes mode as its mode buttons would have it, and sends no link
// command back while the partner's own command runs; a database that
// cannot be written refuses Update mode.
TEST_F(LinkChangeModeTest, ChangeModeFollowsTheModeButtonsRulesAndSendsNothingBack) {
  QELWindowRecord* window = nullptr;
  int32_t box = OpenSample(&window);
  ASSERT_GE(box, 0);
  ASSERT_TRUE(StartPeer());
  FormWindowRecord* record = PushFormWindow(window);
  ASSERT_NE(record, nullptr);
  std::string topic = record->ddeTopic;
  FormRecord* form = static_cast<FormRecord*>(QELGlobalLock(record->form));
  form->current = box;
  QELGlobalUnlock(record->form);
  SetFormWindowModeAndButtons(window, record, kModeBrowse);
  ASSERT_EQ(SendStructureToDraw(record, record->mode), 1);
  PopFormWindow(record);
  PumpUntil([&] {
    for (const std::string& line : Log())
      if (line.rfind("cmd:ColdLinkToBase ", 0) == 0) return true;
    return false;
  });
  ASSERT_EQ(IsFormLinked(topic.c_str()), 1);
  QELDDEClientExecute("VOKADraw", "System", "Clear", nullptr);

  EXPECT_EQ(Await("Exec ChangeMode " + topic + ", " + std::to_string(kModeQuery), "exec:"), "exec:1");
  FormWindowRecord r{};
  ASSERT_TRUE(Read(window, &r));
  EXPECT_EQ(r.mode, kModeQuery);
  for (const std::string& line : lastLog_) EXPECT_EQ(line.rfind("cmd:", 0), std::string::npos) << line;

  record = PushFormWindow(window);
  record->writable = 0;
  PopFormWindow(record);
  EXPECT_EQ(Await("Exec ChangeMode " + topic + ", " + std::to_string(kModeUpdate), "exec:"), "exec:0");
  ASSERT_TRUE(Read(window, &r));
  EXPECT_EQ(r.mode, kModeQuery);
}

}  // namespace

namespace {

// A ChangeModeTrigger that refuses every change keeps the window's mode;
// the partner hears 0, as for a disabled mode button.
TEST_F(LinkChangeModeTest, ARefusingChangeModeTriggerKeepsTheModeAndAnswersZero) {
  QELWindowRecord* window = nullptr;
  int32_t box = OpenSample(&window, Program("refuse.epl", "ChangeModeTrigger", 1));
  ASSERT_GE(box, 0);
  ASSERT_TRUE(StartPeer());
  FormWindowRecord* record = PushFormWindow(window);
  ASSERT_NE(record, nullptr);
  std::string topic = record->ddeTopic;
  SetFormWindowModeAndButtons(window, record, kModeBrowse);
  PopFormWindow(record);
  for (int32_t mode : {kModeQuery, kModeUpdate, kModeForms}) {
    EXPECT_EQ(Await("Exec ChangeMode " + topic + ", " + std::to_string(mode), "exec:"), "exec:0") << mode;
    FormWindowRecord r{};
    ASSERT_TRUE(Read(window, &r));
    EXPECT_EQ(r.mode, kModeBrowse) << mode;
  }
  // The mode the window has needs no change and asks no trigger.
  EXPECT_EQ(Await("Exec ChangeMode " + topic + ", " + std::to_string(kModeBrowse), "exec:"), "exec:1");
}

// Pokes in Update mode go where typing would go, and nowhere else.
class LinkPokeTest : public LinkPeerTest {
 protected:
  // The sample in Update mode with its structure box named MOLBOX and
  // current; the peer running.
  void OpenInUpdate(const std::string& startFiles = "") {
    box_ = OpenSample(&window_, startFiles);
    ASSERT_GE(box_, 0);
    ASSERT_TRUE(StartPeer());
    FormWindowRecord* record = PushFormWindow(window_);
    ASSERT_NE(record, nullptr);
    topic_ = record->ddeTopic;
    SetFormWindowModeAndButtons(window_, record, kModeUpdate);
    FormRecord* form = static_cast<FormRecord*>(QELGlobalLock(record->form));
    form->current = box_;
    FormObject* object = FormObjAt(form, box_);
    SetBoxName(object, "MOLBOX");
    QELGlobalUnlock(record->form);
    AddBoxDDEItem(record->ddeTopic, object, box_, 0);
    before_ = CountsLine(BoxMolfile(record->form, box_));
    PopFormWindow(record);
    ASSERT_NE(before_, "  2  1");
  }
  std::string PokeEthane() {
    return Await("Poke " + topic_ + "|MOLBOX|mol|" + std::to_string(kQELDataFormatCtab), "poked:");
  }
  std::string Shown() {
    FormWindowRecord* record = PushFormWindow(window_);
    std::string counts = CountsLine(BoxMolfile(record->form, box_));
    PopFormWindow(record);
    return counts;
  }
  QELWindowRecord* window_ = nullptr;
  int32_t box_ = -1;
  std::string topic_;
  std::string before_;
};

// Without an object that may take data the form refuses the poke: the
// partner hears 0 and the record is as it was.
TEST_F(LinkPokeTest, APokeWithoutAnUpdatableCurrentObjectIsRefused) {
  OpenInUpdate();
  FormWindowRecord* record = PushFormWindow(window_);
  FormRecord* form = static_cast<FormRecord*>(QELGlobalLock(record->form));
  form->current = -1;
  QELGlobalUnlock(record->form);
  PopFormWindow(record);
  EXPECT_EQ(PokeEthane(), "poked:MOLBOX:0");
  EXPECT_EQ(DSUpdateNeedsCommit(), 0);
  EXPECT_EQ(Shown(), before_);
}

// The record was changed by another user since this window began to
// change it: the user is asked whether to open it for update again, and
// a No (the program's message trigger answers every question No) stores
// nothing.
TEST_F(LinkPokeTest, APokeIntoARecordTheUserDoesNotReopenIsRefused) {
  OpenInUpdate(Program("no.epl", "AppMessageDialogTrigger", IDNO));
  ASSERT_EQ(PokeEthane(), "poked:MOLBOX:1");
  ASSERT_EQ(DSUpdateNeedsCommit(), 1);
  ASSERT_EQ(Shown(), "  2  1");
  const int32_t index = DSGetCursorIndex();
  // Another user changes the same record and saves it.
  int32_t other = DSOpen(Doc("link.db").c_str());
  ASSERT_GE(other, 0);
  ASSERT_EQ(DSPushDB(other), 1);
  DSSetCursorContext(0);
  ASSERT_EQ(DSSetCursorIndex(index), 1);
  const char source[] = "changed elsewhere";
  char error[256] = "";
  int32_t major = 0, minor = 0;
  ASSERT_EQ(DSPutField(DSGetFieldNumber("SOURCE"), source, sizeof source - 1), 1)
      << (DSGetErrorText(error, sizeof error, &major, &minor), error);
  ASSERT_EQ(DSEndUpdate(0), 1);
  DSPopDB();
  DSClose(other);
  ASSERT_EQ(DSParentUpdateOK(0), 0) << "the record is no longer open for update";

  EXPECT_EQ(Await("Poke " + topic_ + "|MOLBOX|nitrogen|" + std::to_string(kQELDataFormatCtab), "poked:"),
            "poked:MOLBOX:0");
  EXPECT_EQ(Messages(), "");
  EXPECT_EQ(Shown(), "  2  1") << "the nitrogen was not stored";
}

// The transfer button follows the current object after a poke.
TEST_F(LinkPokeTest, TheTransferButtonFollowsAfterAPoke) {
  OpenInUpdate();
  FormWindowRecord* record = PushFormWindow(window_);
  FormRecord* form = static_cast<FormRecord*>(QELGlobalLock(record->form));
  int32_t text = -1;
  for (int32_t i = 0; i < form->count && text < 0; ++i)
    if (FormObjAt(form, i)->kind == kObjBox && i != box_) text = i;
  ASSERT_GE(text, 0);
  form->current = text;
  QELGlobalUnlock(record->form);
  RefreshStructureTransferButton(record);
  uint32_t list = record->buttonLists[kModeUpdate];
  int32_t index = QELFindButtonNumberFromId(list, kTransferButtonBase + record->toolbars[kModeUpdate].toolCount);
  ASSERT_GE(index, 0);
  EXPECT_NE(QELGetButtonState(list, index), 0) << "a text box transfers nothing";
  // The structure box becomes current by a way that does not refresh the
  // button (a PL routine, say); the poke brings the button up to date.
  form = static_cast<FormRecord*>(QELGlobalLock(record->form));
  form->current = box_;
  QELGlobalUnlock(record->form);
  PopFormWindow(record);
  EXPECT_EQ(PokeEthane(), "poked:MOLBOX:1");
  EXPECT_EQ(QELGetButtonState(list, index), 0);
}

}  // namespace
