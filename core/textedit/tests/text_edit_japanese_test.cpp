// The edit window on a Japanese system: the caret and deletion step over
// whole Shift-JIS characters and keep a half-width katakana with its voiced
// mark. Double-byte characters are 16 wide with the fixed table.
#include "core/locale/country.h"
#include "core/textedit/tests/text_edit_fixture.h"

#include <string>

namespace styledtext_test {
namespace {

class JapaneseEdit : public TextEditWindow {
 protected:
  void SetUp() override {
    TextEditWindow::SetUp();
    WriteProfileString("intl", "iCountry", "81");
    QELInitCountry();
    QELEditTextStyle("Arial", 120, 0);
  }
  void TearDown() override {
    TextEditWindow::TearDown();
    WriteProfileString("intl", nullptr, nullptr);
    QELInitCountry();
  }
  static void Key(UINT vk) { SendMessage(qelInPlaceEditWindow(), WM_KEYDOWN, vk, 0); }
  static std::string Text() { return Plain(QELEditTextBuffer()); }
};

const char kMixed[] = "a\x82\xA0" "b";       // a, a double-byte character, b
const char kVoiced[] = "\xB6\xDE" "x";       // half-width ka with its voiced mark

TEST_F(JapaneseEdit, ArrowsStepOverWholeCharacters) {
  const struct {
    const char* text;
    int32_t from;
    UINT key;
    int32_t to;
  } cases[] = {
      {kMixed, 1, VK_RIGHT, 3},  {kMixed, 3, VK_LEFT, 1},  {kMixed, 0, VK_RIGHT, 1},
      {kMixed, 4, VK_LEFT, 3},   {kVoiced, 0, VK_RIGHT, 2}, {kVoiced, 2, VK_LEFT, 0},
      {kVoiced, 3, VK_LEFT, 2},
  };
  for (const auto& k : cases) {
    EditTextContext* c = Edit(k.text, 300);
    c->caret = k.from;
    Key(k.key);
    EXPECT_EQ(c->caret, k.to) << k.text << " from " << k.from;
    EndInPlaceTextEdit();
  }
}

TEST_F(JapaneseEdit, DeletionTakesWholeCharacters) {
  const struct {
    const char* text;
    int32_t caret;
    UINT key;
    const char* left;
  } cases[] = {
      {kMixed, 3, VK_BACK, "ab"},  {kMixed, 1, VK_DELETE, "ab"}, {kMixed, 4, VK_BACK, "a\x82\xA0"},
      {kVoiced, 2, VK_BACK, "x"},  {kVoiced, 0, VK_DELETE, "x"},
  };
  for (const auto& k : cases) {
    EditTextContext* c = Edit(k.text, 300);
    c->caret = k.caret;
    Key(k.key);
    EXPECT_EQ(Text(), k.left) << k.text << " at " << k.caret;
    EndInPlaceTextEdit();
  }
}

TEST_F(JapaneseEdit, AClickNeverLandsInsideADoubleByteCharacter) {
  EditTextContext* c = Edit(kMixed, 300);
  // The double-byte character spans 10 to 26; its middle is 18.
  SendMessage(qelInPlaceEditWindow(), WM_LBUTTONDOWN, 0, MAKELPARAM(17, 5));
  EXPECT_EQ(c->caret, 1);
  SendMessage(qelInPlaceEditWindow(), WM_LBUTTONUP, 0, MAKELPARAM(17, 5));
  // The caret stands after the double-byte character, measured whole.
  SendMessage(qelInPlaceEditWindow(), WM_LBUTTONDOWN, 0, MAKELPARAM(25, 5));
  SendMessage(qelInPlaceEditWindow(), WM_LBUTTONUP, 0, MAKELPARAM(25, 5));
  EXPECT_EQ(c->caret, 3);
  POINT p{};
  GetCaretPos(&p);
  EXPECT_EQ(p.x, 1 + 9 + 16);
}

TEST_F(JapaneseEdit, RightPassesAnInsertedBreakAndTheCharacterAfterIt) {
  EditTextContext* c = Edit("abcdefghij", 50);
  ASSERT_EQ(Shown(c), "abcde|fghij");
  c->caret = 5;
  Key(VK_RIGHT);
  EXPECT_EQ(c->caret, 7);
  Key(VK_LEFT);
  EXPECT_EQ(c->caret, 6);
  Key(VK_LEFT);  // an inserted break is no character
  EXPECT_EQ(c->caret, 4);
}

}  // namespace
}  // namespace styledtext_test
