// Molecular values: their settings in VOKA.INI and the text pasted below
// the first structure.
#include "draw/file_commands.h"
#include "draw/mol_values.h"
#include "draw/tests/draw_program.h"
#include "core/framework/window_ops.h"
#include "platform/test_agent.h"
#include "platform/windows.h"
#include "sketch/chem/perception/element_table.h"
#include "sketch/chem/perception/formula_text.h"
#include "core/drawing/drawing_layer.h"
#include "core/styledtext/edit_text_layout.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/view/window_stack.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

class MolValues : public DrawProgramTest {
 protected:
  void SetUp() override {
    DrawProgramTest::SetUp();
    ASSERT_EQ(Start(), 1);
  }
};

TEST_F(MolValues, LabelsKeepTheirBlanksThroughTheIniFile) {
  MolValueSettings s{};
  ReadMolValueSettings(&s);
  EXPECT_STREQ(s.massLabel, "Exact Mass = ");
  EXPECT_EQ(s.decimals, 2);
  EXPECT_EQ(s.prompt, 1);
  std::strcpy(s.massLabel, "  Mass = ");
  s.prompt = 0;
  s.decimals = 4;
  WriteMolValueSettings(&s);
  MolValueSettings back{};
  ReadMolValueSettings(&back);
  EXPECT_STREQ(back.massLabel, "  Mass = ");
  EXPECT_STREQ(back.weightLabel, "Molecular Weight = ");
  EXPECT_EQ(back.prompt, 0);
  EXPECT_EQ(back.decimals, 4);
}

TEST_F(MolValues, DecimalPlacesOutsideTheirRangeAreKeptInIt) {
  struct Case {
    const char* text;
    int32_t decimals;
  } cases[] = {{"9", 6}, {"-3", 0}, {"abc", 2}, {"5", 5}};
  for (const Case& c : cases) {
    WritePrivateProfileString("DrawCalcMolVal", "NumDecPlaces", c.text, "VOKA.INI");
    MolValueSettings s{};
    ReadMolValueSettings(&s);
    EXPECT_EQ(s.decimals, c.decimals) << c.text;
  }
}

TEST_F(MolValues, PasteModePutsTheTextCentredBelowTheFirstStructure) {
  QELWindowRecord* window = OpenFileInWindow(Fixture("benzene.mol").c_str(), 33);
  ASSERT_NE(window, nullptr);
  WritePrivateProfileString("DrawCalcMolVal", "PromptOrPaste", "Paste", "VOKA.INI");
  PushSketchWindow(window);
  SketchWindowData* d = LockSketchWindowData();
  ASSERT_NE(d, nullptr);
  Sketch* s = d->sketch;
  int32_t before = s->itemCount;
  MolValueSettings settings{};
  ReadMolValueSettings(&settings);
  char text[1300] = {};
  ASSERT_EQ(BuildMolValuesTextForTest(s, settings, text, sizeof text), 1);
  EXPECT_NE(std::strstr(text, "Molecular Weight = 78.11"), nullptr) << "[" << text << "]";
  EXPECT_NE(std::strstr(text, "Molecular Formula = C6H6"), nullptr) << text;
  ASSERT_EQ(CalcMolValues(s), 1);
  ASSERT_EQ(s->itemCount, before + 1);
  SkRect molecule = SkHeader(s, 0)->bounds;
  SkRect pasted = SkHeader(s, s->itemCount - 1)->bounds;
  EXPECT_EQ(s->items[s->itemCount - 1].type, kObjText);
  EXPECT_GT(pasted.top, molecule.bottom);
  EXPECT_NEAR((pasted.left + pasted.right) / 2.0, (molecule.left + molecule.right) / 2.0, 20);
  UnlockSketchWindowData();
  PopSketchWindow();
}

// Chemistry > Calculate Mol Values > Calculate in paste mode: the text of
// four lines gets a box that holds all of them (not only its first line)
// and stands centred one font size below the structure.
TEST_F(BenzeneWindowTest, PastedMolValuesHaveABoxOverAllTheirLinesCentredBelow) {
  constexpr int32_t kCalculate = 28673;
  WritePrivateProfileString("DrawCalcMolVal", "PromptOrPaste", "Paste", "VOKA.INI");
  int32_t before = 0;
  WithSketchWindow(window_, [&](SketchWindowData* d) { before = d->sketch->itemCount; });
  Menu(kCalculate);
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    Sketch* s = d->sketch;
    ASSERT_EQ(s->itemCount, before + 1);
    int32_t item = s->itemCount - 1;
    ASSERT_EQ(s->items[item].type, kObjText);
    SkRect molecule = SkHeader(s, 0)->bounds;
    SkRect box{};
    GetObjBounds(s, item, &box);
    int32_t size[2] = {0, 0};
    BeginSketchDrawing();
    QELEditTextSizeFromHdl(GetTextObjText(s, item), size);
    int32_t width = QELXVirtual(size[0]), height = QELYVirtual(size[1]);
    EndSketchDrawing();
    EXPECT_NEAR(box.right - box.left, width, 2) << "as wide as the longest line";
    EXPECT_NEAR(box.bottom - box.top, height, 2) << "as high as the four lines";
    EXPECT_NEAR((box.left + box.right) / 2.0, (molecule.left + molecule.right) / 2.0, 2);
    EXPECT_GT(box.top, molecule.bottom);
  });
}

TEST_F(MolValues, AnEmptySketchGetsNothing) {
  QELWindowRecord* window = Windows()[0];
  PushSketchWindow(window);
  SketchWindowData* d = LockSketchWindowData();
  EXPECT_EQ(CalcMolValues(d->sketch), 0);
  UnlockSketchWindowData();
  PopSketchWindow();
}

// An exact-mass table in the loader's columns: hydrogen and carbon at their
// monoisotopic masses, every other element at twice its number.
void WriteMassTable(const std::string& path) {
  std::ofstream out(path);
  char symbol[8], line[64];
  for (int32_t n = 1; n <= 103; ++n) {
    double mass = n == 1 ? 1.00783 : (n == 6 ? 12.0 : 2.0 * n);
    std::snprintf(line, sizeof line, "%-11s%-11.5f", AtomicNumberToSymbol(n, symbol), mass);
    out << line << "\n";
  }
}

TEST_F(MolValues, TheBuiltInMassesShowNoDecimalsACustomTableShowsThem) {
  QELWindowRecord* window = OpenFileInWindow(Fixture("benzene.mol").c_str(), 33);
  ASSERT_NE(window, nullptr);
  std::string table = Doc("masses.txt");
  WriteMassTable(table);
  struct Case {
    int useTable;
    std::string file;
    const char* mass;
  } cases[] = {
      {0, table, "78"},                 // the table is named but not used
      {1, table, "78.0470"},            // C6H6 from the table, four decimals
      {1, Doc("missing.txt"), "78"},    // a table that does not load falls back
      {0, "", "78"},
  };
  PushSketchWindow(window);
  SketchWindowData* d = LockSketchWindowData();
  ASSERT_NE(d, nullptr);
  for (const Case& c : cases) {
    MolValueSettings settings{};
    ReadMolValueSettings(&settings);
    settings.decimals = 4;
    settings.useMassTable = c.useTable;
    std::snprintf(settings.massFile, sizeof settings.massFile, "%s", c.file.c_str());
    MolValueTexts values{};
    ASSERT_EQ(ComputeMolValues(d->sketch, settings, &values), 1);
    EXPECT_STREQ(values.mass, c.mass) << c.useTable << " " << c.file;
    // The weight keeps the decimals asked for, and the precision is 2 again.
    const char* point = std::strchr(values.weight, '.');
    ASSERT_NE(point, nullptr) << values.weight;
    EXPECT_EQ(std::strlen(point + 1), 4u) << values.weight;
    EXPECT_EQ(GetMolValuePrecisionForTest(), 2);
  }
  UnlockSketchWindowData();
  PopSketchWindow();
  LoadExactMassTable("");
}

}  // namespace

namespace {

// Chemistry > Molecular Values through the frame, as the menu sends it,
// with the values shown in the prompt: the formula the dialog shows for
// each drawing.
class MolValuesShown : public AgentProgramTest {};

TEST_F(MolValuesShown, TheFormulaFollowsTheHillOrderAndCountsRepeatedFragments) {
  constexpr int32_t kMolValuesCommand = 28672 + 1;
  WritePrivateProfileString("DrawCalcMolVal", "PromptOrPaste", "Prompt", "VOKA.INI");
  auto atom = [](double x, const char* symbol) {
    char line[80];
    std::snprintf(line, sizeof line, "%10.4f%10.4f%10.4f %-3s 0  0\n", x, 0.0, 0.0, symbol);
    return std::string(line);
  };
  struct Case {
    std::vector<const char*> atoms;
    std::vector<std::pair<int, int>> bonds;
    const char* formula;
    const char* properties = "";
  } cases[] = {
      {{"C", "Cl", "Cl", "Cl"}, {{1, 2}, {1, 3}, {1, 4}}, "CHCl3"},
      {{"C", "D"}, {{1, 2}}, "CH3D"},
      // A query atom: a query has no molecular values.
      {{"C", "A"}, {{1, 2}}, ""},
      {{"C", "C", "O", "O", "O", "O"}, {{1, 2}, {2, 3}}, "C2H6O . 3 H2O"},
      // A repeat unit between star atoms: its formula in brackets with the
      // label.
      {{"*", "C", "C", "*"}, {{1, 2}, {2, 3}, {3, 4}}, "[C2H4]n",
       "M  STY  1   1 SRU\nM  SAL   1  2   2   3\nM  SBL   1  2   1   3\nM  SMT   1 n\n"},
      // A multiple group of three: the unit counts three times, collapsed or
      // not.
      {{"C", "C", "C", "C", "C"}, {{1, 2}, {2, 3}, {3, 4}, {4, 5}}, "C5H12",
       "M  STY  1   1 MUL\nM  SAL   1  3   2   3   4\nM  SPA   1  1   2\nM  SBL   1  2   1   4\nM  SMT   1 3\n"},
  };
  int k = 0;
  for (const Case& c : cases) {
    std::string name = Doc("values" + std::to_string(k++) + ".mol");
    std::ofstream out(name);
    out << "values\n  -VOKA-  0101261200\n\n";
    char counts[80];
    std::snprintf(counts, sizeof counts, "%3zu%3zu  0  0  0  0  0  0  0  0999 V2000\n", c.atoms.size(), c.bonds.size());
    out << counts;
    for (size_t i = 0; i < c.atoms.size(); ++i) out << atom(2.0 * static_cast<double>(i), c.atoms[i]);
    for (const auto& b : c.bonds) {
      std::snprintf(counts, sizeof counts, "%3d%3d  1  0\n", b.first, b.second);
      out << counts;
    }
    out << c.properties << "M  END\n";
    out.close();
    QELWindowRecord* window = OpenFileInWindow(name.c_str(), 33);
    ASSERT_NE(window, nullptr) << c.formula << Messages();
    std::string shown = "(no dialog)";
    VokaAgentWhenWindow(nullptr, "Molecular Values", [&shown](HWND dialog) {
      char text[256] = {};
      GetDlgItemTextA(dialog, 1705, text, sizeof text);
      shown = text;
      SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    SendMessageA(QELGetFrameHandle(), WM_COMMAND, kMolValuesCommand, 0);
    Pump();
    VokaAgentReset();
    EXPECT_EQ(shown, c.formula);
  }
}

}  // namespace
