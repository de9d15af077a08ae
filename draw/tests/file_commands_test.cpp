// The File menu as a user meets it: opening into an empty window, saving
// an imported molfile as a sketch file, the settings block, printing,
// reaction exports, the window limit and the commands still grayed.
#include "core/framework/window_ops.h"
#include "core/menus/menu_table.h"
#include "core/printing/printing.h"
#include "core/files/directories.h"
#include "draw/draw_settings.h"
#include "draw/file_commands.h"
#include "draw/grayed_commands.h"
#include "draw/menu_commands.h"
#include "draw/sketch_windows.h"
#include "draw/tests/draw_program.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/sketch.h"
#include "sketch/molfile/rxnfile.h"
#include "sketch/tools/sketch_menus.h"
#include "sketch/tools/template_pages.h"
#include "sketch/view/page_zoom.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <algorithm>
#include <vector>

namespace {

class FileCommands : public DrawProgramTest {
 protected:
  void SetUp() override {
    DrawProgramTest::SetUp();
    ASSERT_EQ(Start(), 1);
  }
  // Answers the next Save or Open dialog with the name.
  void AnswerFileDialog(const char* title, const std::string& name) {
    VokaTestAgentEnable(true);
    VokaAgentWhenWindow(nullptr, title, [name](HWND dialog) {
      SetDlgItemTextA(dialog, edt1, name.c_str());
      SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
  }
  void TearDown() override {
    VokaAgentReset();
    VokaTestAgentEnable(false);
    DrawProgramTest::TearDown();
  }
};

TEST_F(FileCommands, OpenFillsTheEmptyUntitledWindowAndOtherwiseOpensANewOne) {
  ASSERT_EQ(Windows().size(), 1u);
  QELWindowRecord* first = Windows()[0];
  ASSERT_NE(OpenFileInWindow(Fixture("benzene.mol").c_str(), 33), nullptr);
  ASSERT_EQ(Windows().size(), 1u) << "the empty window took the molfile";
  EXPECT_GT(ItemsOf(first), 0);
  EXPECT_EQ(TitleOf(first), "") << "a molfile opens untitled";
  ASSERT_NE(OpenFileInWindow(Fixture("aspirin.mol").c_str(), 33), nullptr);
  EXPECT_EQ(Windows().size(), 2u) << "a window with a drawing is not reused";
}

TEST_F(FileCommands, AnImportedMolfileIsSavedAsASketchFileThatReadsBackTheSame) {
  QELWindowRecord* window = OpenFileInWindow(Fixture("aspirin.mol").c_str(), 33);
  ASSERT_NE(window, nullptr);
  int32_t items = ItemsOf(window);
  AnswerFileDialog("Save As", Doc("aspirin-saved.skc"));
  PushSketchWindow(window);
  ASSERT_EQ(SaveDocument(0), 1) << "an untitled window asks for a name";
  PopSketchWindow();
  EXPECT_EQ(TitleOf(window), "aspirin-saved.skc");
  Sketch* back = ReadFileOfType(Doc("aspirin-saved.skc").c_str(), 30);
  ASSERT_NE(back, nullptr);
  int32_t backItems = 0;
  for (int32_t i = 0; i < back->itemCount; ++i) {
    if (back->items[i].rec != nullptr && !(back->items[i].flags & kItemDeleted)) ++backItems;
  }
  EXPECT_EQ(backItems, items);
  EXPECT_EQ(back->atomCount, 0) << "atoms live in the molecule group";
  DisposeSketch(back);
}

// A sketch file keeps the page it was laid out on: opened while the
// printer holds another paper, it gives the printer its page back and the
// window shows that page.
TEST_F(FileCommands, ASketchFileBringsBackThePageItWasSavedOn) {
  QELWindowRecord* window = OpenFileInWindow(Fixture("benzene.mol").c_str(), 33);
  ASSERT_NE(window, nullptr);
  auto usePage = [](QELWindowRecord* w, const uint8_t code[4]) {
    PushSketchWindow(w);
    QELSetPrintSettingsFromStruct(code);
    QELRefreshPrinterIC();
    SetZoom(GetZoomIndex());
    PopSketchWindow();
  };
  auto landscape = [](QELWindowRecord* w) {
    bool wide = false;
    WithSketchWindow(w, [&wide](SketchWindowData* d) { wide = d->pageWidth > d->pageHeight; });
    return wide;
  };
  auto printerPage = [] {
    uint8_t code[4] = {};
    QELGetPrintSettingsToStruct(code);
    return std::string(reinterpret_cast<const char*>(code), 3);
  };
  const uint8_t a4Landscape[4] = {'A', '4', 'L', 0};
  const uint8_t letterPortrait[4] = {'L', 'T', 'P', 0};
  usePage(window, a4Landscape);
  ASSERT_TRUE(landscape(window));
  AnswerFileDialog("Save As", Doc("wide.skc"));
  Command(window, 520);
  ASSERT_TRUE(std::ifstream(Doc("wide.skc")).good());
  usePage(window, letterPortrait);
  ASSERT_FALSE(landscape(window));
  ASSERT_EQ(printerPage(), "LTP");
  AnswerFileDialog("Open", Doc("wide.skc"));
  Command(window, 514);
  std::vector<QELWindowRecord*> open = Windows();
  ASSERT_EQ(open.size(), 2u) << "a titled window is not reused";
  QELWindowRecord* reopened = open[0] == window ? open[1] : open[0];
  EXPECT_EQ(TitleOf(reopened), "wide.skc");
  EXPECT_EQ(printerPage(), "A4L");
  EXPECT_TRUE(landscape(reopened));
  // A molfile carries no page: the printer keeps its paper.
  usePage(reopened, letterPortrait);
  EXPECT_NE(OpenFileInWindow(Fixture("benzene.mol").c_str(), 33), nullptr);
  EXPECT_EQ(printerPage(), "LTP");
}

TEST_F(FileCommands, TheSettingsTravelWithASketchFileOnlyWhileTheBoxIsOn) {
  QELWindowRecord* window = OpenFileInWindow(Fixture("benzene.mol").c_str(), 33);
  ASSERT_NE(window, nullptr);
  DrawSettings* settings = GetDrawProgramSettings();
  settings->chem.numberSize = 14;
  SetUseSettingsFlag(1);
  PushSketchWindow(window);
  SketchWindowData* d = LockSketchWindowData();
  ASSERT_EQ(SaveFileOfType(const_cast<char*>(Doc("with.skc").c_str()), d->sketch, 30), 1);
  SetUseSettingsFlag(0);
  ASSERT_EQ(SaveFileOfType(const_cast<char*>(Doc("without.skc").c_str()), d->sketch, 30), 1);
  UnlockSketchWindowData();
  PopSketchWindow();
  EXPECT_GT(std::filesystem::file_size(Doc("with.skc")), std::filesystem::file_size(Doc("without.skc")));
  // The block stands in front of the sketch: "$$Version:" is the first record.
  {
    std::ifstream f(Doc("with.skc"), std::ios::binary);
    EXPECT_EQ(f.get(), 122);
  }
  // Both read as sketches.
  for (const char* name : {"with.skc", "without.skc"}) {
    Sketch* s = ReadFileOfType(Doc(name).c_str(), 30);
    EXPECT_NE(s, nullptr) << name;
    if (s != nullptr) DisposeSketch(s);
  }
  // Opened with the settings travelling (File > Open with the box on),
  // the file's settings become the program's; else they stay as they are.
  settings->chem.numberSize = 6;
  OpenFileInWindow(Doc("without.skc").c_str(), 30);
  EXPECT_EQ(settings->chem.numberSize, 6);
  SetSettingsTravelWithFile(1);
  OpenFileInWindow(Doc("with.skc").c_str(), 30);
  EXPECT_EQ(settings->chem.numberSize, 14);
  // A sketch file without settings keeps them.
  settings->chem.numberSize = 9;
  OpenFileInWindow(Doc("without.skc").c_str(), 30);
  EXPECT_EQ(settings->chem.numberSize, 9);
  SetSettingsTravelWithFile(0);
  // The sketch reader itself takes the block while the settings travel
  // with the file and a sketch window is active.
  SetSettingsTravelWithFile(1);
  Sketch* read = ReadDrawSketch(Doc("with.skc").c_str());
  SetSettingsTravelWithFile(0);
  ASSERT_NE(read, nullptr);
  DisposeSketch(read);
  EXPECT_EQ(settings->chem.numberSize, 14);
}

TEST_F(FileCommands, PrintWritesOnePagePdf) {
  QELWindowRecord* window = OpenFileInWindow(Fixture("aspirin.mol").c_str(), 33);
  ASSERT_NE(window, nullptr);
  // The Print dialog is answered with OK.
  VokaTestAgentEnable(true);
  VokaAgentWhenWindow(nullptr, "Print", [](HWND dialog) { SendMessageA(dialog, WM_COMMAND, IDOK, 0); });
  Command(window, 525);
  std::string folder = home_.path() + "/print";
  ASSERT_TRUE(std::filesystem::exists(folder));
  std::string pdf;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) pdf = entry.path().string();
  ASSERT_FALSE(pdf.empty());
  std::string command = "pdfinfo '" + pdf + "'";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string info;
  char line[256];
  while (fgets(line, sizeof line, pipe) != nullptr) info += line;
  pclose(pipe);
  size_t at = info.find("Pages:");
  ASSERT_NE(at, std::string::npos) << info;
  EXPECT_EQ(std::atoi(info.c_str() + at + 6), 1) << info;
}

TEST_F(FileCommands, ReactionExportsInBothRxnfileFormsReadBack) {
  QELWindowRecord* window = OpenFileInWindow(Fixture("mapped.rxn").c_str(), 34);
  ASSERT_NE(window, nullptr);
  PushSketchWindow(window);
  SketchWindowData* d = LockSketchWindowData();
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(SaveFileOfType(const_cast<char*>(Doc("ruxlos.rxn").c_str()), d->sketch, 34), 1);
  ASSERT_EQ(SaveFileOfType(const_cast<char*>(Doc("vltr.rxn").c_str()), d->sketch, 40), 1);
  UnlockSketchWindowData();
  PopSketchWindow();
  std::ifstream ruxlos(Doc("ruxlos.rxn"));
  std::string head;
  std::getline(ruxlos, head);
  EXPECT_EQ(head, "$RXN");
  for (const char* name : {"ruxlos.rxn", "vltr.rxn"}) {
    Sketch* back = ReadRxnFileByName(Doc(name).c_str());
    ASSERT_NE(back, nullptr) << name;
    DisposeSketch(back);
  }
}

TEST_F(FileCommands, AnOpenedReactionLiesOnOneLineWithItsSignsBetweenTheComponents) {
  // The layout measures the components while reading: measured without a
  // drawing open, every molecule hung below the arrow's line. Opened as
  // the program's first file, so that its plus signs are the first texts.
  QELWindowRecord* window = OpenFileInWindow(Fixture("mapped.rxn").c_str(), 34);
  ASSERT_NE(window, nullptr);
  PushSketchWindow(window);
  BeginSketchDrawing();
  SketchWindowData* d = LockSketchWindowData();
  ASSERT_NE(d, nullptr);
  Sketch* s = d->sketch;
  RecalcChangedBounds(s);
  int32_t arrowY = 0;
  std::vector<SkRect> row;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!s->items[i].rec) continue;
    SkRect b = SkHeader(s, i)->bounds;
    if (s->items[i].type == kObjRxnArrow) arrowY = (b.top + b.bottom) / 2;
    row.push_back(b);
    if (s->items[i].type == kObjText) {
      // The plus signs: the first text made in the process took an empty
      // style and measured nothing.
      EXPECT_GT(b.right - b.left, 40) << "plus sign " << i;
      EXPECT_GT(b.bottom - b.top, 40) << "plus sign " << i;
    }
  }
  ASSERT_GE(row.size(), 4u);
  std::sort(row.begin(), row.end(), [](const SkRect& a, const SkRect& b) { return a.left < b.left; });
  for (size_t k = 0; k < row.size(); ++k) {
    int32_t cy = (row[k].top + row[k].bottom) / 2;
    EXPECT_NEAR(cy, arrowY, 2) << "item " << k << " of the row";
    if (k > 0) {
      EXPECT_LE(row[k - 1].right, row[k].left + 1) << "items " << k - 1 << " and " << k << " overlap";
    }
  }
  UnlockSketchWindowData();
  EndSketchDrawing();
  PopSketchWindow();
}

// Every atom's position, depth first through the molecule groups.
void CollectAtomPositions(Sketch* s, std::vector<SkPoint>* out) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!s->items[i].rec || (s->items[i].flags & kItemDeleted)) continue;
    if (s->items[i].type == kObjAtom) {
      SkRealPoint p = SkGetAtomXY(s, i);
      out->push_back({static_cast<int32_t>(p.x), static_cast<int32_t>(p.y)});
    }
    CollectAtomPositions(GetObjChildSketch(s, i), out);
  }
}

TEST_F(FileCommands, AnOpenedReactionSavedAsASketchFileReadsBackLaidOut) {
  QELWindowRecord* window = OpenFileInWindow(Fixture("mapped.rxn").c_str(), 34);
  ASSERT_NE(window, nullptr);
  PushSketchWindow(window);
  BeginSketchDrawing();
  SketchWindowData* d = LockSketchWindowData();
  ASSERT_NE(d, nullptr);
  RecalcChangedBounds(d->sketch);
  std::vector<SkPoint> shown;
  CollectAtomPositions(d->sketch, &shown);
  UnlockSketchWindowData();
  EndSketchDrawing();
  PopSketchWindow();
  AnswerFileDialog("Save As", Doc("reaction-saved.skc"));
  PushSketchWindow(window);
  ASSERT_EQ(SaveDocument(0), 1);
  PopSketchWindow();
  Sketch* back = ReadFileOfType(Doc("reaction-saved.skc").c_str(), 30);
  ASSERT_NE(back, nullptr);
  std::vector<SkPoint> read;
  CollectAtomPositions(back, &read);
  ASSERT_EQ(read.size(), shown.size());
  for (size_t k = 0; k < read.size(); ++k) {
    EXPECT_NEAR(read[k].x, shown[k].x, 2) << "atom " << k;
    EXPECT_NEAR(read[k].y, shown[k].y, 2) << "atom " << k;
  }
  DisposeSketch(back);
  QELWindowRecord* reopened = OpenFileInWindow(Doc("reaction-saved.skc").c_str(), 30);
  std::vector<SkPoint> again;
  WithSketchWindow(reopened, [&](SketchWindowData* r) { CollectAtomPositions(r->sketch, &again); });
  ASSERT_EQ(again.size(), shown.size());
  for (size_t k = 0; k < again.size(); ++k) {
    EXPECT_NEAR(again[k].x, shown[k].x, 2) << "reopened atom " << k;
    EXPECT_NEAR(again[k].y, shown[k].y, 2) << "reopened atom " << k;
  }
}

TEST_F(FileCommands, ASeventhWindowIsRefusedAndClosingTheLastGraysTheSketchMenus) {
  for (int i = 0; i < 5; ++i) ASSERT_NE(OpenSketchWindow(nullptr, nullptr), nullptr);
  ASSERT_EQ(Windows().size(), 6u);
  EXPECT_EQ(DoFileMenu(1), 0);
  EXPECT_EQ(Windows().size(), 6u);
  EXPECT_NE(Messages().find("No windows left.  Close a window with File Close."), std::string::npos);
  for (QELWindowRecord* w : Windows()) {
    EXPECT_EQ(QELIsMenuItemDisabled(kObjectMenu), 0);
    Command(w, 517);
  }
  EXPECT_EQ(GetSketchWindowCount(), 0);
  for (int32_t menu : {kEditMenu, kObjectMenu, kTextMenu, kOptionsMenu, kTemplatesMenu, kChemistryMenu})
    EXPECT_EQ(QELIsMenuItemDisabled(menu), 1) << menu;
  EXPECT_EQ(DoFileMenu(1), 1) << "a new window after closing";
}

TEST_F(FileCommands, ACommandOfTheTableStaysGrayedAndNeverRuns) {
  QELWindowRecord* window = OpenFileInWindow(Fixture("benzene.mol").c_str(), 33);
  ASSERT_NE(window, nullptr);
  PushSketchWindow(window);
  UpdateMenuStates();
  PopSketchWindow();
  EXPECT_TRUE(IsGrayedCommand(780));
  EXPECT_NE(QELIsMenuItemDisabled(780), 0);
  EXPECT_FALSE(IsGrayedCommand(514));
  EXPECT_EQ(QELIsMenuItemDisabled(514), 0);
  // Links is built: gray by its state (no linked object), not by the table.
  EXPECT_FALSE(IsGrayedCommand(787));
  EXPECT_NE(QELIsMenuItemDisabled(787), 0);
  // Set Sprout Atom is in the table: choosing it anyway changes nothing.
  int32_t before = ItemsOf(window);
  Command(window, 780);
  EXPECT_EQ(ItemsOf(window), before);
}

TEST_F(FileCommands, AFailedSaveKeepsTheOldFileAndSaysSo) {
  QELWindowRecord* window = OpenFileInWindow(Fixture("benzene.mol").c_str(), 33);
  ASSERT_NE(window, nullptr);
  std::ofstream(Doc("old.mol")) << "the old file\n";
  // Where the new file would be written first stands a folder that
  // cannot be replaced.
  std::filesystem::create_directory(Doc("old.mol.voka-save"));
  std::ofstream(Doc("old.mol.voka-save/x")) << "x";
  PushSketchWindow(window);
  SketchWindowData* d = LockSketchWindowData();
  EXPECT_EQ(SaveFileOfType(const_cast<char*>(Doc("old.mol").c_str()), d->sketch, 33), 0);
  UnlockSketchWindowData();
  PopSketchWindow();
  std::ifstream in(Doc("old.mol"));
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "the old file");
  EXPECT_NE(Messages().find("Failed to complete writing file"), std::string::npos);
}


// The Templates menu is live: the default pages are there from the start,
// and the last window to close keeps them in "tpl.cfg".
TEST_F(FileCommands, TheTemplatePagesStartWithTheDefaultsAndTheLastWindowSavesThem) {
  EXPECT_EQ(GetTemplatePageCount(), 23);
  EXPECT_FALSE(IsGrayedCommand(1793));
  char windows[300] = {};
  QELGetDirStr(windows, kQELDirWindows);
  std::string config = std::string(windows) + "tpl.cfg";
  std::remove(config.c_str());
  for (QELWindowRecord* w : Windows()) Command(w, 517);
  EXPECT_EQ(GetSketchWindowCount(), 0);
  std::ifstream in(config, std::ios::binary);
  ASSERT_TRUE(in.good()) << config;
  EXPECT_EQ(in.get(), 1) << "the flag byte of a written file";
}

}  // namespace

namespace {

// A reaction in the molfile form whose counts line names intermediates:
// the reader refuses it, and the user learns why.
TEST_F(FileCommands, AReactionWithIntermediatesIsRefusedWithItsOwnMessage) {
  std::ofstream(Doc("inter.rxn")) << "reaction\n  VOKA\n\n"
                                  << "  0  0  0  0  0  0  3  1  1  1999 V2000\n"
                                  << "M  END\n";
  QELWindowRecord* window = Windows()[0];
  int32_t before = ItemsOf(window);
  AnswerFileDialog("Import", Doc("inter.rxn"));
  Command(window, 6658);
  std::string said = Messages();
  EXPECT_NE(said.find("cannot read VLTR-style reactions containing intermediates"), std::string::npos) << said;
  EXPECT_NE(said.find("Unable to read drawing"), std::string::npos) << said;
  EXPECT_EQ(ItemsOf(window), before);
}

}  // namespace

namespace {

// A sketch file written on a Macintosh keeps its record lengths high byte
// first; the converter turns it into a PC file, the drawing program reads
// PC files only. Opening one says so and leaves the windows as they were.
TEST_F(FileCommands, AMacintoshSketchFileIsRefusedAndTheWindowsStayAsTheyWere) {
  QELWindowRecord* window = OpenFileInWindow(Fixture("benzene.mol").c_str(), 33);
  ASSERT_NE(window, nullptr);
  int32_t items = ItemsOf(window);
  size_t windows = Windows().size();
  std::string mac = Doc("pyridine-mac.skc");
  std::filesystem::copy_file(std::string(VOKA_SOURCE_ROOT) + "/samples/pyridine-mac.skc", mac,
                             std::filesystem::copy_options::overwrite_existing);
  EXPECT_EQ(OpenFileInWindow(mac.c_str(), 30), nullptr);
  std::string said = Messages();
  EXPECT_NE(said.find("Unable to read drawing"), std::string::npos) << said;
  EXPECT_NE(said.find("pyridine-mac.skc"), std::string::npos) << said;
  EXPECT_EQ(Windows().size(), windows);
  EXPECT_EQ(ItemsOf(window), items);
}

}  // namespace

namespace {

// A file that cannot be read is named with what is wrong with it and,
// for a connection table, where reading stopped.
TEST_F(FileCommands, AnUnreadableFileIsReportedWithTheReasonAndThePlace) {
  const char noise[] = "\x13\x37garbage\xff\x00\x01 not a sketch";
  std::ofstream(Doc("noise.skc"), std::ios::binary) << std::string(noise, sizeof noise - 1);
  std::ofstream(Doc("trunc.mol")) << "trunc\n  VOKA\n\n  6  6  0  0  0  0  0  0  0  0999 V2000\n"
                                  << "    0.0000    0.0000    0.0000 C   0  0\n"
                                  << "    1.2990    0.7500    0.0000 C   0  0\n";
  std::ofstream(Doc("short.mol")) << "short\n";
  // Open Babel's V3000 alanine cut inside its atom block.
  std::ofstream(Doc("v3000cut.mol")) << "\n OpenBabel12162614262D\n\n"
                                     << "  0  0  0     0  0            999 V3000\n"
                                     << "M  V30 BEGIN CTAB\nM  V30 COUNTS 7 5 0 0 1\nM  V30 BEGIN ATOM\n"
                                     << "M  V30 1 C 3.09808 -2 0 0\nM  V30 2 C 2.2";
  // A sound head followed by noise: the bad line is shown whole, its stray
  // bytes as '?', so the message is not cut short on the screen.
  std::ofstream(Doc("noisy.mol"), std::ios::binary)
      << "noisy\n  VOKA\n\n  2  1  0  0  0  0  0  0  0  0999 V2000\n"
      << "    0.0000    0.0000    0.0000 C   0  0\n"
      << std::string("\x01\xfe\xff\x1b[2J garbage\x7f\xc3\n", 18);
  struct Case {
    std::string file;
    int32_t type;
    const char* reason;
  } cases[] = {
      {"noise.skc", 30, "(not a VOKA/Draw sketch file, or damaged)"},
      {"trunc.mol", 33, "(the atom block ends early or holds a bad line: \""},
      {"short.mol", 33, "(its "},
      {"missing.mol", 33, "(no such file)"},
      {"v3000cut.mol", 33, "(its V3000 body is damaged or ends early)"},
      {"noisy.mol", 33, "(the bond block ends early or holds a bad line: \"??\?\?[2J garbage??\")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    size_t before = Messages().size();
    EXPECT_EQ(OpenFileInWindow(Doc(c.file).c_str(), c.type), nullptr);
    std::string said = Messages().substr(before);
    EXPECT_NE(said.find("Unable to read drawing: "), std::string::npos) << said;
    EXPECT_NE(said.find(c.file + " " + c.reason), std::string::npos) << said;
  }
  // File > Import and File > Open say the same.
  size_t before = Messages().size();
  AnswerFileDialog("Import", Doc("trunc.mol"));
  Command(Windows()[0], 6657);
  AnswerFileDialog("Open", Doc("noise.skc"));
  Command(Windows()[0], 514);
  std::string said = Messages().substr(before);
  EXPECT_NE(said.find("trunc.mol (the atom block"), std::string::npos) << said;
  EXPECT_NE(said.find("noise.skc (not a VOKA/Draw sketch file"), std::string::npos) << said;
}

}  // namespace

namespace {

// A sketch file cut short or overwritten past its head is refused by name
// like any unreadable file: it never opens as a blank or half-read window
// that a save would write over the user's file.
TEST_F(FileCommands, ADamagedSketchFileIsRefusedByNameAndLeftAsItWas) {
  QELWindowRecord* window = OpenFileInWindow(Fixture("aspirin.mol").c_str(), 33);
  ASSERT_NE(window, nullptr);
  AnswerFileDialog("Save As", Doc("whole.skc"));
  PushSketchWindow(window);
  ASSERT_EQ(SaveDocument(0), 1);
  PopSketchWindow();
  std::ifstream in(Doc("whole.skc"), std::ios::binary);
  const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(whole.size(), 600u);
  std::string noise;
  uint32_t seed = 12345;
  for (int k = 0; k < 2000; ++k) {
    seed = seed * 1103515245u + 12345u;
    noise += static_cast<char>(seed >> 24);
  }
  const struct Case {
    const char* file;
    std::string bytes;
  } cases[] = {
      {"cut.skc", whole.substr(0, 500)},
      {"cut-late.skc", whole.substr(0, whole.size() - 3)},
      {"overwritten.skc", whole.substr(0, 64) + noise},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::ofstream(Doc(c.file), std::ios::binary) << c.bytes;
    size_t windows = Windows().size();
    size_t before = Messages().size();
    EXPECT_EQ(OpenFileInWindow(Doc(c.file).c_str(), 30), nullptr);
    std::string said = Messages().substr(before);
    EXPECT_NE(said.find(std::string(c.file) + " (not a VOKA/Draw sketch file, or damaged)"), std::string::npos)
        << said;
    EXPECT_EQ(Windows().size(), windows);
    std::ifstream back(Doc(c.file), std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(back)), std::istreambuf_iterator<char>()), c.bytes);
  }
  // The whole file still opens.
  EXPECT_NE(OpenFileInWindow(Doc("whole.skc").c_str(), 30), nullptr);
}

}  // namespace

// A drawing without a reaction arrow is not written as a reaction: the
// user is told so and no file is left behind.
TEST_F(FileCommands, ExportingAReactionWithoutArrowSaysSoAndWritesNothing) {
  QELWindowRecord* window = OpenFileInWindow(Fixture("benzene.mol").c_str(), 33);
  ASSERT_NE(window, nullptr);
  PushSketchWindow(window);
  SketchWindowData* d = LockSketchWindowData();
  EXPECT_EQ(SaveFileOfType(const_cast<char*>(Doc("none.rxn").c_str()), d->sketch, 34), 0);
  UnlockSketchWindowData();
  PopSketchWindow();
  EXPECT_NE(Messages().find("No reaction defined."), std::string::npos) << Messages();
  EXPECT_FALSE(std::filesystem::exists(Doc("none.rxn")));
}
