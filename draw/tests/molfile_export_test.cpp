// File > Export > Molfile as a chemist repeats it: the data attached to
// atoms and to an S-group, its query operator and the blanks of its value
// survive one export, a second, and an export of the exported file opened
// again.
#include "core/shell/start_files.h"
#include "draw/file_commands.h"
#include "draw/menu_commands.h"
#include "draw/tests/draw_program.h"
#include "draw/tests/export_check_fixtures.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/model_state.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch_types.h"
#include "sketch/view/window_stack.h"
#include "sketch/view/window_data_access.h"
#include "sketch/chem/dialogs/inspector_dialog.h"
#include "platform/common_dialogs.h"
#include "platform/test_agent.h"

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A propane chain: a component of a mixture carrying a note, and a query
// value on atom 3 whose text ends in blanks.
const char* const kNoted =
    "noted\n  -VOKA-  0101261200\n\n"
    "  3  2  0  0  0  0  0  0  0  0999 V2000\n"
    "    0.0000    0.0000    0.0000 C   0  0\n"
    "    1.2990    0.7500    0.0000 C   0  0\n"
    "    2.5981    0.0000    0.0000 C   0  0\n"
    "  1  2  1  0\n  2  3  1  0\n"
    "M  STY  3   1 COM   2 DAT   3 DAT\n"
    "M  SPL  1   2   1\n"
    "M  SNC  1   1   3\n"
    "M  SAL   1  3   1   2   3\n"
    "M  SDI   1  4   -0.5000   -0.5000   -0.5000    1.2500\n"
    "M  SDI   1  4    3.1000    1.2500    3.1000   -0.5000\n"
    "M  SAL   3  1   3\n"
    "M  SDT   2 note\n"
    "M  SDD   2     0.0000    0.0000    DA    ALL  1       5\n"
    "M  SED   2 on the group\n"
    "M  SDT   3 name                          T                     IQlike\n"
    "M  SDD   3     1.0000    1.0000    DA    ALL  1       5\n"
    "M  SED   3 benz  \n"
    "M  END\n";

// An RG-file: a root carbon with R1, whose members are O and N, and its
// logic line.
const char* const kRGroupQuery =
    "$QEL  REV  1 0101261200\n$MOL\n$HDR\nquery\n  -VOKA-  0101261200\n\n$END HDR\n$CTAB\n"
    "  2  1  0  0  0  0  0  0  0  0999 V2000\n"
    "    0.0000    0.0000    0.0000 C   0  0\n    1.0000    0.0000    0.0000 R#  0  0\n  1  2  1  0\n"
    "M  RGP  1   2   1\nM  LOG  1   1   0   0   > 0\nM  END\n$END CTAB\n"
    "$RGP\n   1\n"
    "$CTAB\n  1  0  0  0  0  0  0  0  0  0999 V2000\n    0.0000    0.0000    0.0000 O   0  0\nM  END\n$END CTAB\n"
    "$CTAB\n  1  0  0  0  0  0  0  0  0  0999 V2000\n    0.0000    0.0000    0.0000 N   0  0\nM  END\n$END CTAB\n"
    "$END RGP\n$END MOL\n";

// A chain of 1000 carbons as an extended molfile.
std::string ThousandAtomChain() {
  const int n = 1000;
  std::ostringstream text;
  text << "long\n  -VOKA-  0101261200\n\n  0  0  0     0  0            999 V3000\n"
       << "M  V30 BEGIN CTAB\nM  V30 COUNTS " << n << " " << n - 1 << " 0 0 0\nM  V30 BEGIN ATOM\n";
  for (int k = 0; k < n; ++k)
    text << "M  V30 " << k + 1 << " C " << (k % 40) * 1.3 << " " << (k / 40) * 1.5 + (k % 2) * 0.75 << " 0 0\n";
  text << "M  V30 END ATOM\nM  V30 BEGIN BOND\n";
  for (int k = 1; k < n; ++k) text << "M  V30 " << k << " 1 " << k << " " << k + 1 << "\n";
  text << "M  V30 END BOND\nM  V30 END CTAB\nM  END\n";
  return text.str();
}

class MolfileExport : public AgentProgramTest {
 protected:
  // File > Export > Molfile from the window: a warning before the export,
  // should one come, answered "Continue Saving", the file dialog with the
  // name.
  void ExportMolfile(QELWindowRecord* window, const std::string& name, int32_t item = 1) {
    ExportAs(window, item, name);
  }
  // Open Babel's canonical SMILES of a molfile or rxnfile; empty without
  // Open Babel.
  static std::string Canonical(const std::string& path, const char* format) {
    if (!std::filesystem::exists("/usr/bin/obabel")) return "";
    std::string command = std::string("/usr/bin/obabel -i") + format + " '" + path + "' -ocan 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return "";
    char line[1024] = {};
    std::string out = fgets(line, sizeof line, pipe) != nullptr ? line : "";
    pclose(pipe);
    return out.substr(0, out.find_first_of("\t\n"));
  }
  static std::string MolfileData(const std::string& name) {
    return std::string(VOKA_SOURCE_ROOT) + "/sketch/molfile/tests/data/" + name;
  }
  static std::vector<std::string> LinesStarting(const std::string& path, const std::string& head) {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) {
      if (line.compare(0, head.size(), head) == 0) out.push_back(line);
    }
    return out;
  }
};

TEST_F(MolfileExport, DataSgroupsSurviveRepeatedExports) {
  std::ofstream(Doc("noted.mol")) << kNoted;
  QELWindowRecord* window = OpenFileInWindow(Doc("noted.mol").c_str(), kFileTypeMolfile);
  ASSERT_NE(window, nullptr);
  ExportMolfile(window, Doc("first.mol"));
  ExportMolfile(window, Doc("second.mol"));
  QELWindowRecord* again = OpenFileInWindow(Doc("second.mol").c_str(), kFileTypeMolfile);
  ASSERT_NE(again, nullptr) << Messages();
  ExportMolfile(again, Doc("third.mol"));
  // Rebuilding the component from its brackets may number the data
  // S-groups in another order: each is found by its value.
  for (const char* name : {"first.mol", "second.mol", "third.mol"}) {
    std::string path = Doc(name);
    EXPECT_EQ(LinesStarting(path, "  3  2  0"), std::vector<std::string>(1, "  3  2  0  0  0  0  0  0  0  0999 V2000"))
        << name << ": the bonds stay";
    EXPECT_EQ(LinesStarting(path, "M  SNC"), std::vector<std::string>{"M  SNC  1   1   3"}) << name;
    EXPECT_EQ(LinesStarting(path, "M  SAL   1"), std::vector<std::string>{"M  SAL   1  3   1   2   3"}) << name;
    EXPECT_EQ(LinesStarting(path, "M  SDI   1").size(), 2u) << name;
    std::string onGroup, onAtom;
    for (const std::string& line : LinesStarting(path, "M  SED")) {
      if (line.substr(10) == " on the group") onGroup = line.substr(6, 4);
      if (line.substr(10) == " benz  ") onAtom = line.substr(6, 4);
    }
    ASSERT_FALSE(onGroup.empty()) << name;
    ASSERT_FALSE(onAtom.empty()) << name << ": the value alone, its blanks kept";
    EXPECT_EQ(LinesStarting(path, "M  SPL"), std::vector<std::string>{"M  SPL  1" + onGroup + "   1"}) << name;
    std::vector<std::string> kinds = LinesStarting(path, "M  SDT" + onAtom);
    ASSERT_EQ(kinds.size(), 1u) << name;
    EXPECT_EQ(kinds[0].substr(63), "IQlike") << kinds[0];
  }
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// File > Open of a molfile with what the program cannot represent: the
// drawing opens, and one message says that features were not kept; a
// clean file says nothing.
TEST_F(MolfileExport, OpeningSaysWhenFeaturesAreNotSupported) {
  struct Case {
    const char* what;
    const char* symbol;
    const char* extra;
    bool said;
  } cases[] = {{"clean", "O ", "", false},
               {"unknown symbol", "Xx", "", true},
               {"star symbol", "*Q", "", true},
               {"unknown property line", "O ", "M  ZZZ  1   1\n", true},
               {"unknown S-group type", "O ", "M  STY  1   1 ABC\n", true}};
  int k = 0;
  for (const Case& c : cases) {
    std::string name = Doc("case" + std::to_string(k++) + ".mol");
    std::ofstream(name) << "case\n  -VOKA-  0101261200\n\n"
                           "  2  1  0  0  0  0  0  0  0  0999 V2000\n"
                           "    0.0000    0.0000    0.0000 C   0  0\n"
                           "    1.2990    0.7500    0.0000 "
                        << c.symbol << "  0  0\n  1  2  1  0\n" << c.extra << "M  END\n";
    size_t before = Messages().size();
    QELWindowRecord* window = OpenFileInWindow(name.c_str(), kFileTypeMolfile);
    ASSERT_NE(window, nullptr) << c.what;
    EXPECT_GT(ItemsOf(window), 0) << c.what;
    std::string said = Messages().substr(before);
    EXPECT_EQ(said.find("Molfile contains features that are not supported by VOKA.") != std::string::npos, c.said)
        << c.what << ": " << said;
  }
}

// The warning before a molfile export, answered each way: "Continue
// Saving" writes the file; "Cancel" writes nothing and opens nothing;
// "Show Vave Rerorarad" writes nothing and opens the inspector on the
// selected objects.
TEST_F(MolfileExport, TheWarningBeforeAnExportIsAnsweredEachWay) {
  std::ofstream(Doc("data.mol")) << kOverlappedAtomsMolfile;
  struct Case {
    int32_t answer;
    bool written;
    bool inspector;
  } cases[] = {{1002, true, false}, {2, false, false}, {1000, false, true}};
  int k = 0;
  for (const Case& c : cases) {
    QELWindowRecord* window = OpenFileInWindow(Doc("data.mol").c_str(), kFileTypeMolfile);
    ASSERT_NE(window, nullptr);
    std::string name = Doc("answer" + std::to_string(k++) + ".mol");
    bool asked = false, named = false;
    VokaAgentWhenWindow(nullptr, "Warning", [&asked, &c](HWND question) {
      asked = true;
      SendMessageA(question, WM_COMMAND, c.answer, 0);
    });
    VokaAgentWhenWindow(nullptr, "Export", [&named, name](HWND dialog) {
      named = true;
      SetDlgItemTextA(dialog, edt1, name.c_str());
      SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    Command(window, kMenuExport + 1);
    VokaAgentReset();
    EXPECT_TRUE(asked) << c.answer;
    EXPECT_EQ(named, c.written) << c.answer;
    EXPECT_EQ(std::ifstream(name).good(), c.written) << c.answer;
    InspectorState* inspector = GetInspectorState();
    EXPECT_EQ(inspector != nullptr && IsChemInspectorOpen(inspector), c.inspector) << c.answer;
    if (inspector != nullptr && IsChemInspectorOpen(inspector)) CloseChemInspector(inspector);
  }
}

// A molfile whose atoms lie outside the drawing's range comes in shrunk
// and placed where the window shows it.
TEST_F(MolfileExport, AFarMoleculeOpensInsideTheWindow) {
  std::ofstream(Doc("far.mol")) << "far\n  -VOKA-  0101261200\n\n"
                                   "  2  1  0  0  0  0  0  0  0  0999 V2000\n"
                                   "   90.0000  -80.0000    0.0000 C   0  0\n"
                                   "   91.2990  -79.2500    0.0000 O   0  0\n"
                                   "  1  2  1  0\nM  END\n";
  QELWindowRecord* window = OpenFileInWindow(Doc("far.mol").c_str(), kFileTypeMolfile);
  ASSERT_NE(window, nullptr);
  WithSketchWindow(window, [](SketchWindowData* d) {
    SkRect visible{}, bounds{};
    GetVisibleSketchRect(&visible);
    RecalcChangedBounds(d->sketch);
    bool any = false;
    for (int32_t i = 0; i < d->sketch->itemCount; ++i) {
      if (!d->sketch->items[i].rec || (d->sketch->items[i].flags & kItemDeleted)) continue;
      SkRect r{};
      GetObjBounds(d->sketch, i, &r);
      bounds = any ? SkUnionRect(bounds, r) : r;
      any = true;
    }
    ASSERT_TRUE(any);
    EXPECT_GE(bounds.left, visible.left);
    EXPECT_GE(bounds.top, visible.top);
    EXPECT_LE(bounds.right, visible.right);
    EXPECT_LE(bounds.bottom, visible.bottom);
  });
}

// An extended (V3000) molfile opened with File > Open and exported again:
// its atoms, bonds and data come out in the ordinary form; a broken one
// opens nothing and says so.
TEST_F(MolfileExport, AnExtendedMolfileOpensAndExportsAndABrokenOneIsRefused) {
  const std::string head = "ext\n  -VOKA-  0101261200\n\n  0  0  0     0  0            999 V3000\n";
  std::ofstream(Doc("ext.mol")) << head
                                << "M  V30 BEGIN CTAB\nM  V30 COUNTS 3 2 1 0 0\n"
                                   "M  V30 BEGIN ATOM\nM  V30 1 C 0 0 0 0\nM  V30 2 C 1.3 0.75 0 0\n"
                                   "M  V30 3 O 2.6 0 0 0 CHG=-1\nM  V30 END ATOM\n"
                                   "M  V30 BEGIN BOND\nM  V30 1 1 1 2\nM  V30 2 1 2 3\nM  V30 END BOND\n"
                                   "M  V30 BEGIN SGROUP\nM  V30 1 DAT 0 ATOMS=(1 3) FIELDNAME=note -\n"
                                   "M  V30 FIELDDISP=\"    3.0000    1.0000    DA    ALL  1       5\" -\n"
                                   "M  V30 FIELDDATA=\"two  blanks\"\nM  V30 END SGROUP\n"
                                   "M  V30 END CTAB\nM  END\n";
  QELWindowRecord* window = OpenFileInWindow(Doc("ext.mol").c_str(), kFileTypeMolfile);
  ASSERT_NE(window, nullptr) << Messages();
  ExportMolfile(window, Doc("ext-out.mol"));
  EXPECT_EQ(LinesStarting(Doc("ext-out.mol"), "  3  2  0"), (std::vector<std::string>{"  3  2  0  0  0  0  0  0  0  0999 V2000"}));
  EXPECT_EQ(LinesStarting(Doc("ext-out.mol"), "M  CHG"), (std::vector<std::string>{"M  CHG  1   3  -1"}));
  EXPECT_EQ(LinesStarting(Doc("ext-out.mol"), "M  SED"), (std::vector<std::string>{"M  SED   1 two  blanks"}));

  std::ofstream(Doc("broken.mol")) << head << "M  V30 BEGIN CTAB\nM  V30 COUNTS 1 0 0 0 0\n"
                                              "M  V30 BEGIN ATOM\nM  V30 1 C 0 0 0 0\nM  V30 END CTAB\nM  END\n";
  size_t windows = Windows().size();
  size_t before = Messages().size();
  EXPECT_EQ(OpenFileInWindow(Doc("broken.mol").c_str(), kFileTypeMolfile), nullptr);
  EXPECT_EQ(Windows().size(), windows);
  EXPECT_NE(Messages().substr(before).find("Unable to read drawing"), std::string::npos) << Messages();
}

// A chain of 1000 atoms goes out with the extended body, and opens again
// whole.
TEST_F(MolfileExport, AThousandAtomsGoOutInTheExtendedFormAndComeBack) {
  const std::string text = ThousandAtomChain();
  std::ofstream(Doc("long.mol")) << text;
  QELWindowRecord* window = OpenFileInWindow(Doc("long.mol").c_str(), kFileTypeMolfile);
  ASSERT_NE(window, nullptr) << Messages();
  ExportMolfile(window, Doc("long-out.mol"));
  std::vector<std::string> counts = LinesStarting(Doc("long-out.mol"), "M  V30 COUNTS");
  ASSERT_EQ(counts.size(), 1u);
  EXPECT_EQ(counts[0].rfind("M  V30 COUNTS 1000 999 ", 0), 0u) << counts[0];
  QELWindowRecord* again = OpenFileInWindow(Doc("long-out.mol").c_str(), kFileTypeMolfile);
  ASSERT_NE(again, nullptr) << Messages();
  ExportMolfile(again, Doc("long-again.mol"));
  EXPECT_EQ(LinesStarting(Doc("long-again.mol"), "M  V30 COUNTS"), counts);
}


// Damaged extended bodies: each is refused with a message, opens no
// window, and the program goes on.
TEST_F(MolfileExport, DamagedExtendedBodiesAreRefused) {
  const std::string head = "bad\n  -VOKA-  0101261200\n\n  0  0  0     0  0            999 V3000\n"
                           "M  V30 BEGIN CTAB\nM  V30 COUNTS 2 1 0 0 0\nM  V30 BEGIN ATOM\n";
  const std::string bonds = "M  V30 BEGIN BOND\nM  V30 1 1 1 2\nM  V30 END BOND\nM  V30 END CTAB\nM  END\n";
  const struct {
    const char* what;
    std::string body;
  } cases[] = {
      {"a line of 81 characters",
       "M  V30 1 C 0 0 0 0\nM  V30 2 C 1.3 0 0 0 CHG=" + std::string(81 - 25, '0') + "\nM  V30 END ATOM\n" + bonds},
      {"a continuation pending at the end", "M  V30 1 C 0 0 0 0\nM  V30 2 C 1.3 0 0 0 -\nM  END\n"},
      {"a keyword of 33 characters",
       "M  V30 1 C 0 0 0 0\nM  V30 2 C 1.3 0 0 0 " + std::string(33, 'K') + "=1\nM  V30 END ATOM\n" + bonds},
      {"an extra positional value", "M  V30 1 C 0 0 0 0\nM  V30 2 C 1.3 0 0 0 7\nM  V30 END ATOM\n" + bonds},
      {"a bond to a missing atom", "M  V30 1 C 0 0 0 0\nM  V30 2 C 1.3 0 0 0\nM  V30 END ATOM\n"
                                   "M  V30 BEGIN BOND\nM  V30 1 1 1 9\nM  V30 END BOND\nM  V30 END CTAB\nM  END\n"},
  };
  QELWindowRecord* good = OpenFileInWindow(Fixture("benzene.mol").c_str(), kFileTypeMolfile);
  ASSERT_NE(good, nullptr) << Messages();
  int k = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string name = Doc("bad" + std::to_string(k++) + ".mol");
    std::ofstream(name) << head << c.body;
    size_t windows = Windows().size();
    size_t before = Messages().size();
    EXPECT_EQ(OpenFileInWindow(name.c_str(), kFileTypeMolfile), nullptr);
    EXPECT_EQ(Windows().size(), windows);
    EXPECT_NE(Messages().substr(before).find("Unable to read drawing"), std::string::npos) << Messages();
  }
  // The program goes on: the open drawing still exports.
  ExportMolfile(good, Doc("still.mol"));
  EXPECT_EQ(LinesStarting(Doc("still.mol"), "  6  6").size(), 1u);
}

// An export that meets a full disk says so and leaves the file it was to
// replace as it was, with no partial file beside it.
TEST_F(MolfileExport, AFullDiskLeavesTheOldFileAndSaysSo) {
  std::ofstream(Doc("long.mol")) << ThousandAtomChain();
  QELWindowRecord* window = OpenFileInWindow(Doc("long.mol").c_str(), kFileTypeMolfile);
  ASSERT_NE(window, nullptr) << Messages();
  std::ofstream(Doc("kept.mol")) << "the old file\n";
  size_t before = Messages().size();  // also starts a fresh capture file
  // Files may grow to 16 KB only: the extended body of 1000 atoms is
  // larger, and the write past the limit fails as on a full disk.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit limited = saved;
  limited.rlim_cur = 16 * 1024;
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  ExportMolfile(window, Doc("kept.mol"));
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_NE(Messages().substr(before).find("disk may be full"), std::string::npos) << Messages();
  std::ifstream kept(Doc("kept.mol"));
  std::string text((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "the old file\n");
  for (const auto& entry : std::filesystem::directory_iterator(docs_))
    EXPECT_EQ(entry.path().filename().string().find("kept.mol."), std::string::npos) << entry.path();
  // With room again the same export succeeds.
  ExportMolfile(window, Doc("kept.mol"));
  EXPECT_EQ(LinesStarting(Doc("kept.mol"), "M  V30 COUNTS 1000 999").size(), 1u);
}
}  // namespace

namespace {

// Files written by another program (Open Babel, RDKit) open and go out
// again as the same structures: a 3D model of two charged fragments
// through a molfile, a V3000 molfile with a stereocentre and charges, an
// isotope, a radical and a counter-ion, a two-to-two reaction through an
// rxnfile.
TEST_F(MolfileExport, FilesOfAnotherProgramGoOutAsTheSameStructures) {
  if (!std::filesystem::exists("/usr/bin/obabel")) GTEST_SKIP() << "Open Babel is not installed";
  struct Case {
    const char* file;
    int32_t type;
    int32_t exportItem;
    const char* format;
  } cases[] = {{"sodium_acetate_3d_obabel.mol", kFileTypeMolfile, 1, "mol"},
               {"ethanol_3d_obabel.mol", kFileTypeMolfile, 1, "mol"},
               {"alanine_v3000_obabel.mol", kFileTypeMolfile, 1, "mol"},
               {"rdkit_isotope_radical.mol", kFileTypeMolfile, 1, "mol"},
               {"esterification_obabel.rxn", kFileTypeRxnfile, 3, "rxn"}};
  for (const Case& c : cases) {
    std::string source = MolfileData(c.file);
    std::string expected = Canonical(source, c.format);
    ASSERT_FALSE(expected.empty()) << c.file;
    QELWindowRecord* window = OpenFileInWindow(source.c_str(), c.type);
    ASSERT_NE(window, nullptr) << c.file << Messages();
    std::string out = Doc(std::string("out_") + c.file);
    ExportMolfile(window, out, c.exportItem);
    EXPECT_EQ(Canonical(out, c.format), expected) << c.file;
    if (c.type != kFileTypeMolfile || std::string(c.file).find("3d") == std::string::npos) continue;
    // A 3D model goes out with the coordinates it came with.
    std::vector<std::string> in = LinesStarting(source, " "), back = LinesStarting(out, " ");
    ASSERT_GE(in.size(), 4u) << c.file;
    ASSERT_GE(back.size(), 4u) << c.file;
    EXPECT_EQ(back[2].substr(0, 30), in[2].substr(0, 30)) << c.file;
    EXPECT_NE(LinesStarting(out, "  -VOKA-").at(0).find("3D"), std::string::npos) << c.file;
  }
  EXPECT_EQ(VokaAgentFailures(), 0);
}

}  // namespace

namespace {

// An R-group query opened from an RG-file goes out by File > Export >
// Molfile as an RG-file again: its root with the R-group atom and the
// logic line, and each member in its R-group block.
TEST_F(MolfileExport, AnRGroupQueryGoesOutAsAnRGFile) {
  std::ofstream(Doc("query.mol")) << kRGroupQuery;
  QELWindowRecord* window = OpenFileInWindow(Doc("query.mol").c_str(), kFileTypeMolfile);
  ASSERT_NE(window, nullptr) << Messages();
  ExportMolfile(window, Doc("query-out.mol"));
  std::ifstream in(Doc("query-out.mol"));
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first.compare(0, 4, "$QEL"), 0) << first;
  EXPECT_EQ(LinesStarting(Doc("query-out.mol"), "$RGP").size(), 1u);
  EXPECT_EQ(LinesStarting(Doc("query-out.mol"), "$CTAB").size(), 3u) << "the root and two members";
  EXPECT_EQ(LinesStarting(Doc("query-out.mol"), "M  RGP"), std::vector<std::string>{"M  RGP  1   2   1"});
  EXPECT_EQ(LinesStarting(Doc("query-out.mol"), "M  LOG").size(), 1u);
  QELWindowRecord* again = OpenFileInWindow(Doc("query-out.mol").c_str(), kFileTypeMolfile);
  ASSERT_NE(again, nullptr) << Messages();
  EXPECT_EQ(VokaAgentFailures(), 0);
}

}  // namespace

namespace {

// A 3D model saved as a sketch file keeps its model state and original
// coordinates: opened again, it still asks before an edit and goes out by
// Export > Molfile with the coordinates of the first file.
TEST_F(MolfileExport, AModelSavedAsASketchFileStaysAModel) {
  std::string source = MolfileData("ethanol_3d_obabel.mol");
  QELWindowRecord* window = OpenFileInWindow(source.c_str(), kFileTypeMolfile);
  ASSERT_NE(window, nullptr) << Messages();
  VokaAgentWhenWindow(nullptr, "Save As", [this](HWND dialog) {
    SetDlgItemTextA(dialog, edt1, Doc("model.skc").c_str());
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  PushSketchWindow(window);
  ASSERT_EQ(SaveDocument(0), 1);
  PopSketchWindow();
  VokaAgentReset();
  QELWindowRecord* again = OpenFileInWindow(Doc("model.skc").c_str(), kFileTypeSketch);
  ASSERT_NE(again, nullptr) << Messages();
  int32_t state = -1;
  WithSketchWindow(again, [&](SketchWindowData* d) {
    for (int32_t i = 0; i < d->sketch->itemCount && state < 0; ++i)
      if (Sketch* c = GetObjChildSketch(d->sketch, i)) state = c->modelState;
  });
  EXPECT_EQ(state, kModel);
  ExportMolfile(again, Doc("model-out.mol"));
  std::vector<std::string> in = LinesStarting(source, " "), back = LinesStarting(Doc("model-out.mol"), " ");
  ASSERT_GE(back.size(), 5u);
  for (size_t i = 2; i < 5; ++i) EXPECT_EQ(back[i].substr(0, 30), in[i].substr(0, 30)) << i;
}

}  // namespace

namespace {

// Files of another program cut short at every line open without harm:
// either a drawing or a message, and the program goes on.
TEST_F(MolfileExport, FilesCutShortOpenWithoutHarm) {
  struct Case {
    const char* file;
    int32_t type;
  } cases[] = {{"esterification_obabel.rxn", kFileTypeRxnfile},
               {"alanine_v3000_obabel.mol", kFileTypeMolfile},
               {"sodium_acetate_3d_obabel.mol", kFileTypeMolfile}};
  int k = 0;
  for (const Case& c : cases) {
    std::vector<std::string> lines;
    std::ifstream in(MolfileData(c.file));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    for (size_t cut = 1; cut < lines.size(); cut += 3) {
      std::string name = Doc("cut" + std::to_string(k++) + (c.type == kFileTypeRxnfile ? ".rxn" : ".mol"));
      std::ofstream out(name);
      for (size_t i = 0; i < cut; ++i) out << lines[i] << "\n";
      out.close();
      size_t said = Messages().size();
      QELWindowRecord* window = OpenFileInWindow(name.c_str(), c.type);
      if (window == nullptr) {
        EXPECT_GT(Messages().size(), said) << c.file << " cut at " << cut;
      } else {
        SendMessageA(window->window, QELM_CLOSE, 0, 0);
      }
      Pump();
    }
  }
}

// A V3000 molfile that RDKit wrote with a repeat unit, a superatom, a
// multiple group and a data group with a query operator opens in the
// program and goes out as a molfile with every group: once, and again
// from the exported file.
TEST_F(MolfileExport, SgroupsOfAnRDKitFileGoOutAndComeBack) {
  QELWindowRecord* window = OpenFileInWindow(MolfileData("rdkit_groups_export.mol").c_str(), kFileTypeMolfile);
  ASSERT_NE(window, nullptr) << Messages();
  ExportMolfile(window, Doc("groups.mol"));
  std::vector<std::string> types;
  for (const std::string& line : LinesStarting(Doc("groups.mol"), "M  STY")) {
    for (size_t at = 10; at + 7 <= line.size(); at += 8) types.push_back(line.substr(at + 4, 3));
  }
  std::sort(types.begin(), types.end());
  EXPECT_EQ(types, (std::vector<std::string>{"DAT", "MUL", "SRU", "SUP"}))
      << ::testing::PrintToString(types) << Messages() << ::testing::PrintToString(GetInspectorResultItemsForTest());
  std::vector<std::string> labels = LinesStarting(Doc("groups.mol"), "M  SMT");
  EXPECT_EQ(labels.size(), 3u) << "n, OH and 3: " << ::testing::PrintToString(labels);
  EXPECT_EQ(LinesStarting(Doc("groups.mol"), "M  SCN").size(), 1u);
  EXPECT_EQ(LinesStarting(Doc("groups.mol"), "M  SAP").size(), 1u);
  // The abbreviation also goes out as a "G  " entry: the atom it hangs on
  // and the atom outside, as its attachment line names them, then its label.
  std::vector<std::string> sap = LinesStarting(Doc("groups.mol"), "M  SAP");
  ASSERT_EQ(sap.size(), 1u);
  std::vector<std::string> all = LinesStarting(Doc("groups.mol"), "");
  auto g = std::find_if(all.begin(), all.end(), [](const std::string& l) { return l.rfind("G  ", 0) == 0; });
  ASSERT_NE(g, all.end());
  ASSERT_NE(g + 1, all.end());
  EXPECT_EQ(std::stoi(g->substr(3, 3)), std::stoi(sap[0].substr(13, 4))) << *g << " / " << sap[0];
  EXPECT_EQ(std::stoi(g->substr(6, 3)), std::stoi(sap[0].substr(17, 4))) << *g << " / " << sap[0];
  EXPECT_EQ(*(g + 1), "OH");
  std::vector<std::string> sdt = LinesStarting(Doc("groups.mol"), "M  SDT");
  ASSERT_EQ(sdt.size(), 1u);
  EXPECT_NE(sdt[0].find("IQ>"), std::string::npos) << sdt[0];

  QELWindowRecord* again = OpenFileInWindow(Doc("groups.mol").c_str(), kFileTypeMolfile);
  ASSERT_NE(again, nullptr) << Messages();
  ExportMolfile(again, Doc("groups-again.mol"));
  // The groups come back in another order and over renumbered atoms: their
  // types, texts and counts are compared.
  auto texts = [&](const std::string& path, const std::string& head, size_t from) {
    std::vector<std::string> out;
    for (const std::string& line : LinesStarting(path, head)) out.push_back(line.size() > from ? line.substr(from) : "");
    std::sort(out.begin(), out.end());
    return out;
  };
  std::vector<std::string> typesAgain;
  for (const std::string& line : LinesStarting(Doc("groups-again.mol"), "M  STY")) {
    for (size_t at = 10; at + 7 <= line.size(); at += 8) typesAgain.push_back(line.substr(at + 4, 3));
  }
  std::sort(typesAgain.begin(), typesAgain.end());
  EXPECT_EQ(typesAgain, types);
  for (const auto& [head, from] : {std::pair<const char*, size_t>{"M  SMT", 11}, {"M  SCN", 14}, {"M  SDT", 11},
                                   {"M  SED", 11}, {"M  SAP", 10}})
    EXPECT_EQ(texts(Doc("groups-again.mol"), head, from), texts(Doc("groups.mol"), head, from)) << head;
  EXPECT_EQ(LinesStarting(Doc("groups-again.mol"), "M  SAL").size(), LinesStarting(Doc("groups.mol"), "M  SAL").size());
  EXPECT_EQ(LinesStarting(Doc("groups-again.mol"), "M  SPA").size(), 1u);
}

// An atom list of six members goes out in the extended form, which holds
// it, and opens again whole.
TEST_F(MolfileExport, ASixMemberListGoesOutExtendedAndComesBack) {
  std::ofstream(Doc("six.mol")) << "six\n  -VOKA-  0101261200\n\n  0  0  0     0  0            999 V3000\n"
                                   "M  V30 BEGIN CTAB\nM  V30 COUNTS 2 1 0 0 0\nM  V30 BEGIN ATOM\n"
                                   "M  V30 1 C 0 0 0 0\nM  V30 2 [N,O,S,P,F,Cl] 1.3 0.75 0 0\nM  V30 END ATOM\n"
                                   "M  V30 BEGIN BOND\nM  V30 1 1 1 2\nM  V30 END BOND\nM  V30 END CTAB\nM  END\n";
  QELWindowRecord* window = OpenFileInWindow(Doc("six.mol").c_str(), kFileTypeMolfile);
  ASSERT_NE(window, nullptr) << Messages();
  ExportMolfile(window, Doc("six-out.mol"));
  std::vector<std::string> atoms = LinesStarting(Doc("six-out.mol"), "M  V30 2 ");
  ASSERT_EQ(atoms.size(), 1u) << "the extended form";
  EXPECT_EQ(atoms[0].rfind("M  V30 2 [N,O,S,P,F,Cl] ", 0), 0u) << atoms[0];
  QELWindowRecord* again = OpenFileInWindow(Doc("six-out.mol").c_str(), kFileTypeMolfile);
  ASSERT_NE(again, nullptr) << Messages();
  ExportMolfile(again, Doc("six-again.mol"));
  std::vector<std::string> back = LinesStarting(Doc("six-again.mol"), "M  V30 2 ");
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].rfind("M  V30 2 [N,O,S,P,F,Cl] ", 0), 0u) << back[0];
}

// A reaction's components always go out in the short form: a list of six
// members on a reactant travels in the atom-list line alone, and an rxnfile
// exported, opened again and exported again still holds all six; so does
// the reaction kept in one molfile.
TEST_F(MolfileExport, ASixMemberListInAReactionSurvivesTheRxnfile) {
  std::filesystem::copy_file(MolfileData("atom_list_reaction.rxn"), Doc("six.rxn"));
  auto als = [&](const std::string& path) {
    std::vector<std::string> lines = LinesStarting(path, "M  ALS");
    return lines.size() == 1 ? lines[0].substr(0, 40) : ::testing::PrintToString(lines);
  };
  QELWindowRecord* window = OpenFileInWindow(Doc("six.rxn").c_str(), kFileTypeRxnfile);
  ASSERT_NE(window, nullptr) << Messages();
  ExportMolfile(window, Doc("six-out.rxn"), 3);
  EXPECT_EQ(als(Doc("six-out.rxn")), "M  ALS   2  6 F N   O   S   P   F   Cl  ");
  QELWindowRecord* again = OpenFileInWindow(Doc("six-out.rxn").c_str(), kFileTypeRxnfile);
  ASSERT_NE(again, nullptr) << Messages();
  ExportMolfile(again, Doc("six-again.rxn"), 3);
  EXPECT_EQ(als(Doc("six-again.rxn")), "M  ALS   2  6 F N   O   S   P   F   Cl  ");
  // The reaction kept in one molfile (Export > All) stays in the short form,
  // with its component lines, and opens again as the reaction.
  ExportMolfile(again, Doc("six-all.mol"), 2);
  EXPECT_EQ(als(Doc("six-all.mol")), "M  ALS   2  6 F N   O   S   P   F   Cl  ");
  QELWindowRecord* whole = OpenFileInWindow(Doc("six-all.mol").c_str(), kFileTypeRxnfile);
  ASSERT_NE(whole, nullptr) << Messages();
  ExportMolfile(whole, Doc("six-whole.rxn"), 3);
  EXPECT_EQ(LinesStarting(Doc("six-whole.rxn"), "  1  1"), std::vector<std::string>{"  1  1"}) << "one reactant, one product";
  EXPECT_EQ(als(Doc("six-whole.rxn")), "M  ALS   2  6 F N   O   S   P   F   Cl  ");
}

// The "M  ALS" line of a reactant or product holds 16 elements: a list of
// 16 goes out in an rxnfile and reads back whole; with 17 neither an
// rxnfile nor the reaction in one molfile (which has its component lines
// only in the short form) can carry the reaction: each export is refused
// with its reason, and the file it was to replace stays as it was.
TEST_F(MolfileExport, AReactionTakesListsOfSixteenAndIsRefusedWithSeventeenSayingWhy) {
  std::filesystem::copy_file(MolfileData("atom_list_reaction.rxn"), Doc("six.rxn"));
  QELWindowRecord* window = OpenFileInWindow(Doc("six.rxn").c_str(), kFileTypeRxnfile);
  ASSERT_NE(window, nullptr) << Messages();
  // Ten more elements, then an eleventh, as the list dialog adds them.
  auto grow = [&](std::initializer_list<int32_t> elements) {
    return ForEachInMolecules(window, kObjAtom, [&](Sketch* level, int32_t i) {
      if (SkRec<SkAtom>(level, i)->element == kElemList)
        for (int32_t e : elements) SkAddAtomListElement(level, i, e);
    });
  };
  ASSERT_GT(grow({35, 53, 34, 14, 33, 5, 52, 32, 50, 51}), 0);
  ExportMolfile(window, Doc("sixteen.rxn"), 3);
  std::vector<std::string> als = LinesStarting(Doc("sixteen.rxn"), "M  ALS");
  ASSERT_EQ(als.size(), 1u);
  EXPECT_EQ(als[0], "M  ALS   2 16 F N   O   S   P   F   Cl  Br  I   Se  Si  As  B   Te  Ge  Sn  Sb  ");
  QELWindowRecord* again = OpenFileInWindow(Doc("sixteen.rxn").c_str(), kFileTypeRxnfile);
  ASSERT_NE(again, nullptr) << Messages();
  ExportMolfile(again, Doc("sixteen-again.rxn"), 3);
  EXPECT_EQ(LinesStarting(Doc("sixteen-again.rxn"), "M  ALS"), als) << "read back whole";

  grow({83});
  for (int32_t item : {3, 2, 1}) {  // Rxnfile, All, Molfile
    SCOPED_TRACE(item);
    std::ofstream(Doc("kept.rxn")) << "the old file\n";
    size_t before = Messages().size();
    ExportMolfile(window, Doc("kept.rxn"), item);
    std::string said = Messages().substr(before);
    EXPECT_NE(said.find("Unable to write the reaction to "), std::string::npos) << said;
    EXPECT_NE(said.find(": a reactant or product has an atom list of more than 16 elements"), std::string::npos)
        << said;
    EXPECT_EQ(said.find("disk may be full"), std::string::npos) << said;
    std::ifstream kept(Doc("kept.rxn"));
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>()),
              "the old file\n");
  }
}

// The brackets of a repeat unit go out where the file put them when nothing
// was edited.
TEST_F(MolfileExport, BracketsGoOutAsDrawnWhenNothingWasEdited) {
  std::ofstream(Doc("sru.mol")) << "sru\n  -VOKA-  0101261200\n\n"
                                   "  4  3  0  0  0  0  0  0  0  0999 V2000\n"
                                   "    0.0000    0.0000    0.0000 C   0  0\n    1.2990    0.7500    0.0000 C   0  0\n"
                                   "    2.5981    0.0000    0.0000 C   0  0\n    3.8971    0.7500    0.0000 C   0  0\n"
                                   "  1  2  1  0\n  2  3  1  0\n  3  4  1  0\n"
                                   "M  STY  1   1 SRU\nM  SAL   1  2   2   3\nM  SBL   1  2   1   3\n"
                                   "M  SDI   1  4    0.3000   -1.5000    0.3000    2.5000\n"
                                   "M  SDI   1  4    3.6000    2.5000    3.6000   -1.5000\n"
                                   "M  SMT   1 n\nM  END\n";
  QELWindowRecord* window = OpenFileInWindow(Doc("sru.mol").c_str(), kFileTypeMolfile);
  ASSERT_NE(window, nullptr) << Messages();
  ExportMolfile(window, Doc("sru-out.mol"));
  // The drawing may lie elsewhere in the window: the brackets are compared
  // relative to the first atom.
  std::vector<std::string> atoms = LinesStarting(Doc("sru-out.mol"), "    ");
  ASSERT_GE(atoms.size(), 1u);
  double x0 = std::stod(atoms[0].substr(0, 10)), y0 = std::stod(atoms[0].substr(10, 10));
  std::vector<std::string> sdi = LinesStarting(Doc("sru-out.mol"), "M  SDI");
  ASSERT_EQ(sdi.size(), 2u);
  const double drawn[2][4] = {{0.3, -1.5, 0.3, 2.5}, {3.6, 2.5, 3.6, -1.5}};
  for (size_t k = 0; k < 2; ++k) {
    for (size_t c = 0; c < 4; ++c) {
      double v = std::stod(sdi[k].substr(13 + 10 * c, 10)) - (c % 2 == 0 ? x0 : y0);
      EXPECT_NEAR(v, drawn[k][c], 0.011) << sdi[k];
    }
  }
}

// The inspector over an R-group query: a local molecule query refuses its
// R-groups, a molfile query takes them.
TEST_F(MolfileExport, TheInspectorRefusesRGroupsForALocalQueryOnly) {
  std::ofstream(Doc("query.mol")) << kRGroupQuery;
  QELWindowRecord* window = OpenFileInWindow(Doc("query.mol").c_str(), kFileTypeMolfile);
  ASSERT_NE(window, nullptr) << Messages();
  Command(window, kMenuChemistry + 16);
  InspectorState* st = GetInspectorState();
  ASSERT_NE(st, nullptr);
  auto rgroupLine = [] {
    for (const std::string& item : GetInspectorResultItemsForTest())
      if (item.rfind("   Rgroup not allowed in rxn or local DB: ", 0) == 0) return item;
    return std::string();
  };
  EXPECT_EQ(GetInspectorUse(st), 7169);
  EXPECT_NE(rgroupLine(), "") << ::testing::PrintToString(GetInspectorResultItemsForTest());
  SendMessageA(st->dialog->window, WM_COMMAND, static_cast<WPARAM>(kInspectorUsePopup + 9), kPopupChoiceCode);
  EXPECT_EQ(GetInspectorUse(st), 7177);
  EXPECT_EQ(rgroupLine(), "") << ::testing::PrintToString(GetInspectorResultItemsForTest());
  CloseChemInspector(st);
}

// The alias RDKit wrote for an atom goes out with it.
TEST_F(MolfileExport, AnAtomAliasOfAnRDKitFileGoesOutWithItsAtom) {
  QELWindowRecord* window = OpenFileInWindow(MolfileData("rdkit_isotope_radical.mol").c_str(), kFileTypeMolfile);
  ASSERT_NE(window, nullptr) << Messages();
  ExportMolfile(window, Doc("alias.mol"));
  std::ifstream in(Doc("alias.mol"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  auto alias = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("A  ", 0) == 0; });
  ASSERT_NE(alias, lines.end());
  ASSERT_NE(alias + 1, lines.end());
  EXPECT_EQ(*(alias + 1), "Ox");
  // The aliased atom is the oxygen.
  int32_t atom = std::stoi(alias->substr(3));
  ASSERT_GE(atom, 1);
  ASSERT_LT(static_cast<size_t>(4 + atom - 1), lines.size());
  EXPECT_EQ(lines[4 + atom - 1].substr(31, 3), "O  ") << lines[4 + atom - 1];
}

}  // namespace

namespace {

// A molecule with 3D coordinates: the program reads it as a model.
const char* const kModel =
    "model\n  -VOKA-  0101261200 3D\n\n"
    "  3  2  0  0  0  0  0  0  0  0999 V2000\n"
    "    0.0000    0.0000    0.5000 C   0  0\n"
    "    1.2990    0.7500   -0.2500 C   0  0\n"
    "    2.5981    0.0000    0.7500 O   0  0\n"
    "  1  2  1  0\n  2  3  1  0\n"
    "M  END\n";

// Export Molfile of a window with one model writes it without a word; with
// two (the model imported beside itself) the user is asked first whether
// the models may lose their original coordinates: Cancel writes nothing,
// OK writes the file and leaves the window's models as they were.
TEST_F(MolfileExport, SeveralModelsGoOutOnlyWhenTheUserLetsThemLoseTheirCoordinates) {
  std::ofstream(Doc("model.mol")) << kModel;
  struct Case {
    bool imported;  // the model imported a second time
    int32_t answer;  // to the question, when it comes
    bool asked;
    bool written;
  } cases[] = {{false, IDOK, false, true}, {true, IDCANCEL, true, false}, {true, IDOK, true, true}};
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(k);
    QELWindowRecord* window = OpenFileInWindow(Doc("model.mol").c_str(), kFileTypeMolfile);
    ASSERT_NE(window, nullptr);
    if (c.imported) {
      std::string again = Doc("model.mol");
      VokaAgentWhenWindow(nullptr, "Import", [again](HWND dialog) {
        SetDlgItemTextA(dialog, edt1, again.c_str());
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
      });
      Command(window, kMenuImport + 1);
      VokaAgentReset();
    }
    int32_t models = 0;
    WithSketchWindow(window, [&](SketchWindowData* d) { models = CountModels(d->sketch); });
    ASSERT_EQ(models, c.imported ? 2 : 1);
    std::string name = Doc("models" + std::to_string(k++) + ".mol");
    bool asked = false, named = false;
    VokaAgentWhenWindow(nullptr, "Lose Original Coordinates ", [&asked, &c](HWND question) {
      asked = true;
      SendMessageA(question, WM_COMMAND, c.answer, 0);
    });
    VokaAgentWhenWindow(nullptr, "Export", [&named, name](HWND dialog) {
      named = true;
      SetDlgItemTextA(dialog, edt1, name.c_str());
      SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    Command(window, kMenuExport + 1);
    VokaAgentReset();
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(named, c.written);
    EXPECT_EQ(std::ifstream(name).good(), c.written);
    WithSketchWindow(window, [&](SketchWindowData* d) { EXPECT_EQ(CountModels(d->sketch), models); });
    if (c.written) {
      // Every atom of the file, three of each copy.
      std::vector<std::string> counts = LinesStarting(name, "  " + std::to_string(c.imported ? 6 : 3) + "  ");
      EXPECT_EQ(counts.size(), 1u);
    }
  }
}

}  // namespace
