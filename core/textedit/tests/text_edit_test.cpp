/*
 * Drives an open edit window with key messages and the QELEditText calls, then checks the text,
 * caret, styles and messages that result. Two views of the text are compared: Plain leaves out the
 * breaks that wrapping inserts, while Shown marks those as | and hard breaks as #.
 */
#include "core/textedit/tests/text_edit_fixture.h"

#include "platform/dialogs.h"

#include <cstring>
#include <string>

namespace styledtext_test {
namespace {

// Five characters of 9 fit the 50 pixel box, so the inserted break has index 5 and caret 6 stands
// before f. Backspace passes over the break and deletes e at index 4, after which the text is
// wrapped anew. The second undo takes back the first, so the deletion returns.
TEST_F(TextEditWindow, BackspaceAfterAnInsertedBreakTakesTheCharacterBeforeIt) {
  EditTextContext* c = Edit("abcdefghij", 50);
  ASSERT_EQ(Shown(c), "abcde|fghij");
  c->caret = 6;
  SendMessage(qelInPlaceEditWindow(), WM_KEYDOWN, VK_BACK, 0);
  EXPECT_EQ(Plain(QELEditTextBuffer()), "abcdfghij");
  EXPECT_EQ(Shown(c), "abcdf|ghij");
  EXPECT_EQ(c->caret, 4);
  QELEditTextUndo();
  EXPECT_EQ(Plain(QELEditTextBuffer()), "abcdefghij");
  QELEditTextUndo();
  EXPECT_EQ(Plain(QELEditTextBuffer()), "abcdfghij");
}

TEST_F(TextEditWindow, TypingInFormulaStyleSetsSubscripts) {
  EditTextContext* c = Edit("", 200);
  qelEditTextCurrentStyle().style = kEditTextFormula;
  for (char ch : std::string("H2O")) QELEditTextPokeChar(ch);
  EditTextHandle h = QELEditTextBuffer();
  EXPECT_EQ(Plain(h), "H2O");
  // The digit after a letter is lowered, and the O after it returns to the plain formula style.
  EXPECT_EQ(Entry(h, 1).style, kEditTextFormula | kEditTextSubscript);
  EXPECT_EQ(Entry(h, 2).style, kEditTextFormula);
  EXPECT_EQ(c->caret, 3);
}

TEST_F(TextEditWindow, SingleLineTextsReportEnter) {
  EditTextHandle h = Make("ab");
  QELEditTextSetFlags(h, kEditTextSingleLine | kEditTextNoBorder);
  RECT box{0, 0, 199, 99};
  HWND w = CreateInPlaceTextEdit(&record_, &box, h, 0, 0);
  SendMessage(w, WM_KEYDOWN, VK_RETURN, 0);
  QELEditTextPokeChar(10);
  EXPECT_EQ(Plain(h), "ab");
  MSG msg;
  bool entered = false;
  // The report waits in the owner's queue, so it is fetched by its own message number; the count
  // of 50 keeps the loop finite.
  for (int k = 0; k < 50 && PeekMessage(&msg, owner_, QELM_TEXTENTER, QELM_TEXTENTER, PM_REMOVE);
       ++k)
    entered = true;
  EXPECT_TRUE(entered);
}

TEST_F(TextEditWindow, PasteLimitComesFromTheClipboardBlock) {
  std::string text(1001, 'x');
  Edit(text.c_str(), 200);
  int before = VokaMessageBoxHeadlessCount();
  // The 15001 includes the closing null; the sum is 32004, so the paste is refused whole with one
  // message box.
  Put(std::string(15000, 'y'));  // 2 x (15001 + 1001) is more than 32000
  QELEditTextPaste();
  EXPECT_EQ(Plain(QELEditTextBuffer()), text);
  EXPECT_EQ(VokaMessageBoxHeadlessCount(), before + 1);
  Put(std::string(40000, 'y'));
  QELEditTextPaste();
  EXPECT_EQ(Plain(QELEditTextBuffer()), text);
}

TEST_F(TextEditWindow, PastedCarriageReturnsBecomeHardBreaks) {
  EditTextContext* c = Edit("", 200);
  Put("a\r\nb");
  QELEditTextPaste();
  EXPECT_EQ(Shown(c), "a#b");
  EXPECT_EQ(c->caret, 3);
  QELEditTextSelectAll();
  EXPECT_TRUE(QELEditTextSelection());
  QELEditTextCopy();
  QELGlobalHandle back = 0;
  ASSERT_TRUE(OpenClipboard(0));
  HANDLE data = GetClipboardData(CF_TEXT);
  // Copied while the clipboard is open and the block locked, since the data stays the clipboard's.
  std::string copied = data != 0 ? static_cast<const char*>(GlobalLock(data)) : "";
  if (data != 0) GlobalUnlock(data);
  CloseClipboard();
  (void)back;
  EXPECT_EQ(copied, "a\r\nb");
}

TEST_F(TextEditWindow, CommandsWithoutAWindowDoNothing) {
  EXPECT_FALSE(QELEditTextActive());
  EXPECT_EQ(QELEditTextBuffer(), 0u);
  QELEditTextCommand(2);
  QELEditTextCommand(5);
  EXPECT_EQ(QELEditTextCanUndo(), 0);
  int32_t size[2] = {7, 7};
  EXPECT_EQ(QELEditTextSize(size), 0);
}

}  // namespace
}  // namespace styledtext_test
