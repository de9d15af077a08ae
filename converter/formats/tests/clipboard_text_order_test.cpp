// Text on the clipboard is given to the format tests in a fixed order, HIN
// first: a molfile whose title and comment lines begin with "mol " and
// "atom " passes the HIN test too, and is taken for HIN.
#include <cstring>
#include <string>

#include "converter/formats/clipboard.h"
#include "converter/formats/format_table.h"
#include "private_home.h"
#include "test_env.h"

namespace {

class ClipTextOrderTest : public FormatsTest {
 protected:
  void SetUp() override {
    FormatsTest::SetUp();
    UsePrivateHome(dir_);
  }
  static void PutText(const std::string& text) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, text.size() + 1);
    std::memcpy(GlobalLock(h), text.data(), text.size());
    GlobalUnlock(h);
    ASSERT_TRUE(OpenClipboard(0));
    EmptyClipboard();
    ASSERT_NE(SetClipboardData(CF_TEXT, h), 0u);
    CloseClipboard();
  }
};

TEST_F(ClipTextOrderTest, HinIsTriedBeforeMolfile) {
  const std::string body = std::string("  2  1  0  0  0  0  0  0  0  0999 V2000\n") +
                           "    0.0000    0.0000    0.0000 C   0  0\n" +
                           "    1.5000    0.0000    0.0000 O   0  0\n" + "  1  2  1  0\n" + "M  END\n";
  struct {
    const char* name;
    std::string text;
    int format;
  } cases[] = {
      {"plain molfile", "ethanol\n  test\n\n" + body, FY_MOL},
      {"molfile that also passes the HIN test", "mol ethanol\n  test\natom list below\n" + body, FY_HIN},
  };
  for (const auto& c : cases) {
    PutText(c.text);
    EXPECT_EQ(FyClipHas(), c.format) << c.name;
  }
}

}  // namespace
