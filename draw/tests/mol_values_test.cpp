// Molecular values: their settings in VOKA.INI and the text pasted below
// the first structure.
#include "draw/file_commands.h"
#include "draw/mol_values.h"
#include "draw/tests/draw_program.h"
#include "sketch/chem/perception/element_table.h"
#include "sketch/chem/perception/formula_text.h"
#include "sketch/model/sketch.h"
#include "sketch/view/window_stack.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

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
    EXPECT_EQ(GetMolValuePrecision(), 2);
  }
  UnlockSketchWindowData();
  PopSketchWindow();
  LoadExactMassTable("");
}

}  // namespace
