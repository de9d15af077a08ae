// The selection summary, the Object menu's states and texts, the form's
// state across mode changes and the merging of fonts for the Font dialog.
#include "base/formedit/form_fonts.h"
#include "base/formedit/form_undo.h"
#include "base/formedit/table_editing.h"
#include "base/formedit/tests/formedit_fixture.h"
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
#include "core/menus/menu_table.h"

#include <cstring>
#include <string>

namespace {

std::string Item(int32_t id) {
  // Starts empty, so that an id for which no text is written reads as an empty string;
  // HasObjectMenu relies on that to tell whether the menu is there.
  char text[81] = "";
  QELGetMenuString(id, text);
  return text;
}

class ObjectMenuStates : public FormEditTest {};

// The Object menu joins the menu bar with the frame's menu commands; its
// items are checked once they are there.
bool HasObjectMenu() { return !Item(1281).empty(); }

TEST_F(ObjectMenuStates, ItemsFollowTheSelection) {
  QELGlobalHandle form = FreshForm(4);
  // Nothing is on the form yet, so the commands that need a selection must be disabled.
  UpdateObjectMenuStates(form);
  EXPECT_TRUE(QELIsMenuItemDisabled(772)) << "Copy needs a selection";
  EXPECT_TRUE(QELIsMenuItemDisabled(771));

  Add(form, kObjBox, {0, 0, 500, 300}, kObjSelected);
  // The second box stays unselected: it counts in the summary's objects but not in selected or
  // boxes, and it keeps Group disabled.
  Add(form, kObjBox, {0, 400, 500, 700}, 0);
  UpdateObjectMenuStates(form);
  EXPECT_FALSE(QELIsMenuItemDisabled(772));
  EXPECT_FALSE(QELIsMenuItemDisabled(774));
  if (HasObjectMenu()) {
    EXPECT_EQ(Item(1281), "Box Properties...");
    EXPECT_FALSE(QELIsMenuItemDisabled(1281));
    EXPECT_EQ(Item(1291), "&Partition Box...");
    EXPECT_FALSE(QELIsMenuItemDisabled(1292)) << "Multiply with exactly one box";
    EXPECT_TRUE(QELIsMenuItemDisabled(1295)) << "Group needs two objects";
  }
  FormSelectionSummary s{};
  GetSelectionSummary(form, &s);
  EXPECT_EQ(s.objects, 2);
  EXPECT_EQ(s.selected, 1);
  EXPECT_EQ(s.boxes, 1);

  int32_t t = Add(form, kObjTable, {0, 800, 1500, 1500});
  auto* f = static_cast<FormRecord*>(QELGlobalLock(form));
  FormObject* table = FormObjAt(f, t);
  while (GetTableColumnCount(table) < 2) AppendTableColumn(table, -1, 300);
  // The label of column 0 and the divider of column 1 together give each of the two columns a
  // selected part, which is what turns the item's text into Table Properties.
  SelectTablePart(table, kTablePartLabel, 0);
  SelectTablePart(table, kTablePartDivider, 1);  // the last divider carries no pen
  // Without the box the table is the only selection left, so the texts that follow are the
  // table's.
  FormObjAt(f, 0)->flags &= ~kObjSelected;
  QELGlobalUnlock(form);
  UpdateObjectMenuStates(form);
  if (HasObjectMenu()) {
    EXPECT_EQ(Item(1281), "Table Properties...") << "every column of the table has a part selected";
    EXPECT_EQ(Item(1291), "&Partition Column...");
  }
  // The summary is filled a second time without being cleared by the test, so the call itself must
  // reset old counts: boxes goes from 1 back to 0.
  GetSelectionSummary(form, &s);
  EXPECT_EQ(s.tables, 1);
  EXPECT_EQ(s.boxes, 0);
  EXPECT_EQ(s.labelCells, 1);
  EXPECT_EQ(s.textParts, 1);
  // The label counts as a text part, while the selected divider adds nothing here because it is
  // the last one.
  EXPECT_EQ(s.penParts, 0);
  EXPECT_EQ(s.lastTableColumns, 2);
}

TEST_F(ObjectMenuStates, TheDataModeFlagFollowsTheModes) {
  QELGlobalHandle form = FreshForm(1);
  Add(form, kObjLine, {0, 0, 10, 10});
  // Locks and reads the form afresh at each call, so every check sees the flags as the last mode
  // change left them.
  auto flags = [&] {
    auto* f = static_cast<FormRecord*>(QELGlobalLock(form));
    uint32_t v = f->flags;
    QELGlobalUnlock(form);
    return v;
  };
  // The flag is set in Query and Browse and clear in Forms. ChangeFormDataMode is told the old and
  // the new mode, SwitchFormDataMode only the new one; both must agree on the flag.
  ChangeFormDataMode(form, kModeForms, kModeQuery);
  EXPECT_TRUE(flags() & kFormDataMode);
  ChangeFormDataMode(form, kModeQuery, kModeForms);
  EXPECT_FALSE(flags() & kFormDataMode);
  SwitchFormDataMode(form, kModeBrowse);
  EXPECT_TRUE(flags() & kFormDataMode);
  SwitchFormDataMode(form, kModeForms);
  EXPECT_FALSE(flags() & kFormDataMode);
}

TEST(FormFonts, MergingKeepsOnlyWhatAllPartsShare) {
  FormFont a{};
  std::strcpy(a.face, "Arial");
  a.size = 120;
  a.styleMask = 63;
  a.style = 1;
  FormFont b = a;
  b.style = 3;  // italic differs
  FormFont merged{};
  // The first part is merged with true, which starts the result from it; the later ones with false
  // can only take away what differs.
  MergeFormFont(&merged, a, true);
  MergeFormFont(&merged, b, false);
  EXPECT_STREQ(merged.face, "Arial");
  EXPECT_EQ(merged.size, 120);
  // Styles 1 and 3 differ in bit 2, so that bit leaves the mask: 63 becomes 61. The other style
  // bits remain known.
  EXPECT_EQ(merged.styleMask, 63 & ~2);
  FormFont c = a;
  std::strcpy(c.face, "Times New Roman");
  c.size = 100;
  MergeFormFont(&merged, c, false);
  // An empty face and a size of -1 stand for values the parts do not share.
  EXPECT_STREQ(merged.face, "");
  EXPECT_EQ(merged.size, -1);
}

// The dialog code is the alignment word without its last hex digit, which is 0 in these cases:
// 0x240 becomes 0x24.
TEST(FormFonts, AlignmentWordsBecomeFontDialogCodes) {
  EXPECT_EQ(AlignmentToFontDialogCode(0x110), 0x11u);  // top left
  EXPECT_EQ(AlignmentToFontDialogCode(0x240), 0x24u);  // centre right
  EXPECT_EQ(AlignmentToFontDialogCode(0x420), 0x42u);
}

}  // namespace
