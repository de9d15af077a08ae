// File > Import as a chemist meets it: a molfile comes in at the bond
// length the user draws with and selected, a drawing larger than the view
// lands on the page inside its margins and prints whole, and a sequence
// file that cannot be read is reported apart from a cancelled question.
#include "core/drawing/drawing_layer.h"
#include "core/files/directories.h"
#include "draw/file_commands.h"
#include "draw/tests/draw_program.h"
#include "platform/test_agent.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/clipboard/clipboard_commands.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_ops.h"
#include "sketch/reactions/reaction_chain.h"
#include "sketch/residues/residue_library.h"
#include "sketch/residues/sequence_types.h"
#include "sketch/view/display_units.h"
#include "sketch/view/grid.h"
#include "sketch/view/object_bounds.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int32_t kImportMolfile = 6657;
constexpr int32_t kImportRxnfile = 6658;
constexpr int32_t kImportSequence = 6660;
constexpr int32_t kPrint = 525;
constexpr int32_t kSingleBondTool = 1014;

// Hexane as a zigzag whose bonds are 3 angstroms long.
std::string LongBondHexane() {
  std::ostringstream f;
  f << "hexane\n  test\n\n  6  5  0  0  0  0  0  0  0  0999 V2000\n";
  for (int i = 0; i < 6; ++i) {
    char line[80];
    std::snprintf(line, sizeof line, "%10.4f%10.4f%10.4f C   0  0  0  0  0  0  0  0  0  0  0  0\n", 2.598 * i,
                  i % 2 ? 1.5 : 0.0, 0.0);
    f << line;
  }
  for (int i = 1; i < 6; ++i) f << "  " << i << "  " << i + 1 << "  1  0\n";
  f << "M  END\n";
  return f.str();
}

SkRect Bounds(Sketch* s) {
  SkRect r{0, 0, 0, 0};
  SketchObjOp(s, kOpUnionBounds, 0, reinterpret_cast<intptr_t>(&r), 1, 0);
  return r;
}

// Every live top-level item selected.
bool AllSelected(Sketch* s) {
  int32_t live = 0;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].rec == nullptr || (s->items[i].flags & kItemDeleted)) continue;
    ++live;
    if (!(s->items[i].flags & kItemSelected)) return false;
  }
  return live > 0;
}

std::string Shell(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char line[512];
  while (std::fgets(line, sizeof line, pipe) != nullptr) out += line;
  pclose(pipe);
  return out;
}

class ImportPlacement : public DrawProgramTest {
 protected:
  void SetUp() override {
    DrawProgramTest::SetUp();
    ASSERT_EQ(Start(), 1);
    window_ = Windows().at(0);
    VokaTestAgentEnable(true);
  }
  void TearDown() override {
    VokaAgentReset();
    VokaTestAgentEnable(false);
    DrawProgramTest::TearDown();
  }
  // Runs File > Import with the dialog answered by the name; the script
  // steps of the questions that follow it come after.
  void Import(int32_t command, const std::string& name, const std::function<void()>& then = nullptr) {
    VokaAgentWhenWindow(nullptr, "Import", [name](HWND dialog) {
      SetDlgItemTextA(dialog, edt1, name.c_str());
      SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    if (then) then();
    Command(window_, command);
    Pump();
  }
  QELWindowRecord* window_ = nullptr;
};

TEST_F(ImportPlacement, AMolfileWithThreeAngstromBondsComesInAtTheStandardLengthSelected) {
  std::ofstream(Doc("hexane.mol")) << LongBondHexane();
  Import(kImportMolfile, Doc("hexane.mol"));
  WithSketchWindow(window_, [](SketchWindowData* d) {
    ASSERT_NE(d->sketch, nullptr);
    EXPECT_NEAR(GetAverageBondLength(d->sketch, 0), GetStdBondLength(), 1.0)
        << "3 angstroms read as " << 3 * 240 << " units";
    EXPECT_TRUE(AllSelected(d->sketch)) << "the imported molecule comes in selected";
  });
}

// A bond drawn with the bond tool and a bond of an imported molfile have
// one length at any zoom: both are the standard bond length.
TEST_F(ImportPlacement, DrawnAndImportedBondsAreTheSameLength) {
  std::ofstream(Doc("hexane.mol")) << LongBondHexane();
  Import(kImportMolfile, Doc("hexane.mol"));
  double imported = 0;
  SkRect b{};
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    imported = GetAverageBondLength(d->sketch, 0);
    b = Bounds(d->sketch);
    d->toolId = kSingleBondTool;
  });
  // A click on the empty canvas below the hexane sprouts one bond.
  PushSketchWindow(window_);
  SkPoint at{b.left, b.bottom + 600};
  POINT c{at.x, at.y};
  BeginSketchDrawing();
  QELVirtualToLocalPoint(&c);
  EndSketchDrawing();
  PopSketchWindow();
  HWND w = window_->window;
  ASSERT_TRUE(VokaAgentMouseDown(w, c.x, c.y, VOKA_BUTTON_LEFT));
  ASSERT_TRUE(VokaAgentMouseUp(w, c.x, c.y, VOKA_BUTTON_LEFT));
  Pump();
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    // The drawn bond is the one whose atoms lie below the hexane.
    std::vector<double> drawn;
    for (int32_t g = 0; g < d->sketch->itemCount; ++g) {
      Sketch* child = GetObjChildSketch(d->sketch, g);
      if (child == nullptr) continue;
      for (int32_t i = 0; i < child->itemCount; ++i) {
        SkBond* bond = SkBondItem(child, i);
        if (bond == nullptr || SkGetAtomXY(child, bond->atom1).y <= b.bottom) continue;
        SkRealPoint p = SkGetAtomXY(child, bond->atom1), q = SkGetAtomXY(child, bond->atom2);
        drawn.push_back(std::hypot(p.x - q.x, p.y - q.y));
      }
    }
    ASSERT_EQ(drawn.size(), 1u) << "one bond drawn";
    EXPECT_NEAR(drawn[0], imported, 1.0);
    // At 100 % both are the same number of pixels.
    EXPECT_EQ(std::lround(drawn[0] * 96 / 720), std::lround(imported * 96 / 720));
  });
}

// Tannic acid (174 atoms) is larger than the view: it starts at the view's
// edges, inside the page by its margin, and the printed page holds all of
// it with paper around it.
TEST_F(ImportPlacement, ALargeMoleculeLandsInsideThePageMarginsAndPrintsWhole) {
  std::filesystem::copy_file(std::string(VOKA_TEST_DATA_DIR) + "/molecules/tannic-acid.mol", Doc("tannic.mol"));
  Import(kImportMolfile, Doc("tannic.mol"));
  SkRect b{};
  RECT page{};
  SkRect visible{};
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    b = Bounds(d->sketch);
    page = d->pageVirtualRect;
    GetVisibleSketchRect(&visible);
  });
  ASSERT_TRUE(b.right - b.left > visible.right - visible.left || b.bottom - b.top > visible.bottom - visible.top)
      << "the molecule is larger than the view";
  const int32_t m = kImportPageMargin;
  EXPECT_GE(b.left, page.left + m);
  EXPECT_GE(b.top, page.top + m);
  EXPECT_LE(b.right, page.right - m);
  EXPECT_LE(b.bottom, page.bottom - m);

  VokaAgentWhenWindow(nullptr, "Print", [](HWND dialog) { SendMessageA(dialog, WM_COMMAND, IDOK, 0); });
  Command(window_, kPrint);
  std::string pdf;
  for (const auto& entry : std::filesystem::directory_iterator(home_.path() + "/print")) pdf = entry.path().string();
  ASSERT_FALSE(pdf.empty());
  // The ink of the page, in points (10 sketch units each) from the page's
  // lower left corner.
  std::string box = Shell("gs -q -dNOPAUSE -dBATCH -sDEVICE=bbox '" + pdf + "' 2>&1");
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  size_t at = box.find("%%HiResBoundingBox:");
  ASSERT_NE(at, std::string::npos) << box;
  ASSERT_EQ(std::sscanf(box.c_str() + at, "%%%%HiResBoundingBox: %lf %lf %lf %lf", &x0, &y0, &x1, &y1), 4) << box;
  std::string info = Shell("pdfinfo '" + pdf + "'");
  double pw = 0, ph = 0;
  at = info.find("Page size:");
  ASSERT_NE(at, std::string::npos) << info;
  ASSERT_EQ(std::sscanf(info.c_str() + at, "Page size: %lf x %lf", &pw, &ph), 2) << info;
  EXPECT_NEAR(pw, (page.right - page.left) / 10.0, 1.0);
  // Whole: the ink lies inside the molecule's bounds (which leave room
  // around the labels) and reaches within a few points of each side; a
  // drawing cut at the paper's edge would lose whole rings there.
  const double left = b.left / 10.0, right = b.right / 10.0, top = ph - b.top / 10.0, bottom = ph - b.bottom / 10.0;
  EXPECT_GE(x0, left - 1);
  EXPECT_LE(x1, right + 1);
  EXPECT_GE(y0, bottom - 1);
  EXPECT_LE(y1, top + 1);
  EXPECT_LE(x0 - left, 8);
  EXPECT_LE(right - x1, 8);
  EXPECT_LE(y0 - bottom, 8);
  EXPECT_LE(top - y1, 8);
  // And paper around it.
  EXPECT_GE(x0, m / 10.0 - 1);
  EXPECT_LE(x1, pw - m / 10.0 + 1);
  EXPECT_GE(y0, m / 10.0 - 1);
  EXPECT_LE(y1, ph - m / 10.0 + 1);
}

SkRect ItemBox(Sketch* s, int32_t i) {
  SkRect r{};
  GetObjBoundingBox(s, i, &r);
  return SkNormalRect(r);
}

// The members of the window's reaction scheme, left to right, with their
// boxes.
std::vector<std::pair<int32_t, SkRect>> SchemeRow(Sketch* s) {
  std::vector<std::pair<int32_t, SkRect>> row;
  int32_t arrow = FindNextObjOfType(s, kObjRxnArrow, 0);
  if (arrow < 0) return row;
  for (int32_t i : ChainInOrder(s, arrow)) row.emplace_back(i, ItemBox(s, i));
  return row;
}

// File > Import > Rxnfile lays the reaction out as opening the file does:
// components, pluses and the arrow in one row, each beside the one before
// it, the pluses and the arrow level with the molecules.
TEST_F(ImportPlacement, AnImportedReactionStandsInOneRowWithItsPlusesAndArrowBetween) {
  std::filesystem::copy_file(std::string(VOKA_SOURCE_ROOT) + "/samples/mapped-reaction.rxn", Doc("mapped.rxn"));
  Import(kImportRxnfile, Doc("mapped.rxn"));
  WithSketchWindow(window_, [](SketchWindowData* d) {
    ASSERT_NE(d->sketch, nullptr);
    std::vector<std::pair<int32_t, SkRect>> row = SchemeRow(d->sketch);
    ASSERT_EQ(row.size(), 7u) << "two reactants, a plus, the arrow, two products and a plus";
    int32_t top = row[0].second.top, bottom = row[0].second.bottom;
    for (const auto& [item, box] : row) {
      top = std::min(top, box.top);
      bottom = std::max(bottom, box.bottom);
    }
    for (size_t k = 1; k < row.size(); ++k) {
      SCOPED_TRACE(k);
      const SkRect &before = row[k - 1].second, &box = row[k].second;
      EXPECT_GE(box.left, before.right) << "each member right of the one before it";
      EXPECT_GT(box.right - box.left, 0) << "measured";
      int32_t middle = (box.top + box.bottom) / 2;
      EXPECT_GT(middle, top);
      EXPECT_LT(middle, bottom);
    }
    EXPECT_TRUE(IsChainPlusSign(d->sketch, row[1].first));
    EXPECT_EQ(d->sketch->items[row[3].first].type, kObjRxnArrow);
    EXPECT_TRUE(IsChainPlusSign(d->sketch, row[5].first));
  });
}

// A molfile whose counts line marks it chiral comes in with its chiral
// flag at the top right of the molecule, small or large.
TEST_F(ImportPlacement, AnImportedChiralMoleculeHasItsFlagAtItsTopRight) {
  struct Case {
    const char* name;
    std::string from;
  } cases[] = {
      {"alanine", std::string(VOKA_SOURCE_ROOT) + "/samples/alanine.mol"},
      {"tannic", std::string(VOKA_TEST_DATA_DIR) + "/molecules/tannic-acid.mol"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ifstream in(c.from);
    std::string text, line;
    for (int n = 1; std::getline(in, line); ++n) {
      // Column 15 of the counts line is the chiral flag.
      if (n == 4) line[14] = '1';
      text += line + "\n";
    }
    std::string path = Doc(std::string(c.name) + "-chiral.mol");
    std::ofstream(path) << text;
    WithSketchWindow(window_, [](SketchWindowData* d) {
      SketchObjOp(d->sketch, kOpOrFlags, 0, static_cast<intptr_t>(kItemSelected), 1, 0);
    });
    Command(window_, 774);  // Clear: an empty window again.
    Import(kImportMolfile, path);
    WithSketchWindow(window_, [](SketchWindowData* d) {
      ASSERT_NE(d->sketch, nullptr);
      // The flag and the atoms and bonds, wherever in the tree they stand.
      std::vector<SkRect> flags;
      SkRect molecule{};
      bool any = false;
      std::function<void(Sketch*)> walk = [&](Sketch* s) {
        for (int32_t i = 0; s != nullptr && i < s->itemCount; ++i) {
          if (!IsLiveItem(s, i)) continue;
          int32_t type = s->items[i].type;
          if (type == kObjChiral) flags.push_back(ItemBox(s, i));
          if (type == kObjAtom || type == kObjBond) {
            molecule = any ? SkUnionRect(molecule, ItemBox(s, i)) : ItemBox(s, i);
            any = true;
          }
          walk(GetObjChildSketch(s, i));
        }
      };
      walk(d->sketch);
      ASSERT_EQ(flags.size(), 1u);
      ASSERT_TRUE(any);
      EXPECT_NEAR(flags[0].left, molecule.right, 40) << "beside the molecule's right side";
      EXPECT_NEAR(flags[0].top, molecule.top, 40) << "level with its top";
    });
  }
}

TEST_F(ImportPlacement, ASequenceFileThatFailsToReadIsReportedAndCancelIsNot) {
  QELSetDirStr(VOKA_SOURCE_ROOT "/sketch/residues/templates/", kQELDirTemplate);
  FreeResidueLibrary();
  std::ofstream(Doc("bad.seq")) << "Ala-\x01Gly\r\n";
  auto chooseType = [](bool ok) {
    VokaAgentWhenWindow("#32770", "Choose Sequence Type", [ok](HWND dialog) {
      if (ok) {
        HWND list = GetDlgItem(dialog, 1723);
        SendMessageA(list, LB_SETCURSEL, 1, 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1723, LBN_SELCHANGE), static_cast<LPARAM>(list));
      }
      VokaAgentCommand(dialog, ok ? IDOK : IDCANCEL);
    });
  };
  Messages();
  Import(kImportSequence, Doc("bad.seq"), [&] { chooseType(false); });
  std::string first = Messages();
  EXPECT_EQ(first.find("Unable to read drawing"), std::string::npos) << first;
  Import(kImportSequence, Doc("bad.seq"), [&] { chooseType(true); });
  std::string said = Messages();
  EXPECT_NE(said.find("Unable to read drawing"), std::string::npos) << said;
  EXPECT_EQ(VokaAgentFailures(), 0) << (VokaAgentFailures() ? VokaAgentFailureLog().front() : "");
  FreeResidueLibrary();
}

}  // namespace
