// Molecular values: their settings in VOKA.INI and the text pasted below
// the first structure.
#include "draw/file_commands.h"
#include "draw/mol_values.h"
#include "draw/tests/draw_program.h"
#include "sketch/model/sketch.h"
#include "sketch/view/window_stack.h"

#include <cstring>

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
  ASSERT_EQ(BuildMolValuesText(s, settings, text, sizeof text), 1);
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

}  // namespace
