// Combo boxes: entries, texts, lists from strings, free-standing boxes
// and self-widening lists.
#include "core/controls/tests/control_dialog_fixture.h"
#include "core/textedit/text_edit.h"

#include <string>
#include <vector>

namespace {

using ComboBoxTest = ControlDialogTest;

// Entries go into a combo box through the framework's calls and are read back through its
// selection, its text or the window itself. Entry numbers start at 1, and this helper selects the
// entry it reads, so calling it changes the box's current entry. It gives an empty string both for
// an empty entry and for a failed read, so the tests check totals as well. Most tests use the
// dialog's own box, named by record and id; the last one makes a box with a record of its own.
std::string Entry(QELWindowRecord* record, int32_t index) {
  char text[32];
  QELComboBoxSetCurrent(record, kCombo, index);
  if (QELComboBoxGetSelectedString(record, kCombo, text, 31) < 0) return "";
  return text;
}

TEST_F(ComboBoxTest, ReplaceDeleteAndTexts) {
  QELComboBoxAddString(record_, kCombo, "alpha");
  QELComboBoxAddString(record_, kCombo, "beta");
  QELComboBoxAddString(record_, kCombo, "gamma");
  EXPECT_EQ(QELComboBoxReplaceItem(record_, kCombo, 2, "BETA"), 1);
  EXPECT_EQ(Entry(record_, 2), "BETA");
  EXPECT_EQ(QELComboBoxGetTotal(record_, kCombo), 3);
  // Past the end: nothing deleted, the text appended.
  EXPECT_EQ(QELComboBoxReplaceItem(record_, kCombo, 9, "delta"), 0);
  // Letter case does not matter: "ALPHA" removes "alpha", and the search after it finds nothing
  // and answers 0.
  EXPECT_EQ(QELComboBoxDeleteString(record_, kCombo, "ALPHA"), 1);
  EXPECT_EQ(QELComboBoxFindString(record_, kCombo, "alpha"), 0);
  EXPECT_EQ(QELComboBoxDeleteString(record_, kCombo, "absent"), 0);
  QELComboBoxSetText(record_, kCombo, "typed");
  char text[8] = {0};
  EXPECT_EQ(QELComboBoxGetText(record_, kCombo, text, sizeof text), 5);
  EXPECT_STREQ(text, "typed");
  // The size counts the closing zero, so 3 leaves room for two characters and the answer is 2.
  EXPECT_EQ(QELComboBoxGetText(record_, kCombo, text, 3), 2);
  EXPECT_STREQ(text, "ty");
  EXPECT_EQ(QELComboBoxGetText(nullptr, kCombo, text, 3), 0);
  QELComboBoxSetFocus(record_, kCombo);
  EXPECT_TRUE(GetFocus() == Control(kCombo) || IsChild(Control(kCombo), GetFocus()));
  QELComboBoxRedraw(record_, kCombo, 1);
  QELComboBoxUpdate(record_, kCombo);
}

TEST_F(ComboBoxTest, ListsLoadFromOneString) {
  // String resources come in blocks of 16, numbered from 1: string 4000 is the first of block 4000
  // / 16 + 1 = 251.
  StringBlock list(4000 / 16 + 1, {{4000, "one;two;;three"}});
  // The empty part between the two semicolons counts as an entry, which makes four and puts
  // "three" at number 4.
  EXPECT_EQ(QELComboBoxLoadList(record_, kCombo, 4000), 4);
  EXPECT_EQ(QELComboBoxGetTotal(record_, kCombo), 4);
  EXPECT_EQ(Entry(record_, 1), "one");
  EXPECT_EQ(Entry(record_, 2), "two");
  EXPECT_EQ(Entry(record_, 4), "three");
  // String 4001 falls in the same block but has no text, so nothing is loaded.
  EXPECT_EQ(QELComboBoxLoadList(record_, kCombo, 4001), 0);
}

// The list string is read up to its 127th character: of fourteen parts
// of nine letters (140 characters) twelve come whole and the thirteenth
// cut to seven letters.
TEST_F(ComboBoxTest, AListStringCountsUpTo127Characters) {
  std::string text;
  for (char c = 'a'; c < 'a' + 14; ++c) text += std::string(9, c) + ";";
  StringBlock list(4002 / 16 + 1, {{4002, text}});
  // Each part takes ten characters with its semicolon, so twelve parts use 120 and 7 of the 127
  // remain for the thirteenth.
  EXPECT_EQ(QELComboBoxLoadList(record_, kCombo, 4002), 13);
  EXPECT_EQ(Entry(record_, 12), std::string(9, 'l'));
  EXPECT_EQ(Entry(record_, 13), std::string(7, 'm'));
}

TEST_F(ComboBoxTest, DroppedListWidensToItsWidestEntry) {
  const char* wide = "an entry much wider than the box";
  QELComboBoxAddString(record_, kCombo, "x");
  QELComboBoxAddString(record_, kCombo, wide);
  QELComboBoxAutoWidth(record_, kCombo);
  SendMessageA(Control(kCombo), CB_SHOWDROPDOWN, TRUE, 0);
  // The dropped list is a window apart from the box, so it is looked up by its class and not among
  // the dialog's controls.
  HWND list = VokaAgentFindWindow("ComboLBox", nullptr);
  ASSERT_NE(list, 0u);
  UpdateWindow(list);
  RECT box{};
  RECT dropped{};
  GetWindowRect(Control(kCombo), &box);
  GetWindowRect(list, &dropped);
  EXPECT_GT(dropped.right - dropped.left, box.right - box.left);
  SendMessageA(Control(kCombo), CB_SHOWDROPDOWN, FALSE, 0);
  // Restored, the list keeps the box's width.
  QELComboBoxRestore(record_, kCombo);
  SendMessageA(Control(kCombo), CB_SHOWDROPDOWN, TRUE, 0);
  list = VokaAgentFindWindow("ComboLBox", nullptr);
  ASSERT_NE(list, 0u);
  UpdateWindow(list);
  GetWindowRect(list, &dropped);
  EXPECT_EQ(dropped.right - dropped.left, box.right - box.left);
  SendMessageA(Control(kCombo), CB_SHOWDROPDOWN, FALSE, 0);
}

bool Posted(HWND window, UINT message) {
  MSG msg;
  // The filter takes out one message of just this kind and leaves the others queued. It finds
  // posted messages only, not ones sent straight to the window procedure.
  return PeekMessageA(&msg, window, message, message, PM_REMOVE) != 0;
}

TEST_F(ComboBoxTest, FreeStandingBoxReportsEnterAndEscape) {
  QELWindowRecord* child = NewChild();
  ASSERT_NE(child, nullptr);
  QELWindowRecord* box =
      QELCreateComboBox(child, 0, CBS_DROPDOWNLIST | WS_BORDER, POINT{10, 10}, 120, 80);
  ASSERT_NE(box, nullptr);
  ASSERT_NE(box->window, 0u);
  EXPECT_EQ(GetParent(box->window), child->window);
  DWORD style = static_cast<DWORD>(GetWindowLongA(box->window, GWL_STYLE));
  // A plain drop-down list was asked for, yet the box comes out as CBS_DROPDOWN. That style has
  // the edit field which the rest of the test types into.
  EXPECT_EQ(style & 7u, static_cast<DWORD>(CBS_DROPDOWN));
  EXPECT_NE(style & WS_VSCROLL, 0u);
  EXPECT_TRUE(IsWindowVisible(box->window));
  HWND field = GetWindow(box->window, GW_CHILD);
  ASSERT_NE(field, 0u);
  EXPECT_EQ(GetFocus(), field);
  // The record stands for the box itself here, so -1 is passed where a dialog control's id would
  // go.
  EXPECT_EQ(QELComboBoxAddString(box, -1, "entry"), 1);
  EXPECT_EQ(QELComboBoxGetTotal(box, -1), 1);
  SendMessageA(field, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_TRUE(Posted(child->window, QELM_TEXTENTER));
  SendMessageA(field, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_TRUE(Posted(child->window, QELM_TEXTESCAPE));
  SendMessageA(field, WM_CHAR, 'k', 0);
  char text[8] = {0};
  QELComboBoxGetText(box, -1, text, sizeof text);
  EXPECT_STREQ(text, "k");
  // The handle is kept aside because the record is not to be read once the box is destroyed.
  HWND window = box->window;
  QELDestroyComboBox(box, -1);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(GetFocus(), child->window);
}

}  // namespace
