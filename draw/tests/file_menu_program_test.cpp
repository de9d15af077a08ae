// File > Open, Save, Save As and Export as a user reaches them through the
// frame's menu: which window an opened file fills, the settings a sketch
// file carries, a typed name of another kind, a read-only file, and a
// molfile line the reader cannot take whole.
#include "core/framework/window_ops.h"
#include "core/shell/start_files.h"
#include "draw/draw_settings.h"
#include "draw/file_commands.h"
#include "draw/tests/draw_program.h"
#include "platform/common_dialogs.h"
#include "platform/test_agent.h"
#include "sketch/model/sketch.h"
#include "sketch/view/window_stack.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int32_t kFileNew = 513;
constexpr int32_t kFileOpen = 514;
constexpr int32_t kFileClose = 517;
constexpr int32_t kFileSave = 519;
constexpr int32_t kFileSaveAs = 520;
constexpr int32_t kExportMolfile = 2817;
constexpr int32_t kSettingsBox = 1003;

class FileMenu : public DrawProgramTest {
 protected:
  void SetUp() override {
    DrawProgramTest::SetUp();
    VokaTestAgentEnable(true);
    ASSERT_EQ(Start(), 1);
  }
  void TearDown() override {
    VokaAgentReset();
    VokaTestAgentEnable(false);
    SetUseSettingsFlag(0);
    DrawProgramTest::TearDown();
  }
  // A command chosen from the frame's menu: it reaches the active window.
  void Menu(int32_t id) {
    SendMessageA(QELGetFrameHandle(), WM_COMMAND, static_cast<WPARAM>(id), 0);
    Pump();
  }
  static HWND Control(HWND dialog, int32_t id) {
    for (const VokaWindowInfo& w : VokaAgentListWindows(dialog)) {
      if (w.id == id) return w.hwnd;
      if (HWND found = Control(w.hwnd, id)) return found;
    }
    return 0;
  }
  // Answers the next file dialog of the title with the name, with the
  // settings box set as asked (-1 leaves it alone).
  void Answer(const char* title, const std::string& name, int settingsBox = -1) {
    VokaAgentWhenWindow(nullptr, title, [name, settingsBox](HWND dialog) {
      if (settingsBox >= 0) {
        HWND box = Control(dialog, kSettingsBox);
        ASSERT_NE(box, 0u);
        bool on = IsDlgButtonChecked(GetParent(box), kSettingsBox) == BST_CHECKED;
        if (on != (settingsBox == 1))
          SendMessageA(GetParent(box), WM_COMMAND, MAKEWPARAM(kSettingsBox, BN_CLICKED),
                       static_cast<LPARAM>(box));
      }
      SetDlgItemTextA(dialog, edt1, name.c_str());
      SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
  }
  QELWindowRecord* Active() { return QELGetActiveWindow(); }
  // File > Close on every window, then File > New: one untitled, empty
  // window, the active one.
  void StartOver() {
    for (int k = 0; k < 8 && !Windows().empty(); ++k) Menu(kFileClose);
    ASSERT_TRUE(Windows().empty());
    Menu(kFileNew);
    ASSERT_EQ(Windows().size(), 1u);
  }
  // File > Open of a molfile into the active window.
  void OpenMolfile(const char* fixture) {
    Answer("Open", Fixture(fixture));
    Menu(kFileOpen);
  }
  // A sketch file holding benzene, written with the program's settings.
  void WriteSketchFile(const std::string& name, bool withSettings) {
    Sketch* s = ReadFileOfType(Fixture("benzene.mol", "for-" + name + ".mol").c_str(), kFileTypeMolfile);
    ASSERT_NE(s, nullptr);
    SetUseSettingsFlag(withSettings ? 1 : 0);
    ASSERT_EQ(SaveFileOfType(const_cast<char*>(Doc(name).c_str()), s, kFileTypeSketch), 1);
    SetUseSettingsFlag(0);
    DisposeSketch(s);
  }
  static std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
};

// File > Open fills the window it was chosen in when that window is
// untitled and empty, whichever window came first; else a new one opens.
TEST_F(FileMenu, OpenFillsTheCurrentEmptyWindowNotTheFirst) {
  WriteSketchFile("ring.skc", false);
  struct Case {
    bool firstHoldsADrawing;
  } cases[] = {{false}, {true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firstHoldsADrawing ? "first window holds a drawing" : "first window empty");
    std::vector<QELWindowRecord*> open = Windows();
    ASSERT_EQ(open.size(), 1u);
    QELWindowRecord* first = open[0];
    if (c.firstHoldsADrawing) OpenMolfile("aspirin.mol");
    ASSERT_EQ(Windows().size(), 1u);
    Menu(kFileNew);
    ASSERT_EQ(Windows().size(), 2u);
    QELWindowRecord* fresh = Active();
    ASSERT_NE(fresh, first) << "File > New makes its window the active one";
    Answer("Open", Doc("ring.skc"));
    Menu(kFileOpen);
    EXPECT_EQ(Windows().size(), 2u) << "no third window";
    EXPECT_EQ(TitleOf(fresh), "ring.skc");
    EXPECT_GT(ItemsOf(fresh), 0);
    EXPECT_EQ(TitleOf(first), "") << "the background window keeps what it had";
    StartOver();
  }
}

// "Use Settings" in the Open dialog makes the settings stored in the file
// the program's, whether the file fills the empty window or a new one;
// unchecked, the file's block is passed over.
TEST_F(FileMenu, UseSettingsInOpenTakesTheSettingsStoredInTheFile) {
  DrawSettings* settings = GetDrawProgramSettings();
  settings->chem.numberSize = 14;
  WriteSketchFile("with.skc", true);
  struct Case {
    bool windowHoldsADrawing;
    int box;
    int32_t expected;
  } cases[] = {{false, 1, 14}, {false, 0, 6}, {true, 1, 14}, {true, 0, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.windowHoldsADrawing ? "new window" : "empty window") +
                 (c.box ? ", box checked" : ", box unchecked"));
    StartOver();
    if (c.windowHoldsADrawing) OpenMolfile("aspirin.mol");
    ASSERT_EQ(Windows().size(), 1u);
    settings->chem.numberSize = 6;
    Answer("Open", Doc("with.skc"), c.box);
    Menu(kFileOpen);
    EXPECT_EQ(Windows().size(), c.windowHoldsADrawing ? 2u : 1u);
    EXPECT_EQ(settings->chem.numberSize, c.expected);
    EXPECT_EQ(GetUseSettingsFlag(), c.box) << "the box keeps its state";
    // The file opens as it was saved: nothing to save on closing.
    for (QELWindowRecord* w : Windows()) {
      if (TitleOf(w) != "with.skc") continue;
      WithSketchWindow(w, [](SketchWindowData* d) { EXPECT_EQ(d->sketch->flags & kSketchModified, 0u); });
    }
  }
}

// A name typed with the extension of a kind the program opens in a window
// is read as that kind, while the dialog's type stays sketch files; other
// names are read as sketch files and say so when they are not.
TEST_F(FileMenu, OpenReadsATypedMolfileOrRxnfileNameAsThatKind) {
  Fixture("benzene.mol");
  Fixture("mapped.rxn");
  Fixture("benzene.mol", "benzene.data");
  struct Case {
    const char* typed;
    bool opens;
  } cases[] = {{"benzene.mol", true}, {"mapped.rxn", true}, {"benzene.data", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    StartOver();
    QELWindowRecord* window = Windows()[0];
    size_t before = Messages().size();
    Answer("Open", Doc(c.typed));
    Menu(kFileOpen);
    std::string said = Messages().substr(before);
    if (c.opens) {
      EXPECT_GT(ItemsOf(window), 0);
      EXPECT_EQ(TitleOf(window), "") << "an import stays untitled; Save asks for a sketch file name";
      EXPECT_EQ(said.find("Unable to read drawing"), std::string::npos) << said;
    } else {
      EXPECT_EQ(ItemsOf(window), 0);
      EXPECT_NE(said.find(std::string(c.typed) + " (not a VOKA/Draw sketch file, or damaged)"), std::string::npos)
          << said;
    }
  }
}

// A file the user made read-only is not written by Save, Save As or
// Export: the user is told, the file keeps its bytes and its mode, and the
// drawing keeps its unsaved changes.
TEST_F(FileMenu, AReadOnlyFileIsRefusedWithAMessageAndKeptAsItWas) {
  WriteSketchFile("ro.skc", false);
  Fixture("benzene.mol", "ro.mol");
  Answer("Open", Doc("ro.skc"));
  Menu(kFileOpen);
  QELWindowRecord* window = Windows()[0];
  ASSERT_EQ(TitleOf(window), "ro.skc");
  WithSketchWindow(window, [](SketchWindowData* d) { d->sketch->flags |= kSketchModified; });
  namespace fs = std::filesystem;
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  struct Case {
    const char* name;
    int32_t command;
    const char* dialog;
  } cases[] = {{"ro.skc", kFileSave, nullptr}, {"ro.skc", kFileSaveAs, "Save As"}, {"ro.mol", kExportMolfile, "Export"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    fs::permissions(Doc(c.name), readOnly);
    std::string bytes = Bytes(Doc(c.name));
    if (c.dialog != nullptr) {
      // The dialog's question before replacing the file takes its
      // default, Yes.
      Answer(c.dialog, c.name);
    }
    size_t before = Messages().size();
    Menu(c.command);
    std::string said = Messages().substr(before);
    EXPECT_NE(said.find(c.name), std::string::npos) << said;
    EXPECT_NE(said.find("the file is read-only. Nothing was written."), std::string::npos) << said;
    EXPECT_EQ(Bytes(Doc(c.name)), bytes);
    EXPECT_EQ(fs::status(Doc(c.name)).permissions() & fs::perms::all, readOnly);
    EXPECT_FALSE(fs::exists(Doc(std::string(c.name) + ".voka-save")));
    EXPECT_EQ(TitleOf(window), "ro.skc");
    WithSketchWindow(window, [](SketchWindowData* d) { EXPECT_NE(d->sketch->flags & kSketchModified, 0u); });
    VokaAgentReset();
  }
  // Made writable again, the same Save writes the file and keeps its mode.
  fs::permissions(Doc("ro.skc"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  Menu(kFileSave);
  WithSketchWindow(window, [](SketchWindowData* d) { EXPECT_EQ(d->sketch->flags & kSketchModified, 0u); });
  EXPECT_EQ(fs::status(Doc("ro.skc")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// A molfile line longer than the reader takes loses what stands past its
// end: the message that says so names the file and the line.
TEST_F(FileMenu, AMolfileLineTooLongIsReportedWithTheFileAndTheLine) {
  std::string atom = "    1.5000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0";
  std::ofstream(Doc("long.mol")) << "long\n     RDKit          2D\n\n"
                                 << "  2  1  0  0  0  0  0  0  0  0999 V2000\n"
                                 << atom << "\n"
                                 << atom << std::string(120 - atom.size(), ' ') << "  7\n"
                                 << "  1  2  1  0\nM  END\n";
  std::ofstream(Doc("odd.mol")) << "odd\n     RDKit          2D\n\n"
                                << "  2  1  0  0  0  0  0  0  0  0999 V2000\n"
                                << atom << "\n"
                                << atom << "\n"
                                << "  1  2  1  0\nM  ZZZ  1   1   5\nM  END\n";
  struct Case {
    const char* file;
    const char* where;
  } cases[] = {{"long.mol", "long.mol, line 6: longer than 109 characters, the rest was not read (\"    1.5000"},
               {"odd.mol", "odd.mol, line 8: \"M  ZZZ  1   1   5\""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    StartOver();
    size_t before = Messages().size();
    Answer("Open", Doc(c.file));
    Menu(kFileOpen);
    std::string said = Messages().substr(before);
    EXPECT_NE(said.find("Molfile contains features that are not supported by VOKA.\n"), std::string::npos) << said;
    EXPECT_NE(said.find(c.where), std::string::npos) << said;
    EXPECT_GT(ItemsOf(Windows()[0]), 0) << "the structure still opens";
  }
}

}  // namespace
