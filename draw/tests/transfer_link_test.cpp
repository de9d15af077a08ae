// The structure transfer link as the database program drives it: a second
// process plays the database program over the real DDE engine, sends the
// link requests and takes the structures back.
#include "core/dde/dde_engine.h"
#include "core/memory/small_alloc.h"
#include "core/framework/window_ops.h"
#include "core/controls/palettes.h"
#include "draw/draw_settings.h"
#include "draw/ole_return_button.h"
#include "draw/sketch_window_input.h"
#include "draw/sketch_windows.h"
#include "core/files/directories.h"
#include "devtools/plasm/plasm.h"
#include "draw/tests/draw_program.h"
#include "pl/core/host_calls.h"
#include "pl/core/program_table.h"
#include "draw/tests/transfer_peer.h"
#include "platform/clock.h"
#include "platform/test_agent.h"
#include "draw/transfer_link.h"
#include "draw/transfer_window.h"
#include "sketch/clipboard/clipboard_text.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/item_texts.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/tools/palette.h"
#include "sketch/view/window_stack.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

namespace {

using Lines = std::vector<std::string>;

constexpr int32_t kTextTool = 1010;
constexpr int32_t kTextButton = 27;

bool Has(const Lines& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class TransferLink : public DrawProgramTest {
 protected:
  void SetUp() override {
    DrawProgramTest::SetUp();
    ASSERT_EQ(Start(), 1);
    VokaSetIdleWait(10000);
    VokaClockUseReal();
    benzene_ = WriteBox("box1", "benzene.mol");
    aspirin_ = WriteBox("box2", "aspirin.mol");
    peer_ = std::make_unique<TransferPeer>(home_.path());
    ASSERT_TRUE(peer_->Start());
  }
  void TearDown() override {
    peer_.reset();
    VokaAgentReset();
    VokaTestAgentEnable(false);
    VokaSetIdleWait(0);
    DrawProgramTest::TearDown();
  }

  // The box's value as the peer serves it (packed and as text); its atom
  // count.
  int32_t WriteBox(const std::string& item, const std::string& fixture) {
    std::ifstream in(std::string(VOKA_TEST_SOURCE_DIR) + "/data/" + fixture, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), {}};
    std::ofstream(home_.path() + "/" + item + ".mol", std::ios::binary) << text;
    Sketch* s = ReadConnectionTableText(text);
    EXPECT_NE(s, nullptr);
    if (s == nullptr) return 0;
    int32_t length = 0;
    uint8_t* packed = PackSketchToBuffer(s, &length);
    std::ofstream(home_.path() + "/" + item + ".sk", std::ios::binary)
        .write(reinterpret_cast<const char*>(packed), length);
    qelfree(packed);
    int32_t atoms = CountAtomsInTree(s, 0, 1);
    DisposeSketch(s);
    return atoms;
  }

  int Link(const std::string& command) { return DrawDDEExecuteCallback("System", command.c_str()); }

  static std::string Text(QELWindowRecord* w) {
    char title[300] = {};
    QELGetWindowTitle(w, title, sizeof title);
    return title;
  }

  template <typename F>
  static void With(QELWindowRecord* w, F f) {
    WithSketchWindow(w, f);
  }
  static int32_t Atoms(QELWindowRecord* w) {
    int32_t n = -1;
    With(w, [&](SketchWindowData* d) { n = d->sketch ? CountAtomsInTree(d->sketch, 0, 1) : -1; });
    return n;
  }
  static void Return(QELWindowRecord* w, int32_t mode) {
    With(w, [&](SketchWindowData* d) { UpdateAndReturnToBase(d->sketch, d->transferTopic, d->transferItem, mode); });
  }
  static void MarkChanged(QELWindowRecord* w) {
    With(w, [](SketchWindowData* d) { d->sketch->flags |= kSketchModified; });
  }
  static bool Changed(QELWindowRecord* w) {
    bool changed = false;
    With(w, [&](SketchWindowData* d) { changed = (d->sketch->flags & kSketchModified) != 0; });
    return changed;
  }

  int32_t benzene_ = 0;
  int32_t aspirin_ = 0;
  std::unique_ptr<TransferPeer> peer_;
};

TEST_F(TransferLink, AColdLinkFetchesTheBoxAndTheButtonSendsItBackInOrder) {
  ASSERT_TRUE(peer_->Command("Send ColdLinkToBase T,box1,Form1,Label,Query,1,0,0,9,,3,1,1"));
  // The database program waits in its execute while the link fetches the
  // box from it: the drawing side's state is watched, not the peer's log.
  ASSERT_TRUE(PumpUntil([&] { return FindLinkedSketchWindow("T", "box1") != nullptr; }));
  ASSERT_TRUE(PumpUntil([&] { return Has(peer_->Log(), "sent:1"); }));
  EXPECT_EQ(peer_->Log(), (Lines{"give:SGROUPDATAFIELDS:3", "give:box1:3", "sent:1"}));
  QELWindowRecord* w = FindLinkedSketchWindow("T", "BOX1");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Text(w), "Manual Transfer: Label, T/Form1");
  EXPECT_EQ(Atoms(w), benzene_);
  EXPECT_FALSE(Changed(w));

  MarkChanged(w);
  peer_->Clear();
  Return(w, 1);
  Lines log = peer_->Log();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0], "exec:ChangeMode T, 1");
  EXPECT_EQ(log[1], "exec:ActivateWindow T, 1");
  EXPECT_EQ(log[2], "exec:DoAnimation T, box1, 1");
  EXPECT_EQ(log[3].rfind("poke:box1:3:", 0), 0u) << log[3];
  std::string poked = peer_->Poked();
  Sketch* back = UnpackSketchFromBuffer(poked.data(), static_cast<int32_t>(poked.size()));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(CountAtomsInTree(back, 0, 1), benzene_);
  DisposeSketch(back);
  EXPECT_FALSE(Changed(w)) << "delivered";
}

TEST_F(TransferLink, PressingTheTransferButtonSendsTheWindowBack) {
  ASSERT_TRUE(peer_->Command("Send ColdLinkToBase T,box1,Form1,Label,Query,1,0,0,9,,3,1,1"));
  ASSERT_TRUE(PumpUntil([&] { return FindLinkedSketchWindow("T", "box1") != nullptr; }));
  ASSERT_TRUE(PumpUntil([&] { return Has(peer_->Log(), "sent:1"); }));
  QELWindowRecord* w = FindLinkedSketchWindow("T", "BOX1");
  ASSERT_NE(w, nullptr);
  MarkChanged(w);
  peer_->Clear();
  PushSketchWindow(w);
  HWND button = GetPaletteButtonWindow(0);
  PopSketchWindow();
  ASSERT_NE(button, 0u);
  SendMessageA(w->window, QELM_PALETTECHOICE, MAKEWPARAM(kTransferButtonTool, 0), static_cast<LPARAM>(button));
  Lines log = peer_->Log();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].rfind("exec:ChangeMode T, ", 0), 0u) << log[0];
  EXPECT_EQ(log[3].rfind("poke:box1:3:", 0), 0u) << log[3];
  EXPECT_FALSE(Changed(w)) << "delivered";
}

// A text still being typed when the transfer button is clicked goes back
// with the structure; the drawing tool's button stays pushed.
TEST_F(TransferLink, TheTransferButtonSendsTheTextBeingTyped) {
  // No question about the text before the transfer.
  const auto saved = GetDrawProgramSettings()->checks;
  GetDrawProgramSettings()->checks.ctfileWarn = 0;
  GetDrawProgramSettings()->checks.textLabels = 0;
  VokaTestAgentEnable(true);
  ASSERT_EQ(Link("ColdLinkToBase T,box1,Form1,Label,Update,3,0,0,9,0"), 1);
  QELWindowRecord* w = FindLinkedSketchWindow("T", "box1");
  ASSERT_NE(w, nullptr);
  QELMakeWindowActive(w);
  Pump();
  SendMessageA(w->window, kQueryFirst + 0, static_cast<WPARAM>(kTextTool), kTextButton);
  Pump();
  RECT c;
  GetClientRect(w->window, &c);
  // The click and the typing on a virtual clock, as the canvas tests work.
  VokaClockAdvance(2000);
  ASSERT_TRUE(VokaAgentClick(w->window, c.right - 70, c.bottom - 40, VOKA_BUTTON_LEFT));
  Pump();
  VokaAgentTypeText("Note");
  Pump();
  PushSketchWindow(w);
  HWND button = GetPaletteButtonWindow(0);
  HWND text = GetPaletteButtonWindow(kTextButton);
  PopSketchWindow();
  ASSERT_NE(button, HWND(0));
  peer_->Clear();
  // The transfer waits for the partner in real time.
  VokaTestAgentEnable(false);
  VokaClockUseReal();
  // The button's report, as its release sends it.
  SendMessageA(w->window, QELM_PALETTECHOICE, MAKEWPARAM(kTransferButtonTool, 0), static_cast<LPARAM>(button));
  ASSERT_TRUE(PumpUntil([&] { return !peer_->Poked().empty(); })) << ::testing::PrintToString(peer_->Log());
  std::string poked = peer_->Poked();
  Sketch* back = UnpackSketchFromBuffer(poked.data(), static_cast<int32_t>(poked.size()));
  ASSERT_NE(back, nullptr);
  std::vector<std::string> texts;
  for (int32_t i = 0; i < back->itemCount; ++i) {
    if (back->items[i].type != kObjText || back->items[i].rec == nullptr) continue;
    char buf[64] = {};
    EditTextToStr(GetTextObjText(back, i), buf, sizeof buf);
    texts.push_back(buf);
  }
  DisposeSketch(back);
  EXPECT_EQ(texts, (std::vector<std::string>{"Note"}));
  EXPECT_EQ(SendMessageA(text, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
  GetDrawProgramSettings()->checks = saved;
}

TEST_F(TransferLink, AHotLinkAdvisesAndTakesEveryNewValue) {
  ASSERT_EQ(Link("hotlinktobase T,box1,Form1,Label,Update,3,0,0,9,0"), 1);
  QELWindowRecord* w = FindLinkedSketchWindow("T", "box1");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Text(w).rfind("Automatic Transfer: ", 0), 0u) << Text(w);
  EXPECT_FALSE(Has(peer_->Log(), "give:SGROUPDATAFIELDS:3"));
  EXPECT_EQ(Atoms(w), benzene_);

  // The box changes in the form: the advise link brings the new value.
  std::ifstream in(home_.path() + "/box2.sk", std::ios::binary);
  std::ofstream(home_.path() + "/box1-2.sk", std::ios::binary) << in.rdbuf();
  ASSERT_TRUE(peer_->Command("Change box1"));
  ASSERT_TRUE(PumpUntil([&] { return Atoms(w) == aspirin_; })) << ::testing::PrintToString(peer_->Log()) << Messages();

  // A second request for the box only brings its window forward.
  peer_->Clear();
  const size_t windows = Windows().size();
  EXPECT_EQ(Link("HotLinkToBase T,box1,Form1,New Label,Update,3,0,0,9,0"), 1);
  EXPECT_EQ(Windows().size(), windows);
  EXPECT_TRUE(peer_->Log().empty());
  EXPECT_EQ(Text(w), "Automatic Transfer: New Label, T/Form1");
}

TEST_F(TransferLink, ReturningInBrowseModeSendsNoStructure) {
  ASSERT_EQ(Link("ColdLinkToBase T,box1,Form1,Label,Browse,2,0,0,9,0"), 1);
  QELWindowRecord* w = FindLinkedSketchWindow("T", "box1");
  // Opened in Browse mode, the window shows the remembered return mode.
  With(w, [](SketchWindowData* d) {
    EXPECT_EQ(d->transferMode, GetReturnMode() == 0 ? 1 : GetReturnMode());
    EXPECT_EQ(d->transferSentMode, 2);
  });
  peer_->Clear();
  MarkChanged(w);
  Return(w, 2);
  EXPECT_EQ(peer_->Log(), (Lines{"exec:ChangeMode T, 2", "exec:ActivateWindow T, 2"}));
  EXPECT_TRUE(Changed(w));
}

TEST_F(TransferLink, NothingIsMarkedSentThatThePartnerRefused) {
  ASSERT_EQ(Link("ColdLinkToBase T,lock,Form1,Label,Update,3,0,0,9,0"), 1);
  QELWindowRecord* w = FindLinkedSketchWindow("T", "lock");
  MarkChanged(w);
  // A refused mode change sends nothing and keeps the mode.
  peer_->Clear();
  Return(w, 9);
  EXPECT_EQ(peer_->Log(), (Lines{"exec:ChangeMode T, 9", "exec:ActivateWindow T, 2"}));
  With(w, [](SketchWindowData* d) { EXPECT_EQ(d->transferMode, 3); });
  // A refused poke leaves the edits marked.
  Return(w, 3);
  EXPECT_TRUE(Has(peer_->Log(), "exec:DoAnimation T, lock, 1"));
  EXPECT_TRUE(Changed(w));
}

TEST_F(TransferLink, KillLinkClosesEveryWindowOfTheTopicAndEndsTheLinkOnce) {
  ASSERT_EQ(Link("ColdLinkToBase T,box1,Form1,Label,Query,1,0,0,9,0"), 1);
  ASSERT_EQ(Link("ColdLinkToBase T,box2,Form1,Other,Query,1,0,0,9,0"), 1);
  const size_t before = Windows().size();
  peer_->Clear();
  EXPECT_EQ(Link("KillLink T"), 1);
  EXPECT_EQ(Windows().size(), before - 2);
  EXPECT_EQ(FindLinkedSketchWindow("T", "box1"), nullptr);
  EXPECT_EQ(FindLinkedSketchWindow("T", "box2"), nullptr);
  EXPECT_EQ(peer_->Log(),
            (Lines{"exec:ChangeLinkType T, box1, 0", "exec:ChangeLinkType T, box2, 0", "exec:KillLink T"}));
}

TEST_F(TransferLink, ANewTransferOverUnsentChangesAsksAndYesKeepsTheSketch) {
  ASSERT_EQ(Link("ColdLinkToBase T,box1,Form1,Label,Query,1,0,0,9,0"), 1);
  QELWindowRecord* w = FindLinkedSketchWindow("T", "box1");
  MarkChanged(w);
  peer_->Clear();
  // Nobody answers the question: its default, Yes, stops the transfer (and
  // no other process's message is awaited meanwhile).
  VokaSetIdleWait(0);
  EXPECT_EQ(Link("ColdLinkToBase T,box1,Form1,Label,Query,1,0,0,9,0"), 0);
  VokaSetIdleWait(10000);
  EXPECT_NE(Messages().find("A new transfer to the window \"Manual Transfer: Label, T/Form1\" is about to occur."),
            std::string::npos)
      << Messages();
  EXPECT_TRUE(peer_->Log().empty());
  EXPECT_TRUE(Changed(w));
  With(w, [](SketchWindowData* d) { EXPECT_EQ(d->transferStopped, 1); });
}

// Closing a window whose edits were not sent back: File > Close asks
// whether to send them first (or keep the window); the partner ending the
// link asks whether to keep the window open without it.
class TransferClose : public TransferLink {
 protected:
  void SetUp() override {
    TransferLink::SetUp();
    ASSERT_TRUE(peer_->Command("Send ColdLinkToBase T,box1,Form1,Label,Query,1,0,0,9,,3,1,1"));
    ASSERT_TRUE(PumpUntil([&] { return FindLinkedSketchWindow("T", "box1") != nullptr; }));
    ASSERT_TRUE(PumpUntil([&] { return Has(peer_->Log(), "sent:1"); }));
    w_ = FindLinkedSketchWindow("T", "box1");
    MarkChanged(w_);
    peer_->Clear();
  }
  void TearDown() override {
    VokaAgentReset();
    VokaTestAgentEnable(false);
    TransferLink::TearDown();
  }
  void FileClose() { Command(w_, 517); }
  bool Open() const {
    for (QELWindowRecord* w : const_cast<TransferClose*>(this)->Windows())
      if (w == w_) return true;
    return false;
  }
  QELWindowRecord* w_ = nullptr;
};

TEST_F(TransferClose, YesSendsTheStructureBackThenEndsTheLinkAndCloses) {
  std::string said = AnswerBoxDuring(IDYES, [&] { FileClose(); });
  EXPECT_NE(said.find(
            "Changes to the Draw transfer window \"Manual Transfer: Label, T/Form1\" will be lost.  Do you want to "
            "transfer the sketch to VOKA/Base before proceeding?"), std::string::npos) << said;
  ASSERT_TRUE(PumpUntil([&] { return Has(peer_->Log(), "exec:ChangeLinkType T, box1, 0"); }))
      << ::testing::PrintToString(peer_->Log()) << Messages();
  Lines log = peer_->Log();
  ASSERT_GE(log.size(), 5u) << ::testing::PrintToString(log);
  EXPECT_EQ(log[0], "exec:ChangeMode T, 1");
  EXPECT_EQ(log[3].rfind("poke:box1:3:", 0), 0u) << log[3];
  EXPECT_EQ(log[4], "exec:ChangeLinkType T, box1, 0");
  EXPECT_FALSE(Open());
}

TEST_F(TransferClose, NoEndsTheLinkWithoutSendingAndCancelKeepsBoth) {
  AnswerBoxDuring(IDCANCEL, [&] { FileClose(); });
  EXPECT_TRUE(Open());
  EXPECT_TRUE(peer_->Log().empty()) << "the link stays";
  EXPECT_TRUE(Changed(w_));
  AnswerBoxDuring(IDNO, [&] { FileClose(); });
  ASSERT_TRUE(PumpUntil([&] { return !peer_->Log().empty(); }));
  EXPECT_EQ(peer_->Log()[0], "exec:ChangeLinkType T, box1, 0") << "nothing sent back";
  EXPECT_FALSE(Open());
}

TEST_F(TransferClose, WhenThePartnerEndsTheLinkYesKeepsTheWindowWithoutIt) {
  std::string said = AnswerBoxDuring(IDYES, [&] { EXPECT_EQ(Link("KillLink T"), 0); });
  EXPECT_NE(said.find("Do you want to leave the Draw window open?"), std::string::npos) << said;
  ASSERT_TRUE(Open());
  EXPECT_EQ(Text(w_), "No Transfer");
  With(w_, [](SketchWindowData* d) { EXPECT_EQ(d->transferWindow, 0); });
  EXPECT_EQ(FindLinkedSketchWindow("T", "box1"), nullptr);
  EXPECT_TRUE(Changed(w_)) << "the drawing stays";
}

TEST_F(TransferClose, WhenThePartnerEndsTheLinkNoClosesTheWindow) {
  AnswerBoxDuring(IDNO, [&] { Link("KillLink T"); });
  EXPECT_FALSE(Open());
}

// A structure received over a cold link closes in on the drawing area at
// the window's next paint, once.
TEST_F(TransferLink, TheNextPaintPlaysTheTransferAnimationOnce) {
  ASSERT_EQ(Link("ColdLinkToBase T,box1,Form1,Label,Query,1,0,0,9,0"), 1);
  QELWindowRecord* w = FindLinkedSketchWindow("T", "box1");
  ASSERT_NE(w, nullptr);
  With(w, [](SketchWindowData* d) { EXPECT_EQ(d->transferAnimate, 1); });
  InvalidateRect(w->window, nullptr, TRUE);
  UpdateWindow(w->window);
  With(w, [](SketchWindowData* d) { EXPECT_EQ(d->transferAnimate, 0); });
}

TEST_F(TransferLink, AnErrorAnswerLeavesAnEmptySketch) {
  ASSERT_EQ(Link("ColdLinkToBase T,nobox,Form1,Label,Query,1,0,0,9,0"), 1);
  QELWindowRecord* w = FindLinkedSketchWindow("T", "nobox");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Atoms(w), 0);
}

TEST_F(TransferLink, CommandsMatchByTheirBeginningAndUnknownOnesAreDeclined) {
  EXPECT_EQ(Link("Hello"), 1);
  EXPECT_EQ(Link("Hellothere"), 1);
  EXPECT_EQ(Link("ACTIVATE"), 1);
  EXPECT_EQ(Link("Goodbye"), 0);
  EXPECT_EQ(Link(""), 0);
  EXPECT_EQ(Link("ChangeBoxAlias T,box1,Label"), 0) << "no window is linked";
  EXPECT_EQ(Link("ChangeFormName T,Form2"), 0);
}

// The partner's form changing mode reaches only its hot windows; a cold
// window keeps the mode the structure goes back in.
TEST_F(TransferLink, ChangeBaseModeChangesOnlyTheHotWindowsOfTheTopic) {
  ASSERT_EQ(Link("HotLinkToBase T,box1,Form1,Label,Query,1,0,0,9,0"), 1);
  ASSERT_EQ(Link("ColdLinkToBase T,box2,Form1,Other,Query,1,0,0,9,0"), 1);
  QELWindowRecord* hot = FindLinkedSketchWindow("T", "box1");
  QELWindowRecord* cold = FindLinkedSketchWindow("T", "box2");
  ASSERT_NE(hot, nullptr);
  ASSERT_NE(cold, nullptr);
  EXPECT_EQ(Link("ChangeBaseMode T,Update,3"), 1);
  With(hot, [](SketchWindowData* d) {
    EXPECT_EQ(d->transferMode, 3);
    EXPECT_STREQ(d->transferModeText, "Update");
  });
  With(cold, [](SketchWindowData* d) { EXPECT_EQ(d->transferMode, 1); });
  EXPECT_EQ(Link("ChangeBaseMode Other,Update,3"), 0) << "no window of that topic";
}

// The Transfer Options dialog of a transfer window answered through its
// controls: Cancel Transfer asks first and No keeps the link and the
// dialog; Automatic Transfer makes a cold link hot, which the partner is
// told; switching Auto-Zoom off brings the window back to 100 %.
TEST_F(TransferLink, TransferOptionsAreAnsweredThroughTheirControls) {
  ASSERT_EQ(Link("ColdLinkToBase T,box1,Form1,Label,Query,1,1,0,9,0"), 1);  // auto-zoom on
  QELWindowRecord* w = FindLinkedSketchWindow("T", "box1");
  ASSERT_NE(w, nullptr);
  Command(w, 6918);  // 200 %
  With(w, [](SketchWindowData* d) { ASSERT_NE(d->zoomIndex, 1); });
  peer_->Clear();
  struct Seen {
    int hot = -1, zoom = -1, updateNowAtOpening = -1, updateNowAfter = -1, stillOpen = 0;
    std::string asked;
  } seen;
  const std::string box = BoxTitle();
  VokaTestAgentEnable(true);
  VokaAgentWhenWindow(nullptr, "Transfer Options", [&](HWND dialog) {
    seen.hot = IsDlgButtonChecked(dialog, 1290);
    seen.zoom = IsDlgButtonChecked(dialog, 1291);
    seen.updateNowAtOpening = IsWindowEnabled(GetDlgItem(dialog, 1293)) ? 1 : 0;
    VokaAgentCommand(dialog, 1292);  // Cancel Transfer
  });
  VokaAgentWhenWindow(nullptr, box.c_str(), [&](HWND question) {
    char text[512] = "";
    GetDlgItemTextA(question, 0xFFFF, text, sizeof text);
    seen.asked = text;
    SendMessageA(question, WM_COMMAND, IDNO, 0);
  });
  VokaAgentWhenWindow(nullptr, "Transfer Options", [&](HWND dialog) {
    seen.stillOpen = 1;
    VokaAgentCommand(dialog, 1290);  // Automatic Transfer
    VokaAgentCommand(dialog, 1291);  // Use Auto-Zoom on Transfer
  });
  VokaAgentWhenWindow(nullptr, "Transfer Options", [&](HWND dialog) {
    seen.updateNowAfter = IsWindowEnabled(GetDlgItem(dialog, 1293)) ? 1 : 0;
    // The link's own waits for the partner run on the real clock.
    VokaTestAgentEnable(false);
    VokaClockUseReal();
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  SendMessageA(w->window, WM_COMMAND, 27653, 1192);
  VokaAgentReset();
  VokaTestAgentEnable(false);
  EXPECT_EQ(seen.hot, 0);
  EXPECT_EQ(seen.zoom, 1);
  EXPECT_EQ(seen.updateNowAtOpening, 1) << "a cold link can be updated at once";
  EXPECT_NE(seen.asked.find("Cancel the ability to transfer structures"), std::string::npos) << seen.asked;
  EXPECT_EQ(seen.stillOpen, 1) << "No keeps the dialog";
  EXPECT_EQ(seen.updateNowAfter, 0) << "an automatic link needs no Update Now";
  With(w, [](SketchWindowData* d) {
    EXPECT_EQ(d->transferWindow, 1) << "No keeps the link";
    EXPECT_EQ(d->hotLink, 1);
    EXPECT_EQ(d->transferAutoZoom, 0);
    EXPECT_EQ(d->zoomIndex, 1) << "auto-zoom off shows the window at 100 %";
  });
  EXPECT_EQ(Text(w).rfind("Automatic Transfer: ", 0), 0u) << Text(w);
  EXPECT_TRUE(Has(peer_->Log(), "exec:ChangeLinkType T, box1, 1")) << ::testing::PrintToString(peer_->Log());
}

// Update Now in the Transfer Options dialog of a cold link fetches the
// box's current value at once and closes the dialog.
TEST_F(TransferLink, UpdateNowFetchesTheBoxsNewValue) {
  ASSERT_EQ(Link("ColdLinkToBase T,box1,Form1,Label,Query,1,0,0,9,0"), 1);
  QELWindowRecord* w = FindLinkedSketchWindow("T", "box1");
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(Atoms(w), benzene_);
  // The box changes in the form; a cold link is not told.
  std::ifstream in(home_.path() + "/box2.sk", std::ios::binary);
  std::ofstream(home_.path() + "/box1-2.sk", std::ios::binary) << in.rdbuf();
  ASSERT_TRUE(peer_->Command("Change box1"));
  Pump();
  EXPECT_EQ(Atoms(w), benzene_);
  VokaTestAgentEnable(true);
  VokaAgentWhenWindow(nullptr, "Transfer Options", [&](HWND dialog) {
    VokaTestAgentEnable(false);
    VokaClockUseReal();
    SendMessageA(dialog, WM_COMMAND, 1293, 0);  // Update Now
  });
  SendMessageA(w->window, WM_COMMAND, 27653, 1192);
  VokaAgentReset();
  VokaTestAgentEnable(false);
  EXPECT_EQ(Atoms(w), aspirin_);
  EXPECT_EQ(VokaAgentFindWindow(nullptr, "Transfer Options"), HWND(0)) << "the dialog closed";
  With(w, [](SketchWindowData* d) { EXPECT_EQ(d->hotLink, 0) << "still a cold link"; });
}

// Cancel Transfer answered Yes ends the link: the window stays, named
// "No Transfer", and the dialog closes.
TEST_F(TransferLink, CancelTransferAnsweredYesEndsTheLinkAndKeepsTheWindow) {
  ASSERT_EQ(Link("ColdLinkToBase T,box1,Form1,Label,Query,1,0,0,9,0"), 1);
  QELWindowRecord* w = FindLinkedSketchWindow("T", "box1");
  ASSERT_NE(w, nullptr);
  peer_->Clear();
  const std::string box = BoxTitle();
  VokaTestAgentEnable(true);
  VokaAgentWhenWindow(nullptr, "Transfer Options", [&](HWND dialog) { VokaAgentCommand(dialog, 1292); });
  VokaAgentWhenWindow(nullptr, box.c_str(), [&](HWND question) {
    VokaTestAgentEnable(false);
    VokaClockUseReal();
    SendMessageA(question, WM_COMMAND, IDYES, 0);
  });
  SendMessageA(w->window, WM_COMMAND, 27653, 1192);
  VokaAgentReset();
  VokaTestAgentEnable(false);
  EXPECT_EQ(VokaAgentFindWindow(nullptr, "Transfer Options"), HWND(0)) << "the dialog closed";
  bool kept = false;
  for (QELWindowRecord* o : Windows()) kept |= o == w;
  ASSERT_TRUE(kept);
  EXPECT_EQ(Text(w), "No Transfer");
  EXPECT_EQ(FindLinkedSketchWindow("T", "box1"), nullptr);
  // The bar closes up without the mode menu.
  With(w, [](SketchWindowData* d) {
    EXPECT_TRUE(d->transferMenu == 0 || !IsWindowVisible(d->transferMenu));
    EXPECT_EQ(d->topBarRect.bottom, 30);
  });
  EXPECT_EQ(peer_->Log(), (Lines{"exec:ChangeLinkType T, box1, 0", "exec:KillLink T"}));
}

// ------------------------------------------------------------ pure parts

struct SplitCase {
  const char* text;
  int32_t count;
  int32_t taken;
  Lines fields;
};

// Another program runs PL programs in this one through DDE: the commands
// the transfer link does not know go to the PL layer.
TEST_F(TransferLink, APartnerRunsAPLProgramThroughDDE) {
  const char* text =
      "stack 256\nshared LOG int 4\nproc MAIN 0 0\n  pushi 7\n  useshared 0\n  storei 0 0\n  ret 0\n"
      "proc READLOG 2 1 result int 4\n  useshared 0\n  loadi 0 0\n  storei 0 -19\n  ret 0\n";
  // A partner names a program, which is looked for in the PL directory; a
  // name with a directory part is refused.
  char dir[300] = {};
  QELGetDirStr(dir, 94);
  std::string folder = std::string(dir) + (dir[0] != '\0' && dir[strlen(dir) - 1] != '/' ? "/" : "");
  std::string kept = "kept.epl", once = "once.epl", error;
  ASSERT_TRUE(plasm::AssembleToFile(text, folder + kept, &error)) << error;
  ASSERT_TRUE(plasm::AssembleToFile(text, folder + once, &error)) << error;
  peer_->Clear();
  ASSERT_TRUE(peer_->Command("Send ExecutePLProgram " + folder + kept));
  ASSERT_TRUE(PumpUntil([&] { return Has(peer_->Log(), "sent:0"); })) << ::testing::PrintToString(peer_->Log());
  EXPECT_LT(pl::FindPLProgram(kept.c_str()), 0);
  peer_->Clear();
  ASSERT_TRUE(peer_->Command("Send ExecutePLProgram " + kept));
  ASSERT_TRUE(PumpUntil([&] { return Has(peer_->Log(), "sent:1"); })) << ::testing::PrintToString(peer_->Log());
  int32_t log = 0;
  ASSERT_EQ(pl::CallPLIntFunctionByName("ReadLog", &log), 0);
  EXPECT_EQ(log, 7) << "the program ran";
  EXPECT_GE(pl::FindPLProgram(kept.c_str()), 0) << "and stays loaded";
  peer_->Clear();
  ASSERT_TRUE(peer_->Command("Send ExecuteAndUnloadPLProgram " + once));
  ASSERT_TRUE(PumpUntil([&] { return Has(peer_->Log(), "sent:1"); })) << ::testing::PrintToString(peer_->Log());
  EXPECT_LT(pl::FindPLProgram(once.c_str()), 0) << "unloaded after its run";
  // A command nobody takes is not acknowledged.
  peer_->Clear();
  ASSERT_TRUE(peer_->Command("Send NoSuchCommand 1"));
  ASSERT_TRUE(PumpUntil([&] { return Has(peer_->Log(), "sent:0"); })) << ::testing::PrintToString(peer_->Log());
}

TEST(TransferArgs, SplitAtCommasSkippingLeadingBlanksAndCuttingFields) {
  const std::string long70(70, 'x');
  const std::string args300 = std::string(250, 'a') + ",bbbbbbbbbb";
  const SplitCase cases[] = {
      {"T,box1,Form1", 3, 3, {"T", "box1", "Form1"}},
      {"  T,  box1 , Form1", 3, 3, {"T", "box1 ", "Form1"}},
      {"T,,x", 3, 3, {"T", "", "x"}},
      {"T", 3, 1, {"T", "", ""}},
      {"a,b,c,d", 2, 2, {"a", "b"}},
      {"", 2, 1, {"", ""}},
  };
  for (const SplitCase& c : cases) {
    char fields[10][kTransferFieldSize];
    EXPECT_EQ(SplitDDEArgs(c.text, c.count, fields), c.taken) << c.text;
    for (int32_t i = 0; i < c.count; ++i) EXPECT_EQ(fields[i], c.fields[static_cast<size_t>(i)]) << c.text;
  }
  char fields[2][kTransferFieldSize];
  SplitDDEArgs(long70.c_str(), 1, fields);
  EXPECT_EQ(std::string(fields[0]), std::string(64, 'x'));
  // The text is cut at 256 characters before it is split.
  SplitDDEArgs(args300.c_str(), 2, fields);
  EXPECT_EQ(std::string(fields[1]), "bbbbb");
}

TEST(TransferArgs, ErrorAnswersAreNoData) {
  struct {
    const char* text;
    bool valid;
  } cases[] = {{"Please see VOKA documentation", false}, {"please see voka", false}, {"Error: no box", false},
               {"ERROR", false}, {"Erro", true}, {"CCO", true}};
  for (const auto& c : cases) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, std::strlen(c.text) + 1);
    std::memcpy(GlobalLock(h), c.text, std::strlen(c.text));
    GlobalUnlock(h);
    EXPECT_EQ(IsTransferDataValid(h), c.valid) << c.text;
    GlobalFree(h);
  }
  EXPECT_FALSE(IsTransferDataValid(0));
}

}  // namespace
