/*
 * Drives Button, Edit and Static controls with messages and simulated input, then checks the state
 * they report and the notifications their parent receives. The fixture creates one parent on first
 * use and places each control in it under its own id, by which notifications are later picked out
 * of the shared message log. That log keeps growing, so a test clears it just before the step it
 * measures. Simulated mouse and keyboard input needs a Pump before its effect is checked, while
 * SendMessageA returns with the work done.
 */
#include "dialog_test_support.h"

#include <string>
#include <vector>

using namespace dlgtest;

namespace {

class Controls : public DialogTest {
 protected:
  // Controls share one position and size, so they overlap, and the 120 pixel width is what the
  // wrapping test depends on. For a child window the menu argument carries the control id.
  HWND Make(const char* cls, DWORD style, int id, const char* text = "") {
    if (parent_ == 0) parent_ = MakeTop("Parent", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300);
    return CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, 10, 10, 120, 20, parent_,
                           static_cast<HMENU>(id), 0, nullptr);
  }
  // Notification codes the parent received from control id.
  std::vector<int> Notes(int id) {
    // In WM_COMMAND the low word of wParam is the control id and the high word the notification
    // code. Codes are returned in order of arrival, so tests can compare sequences.
    std::vector<int> out;
    for (const wintest::Received& r : wintest::Log())
      if (r.hwnd == parent_ && r.msg == WM_COMMAND && LOWORD(r.wp) == id) out.push_back(HIWORD(r.wp));
    return out;
  }
  // Stays 0 until the first Make. Each test gets a new fixture, so no parent is carried over from
  // another test.
  HWND parent_ = 0;
};

TEST_F(Controls, ButtonKindsFollowTheirClickRules) {
  struct Case {
    DWORD style;
    std::vector<UINT> after_clicks;  // BM_GETCHECK after each of three clicks
  } cases[] = {
      {BS_PUSHBUTTON, {0, 0, 0}},
      {BS_CHECKBOX, {0, 0, 0}},  // not automatic: the program sets the state
      {BS_AUTOCHECKBOX, {1, 0, 1}},
      {BS_AUTO3STATE, {1, 2, 0}},
      {BS_AUTORADIOBUTTON, {1, 1, 1}},
  };
  int id = 100;
  for (const Case& c : cases) {
    // A new id for each case, 101 to 105, keeps one button's clicks out of the next one's notes.
    HWND b = Make("Button", c.style, ++id, "B");
    wintest::Log().clear();
    for (UINT expected : c.after_clicks) {
      SendMessageA(b, BM_CLICK, 0, 0);
      EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), static_cast<LRESULT>(expected)) << c.style;
    }
    // Every click is reported, even where the check state does not change, as with the push button
    // and the plain check box.
    EXPECT_EQ(Notes(id), (std::vector<int>{BN_CLICKED, BN_CLICKED, BN_CLICKED})) << c.style;
  }
  // Set states: three-state only for the three-state kinds.
  HWND cb = Make("Button", BS_CHECKBOX, 200);
  SendMessageA(cb, BM_SETCHECK, BST_INDETERMINATE, 0);
  // A two-state box has no third state, so a request for 2 is stored as 1.
  EXPECT_EQ(SendMessageA(cb, BM_GETCHECK, 0, 0), BST_CHECKED);
  HWND tri = Make("Button", BS_3STATE, 201);
  SendMessageA(tri, BM_SETCHECK, BST_INDETERMINATE, 0);
  EXPECT_EQ(SendMessageA(tri, BM_GETCHECK, 0, 0), BST_INDETERMINATE);
  SendMessageA(tri, BM_SETSTATE, TRUE, 0);
  // BM_GETSTATE joins the check state and the pushed flag in one value, so both must show.
  EXPECT_EQ(SendMessageA(tri, BM_GETSTATE, 0, 0), BST_INDETERMINATE | BST_PUSHED);
  // A disabled button ignores clicks.
  EnableWindow(tri, FALSE);
  wintest::Log().clear();
  SendMessageA(tri, BM_CLICK, 0, 0);
  EXPECT_TRUE(Notes(201).empty());
}

TEST_F(Controls, MouseClickNeedsTheReleaseInside) {
  HWND b = Make("Button", BS_AUTOCHECKBOX, 7, "Check");
  Pump();
  wintest::Log().clear();
  VokaAgentMouseDown(b, 5, 5, VOKA_BUTTON_LEFT);
  Pump();
  // The mask leaves out other bits of the state, such as focus.
  EXPECT_EQ(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
  // x = 500 lies far beyond the 120 pixel width. The press must end without a toggle or a
  // notification, so the log holds a single BN_CLICKED after the real click below.
  VokaAgentMouseUp(b, 500, 5, VOKA_BUTTON_LEFT);  // released outside: no click
  Pump();
  EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), 0);
  VokaAgentClick(b, 5, 5, VOKA_BUTTON_LEFT);
  Pump();
  EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), 1);
  EXPECT_EQ(Notes(7), (std::vector<int>{BN_CLICKED}));
}

TEST_F(Controls, EditSelectionReplaceLimitAndUndo) {
  HWND e = Make("Edit", ES_AUTOHSCROLL, 9, "hello world");
  DWORD a = 0, b = 0;
  // The end is exclusive: 6 to 11 selects "world".
  SendMessageA(e, EM_SETSEL, 6, 11);
  SendMessageA(e, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  EXPECT_EQ(a, 6u);
  EXPECT_EQ(b, 11u);
  wintest::Log().clear();
  // TRUE makes the replacement undoable, which the EM_UNDO steps below rely on.
  SendMessageA(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("there"));
  char buf[64];
  GetWindowTextA(e, buf, sizeof buf);
  EXPECT_STREQ(buf, "hello there");
  EXPECT_EQ(Notes(9), (std::vector<int>{EN_UPDATE, EN_CHANGE}));
  EXPECT_TRUE(SendMessageA(e, EM_GETMODIFY, 0, 0));
  EXPECT_TRUE(SendMessageA(e, EM_CANUNDO, 0, 0));
  SendMessageA(e, EM_UNDO, 0, 0);
  GetWindowTextA(e, buf, sizeof buf);
  EXPECT_STREQ(buf, "hello world");
  SendMessageA(e, EM_UNDO, 0, 0);  // undo undoes the undo
  GetWindowTextA(e, buf, sizeof buf);
  EXPECT_STREQ(buf, "hello there");
  // Selection bounds past the end are clamped; -1 start removes it.
  SendMessageA(e, EM_SETSEL, 3, 999);
  SendMessageA(e, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  // The text is 11 characters long, so the end of 999 comes back as 11.
  EXPECT_EQ(b, 11u);
  // The limit cuts what is put in and says so.
  SetWindowTextA(e, "");
  SendMessageA(e, EM_LIMITTEXT, 4, 0);
  wintest::Log().clear();
  SendMessageA(e, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("abcdef"));
  GetWindowTextA(e, buf, sizeof buf);
  EXPECT_STREQ(buf, "abcd");
  // The four characters that fit are still inserted and reported as a change; EN_MAXTEXT comes
  // after.
  EXPECT_EQ(Notes(9), (std::vector<int>{EN_UPDATE, EN_CHANGE, EN_MAXTEXT}));
  EXPECT_EQ(SendMessageA(e, EM_GETLIMITTEXT, 0, 0), 4);
  // Typing goes through the same rules.
  SetFocus(e);
  // The caret goes behind "abcd", so the backspace removes the "d".
  SendMessageA(e, EM_SETSEL, 4, 4);
  SendMessageA(e, WM_CHAR, 8, 0);  // backspace
  GetWindowTextA(e, buf, sizeof buf);
  EXPECT_STREQ(buf, "abc");
}

TEST_F(Controls, EditStylesAndLines) {
  HWND num = Make("Edit", ES_NUMBER | ES_UPPERCASE, 10);
  SetFocus(num);
  VokaAgentTypeText("1a2");
  Pump();
  char buf[64];
  GetWindowTextA(num, buf, sizeof buf);
  // ES_NUMBER drops the typed "a" and keeps the digits on either side.
  EXPECT_STREQ(buf, "12");
  HWND up = Make("Edit", ES_UPPERCASE, 11, "mixed Case");
  GetWindowTextA(up, buf, sizeof buf);
  EXPECT_STREQ(buf, "MIXED CASE");
  HWND ml = Make("Edit", ES_MULTILINE | ES_WANTRETURN, 12, "one\r\ntwo two\r\nthree");
  EXPECT_EQ(SendMessageA(ml, EM_GETLINECOUNT, 0, 0), 3);
  wintest::Log().clear();
  SetWindowTextA(ml, "one\r\ntwo two\r\nthree");  // a multi-line field reports no change for this
  SetWindowTextA(up, "again");                       // a single-line one does
  EXPECT_TRUE(Notes(12).empty());
  EXPECT_EQ(Notes(11), (std::vector<int>{EN_UPDATE, EN_CHANGE}));
  EXPECT_EQ(SendMessageA(ml, EM_LINEINDEX, 1, 0), 5);
  EXPECT_EQ(SendMessageA(ml, EM_LINELENGTH, 5, 0), 7);
  EXPECT_EQ(SendMessageA(ml, EM_LINEFROMCHAR, 15, 0), 2);
  EXPECT_EQ(SendMessageA(ml, EM_LINEINDEX, 7, 0), -1);
  char line[16] = {};
  line[0] = 3;  // the buffer's size in its first word
  // The size of 3 cuts "two two" to "two". EM_GETLINE adds no terminating zero, so the result is
  // built from an explicit length.
  EXPECT_EQ(SendMessageA(ml, EM_GETLINE, 1, reinterpret_cast<LPARAM>(line)), 3);
  EXPECT_EQ(std::string(line, 3), "two");
  HWND ro = Make("Edit", ES_READONLY, 13, "fixed");
  SendMessageA(ro, WM_CHAR, 'x', 0);
  GetWindowTextA(ro, buf, sizeof buf);
  EXPECT_STREQ(buf, "fixed");
  HWND pw = Make("Edit", ES_PASSWORD, 14, "secret");
  EXPECT_EQ(SendMessageA(pw, EM_GETPASSWORDCHAR, 0, 0), '*');
}

// A multi-line field without ES_AUTOHSCROLL breaks its lines at word ends
// to its width (a word wider than the field between characters); tabs go to
// the field's tab stops, which the breaking counts.
TEST_F(Controls, EditWrapsWordsAndExpandsTabs) {
  // Every word is four letters and a blank, so words start at multiples of 5, which the check of
  // each row start uses.
  const std::string words = "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj";
  // Returns the index of the first character of every row, so comparing two results compares whole
  // layouts.
  auto rows = [](HWND e) {
    std::vector<int> starts;
    int n = static_cast<int>(SendMessageA(e, EM_GETLINECOUNT, 0, 0));
    for (int i = 0; i < n; ++i) starts.push_back(static_cast<int>(SendMessageA(e, EM_LINEINDEX, i, 0)));
    return starts;
  };
  HWND wrap = Make("Edit", ES_MULTILINE | WS_VSCROLL, 20, words.c_str());
  HWND wide = Make("Edit", ES_MULTILINE | ES_AUTOHSCROLL, 21, words.c_str());
  EXPECT_EQ(rows(wide), std::vector<int>{0}) << "a field that scrolls sideways keeps its lines";
  std::vector<int> starts = rows(wrap);
  ASSERT_GE(starts.size(), 2u);
  for (size_t i = 0; i < starts.size(); ++i) {
    EXPECT_EQ(starts[i] % 5, 0) << "row " << i << " starts at a word";
    if (i > 0) {
      EXPECT_GT(starts[i], starts[i - 1]);
    }
  }
  // Each row but the last ends with the blank after its last word.
  EXPECT_EQ(SendMessageA(wrap, EM_LINELENGTH, 0, 0), starts[1]);
  EXPECT_EQ(SendMessageA(wrap, EM_LINEFROMCHAR, words.size() - 1, 0), static_cast<LRESULT>(starts.size() - 1));
  char line[64] = {};
  // The size is 63, which fits the first byte; the zeroed second byte completes the word.
  line[0] = sizeof line - 1;
  LRESULT n = SendMessageA(wrap, EM_GETLINE, 1, reinterpret_cast<LPARAM>(line));
  // Row 1 ends where row 2 starts; with only two rows, npos takes the rest of the text.
  EXPECT_EQ(std::string(line, static_cast<size_t>(n)), words.substr(starts[1], starts.size() > 2 ? starts[2] - starts[1] : std::string::npos));
  // Wider, fewer rows; wide enough, one.
  MoveWindow(wrap, 10, 10, 1000, 60, TRUE);
  EXPECT_EQ(rows(wrap), std::vector<int>{0});
  MoveWindow(wrap, 10, 10, 120, 60, TRUE);
  // Going back to the first width must give the same breaks, so wrapping depends on the width and
  // not on earlier layouts.
  EXPECT_EQ(rows(wrap), starts);
  // Hard breaks stay; a word wider than the field is cut, nothing lost.
  const std::string longword = "x\r\nabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz";
  SetWindowTextA(wrap, longword.c_str());
  starts = rows(wrap);
  ASSERT_GE(starts.size(), 3u);
  EXPECT_EQ(starts[1], 3);
  int total = 0;
  for (size_t i = 0; i < starts.size(); ++i) total += static_cast<int>(SendMessageA(wrap, EM_LINELENGTH, starts[i], 0));
  // The text has 55 characters, and only the two of the hard break belong to no row, which leaves
  // 53. A character lost or counted twice at a cut would change the sum.
  EXPECT_EQ(total, static_cast<int>(longword.size()) - 2);
  // Tab stops: far ones push the next word to the next row.
  SetWindowTextA(wrap, "a\tb");
  EXPECT_EQ(rows(wrap).size(), 1u) << "default stops every 32 dialog units";
  int far[] = {400};
  EXPECT_TRUE(SendMessageA(wrap, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(far)));
  // A stop at 400 lies beyond the field's width, so "b" moves to a second row at index 2, while
  // the tab stays on the first.
  EXPECT_EQ(rows(wrap), (std::vector<int>{0, 2}));
  int near[] = {4, 8};
  EXPECT_TRUE(SendMessageA(wrap, EM_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(near)));
  EXPECT_EQ(rows(wrap).size(), 1u);
  int falling[] = {8, 4};
  // Stops must rise, so 8 followed by 4 is refused.
  EXPECT_FALSE(SendMessageA(wrap, EM_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(falling)));
  // Setting the far stop again gives two rows, so the return to one row below shows that a count
  // of zero restores the defaults.
  EXPECT_TRUE(SendMessageA(wrap, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(far)));
  EXPECT_EQ(rows(wrap).size(), 2u);
  EXPECT_TRUE(SendMessageA(wrap, EM_SETTABSTOPS, 0, 0));
  EXPECT_EQ(rows(wrap).size(), 1u) << "back to the default";
  HWND single = Make("Edit", 0, 22, "a\tb");
  EXPECT_FALSE(SendMessageA(single, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(far)));
}

TEST_F(Controls, StaticTextAndImages) {
  HWND s = Make("Static", SS_LEFT, 20, "Label");
  char buf[16];
  GetWindowTextA(s, buf, sizeof buf);
  EXPECT_STREQ(buf, "Label");
  EXPECT_EQ(SendMessageA(s, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
  HWND icon = Make("Static", SS_ICON, 21);
  HICON hi = LoadIconA(0, IDI_APPLICATION);
  // STM_SETICON returns the previous icon, and there was none.
  EXPECT_EQ(SendMessageA(icon, STM_SETICON, hi, 0), 0);
  EXPECT_EQ(static_cast<HICON>(SendMessageA(icon, STM_GETICON, 0, 0)), hi);
  DestroyWindow(s);
  DestroyWindow(icon);
  // SS_NOTIFY is what makes a static control report clicks. The two earlier controls are destroyed
  // first, as they occupied the same spot.
  HWND note = Make("Static", SS_NOTIFY | SS_BLACKFRAME, 22);
  Pump();
  wintest::Log().clear();
  VokaAgentClick(note, 2, 2, VOKA_BUTTON_LEFT);
  Pump();
  EXPECT_EQ(Notes(22), (std::vector<int>{STN_CLICKED}));
}

}  // namespace
