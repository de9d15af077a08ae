// Input methods in the edit window, with a scripted input method.
#include "core/locale/country.h"
#include "core/textedit/tests/text_edit_fixture.h"
#include "core/textedit/text_edit_ime.h"

#include "platform/imm.h"

#include <string>

namespace styledtext_test {
namespace {

class EditIme : public TextEditWindow {
 protected:
  void TearDown() override {
    TextEditWindow::TearDown();
    QELEditTextFreeIME();
    VokaImeRemove();
    if (japanese_) {
      WriteProfileString("intl", nullptr, nullptr);
      QELInitCountry();
    }
  }
  void Install(BOOL open = TRUE) {
    VokaInputMethod ime{"Test input method", open, IME_CMODE_NATIVE | IME_CMODE_FULLSHAPE, 8};
    VokaImeInstall(&ime);
  }
  void Japanese() {
    japanese_ = true;
    WriteProfileString("intl", "iCountry", "81");
    QELInitCountry();
    QELEditTextStyle("Arial", 120, 0);
  }
  static LRESULT Report(WPARAM kind) {
    return SendMessage(qelInPlaceEditWindow(), WM_IME_REPORT, kind, 0);
  }
  bool japanese_ = false;
};

TEST_F(EditIme, WithoutAnInputMethodTheModeStaysZero) {
  QELEditTextInitIME(owner_);
  EXPECT_EQ(qelImeMode(), 0);
  EXPECT_FALSE(qelImePresent());
  EXPECT_EQ(qelImeClipboardFormat(), 0u);
  EditTextContext* c = Edit("ab", 200);
  EXPECT_EQ(qelImeMode(), 0);
  // A result reported without an input method inserts nothing.
  EXPECT_EQ(Report(IR_STRING), 1);
  EXPECT_EQ(Shown(c), "ab");
}

TEST_F(EditIme, StartUpClosesTheInputMethodAndKeepsItsConversion) {
  Install();
  QELEditTextInitIME(owner_);
  EXPECT_EQ(qelImeMode(), 1);
  UINT format = qelImeClipboardFormat();
  EXPECT_NE(format, 0u);
  EXPECT_EQ(format, RegisterClipboardFormat("IMECMD"));
  HIMC context = ImmGetContext(owner_);
  EXPECT_FALSE(ImmGetOpenStatus(context));
  DWORD conversion = 0, sentence = 0;
  ImmGetConversionStatus(context, &conversion, &sentence);
  EXPECT_EQ(conversion, DWORD(IME_CMODE_NATIVE | IME_CMODE_FULLSHAPE));
  EXPECT_EQ(sentence, 8u);
  QELEditTextFreeIME();
  EXPECT_EQ(qelImeMode(), 0);
}

TEST_F(EditIme, TheEditChoosesAPointOrARectangle) {
  Install();
  QELEditTextInitIME(owner_);
  const struct {
    uint32_t flags;
    int32_t mode;
  } cases[] = {
      {0, 1},
      {kEditTextNoBorder, 2},
      {kEditTextAutoSize, 2},
      {kEditTextNoBorder | kEditTextReportTab, 1},
  };
  for (const auto& k : cases) {
    EditTextHandle h = Make("x");
    QELEditTextSetFlags(h, k.flags);
    RECT box{0, 0, 99, 49};
    CreateInPlaceTextEdit(&record_, &box, h, 0, 0);
    EXPECT_EQ(qelImeMode(), k.mode) << k.flags;
    EndInPlaceTextEdit();
  }
}

TEST_F(EditIme, AResultStringIsTypedInWithTheFormulaRule) {
  Install();
  QELEditTextInitIME(owner_);
  EditTextContext* c = Edit("", 200);
  qelEditTextCurrentStyle().style = kEditTextFormula;
  VokaImeSetResult("CH3");
  EXPECT_EQ(Report(IR_STRING), 1);
  EditTextHandle h = QELEditTextBuffer();
  EXPECT_EQ(Plain(h), "CH3");
  EXPECT_EQ(Entry(h, 2).style, kEditTextFormula | kEditTextSubscript);
  EXPECT_EQ(Entry(h, 1).style, kEditTextFormula);
  EXPECT_EQ(c->caret, 3);
  // The opening of a conversion places the composition window at the
  // caret (a rectangle for a borderless text).
  EXPECT_EQ(Report(IR_OPENCONVERT), 0);
  COMPOSITIONFORM form{};
  ImmGetCompositionWindow(ImmGetContext(0), &form);
  EXPECT_EQ(form.dwStyle, DWORD(CFS_RECT));
  EXPECT_EQ(form.ptCurrentPos.x, 1 + 9 * 2 + 6);  // the subscript 3 is smaller
  // Other reports get the default handling.
  EXPECT_EQ(Report(0x180), 0);
}

TEST_F(EditIme, JapaneseFocusChangesLookAfterTheComposition) {
  Japanese();
  Install();
  QELEditTextInitIME(owner_);
  LOGFONTA before{};
  std::strcpy(before.lfFaceName, "Before");
  HIMC context = ImmGetContext(0);
  ImmSetCompositionFont(context, &before);
  EditTextHandle h = Make("ab");
  QELEditTextSetFlags(h, kEditTextNoBorder);
  RECT box{10, 20, 109, 69};
  HWND w = CreateInPlaceTextEdit(&record_, &box, h, 0, 0);
  ASSERT_NE(w, HWND(0));
  EXPECT_EQ(qelImeMode(), 2);
  // The focus gives the text's font to the composition and a rectangle
  // from the caret to the owner's bottom right.
  LOGFONTA font{};
  ImmGetCompositionFont(context, &font);
  EXPECT_STREQ(font.lfFaceName, "Arial");
  EXPECT_EQ(font.lfHeight, -16);
  COMPOSITIONFORM form{};
  ImmGetCompositionWindow(context, &form);
  EXPECT_EQ(form.dwStyle, DWORD(CFS_RECT));
  EXPECT_EQ(form.rcArea.right, 400 - 10);
  EXPECT_EQ(form.rcArea.bottom, 300 - 20);
  // Moving the caret moves the window.
  SendMessage(w, WM_KEYDOWN, VK_END, 0);
  ImmGetCompositionWindow(context, &form);
  EXPECT_EQ(form.ptCurrentPos.x, 1 + 18);
  // Losing the focus inserts what was being composed and puts back the
  // font and the window.
  ImmSetOpenStatus(context, TRUE);
  VokaImeSetComposition("\x82\xA0");
  SetFocus(owner_);
  EXPECT_EQ(Plain(h), "ab\x82\xA0");
  ImmGetCompositionFont(context, &font);
  EXPECT_STREQ(font.lfFaceName, "Before");
  ImmGetCompositionWindow(context, &form);
  EXPECT_EQ(form.dwStyle, DWORD(CFS_DEFAULT));
}

TEST_F(EditIme, OutsideJapanTheCompositionIsLeftAlone) {
  Install();
  QELEditTextInitIME(owner_);
  int before = VokaImeSetCount();
  Edit("ab", 200);
  SetFocus(owner_);
  EXPECT_EQ(VokaImeSetCount(), before);
}

}  // namespace
}  // namespace styledtext_test
