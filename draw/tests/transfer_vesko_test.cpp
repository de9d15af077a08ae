// The transfer link with a partner that is not the database program: a
// second process registers the service "Vesko" on the plain DDE management
// library (the program's own engine serves only the suite's two names). It
// has no packed-sketch format, so the drawing program falls back to
// molfile text for the request and sends the edited structure back in it.
#include "core/clipboard/data_formats.h"
#include "core/dde/dde_engine.h"
#include "core/framework/window_ops.h"
#include "draw/sketch_windows.h"
#include "draw/tests/draw_program.h"
#include "draw/tests/transfer_peer.h"
#include "draw/transfer_link.h"
#include "platform/dde.h"
#include "platform/ddeml.h"
#include "platform/platform.h"
#include "sketch/clipboard/clipboard_text.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/view/window_stack.h"

#include "../../platform/tests/process_test_support.h"

#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

using Lines = std::vector<std::string>;

// ------------------------------------------------------------ the partner

DWORD g_inst = 0;
std::string g_home;
Lines g_log;

std::string Name(HSZ hsz) {
  char text[256] = "";
  DdeQueryStringA(g_inst, hsz, text, sizeof text, CP_WINANSI);
  return text;
}

// CF_TEXT is predefined and has no registered name for GetClipboardFormatNameA to return, so it is
// named by hand.
std::string FormatName(UINT format) {
  char text[64] = "";
  if (format == CF_TEXT) return "TEXT";
  GetClipboardFormatNameA(format, text, sizeof text);
  return text;
}

// Sends the text with its terminator. DdeCreateDataHandle copies the bytes, so the string may go
// away, and a handle returned from the callback belongs to the library.
HDDEDATA Data(const std::string& bytes, HSZ item, UINT format) {
  return DdeCreateDataHandle(g_inst, reinterpret_cast<const BYTE*>(bytes.c_str()), static_cast<DWORD>(bytes.size() + 1),
                             0, item, format, 0);
}

// The DDEML callback of the partner process. What a return value means depends on the transaction:
// yes or no for a connect, a data handle or 0 for a request, an acknowledgement flag for a poke or
// an execute.
HDDEDATA Partner(UINT type, UINT format, HCONV, HSZ topic, HSZ item, HDDEDATA data, ULONG_PTR, ULONG_PTR) {
  switch (type) {
    case XTYP_CONNECT: return static_cast<HDDEDATA>(Name(topic) == "T" || Name(topic) == "System" ? 1 : 0);
    case XTYP_REQUEST: {
      std::string name = Name(item);
      // Answered in whatever format is asked for and before anything is logged, so the test can
      // read the log without changing it.
      if (name == "Log") {
        std::string text;
        for (const std::string& line : g_log) text += line + "\n";
        return Data(text, item, format);
      }
      g_log.push_back("request:" + name + ":" + FormatName(format));
      // 0 means no data. A QELSK request for box1 is logged and refused here, which is what sends
      // the drawing program on to QELCT; box2 is refused in any format.
      if (name != "box1" || FormatName(format) != "QELCT") return 0;
      std::ifstream in(g_home + "/box1.mol", std::ios::binary);
      return Data(std::string(std::istreambuf_iterator<char>(in), {}), item, format);
    }
    case XTYP_POKE: {
      DWORD size = 0;
      const BYTE* bytes = DdeAccessData(data, &size);
      // Copied before DdeUnaccessData, after which the pointer must not be used.
      std::string text(reinterpret_cast<const char*>(bytes), size);
      DdeUnaccessData(data);
      std::ofstream(g_home + "/poked.txt", std::ios::binary) << text;
      g_log.push_back("poke:" + Name(item) + ":" + FormatName(format));
      return static_cast<HDDEDATA>(DDE_FACK);
    }
    case XTYP_EXECUTE: {
      DWORD size = 0;
      const BYTE* bytes = DdeAccessData(data, &size);
      // Cut at the terminator if there is one within size; a zero byte left in the string would
      // make the comparison with Quit fail.
      std::string command(reinterpret_cast<const char*>(bytes), strnlen(reinterpret_cast<const char*>(bytes), size));
      DdeUnaccessData(data);
      if (command == "Quit") PostQuitMessage(0);
      else g_log.push_back("exec:" + command);
      return static_cast<HDDEDATA>(DDE_FACK);
    }
    // Covers XTYP_ADVSTART too, so this partner refuses advise loops.
    default: return 0;
  }
}

TEST(VeskoPeerHelper, Partner) {
  if (proctest::Role() != "vesko") GTEST_SKIP() << "runs only as a peer process";
  g_home = std::getenv("VOKA_HOME");
  VokaSetIdleWait(20000);
  VokaClockUseReal();
  ASSERT_EQ(DdeInitializeA(&g_inst, Partner, APPCLASS_STANDARD, 0), DMLERR_NO_ERROR);
  HSZ service = DdeCreateStringHandleA(g_inst, "Vesko", CP_WINANSI);
  // Registered only after DdeInitializeA has supplied the instance; from here on clients can find
  // the service.
  ASSERT_NE(DdeNameService(g_inst, service, 0, DNS_REGISTER), static_cast<HDDEDATA>(0));
  MSG m;
  while (GetMessageA(&m, 0, 0, 0)) DispatchMessageA(&m);
  DdeUninitialize(g_inst);
  std::exit(0);
}

// ------------------------------------------------------------ the test

class VeskoTransfer : public DrawProgramTest {
 protected:
  void SetUp() override {
    DrawProgramTest::SetUp();
    ASSERT_EQ(Start(), 1);
    VokaSetIdleWait(10000);
    VokaClockUseReal();
    std::ifstream in(std::string(VOKA_TEST_SOURCE_DIR) + "/data/benzene.mol", std::ios::binary);
    // The file has to be there before the first link, because the partner reads it at each QELCT
    // request for box1.
    std::ofstream(home_.path() + "/box1.mol", std::ios::binary) << std::string(std::istreambuf_iterator<char>(in), {});
    pid_ = proctest::Spawn("VeskoPeerHelper.Partner", "vesko", home_.path());
    ASSERT_GT(pid_, 0);
    // Polls because the partner registers its service some time after it is spawned.
    ASSERT_TRUE(PumpUntil([] { return QELDDEClientConnect("Vesko", "System") != 0; }));
  }
  void TearDown() override {
    // pid_ stays 0 if SetUp stopped before the spawn, and then there is no process to end.
    if (pid_ > 0) {
      QELDDEClientExecute("Vesko", "System", "Quit", nullptr);
      proctest::Reap(pid_);
    }
    VokaSetIdleWait(0);
    DrawProgramTest::TearDown();
  }
  Lines Log() { return RequestLines("Vesko", "T", "Log", kQELDataFormatCtab); }
  template <typename F>
  static void With(QELWindowRecord* w, F f) {
    WithSketchWindow(w, f);
  }
  pid_t pid_ = 0;
};

TEST_F(VeskoTransfer, MolfileTextIsTriedAfterThePackedSketchAndGoesBackAsText) {
  ASSERT_EQ(DrawDDEExecuteCallback("System", "ColdLinkToBase T,box1,Form1,Label,Query,1,0,0,9,Vesko"), 1);
  QELWindowRecord* w = FindLinkedSketchWindow("T", "box1");
  ASSERT_NE(w, nullptr);
  // The partner logs each request before refusing it, so the two failed QELSK attempts appear as
  // well as the QELCT one that brings the structure.
  EXPECT_EQ(Log(), (Lines{"request:SGROUPDATAFIELDS:QELSK", "request:box1:QELSK", "request:box1:QELCT"}));
  int32_t atoms = -1;
  With(w, [&](SketchWindowData* d) { atoms = CountAtomsInTree(d->sketch, 0, 1); });
  EXPECT_EQ(atoms, 6);

  // Sets the edited flag directly, without drawing anything; the last check of the test expects
  // the return to clear it.
  With(w, [](SketchWindowData* d) { d->sketch->flags |= kSketchModified; });
  With(w, [](SketchWindowData* d) { UpdateAndReturnToBase(d->sketch, d->transferTopic, d->transferItem, 1); });
  Lines log = Log();
  // The log is not cleared in between: the 3 request lines of the link plus 4 from the return make
  // 7.
  ASSERT_EQ(log.size(), 7u);
  EXPECT_EQ(log[3], "exec:ChangeMode T, 1");
  EXPECT_EQ(log[4], "exec:ActivateWindow T, 1");
  EXPECT_EQ(log[5], "exec:DoAnimation T, box1, 1");
  EXPECT_EQ(log[6], "poke:box1:QELCT");
  std::ifstream in(home_.path() + "/poked.txt", std::ios::binary);
  std::string poked{std::istreambuf_iterator<char>(in), {}};
  // The partner saved the raw bytes of the poke; the molfile text ends at the first zero byte.
  poked.resize(strnlen(poked.c_str(), poked.size()));
  Sketch* back = ReadConnectionTableText(poked);
  ASSERT_NE(back, nullptr) << poked;
  EXPECT_EQ(CountAtomsInTree(back, 0, 1), 6);
  DisposeSketch(back);
  // Starts as true so that the check also fails if the lambda is never run.
  bool changed = true;
  With(w, [&](SketchWindowData* d) { changed = (d->sketch->flags & kSketchModified) != 0; });
  EXPECT_FALSE(changed);
}

// Closing a window with unsent edits: sent in Query mode, the question
// offers to transfer the sketch to the viewer first; otherwise it offers
// to keep the window.
TEST_F(VeskoTransfer, ClosingWithUnsentEditsOffersTheTransferOrKeepsTheWindow) {
  ASSERT_EQ(DrawDDEExecuteCallback("System", "ColdLinkToBase T,box1,Form1,Label,Query,1,0,0,9,Vesko"), 1);
  ASSERT_EQ(DrawDDEExecuteCallback("System", "ColdLinkToBase T,box2,Form1,Other,Update,3,0,0,9,Vesko"), 1);
  QELWindowRecord* query = FindLinkedSketchWindow("T", "box1");
  QELWindowRecord* update = FindLinkedSketchWindow("T", "box2");
  ASSERT_NE(query, nullptr);
  ASSERT_NE(update, nullptr);
  for (QELWindowRecord* w : {query, update}) With(w, [](SketchWindowData* d) { d->sketch->flags |= kSketchModified; });
  // Compares addresses only, as the record of a closed window must not be read.
  auto open = [&](QELWindowRecord* w) {
    for (QELWindowRecord* o : Windows())
      if (o == w) return true;
    return false;
  };
  auto closeSayingYes = [&](QELWindowRecord* w) { return AnswerBoxDuring(IDYES, [&] { Command(w, 517); }); };
  // Yes means opposite things in the two boxes: here it cancels the close, below it sends the
  // sketch and lets the window go.
  EXPECT_NE(closeSayingYes(update).find("\"Manual Transfer: Other, T/Form1\" will be lost.  Do you want to cancel?"),
            std::string::npos);
  EXPECT_TRUE(open(update)) << "Yes cancels the close";
  EXPECT_NE(closeSayingYes(query).find("Do you want to transfer the sketch to Vesko before proceeding?"),
            std::string::npos);
  EXPECT_FALSE(open(query));
  Lines log = Log();
  EXPECT_NE(std::find(log.begin(), log.end(), "poke:box1:QELCT"), log.end()) << ::testing::PrintToString(log);
}

}  // namespace
