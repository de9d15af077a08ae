// The blank-separated text readers keep 119 characters of a line: a field
// that ends in column 119 is read whole, one that ends in column 120 loses
// its last character. Each row converts a file whose line ends its last
// field in the given column and looks at what the output file says.
#include <functional>
#include <string>

#include "converter/formats/conversion_driver.h"
#include "converter/formats/format_table.h"
#include "test_env.h"

namespace {

class LineLimitTest : public FormatsTest {
 protected:
  // The output text, or "" when the conversion failed.
  std::string Convert(uint16_t in, uint16_t out, const std::string& name, const std::string& text) {
    FyConfigSetInt("INPUT", in);
    FyConfigSetInt("OUTPUT", out);
    FyResetConversionStateForTest();
    std::string output;
    if (FyConvertOneFile(Write(name, text).c_str(), &output) != 1) return "";
    return Read(output);
  }
};

// `head`, blanks, then `last`, so that `last` ends in column `end`.
std::string LineEndingIn(const std::string& head, const std::string& last, size_t end) {
  return head + std::string(end - head.size() - last.size(), ' ') + last;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(LineLimitTest, AFieldEndingInColumn119IsReadWhole) {
  const std::string v3000_head =
      "v3\n\n\n  0  0  0     0  0            999 V3000\nM  V30 BEGIN CTAB\nM  V30 COUNTS 2 1 0 0 0\n"
      "M  V30 BEGIN ATOM\n";
  const std::string v3000_tail =
      "\nM  V30 2 C 1.5 0 0 0\nM  V30 END ATOM\nM  V30 BEGIN BOND\nM  V30 1 1 1 2\nM  V30 END BOND\n"
      "M  V30 END CTAB\nM  END\n";
  struct Case {
    const char* what;
    uint16_t in, out;
    const char* file;
    std::function<std::string(const std::string& line)> text;
    std::string head, last;
    // What the output holds when the whole field was read, and when its
    // last character was cut ("" for a refused file).
    std::string whole, cut;
  } cases[] = {
      // The bond is made on the line of the atom read second.
      {"HIN bond letter", FY_HIN, FY_MOL, "d.hin",
       [](const std::string& line) { return "mol 1 d\natom 1 - C ** - 0 0 0 0 1 2 d\n" + line + "\nendmol 1\n"; },
       "atom 2 - C ** - 0 1.3 0 0 1 1", "d", "  2  1  2  0", ""},
      {"MOL2 charge", FY_SY2, FY_SY2, "q.sy2",
       [](const std::string& line) {
         return "@<TRIPOS>MOLECULE\nq\n2 1\nSMALL\n@<TRIPOS>ATOM\n" + line +
                "\n2 C2 1.5 0 0 C.3 1 RES 0.25\n@<TRIPOS>BOND\n1 1 2 1\n";
       },
       "1 C1 0 0 0 C.3 1 RES", "-0.25", "1 XO 1 -0.250", "1 XO 1 -0.200"},
      {"Kekule bond code", FY_STR, FY_MOL, "k.str",
       [](const std::string& line) {
         return "KEK V0.1N  1   100\n  1 x\n" + line + "\n  1 c   0   0  300  100  0\n";
       },
       "  0 c   0   0  100  100    0  1   1", "52", "  1  2  2  0", ""},
      {"V3000 charge", FY_MOL, FY_MOL, "v.mol",
       [&](const std::string& line) { return v3000_head + line + v3000_tail; }, "M  V30 1 C 0 0 0 0", "CHG=-1",
       "M  CHG  1   1  -1", "M  END"},
      // The bond's order is the line's last field; a pair without it is damage.
      {"PC Model bond order", FY_PCM, FY_MOL, "p.pcm",
       [](const std::string& line) { return "{PCM\nAT 1,1:0,0,0\n" + line + "\n"; }, "AT 2,1:1.5,0,0 B 1,", "2",
       "  2  1  2  0", ""},
      // A cell of 10 A: the z fraction 0.1234 is 1.234 A, 0.123 is 1.23 A
      // (the store keeps whole ten-thousandths, cut).
      {"X-ray z fraction", FY_XRA, FY_MOL, "x.xra",
       [](const std::string& line) {
         return "x\n10 10 10 90 90 90\nC1 0 0 0\nC2 0.5 0 0\nC3 0 0.5 0\n" + line + "\n";
       },
       "C4 0.5 0.5", "0.1234", "    1.2339 C", "    1.2299 C"},
      // A statement ends with its ";": cut off, the statement is damage.
      {"SoftShell statement end", FY_SCF, FY_MOL, "s.scf",
       [](const std::string& line) {
         return "compound ;\nlinewidth 5 ;\nfont 0 \"Arial\" ;\nfont 1 \"Arial\" ;\nfont 2 \"Courier New\" ;\n"
                "atom 0 0 0 ;\n" + line + "\nbond 0 1 ;\n";
       },
       "atom 1 27 0", "\"Cl\" ;", " Cl  0", ""},
  };
  for (const Case& c : cases) {
    for (size_t end : {119u, 120u}) {
      const std::string line = LineEndingIn(c.head, c.last, end);
      ASSERT_EQ(line.size(), end) << c.what;
      const std::string out = Convert(c.in, c.out, c.file, c.text(line));
      const std::string& expected = end == 119 ? c.whole : c.cut;
      if (expected.empty()) {
        EXPECT_EQ(out, "") << c.what << " ending in column " << end;
      } else {
        EXPECT_TRUE(Has(out, expected)) << c.what << " ending in column " << end << ":\n" << out;
      }
      if (end == 120 && !c.cut.empty()) {
        EXPECT_FALSE(Has(out, c.whole)) << c.what << ":\n" << out;
      }
    }
  }
}

}  // namespace
