// The box's property pages: values loaded from the box, applied back by
// name, proxies and lists; the frame run by the agent.
#include "controls/qelbox/box_property_pages.h"

#include "controls/qelbox/box_control.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/test_agent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The buffer starts zeroed, so a read that copies nothing gives an empty string. At most 255
// characters are returned.
std::string Text(HWND page, int id) {
  char text[256] = {};
  GetDlgItemTextA(page, id, text, sizeof text);
  return text;
}

// Gives each test a fresh box with recognisable values on the General, Formatting and Chemistry
// pages, a visible window to hold pages opened directly, and its own copy of the page table. Tests
// edit the controls and then look at the box's state, so they cover the way from a control through
// the bindings to the property.
class BoxPages : public ::testing::Test {
 protected:
  void SetUp() override {
    box_ = new CVOKACtrl;
    box_->AddRef();
    box_->state().fieldName = "Structure";
    box_->state().queryOperator = "sss";
    box_->state().digits = 4;
    box_->state().navigationButtons = 3;
    box_->state().scaleType = 2;
    box_->state().stdBondLength = 0.25;
    holder_ = CreateWindowExA(0, "STATIC", "Pages", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 420, 220, 0, 0, 0, nullptr);
    pages_ = qelbox::BoxPropertyPages();
  }
  void TearDown() override {
    // Destroying the holder takes along any page still open in it, while the fixture's reference
    // still keeps the box alive. Pages are created with a pointer to that box, so the order
    // matters.
    DestroyWindow(holder_);
    box_->Release();
    VokaAgentReset();
    VokaTestAgentEnable(false);
  }
  // The index is the page's place in the table: 0 General, 1 Names, 2 Formatting, 3 Chemistry, 4
  // Font, 5 Color. It is not checked, so it must be below the table's size.
  HWND Open(size_t i) { return VokaCreatePropertyPage(holder_, &pages_[i], box_, 0, 0); }
  // Saves a picture only when VOKA_PNG_DIR is set; otherwise it does nothing. The page argument is
  // unused because the whole holder is drawn. The immediate redraw brings the edits on screen
  // first, as the test runs no message loop before the picture.
  void Keep(HWND, const char* name) {
    const char* dir = std::getenv("VOKA_PNG_DIR");
    if (dir != nullptr) {
      RedrawWindow(holder_, nullptr, 0, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
      EXPECT_TRUE(VokaWriteWindowPng(holder_, (std::string(dir) + "/" + name).c_str()));
    }
  }
  CVOKACtrl* box_ = nullptr;
  HWND holder_ = 0;
  std::vector<VokaPropertyPage> pages_;
};

TEST_F(BoxPages, EachPageLoadsAndAppliesItsProperties) {
  HWND general = Open(0);
  ASSERT_NE(general, HWND(0));
  EXPECT_EQ(Text(general, 203), "Structure");  // the combo shows the field
  EXPECT_EQ(Text(general, 212), "sss");
  SetDlgItemTextA(general, 203, "Core");
  CheckDlgButton(general, 206, BST_CHECKED);
  // VokaPropertyPageApply is handed only the bindings, so the test has to run the page's own
  // applying step itself, and does so first. The Names and Chemistry pages below are applied
  // without that step.
  pages_[0].applying(general);
  EXPECT_TRUE(VokaPropertyPageApply(general, box_, pages_[0].bindings));
  EXPECT_EQ(box_->state().fieldName, "Core");
  EXPECT_TRUE(box_->state().enableDataEdit);
  Keep(general, "box-page-general.png");
  DestroyWindow(general);

  HWND names = Open(1);
  SetDlgItemTextA(names, 202, "Box2");
  EXPECT_TRUE(VokaPropertyPageApply(names, box_, pages_[1].bindings));
  EXPECT_EQ(box_->state().sameRecordName, "Box2");
  Keep(names, "box-page-names.png");
  DestroyWindow(names);

  HWND format = Open(2);
  EXPECT_EQ(Text(format, 217), "4");  // digits through the proxy
  // The selected row is the property's value itself: SetUp's 3 shows as row 3, and choosing row 5
  // below must store 5.
  EXPECT_EQ(SendMessageA(GetDlgItem(format, 225), CB_GETCURSEL, 0, 0), 3);
  SetDlgItemTextA(format, 217, "6");
  SendMessageA(GetDlgItem(format, 225), CB_SETCURSEL, 5, 0);
  pages_[2].applying(format);
  EXPECT_TRUE(VokaPropertyPageApply(format, box_, pages_[2].bindings));
  EXPECT_EQ(box_->state().digits, 6);
  EXPECT_EQ(box_->state().navigationButtons, 5);
  Keep(format, "box-page-formatting.png");
  DestroyWindow(format);

  HWND chemistry = Open(3);
  EXPECT_EQ(SendMessageA(GetDlgItem(chemistry, 204), CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(Text(chemistry, 218), "0.25");
  // A bond length that is no number is not written; the rest still are.
  SetDlgItemTextA(chemistry, 218, "short");
  SendMessageA(GetDlgItem(chemistry, 207), CB_SETCURSEL, 3, 0);
  // A false result means that at least one value was not written; it does not undo the others.
  // Here the bond length stays 0.25 while hydrogens still becomes 3.
  EXPECT_FALSE(VokaPropertyPageApply(chemistry, box_, pages_[3].bindings));
  EXPECT_EQ(box_->state().stdBondLength, 0.25);
  EXPECT_EQ(box_->state().hydrogens, 3);
  Keep(chemistry, "box-page-chemistry.png");
  DestroyWindow(chemistry);
}

TEST_F(BoxPages, TheFrameAppliesOnOk) {
  VokaTestAgentEnable(true);
  // The callback has to be registered before ShowBoxProperties is called, because that call
  // returns only once the frame is closed, and it is the callback that closes it.
  VokaAgentWhenWindow("#32770", "QEL Form Box Control Properties", [](HWND frame) {
    // The frame's page commands are 100 plus the page index, so 103 brings up index 3.
    SendMessageA(frame, WM_COMMAND, 103, 0);  // the Chemistry page
    HWND page = 0;
    // Control ids repeat between pages: 212 is the query operator on General and a check box on
    // Chemistry. Having the control is therefore not enough, and the page must also be the visible
    // one.
    for (HWND c = GetWindow(frame, GW_CHILD); c != 0; c = GetWindow(c, GW_HWNDNEXT))
      if (GetDlgItem(c, 212) != 0 && IsWindowVisible(c)) page = c;
    ASSERT_NE(page, HWND(0));
    CheckDlgButton(page, 212, BST_UNCHECKED);
    SendMessageA(frame, WM_COMMAND, IDOK, 0);
  });
  // Checked beforehand so that the false value afterwards can only come from the unchecked box on
  // the page.
  EXPECT_TRUE(box_->state().queryHighlight);
  EXPECT_TRUE(qelbox::ShowBoxProperties(box_, 0));
  EXPECT_FALSE(box_->state().queryHighlight);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// A value that is no number, or one the box refuses, is said on its page
// and keeps the frame open; corrected, OK applies and closes.
TEST_F(BoxPages, AValueThatIsNoNumberOrIsRefusedIsSaidAndTheFrameStays) {
  // Filled in by the first callback and captured by reference, so that the later steps and
  // visiblePage all work on the same frame.
  HWND frame = 0;
  std::vector<std::string> said;
  auto visiblePage = [&frame](int control) {
    for (HWND c = GetWindow(frame, GW_CHILD); c != 0; c = GetWindow(c, GW_HWNDNEXT))
      if (GetDlgItem(c, control) != 0 && IsWindowVisible(c)) return c;
    return HWND(0);
  };
  // Runs while a message box is the active window. 0xFFFF is the id a message box gives its text;
  // IDOK then closes it and lets the frame go on.
  auto answerMessage = [&said]() {
    HWND box = GetActiveWindow();
    char text[128] = {};
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    said.push_back(text);
    SendMessageA(box, WM_COMMAND, IDOK, 0);
  };
  VokaTestAgentEnable(true);
  VokaAgentWhenWindow("#32770", "QEL Form Box Control Properties", [&](HWND f) {
    frame = f;
    SendMessageA(frame, WM_COMMAND, 102, 0);  // Formatting: Digits past its range
    SetDlgItemTextA(visiblePage(217), 217, "25");
    SendMessageA(frame, WM_COMMAND, 103, 0);  // Chemistry: a bond length that is no number
    SetDlgItemTextA(visiblePage(218), 218, "short");
    // OK is posted, not sent: it opens a message box that waits for an answer, and a sent message
    // would hold this callback until then, keeping the next step from giving that answer.
    PostMessageA(frame, WM_COMMAND, IDOK, 0);
  });
  // Two bad values take three OKs. The first reports "short", although the bad digits stand on an
  // earlier page; the second, with 0.5 entered, reports the refused 25; the third, with 5 digits,
  // applies and closes.
  VokaAgentAddStep(answerMessage, "the message on the bond length");
  VokaAgentAddStep([&]() {
    EXPECT_TRUE(IsWindow(frame));
    SetDlgItemTextA(visiblePage(218), 218, "0.5");
    PostMessageA(frame, WM_COMMAND, IDOK, 0);
  });
  VokaAgentAddStep(answerMessage, "the message on the digits");
  VokaAgentAddStep([&]() {
    ASSERT_TRUE(IsWindow(frame));
    // Chemistry was the last page chosen and no page command has been sent since, so finding
    // control 217 visible shows that the frame itself switched to Formatting.
    HWND format = visiblePage(217);
    ASSERT_NE(format, HWND(0)) << "the page of the refused value is shown";
    SetDlgItemTextA(format, 217, "5");
    PostMessageA(frame, WM_COMMAND, IDOK, 0);
  });
  EXPECT_TRUE(qelbox::ShowBoxProperties(box_, 0));
  EXPECT_EQ(said, (std::vector<std::string>{"Please enter a number.", "Invalid property value."}));
  EXPECT_EQ(box_->state().stdBondLength, 0.5);
  EXPECT_EQ(box_->state().digits, 5);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// Setting a check box or a combo selection from code does not notify the parent window. The tests
// send the WM_COMMAND a user's click would cause: id in the low word, code in the high word, the
// control's handle in lParam.
void Notify(HWND page, int id, int code) {
  SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, code), static_cast<LPARAM>(GetDlgItem(page, id)));
}
void Choose(HWND page, int id, int index) {
  SendMessageA(GetDlgItem(page, id), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  Notify(page, id, CBN_SELCHANGE);
}

// The other tests pick pages by index and by 100 plus index, so a page inserted or moved here
// shifts all of those numbers. The size is asserted first to keep the loop inside the six
// captions.
TEST_F(BoxPages, TheBoxListsItsOwnPagesThenTheStockFontAndColourPages) {
  ASSERT_EQ(pages_.size(), 6u);
  const char* captions[] = {"General", "Names", "Formatting", "Chemistry", "Font", "Color"};
  for (size_t i = 0; i < pages_.size(); ++i) EXPECT_EQ(pages_[i].caption, captions[i]);
}

// Edits of both fonts are kept while the user switches between them, and
// Apply writes each changed font as a new font object.
TEST_F(BoxPages, TheFontPageEditsBothFontsAndAppliesThem) {
  // Differs from the text font's Arial, so the face shown tells which of the two fonts the page is
  // editing.
  box_->state().moleculeFont.name = "Courier New";
  HWND page = Open(4);
  ASSERT_NE(page, HWND(0));
  HWND list = GetDlgItem(page, VOKA_STOCK_PROPERTY_LIST);
  ASSERT_EQ(SendMessageA(list, CB_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(Text(page, VOKA_STOCK_PROPERTY_LIST), "MoleculeFont");
  EXPECT_EQ(Text(page, VOKA_FONT_FACE), "Courier New");
  EXPECT_EQ(Text(page, VOKA_FONT_SIZE), "12");
  CheckDlgButton(page, VOKA_FONT_ITALIC, BST_CHECKED);
  Notify(page, VOKA_FONT_ITALIC, BN_CLICKED);

  Choose(page, VOKA_STOCK_PROPERTY_LIST, 1);  // TextFont
  EXPECT_EQ(Text(page, VOKA_FONT_FACE), "Arial");
  EXPECT_EQ(IsDlgButtonChecked(page, VOKA_FONT_ITALIC), static_cast<UINT>(BST_UNCHECKED));
  SetDlgItemTextA(page, VOKA_FONT_SIZE, "14");
  CheckDlgButton(page, VOKA_FONT_BOLD, BST_CHECKED);
  Notify(page, VOKA_FONT_BOLD, BN_CLICKED);
  Choose(page, VOKA_STOCK_PROPERTY_LIST, 0);  // back: the italic edit is still there
  EXPECT_EQ(IsDlgButtonChecked(page, VOKA_FONT_ITALIC), static_cast<UINT>(BST_CHECKED));
  Choose(page, VOKA_STOCK_PROPERTY_LIST, 1);
  EXPECT_EQ(Text(page, VOKA_FONT_SIZE), "14");
  Keep(page, "box-page-font.png");
  // A size that is no number keeps the size that was there.
  SetDlgItemTextA(page, VOKA_FONT_SIZE, "big");

  box_->state().fieldName = "untouched";  // nothing of the other pages is written
  pages_[4].applying(page);
  EXPECT_TRUE(VokaPropertyPageApply(page, box_, pages_[4].bindings));
  // "big" was ignored, so the earlier 14 counts. Sizes are stored in ten-thousandths of a point,
  // which makes it 140000, and the Bold box gives weight 700.
  EXPECT_EQ(box_->state().textFont.size, 140000);
  EXPECT_EQ(box_->state().textFont.weight, 700);
  EXPECT_FALSE(box_->state().textFont.italic);
  EXPECT_TRUE(box_->state().moleculeFont.italic);
  EXPECT_EQ(box_->state().moleculeFont.name, "Courier New");
  EXPECT_EQ(box_->state().fieldName, "untouched");
  DestroyWindow(page);
}

TEST_F(BoxPages, TheColourPageSetsPaletteAndSystemColoursAndOnlyChangedOnes) {
  box_->state().foreColor = 0x123456;
  HWND page = Open(5);
  ASSERT_NE(page, HWND(0));
  ASSERT_EQ(SendMessageA(GetDlgItem(page, VOKA_STOCK_PROPERTY_LIST), CB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(Text(page, VOKA_STOCK_PROPERTY_LIST), "QueryHighlightColor");
  Notify(page, VOKA_COLOR_FIRST_SWATCH + 9, BN_CLICKED);  // pure red
  Choose(page, VOKA_STOCK_PROPERTY_LIST, 1);               // BackColor
  // The row is not the system colour's number: row 4 is "Window", whose number is 5. A system
  // colour is stored as 0x80000000 plus that number, hence 0x80000005 below.
  Choose(page, VOKA_COLOR_SYSTEM, 4);                      // "Window"
  EXPECT_EQ(Text(page, VOKA_COLOR_SYSTEM), "Window");
  Choose(page, VOKA_STOCK_PROPERTY_LIST, 0);
  Keep(page, "box-page-color.png");
  box_->state().foreColor = 0x654321;  // changed elsewhere meanwhile: not overwritten
  pages_[5].applying(page);
  EXPECT_TRUE(VokaPropertyPageApply(page, box_, pages_[5].bindings));
  // Colours keep red in the lowest byte, so pure red is 0x0000FF and not 0xFF0000.
  EXPECT_EQ(box_->state().highlightColor, 0x0000FF);
  EXPECT_EQ(static_cast<uint32_t>(box_->state().backColor), 0x80000005u);
  EXPECT_EQ(box_->state().foreColor, 0x654321);
  DestroyWindow(page);
}

// The properties verb makes the box the pages' box while its frame shows;
// a box that goes away stops being it.
TEST_F(BoxPages, ThePropertiesVerbMakesTheBoxThePagesBox) {
  VokaTestAgentEnable(true);
  CVOKACtrl* shown = nullptr;
  std::string general;
  VokaAgentWhenWindow("#32770", "QEL Form Box Control Properties", [&](HWND frame) {
    shown = qelbox::PropertyPagesBoxForTest();
    // No page command has been sent yet, so the visible page is the one the frame opened with.
    // This must stay ahead of the switch to the font page below, which would hide it.
    for (HWND c = GetWindow(frame, GW_CHILD); c != 0; c = GetWindow(c, GW_HWNDNEXT))
      if (GetDlgItem(c, 212) != 0 && IsWindowVisible(c)) general = Text(c, 212);
    if (const char* dir = std::getenv("VOKA_PNG_DIR")) {
      SendMessageA(frame, WM_COMMAND, 104, 0);  // the stock font page
      RedrawWindow(frame, nullptr, 0, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
      EXPECT_TRUE(VokaWriteWindowPng(frame, (std::string(dir) + "/box-properties-frame.png").c_str()));
    }
    SendMessageA(frame, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_FALSE(box_->OnProperties(0));  // cancelled
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_EQ(shown, box_);
  EXPECT_EQ(general, "sss");  // the General page came up first
  CVOKACtrl* other = new CVOKACtrl;
  other->AddRef();
  qelbox::SetPropertyPagesBox(other);
  // Drops the only counted reference. The null pointer expected next shows that being the pages'
  // box does not keep a box alive.
  other->Release();
  EXPECT_EQ(qelbox::PropertyPagesBoxForTest(), nullptr);
}

}  // namespace
