// The edit window's caret, keys, mouse selection, scrolling, growing and
// the owner's mapping. Measured with the fixed table: characters 9 wide,
// blanks 4, lines 16 high, margins of one pixel.
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_state.h"
#include "core/framework/window_table.h"
#include "core/textedit/tests/text_edit_fixture.h"
#include "core/textedit/text_edit_internal.h"

#include "platform/test_agent.h"

#include <string>

namespace styledtext_test {
namespace {

class EditWindow : public TextEditWindow {
 protected:
  void TearDown() override {
    Modifier(VK_SHIFT, false);
    Modifier(VK_CONTROL, false);
    TextEditWindow::TearDown();
  }
  EditTextContext* EditFlags(const char* text, RECT box, uint32_t flags) {
    EditTextHandle h = Make(text);
    QELEditTextSetFlags(h, flags);
    HWND w = CreateInPlaceTextEdit(&record_, &box, h, 0, 0);
    EXPECT_NE(w, HWND(0));
    return qelTextEditContext(w);
  }
  static HWND Window() { return qelInPlaceEditWindow(); }
  static void Key(UINT vk) { SendMessage(Window(), WM_KEYDOWN, vk, 0); }
  static void Modifier(UINT vk, bool down) {
    VokaAgentKey(vk, down);
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  }
  static LPARAM At(int x, int y) { return MAKELPARAM(x, y); }
  static void Press(int x, int y) { SendMessage(Window(), WM_LBUTTONDOWN, 0, At(x, y)); }
  static void Drag(int x, int y) { SendMessage(Window(), WM_MOUSEMOVE, MK_LBUTTON, At(x, y)); }
  static void Release(int x, int y) { SendMessage(Window(), WM_LBUTTONUP, 0, At(x, y)); }
  static std::pair<int32_t, int32_t> Selection(const EditTextContext* c) {
    int32_t start = 0, end = 0;
    TextEditSelectionEnds(c, &start, &end);
    return {start, end};
  }
};

TEST_F(EditWindow, TheSystemCaretFollowsTheCaret) {
  EditTextContext* c = Edit("ab\ncd", 200);
  POINT p{};
  ASSERT_TRUE(GetCaretPos(&p));
  EXPECT_EQ(p.x, 1);
  EXPECT_EQ(p.y, 1);
  Key(VK_END);
  EXPECT_EQ(c->caret, 2);
  GetCaretPos(&p);
  EXPECT_EQ(p.x, 1 + 18);
  Key(VK_RIGHT);
  EXPECT_EQ(c->caret, 3);
  GetCaretPos(&p);
  EXPECT_EQ(p.x, 1);
  EXPECT_EQ(p.y, 1 + 16);
  QELEditTextPokeChar('x');
  GetCaretPos(&p);
  EXPECT_EQ(p.x, 1 + 9);
}

TEST_F(EditWindow, UpAndDownKeepTheCaretsColumn) {
  EditTextContext* c = Edit("abcd\nxy\nefgh", 200);
  Key(VK_RIGHT);
  Key(VK_RIGHT);
  Key(VK_RIGHT);
  Key(VK_DOWN);
  EXPECT_EQ(c->caret, 7);  // the short line's end
  Key(VK_DOWN);
  EXPECT_EQ(c->caret, 10);  // the column of the short line's end
  Key(VK_UP);
  Key(VK_UP);
  EXPECT_EQ(c->caret, 2);
  Key(VK_UP);
  EXPECT_EQ(c->caret, 2);
  Modifier(VK_SHIFT, true);
  Key(VK_DOWN);
  EXPECT_TRUE(QELEditTextSelection());
  EXPECT_EQ(Selection(c), std::make_pair(2, 7));
  Modifier(VK_SHIFT, false);
  Key(VK_LEFT);
  EXPECT_FALSE(QELEditTextSelection());
}

TEST_F(EditWindow, TheCurrentStyleComesFromTheTextAtTheCaret) {
  EditTextHandle h = Make("ab\ncd");
  QELEditTextSetFlags(h, kEditTextNoBorder);
  QELEditTextRestyleRange(h, 1, 2, "", -1, kEditTextBold, kEditTextBold);
  RECT box{0, 0, 199, 99};
  HWND w = CreateInPlaceTextEdit(&record_, &box, h, 0, 0);
  ASSERT_NE(w, HWND(0));
  Key(VK_END);  // after the bold b
  EXPECT_EQ(qelEditTextCurrentStyle().style, kEditTextBold);
  Key(VK_RIGHT);  // a line start takes the character there
  EXPECT_EQ(qelEditTextCurrentStyle().style, 0);
  Key(VK_HOME);
  Key(VK_UP);  // index 0 takes the first character
  EXPECT_EQ(qelEditTextCurrentStyle().style, 0);
  // A typed character keeps the style it was typed in.
  Key(VK_END);
  QELEditTextPokeChar('c');
  EXPECT_EQ(Entry(h, 2).style, kEditTextBold);
}

TEST_F(EditWindow, DraggingTheMouseSelects) {
  EditTextContext* c = Edit("abcdef", 200);
  Press(1 + 9 + 2, 5);
  EXPECT_EQ(c->caret, 1);
  EXPECT_EQ(GetCapture(), Window());
  Drag(1 + 27 + 6, 5);  // past the middle of d
  EXPECT_EQ(c->caret, 4);
  Release(1 + 27 + 6, 5);
  EXPECT_EQ(GetCapture(), HWND(0));
  EXPECT_TRUE(QELEditTextSelection());
  EXPECT_EQ(Selection(c), std::make_pair(1, 4));
  // Shift extends the selection to a press.
  SendMessage(Window(), WM_LBUTTONDOWN, MK_SHIFT, At(1 + 9 * 6, 5));
  Release(1 + 9 * 6, 5);
  EXPECT_EQ(Selection(c), std::make_pair(1, 6));
  // A plain click removes it.
  Press(1, 5);
  Release(1, 5);
  EXPECT_FALSE(QELEditTextSelection());
  EXPECT_EQ(c->caret, 0);
}

TEST_F(EditWindow, ADoubleClickSelectsTheWordAndTheBlanksAfterIt) {
  EditTextContext* c = Edit("one two  three", 300);
  int x = 1 + 9 * 3 + 4 + 9 + 2;  // on the w of two
  Press(x, 5);
  Release(x, 5);
  SendMessage(Window(), WM_LBUTTONDBLCLK, 0, At(x, 5));
  EXPECT_EQ(Selection(c), std::make_pair(4, 9));
  EXPECT_TRUE(QELEditTextSelection());
  // A press right after a press elsewhere in the program is a double
  // click as well.
  Press(1, 5);
  Release(1, 5);
  qelFramework().last_click_tick = GetTickCount();
  Press(2, 5);
  Release(2, 5);
  EXPECT_EQ(Selection(c), std::make_pair(0, 4));
}

TEST_F(EditWindow, TheCaretIsScrolledIntoView) {
  // Room for two lines of 16 between the margins.
  EditTextContext* c = EditFlags("a\nb\nc\nd", RECT{0, 0, 99, 35}, kEditTextNoBorder);
  Modifier(VK_CONTROL, true);
  Key(VK_END);
  EXPECT_EQ(c->caret, 7);
  EXPECT_EQ(c->first_visible, 4);
  EXPECT_EQ(c->scroll, 32);
  POINT p{};
  GetCaretPos(&p);
  EXPECT_EQ(p.y, 1 + 16);
  Key(VK_HOME);
  EXPECT_EQ(c->first_visible, 0);
  EXPECT_EQ(c->scroll, 0);
  Modifier(VK_CONTROL, false);
  // Moving down line by line scrolls as well.
  Key(VK_DOWN);
  Key(VK_DOWN);
  Key(VK_DOWN);
  EXPECT_EQ(c->first_visible, 4);
}

TEST_F(EditWindow, AWindowWhoseHeightFollowsTheTextGrows) {
  EditTextContext* c =
      EditFlags("a", RECT{0, 0, 99, 19}, kEditTextNoBorder | kEditTextHeightFollows);
  RECT before{};
  GetClientRect(Window(), &before);
  Key(VK_END);
  Key(VK_RETURN);
  QELEditTextPokeChar('b');
  RECT after{};
  GetClientRect(Window(), &after);
  EXPECT_GT(after.bottom, before.bottom);
  EXPECT_EQ(c->height, after.bottom);
  EXPECT_GE(c->height, 1 + 32 + 1);
}

// An edit kept inside an object of its owner: a window whose height follows
// its text stops at the limit, with its text scrolled to the caret, both
// for lines typed and for a text that starts longer than the room.
TEST_F(EditWindow, AWindowWithAGrowthLimitStopsThereAndScrolls) {
  for (const char* text : {"a", "1\n2\n3\n4\n5\n6"}) {
    SCOPED_TRACE(text);
    EditTextHandle h = Make(text);
    QELEditTextSetFlags(h, kEditTextNoBorder | kEditTextHeightFollows);
    RECT box{10, 10, 109, 29};
    RECT bounds{10, 10, 109, 60};  // room for three lines of 16
    QELEditTextLimitGrowth(&record_, &bounds);
    HWND w = CreateInPlaceTextEdit(&record_, &box, h, 0, 0);
    ASSERT_NE(w, HWND(0));
    EditTextContext* c = qelTextEditContext(w);
    Key(VK_END);
    for (int i = 0; i < 5; ++i) {
      Key(VK_RETURN);
      QELEditTextPokeChar('b');
    }
    RECT r{};
    GetWindowRect(w, &r);
    POINT origin{0, 0};
    ClientToScreen(owner_, &origin);
    EXPECT_LE(r.bottom - origin.y, bounds.bottom);
    EXPECT_GT(r.bottom - origin.y, box.bottom) << "it grew up to the limit";
    EXPECT_GT(c->first_visible, 0) << "the text scrolled to the caret";
    EndInPlaceTextEdit();
  }
  // The limit ended with the edit: the next one grows freely.
  EditTextContext* c = EditFlags("a", RECT{10, 10, 109, 29}, kEditTextNoBorder | kEditTextHeightFollows);
  Key(VK_END);
  for (int i = 0; i < 5; ++i) {
    Key(VK_RETURN);
    QELEditTextPokeChar('b');
  }
  EXPECT_GE(c->height, 1 + 6 * 16);
}

TEST_F(EditWindow, AnAutoSizeWindowGrowsInWidthAndIsNotWrapped) {
  EditTextContext* c =
      EditFlags("ab", RECT{0, 0, 29, 19}, kEditTextNoBorder | kEditTextAutoSize);
  Key(VK_END);
  for (char ch : std::string("cdefgh")) QELEditTextPokeChar(ch);
  EXPECT_EQ(Plain(QELEditTextBuffer()), "abcdefgh");
  EXPECT_EQ(Shown(c), "abcdefgh");  // no line breaks
  RECT client{};
  GetClientRect(Window(), &client);
  EXPECT_GE(client.right, 1 + 8 * 9);
  EXPECT_EQ(c->width, 1 + 8 * 9 + 2);
}

TEST_F(EditWindow, TheWindowIsNoTallerThanTheRoomAboveTheOwnersBottom) {
  RECT box{10, 250, 109, 399};  // the owner is 300 high
  EditFlags("x", box, kEditTextNoBorder);
  RECT r{};
  GetWindowRect(Window(), &r);
  EXPECT_LE(r.bottom, 300);
  EXPECT_EQ(r.top, 250);
}

TEST_F(EditWindow, TheEditDrawsAtTheOwnersScale) {
  // The owner maps 20 virtual units to a pixel.
  HDC dc = GetDC(owner_);
  QELSetTargetDC(dc);
  RECT local{0, 0, 399, 299}, virt{0, 0, 8000, 6000};
  QELSetMapping(&local, &virt);
  RECT box{200, 400, 200 + 20 * 99, 400 + 20 * 39};
  EditTextHandle h = Make("ab");
  QELEditTextSetFlags(h, kEditTextNoBorder);
  HWND w = CreateInPlaceTextEdit(&record_, &box, h, 0, 0);
  ASSERT_NE(w, HWND(0));
  EXPECT_TRUE(QELIsVirtualOn());  // the owner's drawing state is kept
  RECT r{};
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.right - r.left, 100);
  EditTextContext* c = qelTextEditContext(w);
  EXPECT_EQ(qelEditTextMargins().left, 20);
  EXPECT_NEAR(c->width, 2000, 20);
  // Font sizes are taken in decipoints under the mapping.
  EXPECT_EQ(c->fonts[0].ascent, 120 * 8 / 10);
  EndInPlaceTextEdit();
  QELResetMapping();
  QELClearTarget();
  ReleaseDC(owner_, dc);
  ResetEditTextMargins();
}

TEST_F(EditWindow, SelectAllInCentredTextInvertsFromTheStartOfTheText) {
  EditTextHandle h = Make("ab");
  QELEditTextSetFlags(h, kEditTextNoBorder);
  QELEditTextSetAlign(h, kEditTextCentre);
  RECT box{0, 0, 199, 39};
  HWND w = CreateInPlaceTextEdit(&record_, &box, h, 0, 0);
  ASSERT_NE(w, HWND(0));
  QELEditTextSelectAll();
  UpdateWindow(w);
  // The line is 19 wide with its margin: it starts at 1 + (200 - 19) / 2.
  HDC dc = GetDC(w);
  EXPECT_EQ(GetPixel(dc, 91, 16) & 0xFFFFFF, 0u);
  EXPECT_EQ(GetPixel(dc, 89, 16) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(GetPixel(dc, 91, 30) & 0xFFFFFF, 0xFFFFFFu);  // below the line
  ReleaseDC(w, dc);
  // Taking the selection away paints it back.
  SendMessage(w, WM_KEYDOWN, VK_LEFT, 0);
  UpdateWindow(w);
  dc = GetDC(w);
  EXPECT_EQ(GetPixel(dc, 91, 16) & 0xFFFFFF, 0xFFFFFFu);
  ReleaseDC(w, dc);
}

TEST_F(EditWindow, AGrownWindowDrawsIntoItsNewPartUnderTheOwnersMapping) {
  HDC dc = GetDC(owner_);
  QELSetTargetDC(dc);
  RECT local{0, 0, 399, 299}, virt{0, 0, 8000, 6000};
  QELSetMapping(&local, &virt);
  RECT box{200, 400, 200 + 20 * 99, 400 + 20 * 19};
  EditTextHandle h = Make("a");
  QELEditTextSetFlags(h, kEditTextNoBorder | kEditTextHeightFollows);
  HWND w = CreateInPlaceTextEdit(&record_, &box, h, 0, 0);
  ASSERT_NE(w, HWND(0));
  EditTextContext* c = qelTextEditContext(w);
  int32_t before = c->height;
  Key(VK_END);
  for (int i = 0; i < 4; ++i) {
    Key(VK_RETURN);
    QELEditTextPokeChar('b');
  }
  ASSERT_GT(c->height, before);
  {
    TextEditDC scope(w);
    RECT clip{};
    QELGetClipBox(&clip);
    EXPECT_GE(clip.bottom, c->height - 2 * qelEditTextMargins().top);
  }
  EndInPlaceTextEdit();
  QELResetMapping();
  QELClearTarget();
  ReleaseDC(owner_, dc);
  ResetEditTextMargins();
}

TEST_F(EditWindow, InsertingAStringReplacesTheSelectionAndEndingGivesTheFocusBack) {
  SetFocus(owner_);
  EditTextContext* c = Edit("one two", 300);
  EXPECT_EQ(GetFocus(), Window());
  EditTextSelectRangeForTest(c, 4, 7);
  QELEditTextInsStr("three\nfour");
  EXPECT_EQ(Shown(c), "one three#four");
  EXPECT_EQ(c->caret, 14);
  EXPECT_FALSE(QELEditTextSelection());
  int32_t size[2] = {0, 0}, plain[2] = {0, 0};
  SendMessage(Window(), QELM_TEXTGETSIZE, 0, LPARAM(plain));
  EXPECT_EQ(QELEditTextSize(size), plain[0] + 2);
  EndInPlaceTextEdit();
  EXPECT_EQ(GetFocus(), owner_);
  // Without an edit window the style queries answer empty.
  char face[32] = "x";
  int32_t points = 5;
  uint8_t mask = 5, style = 5;
  QELEditTextGetSelStyle(face, &points, &mask, &style);
  EXPECT_STREQ(face, "");
  EXPECT_EQ(points, 0);
  EXPECT_EQ(mask, 0);
  EXPECT_EQ(style, 0);
}

TEST_F(EditWindow, OperationsOnTheEditedTextGoThroughTheWindow) {
  EditTextContext* c = Edit("hello world", 300);
  EditTextHandle h = QELEditTextBuffer();
  QELEditTextReplaceString(h, 0, 5, "bye");
  EXPECT_EQ(Plain(h), "bye world");
  EXPECT_EQ(c->caret, 3);
  EXPECT_FALSE(QELEditTextIsEmpty(h));
  int32_t size[2] = {0, 0}, window_size[2] = {0, 0};
  QELEditTextSizeFromHdl(h, size);
  QELEditTextSize(window_size);
  EXPECT_EQ(size[0], window_size[0]);
  EXPECT_EQ(size[1], window_size[1]);
  QELEditTextRestyleSelection(nullptr, -1, kEditTextItalic, kEditTextItalic);  // no selection
  QELEditTextSelectAll();
  QELEditTextRestyleSelection(nullptr, -1, kEditTextItalic, kEditTextItalic);
  char face[32];
  int32_t points = 0;
  uint8_t mask = 0, style = 0;
  QELEditTextGetStyle(face, &points, &mask, &style);
  EXPECT_EQ(style, kEditTextItalic);
  EXPECT_EQ(points, 120);
  EXPECT_STREQ(face, "Arial");
  // The default style is left as it was.
  EXPECT_EQ(qelEditTextDefaultStyle().style, 0);
}

TEST_F(EditWindow, CutByKeyOrMenuIsUndoneToTheTextBeforeTheCut) {
  for (bool byKey : {true, false}) {
    EditTextContext* c = Edit("one", 300);
    EditTextSelectRangeForTest(c, 3, 3);
    SendMessage(Window(), WM_CHAR, 'a', 0);
    SendMessage(Window(), WM_CHAR, 'b', 0);
    ASSERT_EQ(Shown(c), "oneab");
    EditTextSelectRangeForTest(c, 0, 3);
    if (byKey)
      SendMessage(Window(), WM_CHAR, 24, 0);  // Ctrl+X
    else
      SendMessage(Window(), WM_COMMAND, kQELTextCut, 0);
    EXPECT_EQ(Shown(c), "ab") << byKey;
    SendMessage(Window(), WM_CHAR, 26, 0);  // Ctrl+Z
    EXPECT_EQ(Shown(c), "oneab") << byKey;
    EndInPlaceTextEdit();
  }
}

}  // namespace
}  // namespace styledtext_test
