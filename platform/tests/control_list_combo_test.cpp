/*
 * Exercises list boxes and combo boxes by sending them window messages and simulated mouse and
 * keyboard input, then checks their answers, their state and what they told the parent window. A
 * test builds a control, fills it, lets Pump deliver pending input, and reads the parent's
 * WM_COMMAND messages back from the shared wintest log. Because that log keeps growing, tests
 * clear it just before the action whose notifications they compare. Owner-drawn cases put their
 * own handler on the parent, which supplies row heights and records drawing. The folder cases add
 * a temporary directory with known names, made before and removed after the test.
 */
#include "dialog_test_support.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace dlgtest;

namespace {

// The test framework builds a new fixture object for each test, so the parent window and the
// control count start from zero each time.
class Lists : public DialogTest {
 protected:
  // Creates the parent on the first call and puts later controls beside the earlier ones. With a
  // step of 130 and a width of 120, x runs 10, 140, 270, so three controls fit into the parent's
  // 400 pixels.
  HWND Make(const char* cls, DWORD style, int id) {
    if (parent_ == 0) parent_ = MakeTop("Parent", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300);
    // For a child window the menu argument carries the control id, which comes back in the low
    // word of WM_COMMAND. The height of 100 covers field and dropped list when the control is a
    // combo box.
    HWND h = CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE | style, 10 + 130 * count_++, 10, 120, 100,
                             parent_, static_cast<HMENU>(id), 0, nullptr);
    return h;
  }
  // Returns the notification codes of one control in the order they reached the parent. It reads
  // the log without clearing it, so a second call returns the earlier codes again. Controls
  // created under a parent other than parent_ are not found.
  std::vector<int> Notes(int id) {
    std::vector<int> out;
    // The high word goes through short so that a negative code keeps its sign: 0xFFFE becomes -2
    // and not 65534.
    for (const wintest::Received& r : wintest::Log())
      if (r.hwnd == parent_ && r.msg == WM_COMMAND && LOWORD(r.wp) == id) out.push_back(static_cast<short>(HIWORD(r.wp)));
    return out;
  }
  // Passes the bare pointer, so the text must live at least until the SendMessage call returns.
  static LPARAM S(const char* s) { return reinterpret_cast<LPARAM>(s); }
  // Stays 0 until the first Make; Notes matches against it.
  HWND parent_ = 0;
  // Number of controls made so far, which fixes the x position of the next one.
  int count_ = 0;
};

// Serves list and combo boxes alike, since LB_GETTEXT and CB_GETLBTEXT take the same arguments.
// Neither message carries a buffer size, so item texts must stay below 64 characters. The zeroed
// buffer gives an empty string when the control writes nothing.
std::string ItemText(HWND lb, int i, UINT get = LB_GETTEXT) {
  char buf[64] = {};
  SendMessageA(lb, get, i, reinterpret_cast<LPARAM>(buf));
  return buf;
}

// The rows of the table run against one list box, and later rows rely on the state earlier ones
// left. Moving, adding or removing a row can change the expected values after it.
TEST_F(Lists, ListBoxMessagesOnATable) {
  HWND lb = Make("ListBox", LBS_NOTIFY | LBS_SORT, 1);
  // Sorting ignores case, so the order becomes Apple, apple, fig, pear.
  for (const char* s : {"pear", "Apple", "fig", "apple"}) SendMessageA(lb, LB_ADDSTRING, 0, S(s));
  EXPECT_EQ(ItemText(lb, 0), "Apple");
  EXPECT_EQ(ItemText(lb, 1), "apple");  // equal texts keep their order
  EXPECT_EQ(ItemText(lb, 3), "pear");
  // Traced through the selection rows: 2 is selected, index 7 clears it, "pe" selects pear at 3,
  // and inserting at 1 pushes pear to 4. Deleting index 1 answers with the 4 items left, which is
  // why deleting index 4 then fails.
  struct Case {
    UINT msg;
    WPARAM wp;
    // Holds whatever goes into lParam. It is usually a string, but the LB_SETITEMDATA row stores
    // the number 77 in it.
    const char* text;
    LRESULT expected;
  } cases[] = {
      {LB_GETCOUNT, 0, nullptr, 4},
      {LB_FINDSTRING, static_cast<WPARAM>(-1), "AP", 0},
      {LB_FINDSTRING, 0, "ap", 1},          // searching after item 0
      {LB_FINDSTRING, 1, "ap", 0},          // wraps around
      {LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), "FIG", 2},
      {LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), "fi", LB_ERR},
      {LB_GETTEXTLEN, 3, nullptr, 4},
      {LB_GETTEXTLEN, 9, nullptr, LB_ERR},
      {LB_GETCURSEL, 0, nullptr, LB_ERR},
      {LB_SETCURSEL, 2, nullptr, 2},
      {LB_GETCURSEL, 0, nullptr, 2},
      {LB_SETCURSEL, 7, nullptr, LB_ERR},   // out of range clears the selection
      {LB_GETCURSEL, 0, nullptr, LB_ERR},
      {LB_SELECTSTRING, static_cast<WPARAM>(-1), "pe", 3},
      {LB_GETCURSEL, 0, nullptr, 3},
      {LB_INSERTSTRING, 1, "zz", 1},        // insertion ignores the sorting
      {LB_GETCURSEL, 0, nullptr, 4},        // the selection moved with its item
      {LB_INSERTSTRING, 99, "bad", LB_ERR},
      {LB_DELETESTRING, 1, nullptr, 4},
      {LB_DELETESTRING, 4, nullptr, LB_ERR},
      {LB_SETITEMDATA, 0, reinterpret_cast<const char*>(77), TRUE},
      {LB_GETITEMDATA, 0, nullptr, 77},
      {LB_GETITEMDATA, 8, nullptr, LB_ERR},
      {LB_SETHORIZONTALEXTENT, 300, nullptr, 0},
      {LB_GETHORIZONTALEXTENT, 0, nullptr, 300},
      {LB_GETSELCOUNT, 0, nullptr, LB_ERR},  // not a multiple-selection list
  };
  // The failure message prints text only when its value is above 1000, because streaming the
  // number 77 as a string would read from an invalid address.
  for (const Case& c : cases)
    EXPECT_EQ(SendMessageA(lb, c.msg, c.wp, reinterpret_cast<LPARAM>(c.text)), c.expected)
        << std::hex << c.msg << " " << (c.text != nullptr && reinterpret_cast<uintptr_t>(c.text) > 1000 ? c.text : "");
  // A reset must drop the selection along with the items.
  SendMessageA(lb, LB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessageA(lb, LB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), LB_ERR);
}

TEST_F(Lists, ListBoxUserSelectionNotifies) {
  HWND lb = Make("ListBox", LBS_NOTIFY, 2);
  for (const char* s : {"one", "two", "three"}) SendMessageA(lb, LB_ADDSTRING, 0, S(s));
  Pump();
  // The row height is asked for instead of assumed, so y = ih + 2 lands two pixels into the second
  // row whatever the font.
  int ih = static_cast<int>(SendMessageA(lb, LB_GETITEMHEIGHT, 0, 0));
  // With a height of 0 the clicks below would not aim at the second row, so the test stops here.
  ASSERT_GT(ih, 0);
  wintest::Log().clear();
  // This first click also brings the focus, which is why LBN_SETFOCUS precedes the selection
  // change.
  VokaAgentClick(lb, 5, ih + 2, VOKA_BUTTON_LEFT);
  Pump();
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 1);
  // The row is already selected, so the double click adds LBN_DBLCLK without a further
  // LBN_SELCHANGE.
  VokaAgentDoubleClick(lb, 5, ih + 2, VOKA_BUTTON_LEFT);
  Pump();
  // Moves from item 1 to item 2, the last one.
  SendMessageA(lb, WM_KEYDOWN, VK_DOWN, 0);
  SendMessageA(lb, WM_KEYDOWN, VK_DOWN, 0);  // already at the end: no change
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(Notes(2), (std::vector<int>{LBN_SETFOCUS, LBN_SELCHANGE, LBN_DBLCLK, LBN_SELCHANGE}));
  // The size stays at 4 because Notes still sees the four codes from before and nothing new.
  SendMessageA(lb, LB_SETCURSEL, 0, 0);  // a program's change is not notified
  EXPECT_EQ(Notes(2).size(), 4u);
}

// The items all have the same text, so they can be told apart by index alone.
TEST_F(Lists, MultipleSelection) {
  HWND lb = Make("ListBox", LBS_MULTIPLESEL, 3);
  for (int i = 0; i < 5; ++i) SendMessageA(lb, LB_ADDSTRING, 0, S("x"));
  // LB_SETSEL takes the flag in wParam and the index in lParam, whereas LB_SETCURSEL takes its
  // index in wParam.
  SendMessageA(lb, LB_SETSEL, TRUE, 1);
  SendMessageA(lb, LB_SETSEL, TRUE, 3);
  EXPECT_EQ(SendMessageA(lb, LB_GETSELCOUNT, 0, 0), 2);
  // There is room for four indices but two items are selected; the answer is the number of indices
  // written, in ascending order.
  int items[4] = {};
  EXPECT_EQ(SendMessageA(lb, LB_GETSELITEMS, 4, reinterpret_cast<LPARAM>(items)), 2);
  EXPECT_EQ(items[0], 1);
  EXPECT_EQ(items[1], 3);
  EXPECT_EQ(SendMessageA(lb, LB_GETSELITEMS, 1, reinterpret_cast<LPARAM>(items)), 1);  // room for one
  // Index -1 addresses all items at once.
  SendMessageA(lb, LB_SETSEL, FALSE, -1);
  EXPECT_EQ(SendMessageA(lb, LB_GETSELCOUNT, 0, 0), 0);
  // LB_SETCURSEL belongs to single-selection lists and is refused here even for a valid index.
  EXPECT_EQ(SendMessageA(lb, LB_SETCURSEL, 1, 0), LB_ERR);
  EXPECT_EQ(SendMessageA(lb, LB_SETSEL, TRUE, 42), LB_ERR);
}

TEST_F(Lists, OwnerDrawnListAsksTheParent) {
  int measured = 0, deleted = 0;
  std::vector<ULONG_PTR> drawn;
  HWND parent = MakeTop("OD", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
  // The handler must be in place before the control is created, because WM_MEASUREITEM arrives
  // during creation. It captures the counters by reference, so they have to outlive the control's
  // messages.
  wintest::Handlers()[parent] = [&](HWND, UINT msg, WPARAM, LPARAM lp, LRESULT* r) {
    if (msg == WM_MEASUREITEM) {
      ++measured;
      reinterpret_cast<MEASUREITEMSTRUCT*>(lp)->itemHeight = 24;
    } else if (msg == WM_DRAWITEM) {
      drawn.push_back(reinterpret_cast<DRAWITEMSTRUCT*>(lp)->itemData);
    } else if (msg == WM_DELETEITEM) {
      ++deleted;
    } else {
      // Returning false marks the message as not handled here; *r is set just for the three
      // owner-draw messages.
      return false;
    }
    *r = TRUE;
    return true;
  };
  HWND lb = CreateWindowExA(0, "ListBox", "", WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED, 0, 0, 100, 100, parent,
                            static_cast<HMENU>(5), 0, nullptr);
  // With fixed row height the parent is asked once, while the list is still empty.
  EXPECT_EQ(measured, 1);
  EXPECT_EQ(SendMessageA(lb, LB_GETITEMHEIGHT, 0, 0), 24);
  SendMessageA(lb, LB_ADDSTRING, 0, 111);  // no strings: the value is item data
  SendMessageA(lb, LB_ADDSTRING, 0, 222);
  EXPECT_EQ(SendMessageA(lb, LB_GETITEMDATA, 1, 0), 222);
  // Paints at once, so the drawn rows can be compared without a Pump.
  UpdateWindow(lb);
  EXPECT_EQ(drawn, (std::vector<ULONG_PTR>{111, 222}));
  // Deleting one item sends the first WM_DELETEITEM; destroying the list with the other item still
  // inside sends the second.
  SendMessageA(lb, LB_DELETESTRING, 0, 0);
  DestroyWindow(lb);
  EXPECT_EQ(deleted, 2);
}

// CBS_SORT puts the items in the order Argon 0, Boron 1, Carbon 2, and the indices below rest on
// that.
TEST_F(Lists, ComboBoxMessagesAndNotifications) {
  HWND cb = Make("ComboBox", CBS_DROPDOWNLIST | CBS_SORT, 7);
  for (const char* s : {"Carbon", "Argon", "Boron"}) SendMessageA(cb, CB_ADDSTRING, 0, S(s));
  EXPECT_EQ(ItemText(cb, 0, CB_GETLBTEXT), "Argon");
  EXPECT_EQ(SendMessageA(cb, CB_GETLBTEXTLEN, 2, 0), 6);
  EXPECT_EQ(SendMessageA(cb, CB_GETLBTEXTLEN, 3, 0), CB_ERR);
  EXPECT_EQ(SendMessageA(cb, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), S("boron")), 1);
  EXPECT_EQ(SendMessageA(cb, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), S("bor")), CB_ERR);
  // Selection by prefix: "c" finds Carbon at 2, and the field's text follows.
  EXPECT_EQ(SendMessageA(cb, CB_SELECTSTRING, static_cast<WPARAM>(-1), S("c")), 2);
  char buf[32];
  GetWindowTextA(cb, buf, sizeof buf);
  EXPECT_STREQ(buf, "Carbon");
  // An index past the end answers CB_ERR and also clears the selection, so the field becomes
  // empty.
  EXPECT_EQ(SendMessageA(cb, CB_SETCURSEL, 9, 0), CB_ERR);
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), CB_ERR);
  GetWindowTextA(cb, buf, sizeof buf);
  EXPECT_STREQ(buf, "");
  // Cleared before SetFocus, so that CBN_SETFOCUS is part of the expected sequence.
  wintest::Log().clear();
  SetFocus(cb);
  SendMessageA(cb, CB_SHOWDROPDOWN, TRUE, 0);
  EXPECT_TRUE(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0));
  // Nothing is selected at this point, so the first Down goes to item 0.
  SendMessageA(cb, WM_KEYDOWN, VK_DOWN, 0);
  // Enter accepts the choice and closes the list, giving CBN_SELENDOK before CBN_CLOSEUP.
  SendMessageA(cb, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_FALSE(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(Notes(7), (std::vector<int>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
  // The field of a drop-down list takes only texts of its items.
  EXPECT_EQ(SendMessageA(cb, WM_SETTEXT, 0, S("Neon")), CB_ERR);
  // The match ignores case and selects the item, here Boron at 1.
  EXPECT_TRUE(SendMessageA(cb, WM_SETTEXT, 0, S("boron")));
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 1);
  // The answer is the number of items left. Since the deleted item was the selected one, no
  // selection remains.
  EXPECT_EQ(SendMessageA(cb, CB_DELETESTRING, 1, 0), 2);
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), CB_ERR);
}

TEST_F(Lists, EditableComboTypes) {
  HWND cb = Make("ComboBox", CBS_DROPDOWN, 8);
  SendMessageA(cb, CB_ADDSTRING, 0, S("alpha"));
  SetFocus(cb);
  // Cleared after SetFocus, so the focus notification stays out of the comparison further down.
  wintest::Log().clear();
  VokaAgentTypeText("ab");
  Pump();
  char buf[32];
  GetWindowTextA(cb, buf, sizeof buf);
  EXPECT_STREQ(buf, "ab");
  // Each typed character gives CBN_EDITUPDATE and then CBN_EDITCHANGE, so two characters give four
  // codes.
  EXPECT_EQ(Notes(8), (std::vector<int>{CBN_EDITUPDATE, CBN_EDITCHANGE, CBN_EDITUPDATE, CBN_EDITCHANGE}));
  // The field already holds "ab", so of "cdef" just the "c" still fits.
  SendMessageA(cb, CB_LIMITTEXT, 3, 0);
  VokaAgentTypeText("cdef");  // the limit stops typing at three characters
  Pump();
  GetWindowTextA(cb, buf, sizeof buf);
  EXPECT_STREQ(buf, "abc");
  SetWindowTextA(cb, "toolong");  // but not a program's text
  GetWindowTextA(cb, buf, sizeof buf);
  EXPECT_STREQ(buf, "toolong");
  // The field is a child edit control with the documented id, and the
  // list keys reach the combo box through it.
  HWND field = GetDlgItem(cb, 1001);
  // The remaining steps send messages straight to the field, so the test stops if it does not
  // exist.
  ASSERT_NE(field, 0u);
  EXPECT_EQ(GetFocus(), field);
  wintest::Log().clear();
  // The key goes to the edit control, yet the combo box moves its choice from none to item 0.
  SendMessageA(field, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 0);
  GetWindowTextA(field, buf, sizeof buf);
  EXPECT_STREQ(buf, "alpha");
  // The field's text changed to "alpha" through the list, which counts as a selection change and
  // not as an edit.
  EXPECT_EQ(Notes(8), (std::vector<int>{CBN_SELCHANGE}));
}

TEST_F(Lists, OwnerDrawnComboDrawsItsSelection) {
  HWND parent = MakeTop("OD", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
  std::vector<UINT> measured_ids;
  // Overwritten by each WM_DRAWITEM, so it holds the state of the last drawing. The list is closed
  // during the test, which leaves the field as the part drawn.
  UINT edit_state = 0;
  wintest::Handlers()[parent] = [&](HWND, UINT msg, WPARAM, LPARAM lp, LRESULT* r) {
    if (msg == WM_MEASUREITEM) {
      measured_ids.push_back(reinterpret_cast<MEASUREITEMSTRUCT*>(lp)->itemID);
      reinterpret_cast<MEASUREITEMSTRUCT*>(lp)->itemHeight = 18;
    } else if (msg == WM_DRAWITEM) {
      edit_state = reinterpret_cast<DRAWITEMSTRUCT*>(lp)->itemState;
    } else {
      return false;
    }
    *r = TRUE;
    return true;
  };
  HWND cb = CreateWindowExA(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, 0, 0,
                            100, 24, parent, static_cast<HMENU>(9), 0, nullptr);
  // Creation asks for two heights: item -1 stands for the field, then 0 for the rows of the list.
  EXPECT_EQ(measured_ids, (std::vector<UINT>{static_cast<UINT>(-1), 0}));
  EXPECT_EQ(SendMessageA(cb, CB_GETITEMHEIGHT, 0, 0), 18);
  // Without CBS_HASSTRINGS the 5 is stored as item data and not read as a pointer.
  SendMessageA(cb, CB_ADDSTRING, 0, 5);
  SendMessageA(cb, CB_SETCURSEL, 0, 0);
  UpdateWindow(cb);
  EXPECT_TRUE(edit_state & ODS_COMBOBOXEDIT);
}

}  // namespace

namespace {

TEST_F(Lists, DroppedListIsAWindowToClick) {
  HWND cb = Make("ComboBox", CBS_DROPDOWNLIST, 12);
  for (const char* s : {"one", "two", "three"}) SendMessageA(cb, CB_ADDSTRING, 0, S(s));
  Pump();
  wintest::Log().clear();
  VokaAgentClick(cb, 5, 5, VOKA_BUTTON_LEFT);
  Pump();
  // The dropped list is a window of its own with the class ComboLBox, so it is looked up by class
  // and not among the combo box's children.
  HWND list = VokaAgentFindWindow("ComboLBox", nullptr);
  ASSERT_NE(list, 0u);
  EXPECT_TRUE(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0));
  int row = static_cast<int>(SendMessageA(cb, CB_GETITEMHEIGHT, 0, 0));
  RECT lr;
  GetClientRect(list, &lr);
  EXPECT_GE(lr.bottom, 3 * row);
  // Aims at the middle of the second row: with a row height of 16, y is 24.
  VokaAgentClick(list, 5, row + row / 2, VOKA_BUTTON_LEFT);
  Pump();
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 1);
  EXPECT_FALSE(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0));
  // Closing destroys the list window, so a handle found earlier must not be used after the list
  // opens again.
  EXPECT_FALSE(IsWindow(list));
  EXPECT_EQ(Notes(12), (std::vector<int>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
}

TEST_F(Lists, OpenListHoldsThePointerAndAClickElsewhereClosesIt) {
  HWND cb = Make("ComboBox", CBS_DROPDOWNLIST, 14);
  for (const char* s : {"one", "two", "three"}) SendMessageA(cb, CB_ADDSTRING, 0, S(s));
  // Item 0 is selected beforehand so that the cancelled attempts below can be shown to leave it
  // unchanged.
  SendMessageA(cb, CB_SETCURSEL, 0, 0);
  Pump();
  wintest::Log().clear();
  // Press on the field, release there: the list opens and stays open.
  VokaAgentMouseDown(cb, 5, 5, VOKA_BUTTON_LEFT);
  Pump();
  HWND list = VokaAgentFindWindow("ComboLBox", nullptr);
  ASSERT_NE(list, 0u);
  // The open list holds the mouse capture, which lets it notice presses outside its own area.
  EXPECT_EQ(GetCapture(), list);
  VokaAgentMouseUp(cb, 5, 5, VOKA_BUTTON_LEFT);
  Pump();
  EXPECT_TRUE(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0));
  // A click on the parent, away from field and list, closes the list and
  // chooses nothing; the same for the right button.
  for (int button : {VOKA_BUTTON_LEFT, VOKA_BUTTON_RIGHT}) {
    wintest::Log().clear();
    // In the first round the list is still open from the press above; in the second this opens it
    // again, as a new window.
    SendMessageA(cb, CB_SHOWDROPDOWN, TRUE, 0);
    list = VokaAgentFindWindow("ComboLBox", nullptr);
    ASSERT_NE(list, 0u);
    // Drops the CBN_DROPDOWN of the second round, so both rounds compare the same two codes.
    wintest::Log().clear();
    // The point lies near the corner of the 400 by 300 parent, well outside the combo box, which
    // covers x from 10 to 130.
    VokaAgentClick(parent_, 390, 290, button);
    Pump();
    EXPECT_FALSE(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0)) << button;
    EXPECT_FALSE(IsWindow(list)) << button;
    EXPECT_EQ(GetCapture(), 0u) << button;
    EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 0) << button;
    EXPECT_EQ(Notes(14), (std::vector<int>{CBN_SELENDCANCEL, CBN_CLOSEUP})) << button;
    // The closing click reaches no window.
    for (const wintest::Received& r : wintest::Log())
      EXPECT_FALSE(r.msg == WM_LBUTTONDOWN || r.msg == WM_RBUTTONDOWN) << r.msg;
  }
  // Press on the field, drag onto the second row and release there: that
  // row is chosen.
  VokaAgentMouseDown(cb, 5, 5, VOKA_BUTTON_LEFT);
  Pump();
  // The press opened the list anew, so its handle has to be found again.
  list = VokaAgentFindWindow("ComboLBox", nullptr);
  ASSERT_NE(list, 0u);
  int row = static_cast<int>(SendMessageA(cb, CB_GETITEMHEIGHT, 0, 0));
  // Cleared after the press, so that the sequence starts with the selection and not with
  // CBN_DROPDOWN.
  wintest::Log().clear();
  VokaAgentMouseMove(list, 5, row + row / 2);
  VokaAgentMouseUp(list, 5, row + row / 2, VOKA_BUTTON_LEFT);
  Pump();
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 1);
  EXPECT_FALSE(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(Notes(14), (std::vector<int>{CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
  // A click on the field of an open list closes it as before.
  SendMessageA(cb, CB_SHOWDROPDOWN, TRUE, 0);
  wintest::Log().clear();
  VokaAgentClick(cb, 5, 5, VOKA_BUTTON_LEFT);
  Pump();
  EXPECT_FALSE(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(Notes(14), (std::vector<int>{CBN_SELENDOK, CBN_CLOSEUP}));
  // Another window taking the pointer closes the list unchosen.
  SendMessageA(cb, CB_SHOWDROPDOWN, TRUE, 0);
  wintest::Log().clear();
  // Losing the capture is reported while SetCapture runs, so the list is closed already when the
  // call returns and no Pump is needed.
  SetCapture(parent_);
  EXPECT_FALSE(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(Notes(14), (std::vector<int>{CBN_SELENDCANCEL, CBN_CLOSEUP}));
  // Gives the capture back so that the parent does not keep the pointer after the test.
  ReleaseCapture();
}

}  // namespace

namespace {

TEST_F(Lists, DroppedListScrollsWhenItHoldsMoreThanItShows) {
  HWND cb = Make("ComboBox", CBS_DROPDOWNLIST, 13);  // 100 pixels given for field and list
  char name[16];
  for (int i = 0; i < 20; ++i) {
    snprintf(name, sizeof name, "item %02d", i);
    SendMessageA(cb, CB_ADDSTRING, 0, S(name));
  }
  // The default minimum exceeds the twenty items, yet the height given at creation limits the list
  // until CB_SETMINVISIBLE is called.
  EXPECT_EQ(SendMessageA(cb, CB_GETMINVISIBLE, 0, 0), 30);
  Pump();
  SetFocus(cb);
  SendMessageA(cb, CB_SHOWDROPDOWN, TRUE, 0);
  Pump();
  HWND list = VokaAgentFindWindow("ComboLBox", nullptr);
  ASSERT_NE(list, 0u);
  int row = static_cast<int>(SendMessageA(cb, CB_GETITEMHEIGHT, 0, 0));
  RECT lr;
  GetClientRect(list, &lr);
  // Number of whole rows in view. The expectations below are formulas in this number, so they hold
  // for different fonts.
  int rows = lr.bottom / row;
  ASSERT_GE(rows, 3);  // the template's height, not all twenty
  ASSERT_LT(rows, 20);
  EXPECT_EQ(SendMessageA(cb, CB_GETTOPINDEX, 0, 0), 0);
  // The keys move the choice and the list follows it.
  struct Step {
    UINT vk;
    // Expected selection and first shown item after the key.
    int cur, top;
  } steps[] = {
      {VK_END, 19, 20 - rows},
      {VK_PRIOR, 19 - (rows - 1), 20 - rows},
      {VK_PRIOR, 19 - 2 * (rows - 1), 19 - 2 * (rows - 1)},
      {VK_HOME, 0, 0},
      {VK_NEXT, rows - 1, 0},
      {VK_DOWN, rows, 1},
  };
  // With rows = 5 the steps give: End 19 with top 15, Page Up 15 with top 15, Page Up 11 with top
  // 11, Home 0 with top 0, Page Down 4 with top 0, Down 5 with top 1. A page moves by rows - 1,
  // and the list scrolls just far enough to show the choice.
  for (const Step& st : steps) {
    SendMessageA(cb, WM_KEYDOWN, st.vk, 0);
    EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), st.cur) << st.vk;
    EXPECT_EQ(SendMessageA(cb, CB_GETTOPINDEX, 0, 0), st.top) << st.vk;
  }
  EXPECT_TRUE(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0));
  // One wheel notch towards the user scrolls three rows; the choice stays.
  SendMessageA(cb, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
  // The last key left the top at 1, and three rows more make 4.
  EXPECT_EQ(SendMessageA(cb, CB_GETTOPINDEX, 0, 0), 4);
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), rows);
  // The list's scroll bar lies beside its rows, in its frame.
  int bw = GetSystemMetrics(SM_CXVSCROLL);
  EXPECT_TRUE(GetWindowLongA(list, GWL_STYLE) & WS_VSCROLL);
  RECT wr;
  GetWindowRect(list, &wr);
  // The client width excludes the scroll bar; the extra 2 is a border of one pixel on each side.
  EXPECT_EQ(wr.right - wr.left, lr.right + bw + 2);
  // The lower arrow of the scroll bar scrolls one row and chooses nothing.
  VokaAgentClick(list, lr.right + bw / 2, lr.bottom - 3, VOKA_BUTTON_LEFT);
  // The click was at x beyond lr.right, outside the client area, so it hits the bar and not a row.
  Pump();
  EXPECT_EQ(SendMessageA(cb, CB_GETTOPINDEX, 0, 0), 5);
  EXPECT_TRUE(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0));
  SCROLLINFO si = {sizeof si, SIF_POS, 0, 0, 0, 0, 0};
  GetScrollInfo(list, SB_VERT, &si);
  EXPECT_EQ(si.nPos, 5);  // the thumb follows the list
  // Dragging the scroll box to the bottom shows the last rows.
  SendMessageA(cb, CB_SETTOPINDEX, 0, 0);
  UpdateWindow(list);
  // With the list at the top, the scroll box begins right below the upper arrow. The arrow is bw
  // high but at most half the bar: for bw = 16 and a height of 80, min(16, 40) + 2 = 18.
  int thumb_y = std::min(bw, static_cast<int>(lr.bottom) / 2) + 2;
  // The drag is queued as three steps which the Pump loop below carries out. They run after this
  // statement, so the lambdas copy the list handle and the coordinates.
  VokaAgentAddStep([=]() { VokaAgentMouseDown(list, lr.right + bw / 2, thumb_y, VOKA_BUTTON_LEFT); }, "grab");
  VokaAgentAddStep([=]() { VokaAgentMouseMove(list, lr.right + bw / 2, lr.bottom + 40); }, "drag");
  VokaAgentAddStep([=]() { VokaAgentMouseUp(list, lr.right + bw / 2, lr.bottom + 40, VOKA_BUTTON_LEFT); }, "drop");
  while (VokaAgentPendingSteps() > 0) Pump();
  // The drag went 40 pixels past the bottom, and the position stops at the last full view.
  EXPECT_EQ(SendMessageA(cb, CB_GETTOPINDEX, 0, 0), 20 - rows);
  EXPECT_TRUE(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0));
  // A click on a row chooses the item shown there.
  VokaAgentClick(list, 5, row / 2, VOKA_BUTTON_LEFT);
  Pump();
  // The first shown row is the top item, so with 5 rows in view this chooses item 15.
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 20 - rows);
  EXPECT_FALSE(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0));
  // CB_SETMINVISIBLE decides the rows from then on.
  EXPECT_TRUE(SendMessageA(cb, CB_SETMINVISIBLE, 12, 0));
  EXPECT_FALSE(SendMessageA(cb, CB_SETMINVISIBLE, 0, 0));
  // The refused 0 leaves the 12 from before in force.
  EXPECT_EQ(SendMessageA(cb, CB_GETMINVISIBLE, 0, 0), 12);
  SendMessageA(cb, CB_SHOWDROPDOWN, TRUE, 0);
  list = VokaAgentFindWindow("ComboLBox", nullptr);
  ASSERT_NE(list, 0u);
  GetClientRect(list, &lr);
  EXPECT_EQ(lr.bottom, 12 * row);
  // The chosen item shows in the reopened list.
  int top = static_cast<int>(SendMessageA(cb, CB_GETTOPINDEX, 0, 0));
  int cur = static_cast<int>(SendMessageA(cb, CB_GETCURSEL, 0, 0));
  EXPECT_LE(top, cur);
  // Together with the check above this says top <= cur < top + 12, so the chosen item is within
  // the twelve shown rows.
  EXPECT_GT(top + 12, cur);
  // Items taken away while the list is open never leave it scrolled past
  // its end.
  SendMessageA(cb, CB_SETTOPINDEX, 8, 0);
  // 8 is the furthest top possible, since 20 items less 12 rows leave 8.
  EXPECT_EQ(SendMessageA(cb, CB_GETTOPINDEX, 0, 0), 8);
  // Ten items remain, fewer than the twelve rows, so the top has to fall back from 8 to 0.
  for (int i = 0; i < 10; ++i) SendMessageA(cb, CB_DELETESTRING, 0, 0);
  EXPECT_EQ(SendMessageA(cb, CB_GETTOPINDEX, 0, 0), 0);
  SendMessageA(cb, CB_SHOWDROPDOWN, FALSE, 0);
}

}  // namespace

namespace {

// Adds a folder with three writable files, one read-only file and two subfolders, whose names are
// chosen so that pattern, attribute and case rules give different results.
class DirLists : public Lists {
 protected:
  void SetUp() override {
    Lists::SetUp();
    // mkdtemp writes the final name into this buffer, so it must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/voka-dirlist-XXXXXX";
    dir_ = mkdtemp(tmpl);
    for (const char* n : {"a.txt", "B.txt", "c.dat", "ro.txt"}) {
      FILE* f = fopen((dir_ + "/" + n).c_str(), "w");
      ASSERT_NE(f, nullptr);
      fclose(f);
    }
    // Mode 0444 is what the folder listing is expected to show as the read-only attribute.
    chmod((dir_ + "/ro.txt").c_str(), 0444);
    mkdir((dir_ + "/docs").c_str(), 0755);
    // A folder with a file-like name shows that patterns apply to folders too: "*.txt" finds it
    // but not docs.
    mkdir((dir_ + "/old.txt").c_str(), 0755);
  }
  void TearDown() override {
    Lists::TearDown();
    // The quotes keep the path one shell word. The read-only file is no obstacle, since removal
    // depends on the folder's permissions.
    std::string cmd = "rm -rf '" + dir_ + "'";
    (void)!system(cmd.c_str());
  }
  // Both messages must belong to the kind of control passed in; the defaults fit a list box, and a
  // combo box needs CB_GETCOUNT with CB_GETLBTEXT.
  std::vector<std::string> Items(HWND h, UINT count_msg = LB_GETCOUNT, UINT get = LB_GETTEXT) {
    std::vector<std::string> out;
    int n = static_cast<int>(SendMessageA(h, count_msg, 0, 0));
    for (int i = 0; i < n; ++i) out.push_back(ItemText(h, i, get));
    return out;
  }
  // Path without a trailing slash, so users add "/" before a name or pattern.
  std::string dir_;
};

TEST_F(DirLists, ListBoxListsAFolderByPatternAndAttributes) {
  using V = std::vector<std::string>;
  struct Case {
    // Plain files are listed by default, DDL_READONLY and DDL_DIRECTORY add to them, and
    // DDL_EXCLUSIVE leaves just the kinds named.
    UINT attrs;
    const char* pattern;
    // The order matters: files by name ignoring case, then folders in brackets.
    V names;
  } cases[] = {
      {DDL_READWRITE, "*.txt", {"a.txt", "B.txt"}},
      {DDL_READONLY, "*.txt", {"a.txt", "B.txt", "ro.txt"}},
      {DDL_READONLY | DDL_EXCLUSIVE, "*.*", {"ro.txt"}},
      {DDL_DIRECTORY, "*.txt", {"a.txt", "B.txt", "[old.txt]"}},
      {DDL_DIRECTORY, "*.*", {"a.txt", "B.txt", "c.dat", "[..]", "[docs]", "[old.txt]"}},
      {DDL_DIRECTORY | DDL_EXCLUSIVE, "*", {"[..]", "[docs]", "[old.txt]"}},
      {DDL_DRIVES, "*.dat", {"c.dat"}},  // no drives here
      {DDL_READWRITE, "*.none", {}},
  };
  for (const Case& c : cases) {
    // Each case gets its own list box without LBS_SORT, so the order compared is the one LB_DIR
    // produces.
    HWND lb = CreateWindowExA(0, "ListBox", "", WS_CHILD, 0, 0, 100, 100, MakeTop(), 0, 0, nullptr);
    std::string spec = dir_ + "/" + c.pattern;
    LRESULT last = SendMessageA(lb, LB_DIR, c.attrs, reinterpret_cast<LPARAM>(spec.c_str()));
    EXPECT_EQ(Items(lb), c.names) << c.attrs << " " << c.pattern;
    // LB_DIR answers the index of the last name added, so three names give 2 and no match gives
    // -1.
    EXPECT_EQ(last, static_cast<LRESULT>(c.names.size()) - 1) << c.pattern;  // -1 is LB_ERR
    DestroyWindow(lb);
  }
  // Names join what the list holds; a sorted list sorts them in.
  HWND sorted = Make("ListBox", LBS_SORT, 20);
  SendMessageA(sorted, LB_ADDSTRING, 0, S("b.dat"));
  std::string spec = dir_ + "/*.txt";
  EXPECT_EQ(SendMessageA(sorted, LB_DIR, DDL_READWRITE, reinterpret_cast<LPARAM>(spec.c_str())), 2);
  // Compared without case, "b.dat" comes before "B.txt" because d precedes t.
  EXPECT_EQ(Items(sorted), (V{"a.txt", "b.dat", "B.txt"}));
  // SetUp makes no c.txt, yet the name is added and sorts in at the end, index 3.
  EXPECT_EQ(SendMessageA(sorted, LB_ADDFILE, 0, S("c.txt")), 3);
  // A folder that does not exist is an error and adds nothing.
  std::string missing = dir_ + "/nowhere/*.*";
  EXPECT_EQ(SendMessageA(sorted, LB_DIR, DDL_DIRECTORY, reinterpret_cast<LPARAM>(missing.c_str())), LB_ERR);
  // Still four: one added by hand, two from the folder and one through LB_ADDFILE.
  EXPECT_EQ(SendMessageA(sorted, LB_GETCOUNT, 0, 0), 4);
}

TEST_F(DirLists, ComboBoxListsAFolderToo) {
  HWND cb = Make("ComboBox", CBS_DROPDOWNLIST, 21);
  std::string spec = dir_ + "/*.txt";
  // Three names are added, two files and one folder, so the last index is 2.
  EXPECT_EQ(SendMessageA(cb, CB_DIR, DDL_DIRECTORY, reinterpret_cast<LPARAM>(spec.c_str())), 2);
  EXPECT_EQ(Items(cb, CB_GETCOUNT, CB_GETLBTEXT), (std::vector<std::string>{"a.txt", "B.txt", "[old.txt]"}));
  std::string missing = dir_ + "/nowhere/*.txt";
  EXPECT_EQ(SendMessageA(cb, CB_DIR, 0, reinterpret_cast<LPARAM>(missing.c_str())), CB_ERR);
}

}  // namespace

namespace {

TEST_F(Lists, RowsOfVariableHeightAreMeasuredOneByOne) {
  HWND parent = MakeTop("Var", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
  // The id is kept as a signed int so that the combo box's field shows up as -1.
  std::vector<std::pair<int, ULONG_PTR>> measured;  // (control, item) asked
  std::vector<RECT> drawn;
  wintest::Handlers()[parent] = [&](HWND, UINT msg, WPARAM, LPARAM lp, LRESULT* r) {
    if (msg == WM_MEASUREITEM) {
      auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
      measured.push_back({static_cast<int>(m->itemID), m->itemData});
      // Rows 0 to 3 measure 10, 15, 20 and 25, so they begin at 0, 10, 25 and 45 and end at 70.
      // The positions checked below come from these sums.
      m->itemHeight = m->itemID == static_cast<UINT>(-1) ? 20 : 10 + 5 * m->itemID;
    } else if (msg == WM_DRAWITEM) {
      auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
      // The handler serves both controls; this keeps the drawing of the combo box out of the list
      // box's rectangles.
      if (d->CtlType == ODT_LISTBOX) drawn.push_back(d->rcItem);
    } else {
      return false;
    }
    *r = TRUE;
    return true;
  };
  HWND lb = CreateWindowExA(0, "ListBox", "", WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWVARIABLE, 0, 0, 100, 200,
                            parent, static_cast<HMENU>(30), 0, nullptr);
  EXPECT_TRUE(measured.empty());  // nothing to measure yet
  for (ULONG_PTR d : {100u, 101u, 102u, 103u}) SendMessageA(lb, LB_ADDSTRING, 0, static_cast<LPARAM>(d));
  // Each item is measured once, as it is added, and the parent also gets its data.
  EXPECT_EQ(measured, (std::vector<std::pair<int, ULONG_PTR>>{{0, 100}, {1, 101}, {2, 102}, {3, 103}}));
  EXPECT_EQ(SendMessageA(lb, LB_GETITEMHEIGHT, 2, 0), 20);
  RECT r;
  ASSERT_EQ(SendMessageA(lb, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r)), 0);
  EXPECT_EQ(r.top, 25);
  EXPECT_EQ(r.bottom, 45);
  // The item is in the low word. Row 2 covers 25 to 44, so y = 30 gives 2 and y = 24 still belongs
  // to row 1.
  EXPECT_EQ(LOWORD(SendMessageA(lb, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 30))), 2);
  EXPECT_EQ(LOWORD(SendMessageA(lb, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 24))), 1);
  UpdateWindow(lb);
  ASSERT_EQ(drawn.size(), 4u);
  EXPECT_EQ(drawn[3].top, 45);
  EXPECT_EQ(drawn[3].bottom, 70);
  // A click lands on the row under it, whatever the rows above measure.
  VokaAgentClick(lb, 5, 44, VOKA_BUTTON_LEFT);
  Pump();
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 2);
  // One row's new height moves the rows below it.
  EXPECT_EQ(SendMessageA(lb, LB_SETITEMHEIGHT, 1, MAKELPARAM(30, 0)), 0);
  SendMessageA(lb, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
  // Row 1 grew from 15 to 30, so row 2 now starts at 10 + 30 = 40.
  EXPECT_EQ(r.top, 40);
  EXPECT_EQ(SendMessageA(lb, LB_SETITEMHEIGHT, 9, MAKELPARAM(30, 0)), LB_ERR);
  // The rows scroll by whole items.
  SendMessageA(lb, LB_SETTOPINDEX, 2, 0);
  SendMessageA(lb, LB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&r));
  // Row 2 is now at the top, so row 3 starts at row 2's height of 20.
  EXPECT_EQ(r.top, 20);

  // A combo box of variable height asks for its field, then for each item.
  measured.clear();
  HWND cb = CreateWindowExA(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE,
                            120, 0, 100, 200, parent, static_cast<HMENU>(31), 0, nullptr);
  for (ULONG_PTR d : {200u, 201u, 202u}) SendMessageA(cb, CB_ADDSTRING, 0, static_cast<LPARAM>(d));
  // The field is measured at creation, when there is no item and so no data; the rows follow as
  // they are added.
  EXPECT_EQ(measured, (std::vector<std::pair<int, ULONG_PTR>>{{-1, 0}, {0, 200}, {1, 201}, {2, 202}}));
  EXPECT_EQ(SendMessageA(cb, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), 20);
  EXPECT_EQ(SendMessageA(cb, CB_GETITEMHEIGHT, 1, 0), 15);
  SendMessageA(cb, CB_SHOWDROPDOWN, TRUE, 0);
  HWND list = VokaAgentFindWindow("ComboLBox", nullptr);
  ASSERT_NE(list, 0u);
  GetClientRect(list, &r);
  // The list is exactly as high as its three rows together.
  EXPECT_EQ(r.bottom, 10 + 15 + 20);
  VokaAgentClick(list, 5, 27, VOKA_BUTTON_LEFT);  // in the third row (25..45)
  Pump();
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 2);
}

}  // namespace
