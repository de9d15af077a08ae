// A window editing a container's object: its File menu speaks of updating
// and returning to the container, Save updates the container instead of
// writing a file, and closing it (or exiting) with changes the container
// has not taken asks whether to update it first.
#include "core/framework/startup.h"
#include "core/framework/window_ops.h"
#include "core/shell/shell_services.h"
#include "draw/file_commands.h"
#include "draw/menu_commands.h"
#include "draw/tests/ole_session_fixture.h"
#include "platform/test_agent.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/tree_utils.h"
#include "sketch/tools/select_state.h"
#include "sketch/view/window_data_access.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

class OleCloseQuestions : public OleSessionTest {
 protected:
  QELWindowRecord* server_ = nullptr;
  QELGlobalHandle object_ = 0;
  void SetUp() override {
    OleSessionTest::SetUp();
    RECT size{};
    object_ = CopyAsObject(&size);
    ASSERT_NE(object_, 0u);
    server_ = Activate(object_);
    ASSERT_NE(server_, nullptr) << Messages();
    ASSERT_EQ(IsEmbeddedDocWindow(server_), 1);
  }
  std::string MenuText(int32_t id) {
    char text[300] = {};
    GetMenuStringA(GetMenu(QELGetFrameHandle()), static_cast<UINT>(id), text, sizeof text, MF_BYCOMMAND);
    return text;
  }
  // The File texts Save, Exit and Save As while the window is current.
  std::vector<std::string> FileTexts(QELWindowRecord* window) {
    PushSketchWindow(window);
    UpdateMenuStates();
    PopSketchWindow();
    return {MenuText(519), MenuText(527), MenuText(520)};
  }
  // Adds a benzene to the server window's sketch, made active first, with
  // no message handled after it: the container has not taken the change
  // yet. The atoms the window then holds.
  int32_t EditUnseen() {
    QELMakeWindowActive(server_);
    Pump();
    Sketch* benzene = ReadFileOfType(Fixture("benzene.mol").c_str(), 33);
    int32_t atoms = -1;
    WithSketchWindow(server_, [&](SketchWindowData* d) {
      BeginSketchDrawing();
      MergeSketch(d->sketch, benzene, 0);
      d->sketch->flags |= kSketchModified;
      FinishSketchEdit();
      EndSketchDrawing();
      atoms = CountAtomsInTree(d->sketch, 0, 1);
    });
    DisposeSketch(benzene);
    return atoms;
  }
  // Answers the next message box, keeping its text.
  void AnswerBox(int answer, std::string* said) {
    VokaAgentWhenWindow("#32770", nullptr, [answer, said](HWND box) {
      char text[512] = "";
      GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
      *said = text;
      SendMessageA(box, WM_COMMAND, static_cast<WPARAM>(answer), 0);
    });
  }
  // File > Close in the server window (active since the edit).
  void CloseServer() { Menu(517); }
};

TEST_F(OleCloseQuestions, TheFileMenuNamesTheContainer) {
  struct Case {
    const char* container;
    std::vector<std::string> texts;
  } cases[] = {
      // The program embedded in itself: Exit returns nowhere else.
      {nullptr, {"&Update VOKA/Draw", "E&xit", "Save Copy &As..."}},
      {"voka/DRAW", {"&Update voka/DRAW", "E&xit", "Save Copy &As..."}},
      {"Chem Writer", {"&Update Chem Writer", "E&xit && Return to Chem Writer", "Save Copy &As..."}},
  };
  for (const Case& c : cases) {
    if (c.container != nullptr) {
      Ole1ServerDoc* d = Ole1ServerDocOf(server_);
      ASSERT_EQ(d->doc.lpvtbl->SetHostNames(&d->doc, c.container, "report"), OLE_OK);
    }
    EXPECT_EQ(FileTexts(server_), c.texts) << (c.container ? c.container : "as activated");
  }
  // The container's own window has the ordinary texts again.
  EXPECT_EQ(FileTexts(window_), (std::vector<std::string>{"&Save\tCtrl+S", "E&xit", "Save &As..."}));
}

TEST_F(OleCloseQuestions, SaveUpdatesTheContainerAndSaveAsOnlyWritesACopy) {
  int32_t atoms = EditUnseen();
  ASSERT_EQ(atoms, 12);
  Menu(519);  // Update
  EXPECT_EQ(NativeAtoms(Ole1Client(object_)->object), atoms) << Messages();
  EXPECT_EQ(Ole1ServerDocOf(server_)->changed, 0);
  WithSketchWindow(server_, [](SketchWindowData* d) {
    EXPECT_EQ(d->sketch->flags & kSketchModified, 0);
    EXPECT_STREQ(d->filePath, "");
  });
  std::string copy = Doc("copy.skc");
  VokaAgentWhenWindow(nullptr, "Save As", [copy](HWND dialog) {
    SetDlgItemTextA(dialog, edt1, copy.c_str());
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  Menu(520);  // Save Copy As
  EXPECT_TRUE(std::filesystem::exists(copy)) << Messages();
  // The window still edits the container's object, under its old title.
  EXPECT_EQ(IsEmbeddedDocWindow(server_), 1);
  EXPECT_EQ(TitleOf(server_), "");
  char title[300] = "";
  QELGetWindowTitle(server_, title, sizeof title);
  EXPECT_EQ(std::string(title).find("copy.skc"), std::string::npos) << title;
}

TEST_F(OleCloseQuestions, NothingPendingClosesWithoutAQuestion) {
  // An edit the container took at once (its change notice was handled).
  int32_t atoms = EditUnseen();
  Pump();
  ASSERT_EQ(NativeAtoms(Ole1Client(object_)->object), atoms);
  ASSERT_EQ(Ole1ServerDocOf(server_)->changed, 0);
  std::string said;
  AnswerBox(IDCANCEL, &said);
  CloseServer();
  EXPECT_EQ(said, "") << "no question, not even the file's";
  EXPECT_EQ(Windows().size(), 1u);
  EXPECT_EQ(OleItems(window_).size(), 1u);
  VokaAgentReset();
}

TEST_F(OleCloseQuestions, CancelKeepsEditingAndNoOrYesCloses) {
  EditUnseen();
  ASSERT_EQ(Ole1ServerDocOf(server_)->changed, 1);
  std::string said;
  AnswerBox(IDCANCEL, &said);
  CloseServer();
  EXPECT_EQ(said, "This object has been changed.\nUpdate VOKA/Draw before proceeding?");
  ASSERT_EQ(Windows().size(), 2u);
  ASSERT_EQ(IsEmbeddedDocWindow(server_), 1);
  EXPECT_NE(Ole1ServerDocOf(server_)->handle, 0u) << "still registered";

  int32_t atoms = 0;
  for (int answer : {IDNO, IDYES}) {
    if (answer == IDYES) {
      // A second session on the same object.
      RECT bounds{0, 0, 100, 100};
      ActivateOle1Object(window_, object_, &bounds, 0);
      Pump();
      ASSERT_EQ(Windows().size(), 2u) << Messages();
      server_ = Windows()[0] == window_ ? Windows()[1] : Windows()[0];
    }
    atoms = EditUnseen();
    ASSERT_EQ(Ole1ServerDocOf(server_)->changed, 1);
    said.clear();
    AnswerBox(answer, &said);
    CloseServer();
    Pump();
    EXPECT_EQ(said.rfind("This object has been changed.", 0), 0u) << said;
    EXPECT_EQ(Windows().size(), 1u) << answer;
    ASSERT_EQ(OleItems(window_).size(), 1u) << "the object stays in its container";
  }
  EXPECT_EQ(NativeAtoms(Ole1Client(object_)->object), atoms) << "Yes updated the container";
}

TEST_F(OleCloseQuestions, ExitAsksAndCancelKeepsTheProgram) {
  EditUnseen();
  // The container has nothing to save: only the object's question comes.
  WithSketchWindow(window_, [](SketchWindowData* d) { d->sketch->flags &= ~kSketchModified; });
  std::string said;
  AnswerBox(IDCANCEL, &said);
  SendMessageA(QELGetFrameHandle(), WM_CLOSE, 0, 0);
  Pump();
  EXPECT_EQ(said, "This object has been changed.\nUpdate VOKA/Draw before proceeding?");
  EXPECT_NE(QELGetFrameHandle(), 0u);
  EXPECT_TRUE(IsWindow(QELGetFrameHandle()));
  EXPECT_EQ(Windows().size(), 2u);
  EXPECT_EQ(IsEmbeddedDocWindow(server_), 1);
}

}  // namespace

namespace {

// Started by a container, the program may close by itself only while its
// first window edits the container's object; that rests on the framework
// reading the kind of the window's server document.
TEST_F(OleCloseQuestions, AnEmbeddedStartMayCloseOnlyWhileItsFirstWindowEditsAnObject) {
  EXPECT_EQ(qelOle1DocumentState(server_->ole_document), kOle1EmbeddedDocument);
  ASSERT_EQ(NotifyOle1ServerDoc(window_, 1, Doc("benzene.skc").c_str()), 1);
  EXPECT_EQ(qelOle1DocumentState(window_->ole_document), kOle1FileDocument);

  QELStartupState& startup = qelStartup();
  const int wasEmbedded = startup.embedded;
  startup.embedded = 1;
  // The first entry of the table stands for the embedded start's window.
  QELWindowRecord* first = QELGetWindowRecord(1);
  const QELWindowRecord saved = *first;
  const QELWindowRecord embedded = *server_;
  const QELWindowRecord file = *window_;
  for (const QELWindowRecord* shown : {&embedded, &file}) {
    first->window = shown->window;
    first->ole_document = shown->ole_document;
    EXPECT_EQ(QELEmbeddedServerCanClose(), shown == &embedded ? 1 : 0) << (shown == &embedded ? "embedded" : "file");
  }
  *first = saved;
  startup.embedded = wasEmbedded;
}

}  // namespace
