/*
 * Exercises tree views and tooltips by sending them messages and simulated input, then checks
 * items, selection, label editing and the tip's text. The fixture's helpers pack the item
 * structures into messages, so the tests work with item handles and plain strings. Where the
 * parent's answer matters, a test installs a handler on the top window that records WM_NOTIFY
 * codes and decides what to reply. Those handlers refer to the test's local variables and must not
 * be called after the test has ended. Delayed behaviour needs time to pass and a Pump before its
 * result can be checked.
 */
#include "dialog_test_support.h"

#include <cstring>
#include <string>
#include <vector>

using namespace dlgtest;

namespace {

class TreeAndTips : public DialogTest {
 protected:
  // InitCommonControls registers the tree view's window class, so it has to run before the window
  // is created; calling it again does no harm.
  HWND Tree(HWND parent, DWORD style = TVS_HASBUTTONS | TVS_LINESATROOT) {
    InitCommonControls();
    return CreateWindowExA(0, WC_TREEVIEW, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 200, 200, parent,
                           static_cast<HMENU>(40), 0, nullptr);
  }
  // Returns null when the tree refuses the item. The after argument takes an existing item or one
  // of TVI_FIRST, TVI_LAST and TVI_SORT.
  static HTREEITEM Add(HWND tree, HTREEITEM parent, const char* text, HTREEITEM after = TVI_LAST, LPARAM data = 0) {
    TVINSERTSTRUCTA is = {};
    is.hParent = parent;
    is.hInsertAfter = after;
    // The mask tells the tree which fields are filled in; without TVIF_PARAM the data would be
    // ignored.
    is.item.mask = TVIF_TEXT | TVIF_PARAM;
    is.item.pszText = const_cast<char*>(text);
    is.item.lParam = data;
    return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&is)));
  }
  // The flag names the relation to follow. For TVGN_ROOT and TVGN_CARET the item plays no part, so
  // it may be left out.
  static HTREEITEM Next(HWND tree, UINT flag, HTREEITEM item = nullptr) {
    return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, flag, reinterpret_cast<LPARAM>(item)));
  }
  // Answers "?" when the tree does not know the item, so a deleted item can be told from one with
  // an empty label.
  static std::string Text(HWND tree, HTREEITEM item) {
    char buf[64] = {};
    TVITEMA it = {};
    it.mask = TVIF_TEXT;
    it.hItem = item;
    it.pszText = buf;
    // Tells the tree how much room the buffer has, the terminator included.
    it.cchTextMax = sizeof buf;
    if (!SendMessageA(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it))) return "?";
    return buf;
  }
};

TEST_F(TreeAndTips, TreeStructureAndNavigation) {
  HWND top = MakeTop("Top");
  HWND tree = Tree(top);
  HTREEITEM carbon = Add(tree, TVI_ROOT, "Carbon");
  HTREEITEM argon = Add(tree, TVI_ROOT, "Argon", TVI_FIRST);
  // The top level is now Argon, Carbon, Neon: Argon went in front of Carbon, and Neon sorts behind
  // both.
  HTREEITEM neon = Add(tree, TVI_ROOT, "Neon", TVI_SORT);
  HTREEITEM c13 = Add(tree, carbon, "C-13");
  HTREEITEM c12 = Add(tree, carbon, "C-12", TVI_FIRST);
  ASSERT_NE(c13, nullptr);
  EXPECT_EQ(Add(tree, reinterpret_cast<HTREEITEM>(999), "orphan"), nullptr);  // no such parent
  // Three top items and two children; the refused orphan does not count.
  EXPECT_EQ(SendMessageA(tree, TVM_GETCOUNT, 0, 0), 5);
  EXPECT_EQ(Next(tree, TVGN_ROOT), argon);
  EXPECT_EQ(Next(tree, TVGN_NEXT, argon), carbon);
  EXPECT_EQ(Next(tree, TVGN_NEXT, carbon), neon);
  EXPECT_EQ(Next(tree, TVGN_NEXT, neon), nullptr);
  EXPECT_EQ(Next(tree, TVGN_PREVIOUS, carbon), argon);
  EXPECT_EQ(Next(tree, TVGN_CHILD, carbon), c12);
  EXPECT_EQ(Next(tree, TVGN_PARENT, c13), carbon);
  EXPECT_EQ(Text(tree, c12), "C-12");
  // Collapsed children are not visible.
  EXPECT_EQ(Next(tree, TVGN_NEXTVISIBLE, carbon), neon);
  EXPECT_TRUE(SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(carbon)));
  EXPECT_EQ(Next(tree, TVGN_NEXTVISIBLE, carbon), c12);
  EXPECT_FALSE(SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(argon)));  // no children
  // Items: text and data can be changed.
  TVITEMA it = {};
  it.mask = TVIF_TEXT | TVIF_PARAM;
  it.hItem = neon;
  it.pszText = const_cast<char*>("Ne");
  it.lParam = 10;
  EXPECT_TRUE(SendMessageA(tree, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&it)));
  EXPECT_EQ(Text(tree, neon), "Ne");
  it = {};
  it.mask = TVIF_PARAM | TVIF_STATE | TVIF_CHILDREN;
  it.hItem = carbon;
  ASSERT_TRUE(SendMessageA(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it)));
  EXPECT_TRUE(it.state & TVIS_EXPANDED);
  // A flag and not a count: Carbon has two children and the answer is 1.
  EXPECT_EQ(it.cChildren, 1);
  // Deleting a branch takes its children along and tells the parent.
  wintest::Log().clear();
  EXPECT_TRUE(SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(carbon)));
  EXPECT_EQ(SendMessageA(tree, TVM_GETCOUNT, 0, 0), 2);
  int deleted = 0;
  // All WM_NOTIFY messages are counted whatever their code, which works because the log was
  // cleared just before the deletion. Carbon and its two children make three.
  for (const wintest::Received& r : wintest::Log())
    if (r.hwnd == top && r.msg == WM_NOTIFY) ++deleted;
  EXPECT_EQ(deleted, 3);
  // The child's handle became invalid together with its parent.
  EXPECT_EQ(Text(tree, c12), "?");
  EXPECT_FALSE(SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(c12)));
  // Passing TVI_ROOT empties the whole tree.
  SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  EXPECT_EQ(SendMessageA(tree, TVM_GETCOUNT, 0, 0), 0);
}

TEST_F(TreeAndTips, SelectionNotifiesAndCanBeRefused) {
  HWND top = MakeTop("Top");
  HWND tree = Tree(top);
  HTREEITEM a = Add(tree, TVI_ROOT, "a");
  HTREEITEM b = Add(tree, a, "b");
  std::vector<UINT> codes;
  bool refuse = false;
  // Records each notification code in order. For TVN_SELCHANGING a nonzero answer forbids the
  // change; the other codes are answered with 0.
  wintest::Handlers()[top] = [&](HWND, UINT msg, WPARAM, LPARAM lp, LRESULT* r) {
    if (msg != WM_NOTIFY) return false;
    const NMTREEVIEWA* nm = reinterpret_cast<const NMTREEVIEWA*>(lp);
    codes.push_back(nm->hdr.code);
    *r = refuse && nm->hdr.code == TVN_SELCHANGING;
    return true;
  };
  // The item lies in a branch that is still collapsed.
  EXPECT_TRUE(SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(b)));
  EXPECT_EQ(Next(tree, TVGN_CARET), b);
  // Selecting a hidden item opens its parent.
  TVITEMA it = {};
  it.mask = TVIF_STATE;
  it.hItem = a;
  SendMessageA(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it));
  EXPECT_TRUE(it.state & TVIS_EXPANDED);
  refuse = true;
  EXPECT_FALSE(SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(a)));
  EXPECT_EQ(Next(tree, TVGN_CARET), b);
  // The refused attempt adds TVN_SELCHANGING without TVN_SELCHANGED. Opening the branch for the
  // hidden item leaves no expand codes here.
  EXPECT_EQ(codes, (std::vector<UINT>{TVN_SELCHANGING, TVN_SELCHANGED, TVN_SELCHANGING}));
  // Collapsing the branch moves the selection up to it.
  refuse = false;
  codes.clear();
  SendMessageA(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(a));
  EXPECT_EQ(Next(tree, TVGN_CARET), a);
  // The selection moved from b to a, but the parent heard just the two codes about the collapse.
  EXPECT_EQ(codes, (std::vector<UINT>{TVN_ITEMEXPANDING, TVN_ITEMEXPANDED}));
  wintest::Handlers().clear();  // the handler's locals end with the test
}

TEST_F(TreeAndTips, ToolTipShowsTextAfterTheDelay) {
  HWND top = MakeTop("Top", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
  HWND tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASS, "", WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, top, 0, 0, nullptr);
  ASSERT_NE(tip, 0u);
  int asked = 0;
  // Fills in the text of tool 2 on request. It returns false in both cases, so the message also
  // takes its usual way.
  wintest::Handlers()[top] = [&](HWND, UINT msg, WPARAM, LPARAM lp, LRESULT*) {
    if (msg != WM_NOTIFY) return false;
    NMTTDISPINFOA* di = reinterpret_cast<NMTTDISPINFOA*>(lp);
    // idFrom is the uId under which the tool was added.
    if (di->hdr.code == TTN_NEEDTEXT && di->hdr.idFrom == 2) {
      ++asked;
      strcpy(di->szText, "Bond tool");
    }
    return false;
  };
  TOOLINFOA ti = {};
  ti.cbSize = sizeof ti;
  ti.hwnd = top;
  ti.uId = 1;
  // The two areas meet at x = 50. The right edge of a rectangle is not part of it, so that column
  // belongs to the second tool.
  ti.rect = {0, 0, 50, 50};
  ti.lpszText = const_cast<char*>("Atom tool");
  EXPECT_TRUE(SendMessageA(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)));
  // The same structure is reused for the second tool; the first one still shows "Atom tool" later,
  // so changing it here has no effect on the tool already added.
  ti.uId = 2;
  ti.rect = {50, 0, 100, 50};
  // Makes the tip ask the owner by TTN_NEEDTEXT instead of holding a text.
  ti.lpszText = LPSTR_TEXTCALLBACK;
  SendMessageA(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti));
  EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 2);
  // The tip window does not get the mouse messages meant for the tool's window, so they are handed
  // over by hand. Here x and y are used for both the client position and the pt field.
  auto relay = [&](UINT msg, int x, int y) {
    MSG m = {top, msg, 0, MAKELPARAM(x, y), 0, {x, y}};
    SendMessageA(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
  };
  char buf[32];
  relay(WM_MOUSEMOVE, 10, 10);
  EXPECT_EQ(VokaToolTipShownText(tip, buf, sizeof buf), 0);  // not before the delay
  // Moves the test clock past the delay; the Pump after it lets the due timer show the tip.
  VokaClockAdvance(600);
  Pump();
  EXPECT_GT(VokaToolTipShownText(tip, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "Atom tool");
  EXPECT_TRUE(IsWindowVisible(tip));
  relay(WM_MOUSEMOVE, 60, 10);  // another tool: the tip goes, the callback answers
  EXPECT_EQ(VokaToolTipShownText(tip, buf, sizeof buf), 0);
  VokaClockAdvance(600);
  Pump();
  VokaToolTipShownText(tip, buf, sizeof buf);
  EXPECT_STREQ(buf, "Bond tool");
  // The text is asked for when the tip appears, not when the tool is added or the pointer arrives.
  EXPECT_EQ(asked, 1);
  relay(WM_LBUTTONDOWN, 60, 10);  // a press hides it
  EXPECT_FALSE(IsWindowVisible(tip));
  // While deactivated the tip stays away even when the pointer rests for the full delay.
  SendMessageA(tip, TTM_ACTIVATE, FALSE, 0);
  relay(WM_MOUSEMOVE, 10, 10);
  VokaClockAdvance(600);
  Pump();
  EXPECT_EQ(VokaToolTipShownText(tip, buf, sizeof buf), 0);
  // Removes the handler because it refers to asked, which ends with the test.
  wintest::Handlers().clear();
}

}  // namespace

namespace {

TEST_F(TreeAndTips, LabelsAreEditedInPlace) {
  HWND top = MakeTop("Top");
  HWND tree = Tree(top, TVS_EDITLABELS | TVS_SHOWSELALWAYS);
  // The data values 18 and 10 differ so that a notification can be traced to its item.
  HTREEITEM argon = Add(tree, TVI_ROOT, "Argon", TVI_LAST, 18);
  HTREEITEM neon = Add(tree, TVI_ROOT, "Neon", TVI_LAST, 10);
  struct Seen {
    UINT code;
    std::string text;  // "(null)" for a null pszText
    LPARAM param;
  };
  std::vector<Seen> seen;
  // The two answers have opposite senses: TRUE to the begin code forbids the edit, while TRUE to
  // the end code accepts the new text.
  bool refuse_begin = false, accept_end = true;
  wintest::Handlers()[top] = [&](HWND, UINT msg, WPARAM, LPARAM lp, LRESULT* r) {
    if (msg != WM_NOTIFY) return false;
    // Before the code is checked just hdr may be read, since other notifications carry a different
    // structure behind it.
    auto* di = reinterpret_cast<NMTVDISPINFOA*>(lp);
    if (di->hdr.code != TVN_BEGINLABELEDIT && di->hdr.code != TVN_ENDLABELEDIT) return false;
    seen.push_back({di->hdr.code, di->item.pszText != nullptr ? di->item.pszText : "(null)", di->item.lParam});
    *r = di->hdr.code == TVN_BEGINLABELEDIT ? refuse_begin : accept_end;
    return true;
  };
  // The parent may refuse an edit.
  refuse_begin = true;
  EXPECT_EQ(SendMessageA(tree, TVM_EDITLABEL, 0, reinterpret_cast<LPARAM>(argon)), 0);
  EXPECT_EQ(SendMessageA(tree, TVM_GETEDITCONTROL, 0, 0), 0);
  refuse_begin = false;
  // Enter keeps the typed text.
  HWND edit = static_cast<HWND>(SendMessageA(tree, TVM_EDITLABEL, 0, reinterpret_cast<LPARAM>(argon)));
  ASSERT_NE(edit, 0u);
  EXPECT_EQ(static_cast<HWND>(SendMessageA(tree, TVM_GETEDITCONTROL, 0, 0)), edit);
  EXPECT_EQ(GetFocus(), edit);
  VokaAgentTypeText("Xenon");  // replaces the selected text
  VokaAgentKey(VK_RETURN, true);
  VokaAgentKey(VK_RETURN, false);
  // Enter ends the edit while the queue is pumped; the edit window is then destroyed and the focus
  // returns to the tree.
  Pump();
  EXPECT_FALSE(IsWindow(edit));
  EXPECT_EQ(Text(tree, argon), "Xenon");
  EXPECT_EQ(GetFocus(), tree);
  // Escape cancels: the parent hears a null text and the label stays.
  edit = static_cast<HWND>(SendMessageA(tree, TVM_EDITLABEL, 0, reinterpret_cast<LPARAM>(neon)));
  ASSERT_NE(edit, 0u);
  VokaAgentTypeText("Krypton");
  VokaAgentKey(VK_ESCAPE, true);
  VokaAgentKey(VK_ESCAPE, false);
  Pump();
  EXPECT_EQ(Text(tree, neon), "Neon");
  // A parent answering FALSE at the end keeps the old label.
  accept_end = false;
  SendMessageA(tree, TVM_EDITLABEL, 0, reinterpret_cast<LPARAM>(neon));
  SetWindowTextA(static_cast<HWND>(SendMessageA(tree, TVM_GETEDITCONTROL, 0, 0)), "Radon");
  // FALSE means end without cancelling, so it is the parent's refusal that keeps "Neon" here.
  EXPECT_TRUE(SendMessageA(tree, TVM_ENDEDITLABELNOW, FALSE, 0));
  EXPECT_EQ(Text(tree, neon), "Neon");
  EXPECT_FALSE(SendMessageA(tree, TVM_ENDEDITLABELNOW, FALSE, 0));  // nothing to end
  std::vector<std::string> texts;
  // The codes are negative numbers held in an unsigned field, so they are cast to int to match the
  // signed constants used below.
  for (const Seen& s : seen) texts.push_back(std::to_string(static_cast<int>(s.code)) + ":" + s.text);
  const int b = static_cast<int>(TVN_BEGINLABELEDIT), e = static_cast<int>(TVN_ENDLABELEDIT);
  // Seven entries: the refused begin on Argon, then a begin and an end for each of the three
  // edits. The refused edit has no end, and the end on Radon carries the new text even though the
  // parent then rejects it.
  EXPECT_EQ(texts, (std::vector<std::string>{std::to_string(b) + ":Argon", std::to_string(b) + ":Argon",
                                             std::to_string(e) + ":Xenon", std::to_string(b) + ":Neon",
                                             std::to_string(e) + ":(null)", std::to_string(b) + ":Neon",
                                             std::to_string(e) + ":Radon"}));
  // Entry 2 is the end of the Xenon edit, and 18 is the data given to that item.
  EXPECT_EQ(seen[2].param, 18);
  // A click on the selected item's label starts an edit once the
  // double-click time has passed; leaving the field keeps its text.
  accept_end = true;
  SetFocus(tree);
  // The item is selected beforehand because a click on an unselected item would select it instead
  // of starting an edit.
  SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(neon));
  RECT r;
  // The message reads the item handle from the first bytes of the rectangle and then overwrites
  // them with the result, so the handle is copied in before the call.
  memcpy(&r, &neon, sizeof neon);
  // TRUE asks for the rectangle of the label alone, so left + 3 lies on the text and not on the
  // indentation before it.
  ASSERT_TRUE(SendMessageA(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r)));
  VokaAgentClick(tree, r.left + 3, (r.top + r.bottom) / 2, VOKA_BUTTON_LEFT);
  Pump();  // the timer comes due
  Pump();
  edit = static_cast<HWND>(SendMessageA(tree, TVM_GETEDITCONTROL, 0, 0));
  ASSERT_NE(edit, 0u);
  SetWindowTextA(edit, "Helium");
  // Taking the focus away ends the edit, and with accept_end set the text is kept.
  SetFocus(top);
  EXPECT_EQ(SendMessageA(tree, TVM_GETEDITCONTROL, 0, 0), 0);
  EXPECT_EQ(Text(tree, neon), "Helium");
  EXPECT_EQ(VokaAgentFailures(), 0);
}

}  // namespace
