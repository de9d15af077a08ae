// Table boxes in Forms mode: part selection and the divider drag.
#include "base/formedit/table_editing.h"
#include "base/formedit/tests/formedit_fixture.h"
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
#include "core/textedit/in_place_edit.h"

namespace {

FormRecord* Lock(QELGlobalHandle form) { return static_cast<FormRecord*>(QELGlobalLock(form)); }

class TableEditing : public FormEditTest {
 protected:
  // A table of two columns 300 and 200 wide; its object, the form locked.
  FormObject* MakeTable(QELGlobalHandle* formOut) {
    QELGlobalHandle form = FreshForm(2);
    Add(form, kObjTable, {720, 720, 2160, 1800});
    // Stays locked on return because the object handed back lies in the form; each test unlocks it
    // when it is done with t.
    FormRecord* f = Lock(form);
    FormObject* t = FormObjAt(f, 0);
    while (GetTableColumnCount(t) < 2) AppendTableColumn(t, -1, 200);
    SetColumnWidth(t, 0, 300);
    SetColumnWidth(t, 1, 200);
    // Comes after the widths, so that the table's geometry is worked out from 300 and 200.
    UpdateTableGeometry(t);
    *formOut = form;
    return t;
  }
};

TEST_F(TableEditing, DividerDragArithmeticInPairModeAndWithShift) {
  QELGlobalHandle form = 0;
  FormObject* t = MakeTable(&form);
  int32_t x0 = ColumnEdgeX(t, 0);
  // The right edge of column 1, x0 + 300 + 200, as far as the shared divider can go in pair mode.
  int32_t limit = ColumnEdgeX(t, 1) + 200;
  // Pair mode: the target x0 + 800 is cut back to the limit x0 + 500. Column 0 gets 500 and column
  // 1 what is left of their joint 500, which is 0.
  DragColumnDivider(t, 0, x0 + 300 + 500, x0, limit, 1);
  EXPECT_EQ(GetColumnWidth(t, 0), 500);
  EXPECT_EQ(GetColumnWidth(t, 1), 0);
  SetColumnWidth(t, 0, 300);
  SetColumnWidth(t, 1, 200);
  // Without pair mode the limit does not hold: column 0 takes the full 800 and its neighbour keeps
  // 200, so the table's total width grows.
  DragColumnDivider(t, 0, x0 + 300 + 500, x0, limit, 0);
  EXPECT_EQ(GetColumnWidth(t, 0), 800);
  EXPECT_EQ(GetColumnWidth(t, 1), 200);
  DragColumnDivider(t, 0, x0 - 100, x0, limit, 0);
  EXPECT_EQ(GetColumnWidth(t, 0), 0) << "never below the column's left edge";
  QELGlobalUnlock(form);
}

TEST_F(TableEditing, TheTrackerDragsADividerInPairModeAndWithShift) {
  for (bool shift : {false, true}) {
    QELGlobalHandle form = 0;
    FormObject* t = MakeTable(&form);
    FormWindowRecord* record = PushFormWindow(window_);
    // Snapping would move the dragged points to ruler steps and change the widths.
    record->rulers.snap = 0;
    int32_t x = ColumnEdgeX(t, 0) + 300;
    RECT inner;
    GetObjInnerRect(t, &inner);
    POINT press{x, (inner.top + inner.bottom) / 2};
    // Shift goes down before the tracker starts and comes up after it has returned, so it is held
    // for the whole drag.
    if (shift) VokaAgentKey(VK_SHIFT, true);
    // Must be queued before TrackTableLine, whose loop reads the messages. The last point is the
    // button's release, so the end point is given twice: once as a move, once as the release.
    QueueDrag({POINT{x + 250, press.y}, POINT{x + 500, press.y}, POINT{x + 500, press.y}});
    TrackTableLine(t, 0, kTablePartDivider, 0, press);
    if (shift) VokaAgentKey(VK_SHIFT, false);
    int32_t pixel = Pixels(1);
    if (shift) {
      // The points pass through whole device pixels, so a free drag may miss 800 by up to a pixel.
      // In pair mode the width stops at the limit and is exact.
      EXPECT_NEAR(GetColumnWidth(t, 0), 800, pixel);
      EXPECT_EQ(GetColumnWidth(t, 1), 200);
    } else {
      EXPECT_EQ(GetColumnWidth(t, 0), 500);
      EXPECT_EQ(GetColumnWidth(t, 1), 0);
    }
    EXPECT_TRUE(t->flags & kObjModified);
    PopFormWindow(record);
    QELGlobalUnlock(form);
  }
}

TEST_F(TableEditing, PartsSelectAndDeselect) {
  QELGlobalHandle form = 0;
  FormObject* t = MakeTable(&form);
  // SelectTablePart toggles: the same call for label 1 further down takes the selection away
  // again. Selecting a label also makes its column count as selected.
  SelectTablePart(t, kTablePartLabel, 1);
  EXPECT_EQ(IsTablePartSelected(t, kTablePartLabel, 1), 1);
  EXPECT_EQ(IsTablePartSelected(t, kTablePartColumn, 1), 1);
  EXPECT_TRUE(t->flags & kObjTablePartSelected);
  EXPECT_EQ(FirstSelectedColumn(t), 1);
  EXPECT_EQ(CountSelectedColumns(t), 1);
  SelectTablePart(t, kTablePartInside, -1);
  EXPECT_EQ(IsTablePartSelected(t, kTablePartFrame, -1), 1) << "13 selects the whole table like 7";
  // The handle stands for the whole table like the inside and the frame, so this second call
  // switches the whole selection off. The label's own selection survives both calls, which is why
  // the next toggle can clear it.
  SelectTablePart(t, kTablePartHandle, -1);
  EXPECT_EQ(IsTablePartSelected(t, kTablePartFrame, -1), 0);
  SelectTablePart(t, kTablePartLabel, 1);
  EXPECT_EQ(IsTablePartSelected(t, kTablePartColumn, 1), 0);
  EXPECT_FALSE(t->flags & kObjTablePartSelected);
  SelectAllTableParts(t);
  EXPECT_EQ(CountSelectedColumns(t), 2);
  DeselectTableParts(t);
  EXPECT_EQ(CountSelectedColumns(t), 0);
  EXPECT_FALSE(t->flags & kObjTablePartSelected);
  EXPECT_EQ(IsTablePartSelected(t, 0, 0), 0);
  QELGlobalUnlock(form);
}

TEST_F(TableEditing, ADividerHitBeforeZeroWidthColumnsReportsTheColumnBefore) {
  QELGlobalHandle form = 0;
  FormObject* t = MakeTable(&form);
  // With widths 300, 0 and 0 the right edges of all three columns lie on the same x, so the hit
  // has three candidates and must settle on the one with a width.
  AppendTableColumn(t, -1, 0);
  SetColumnWidth(t, 0, 300);
  SetColumnWidth(t, 1, 0);
  SetColumnWidth(t, 2, 0);
  UpdateTableGeometry(t);
  RECT inner;
  GetObjInnerRect(t, &inner);
  // A value the hit test does not give in these cases, so the checks show that it was really
  // written.
  int32_t column = -5;
  // The table ends just right of its only wide column: at mid height the
  // divider lies in the right-middle handle, which is tested first.
  int32_t x = ColumnEdgeX(t, 0) + 300;
  POINT onHandle{x, (inner.top + inner.bottom) / 2};
  // For a handle the last argument receives the handle's number, not a column.
  EXPECT_EQ(HitTestTableBox(t, onHandle, &column), kTablePartHandle);
  EXPECT_EQ(column, 4) << "the right-middle handle";
  // Three quarters down the divider is clear of the handles.
  POINT p{x, inner.top + (inner.bottom - inner.top) * 3 / 4};
  column = -5;
  EXPECT_EQ(HitTestTableBox(t, p, &column), kTablePartDivider);
  EXPECT_EQ(column, 0);
  POINT outside{inner.right + 1000, inner.bottom + 1000};
  EXPECT_EQ(HitTestTableBox(t, outside, &column), kTablePartNone);
  QELGlobalUnlock(form);
}

TEST_F(TableEditing, TheHeaderLineDraggedAboveTheTableGetsHeightZero) {
  QELGlobalHandle form = 0;
  FormObject* t = MakeTable(&form);
  FormWindowRecord* record = PushFormWindow(window_);
  record->rulers.snap = 0;
  RECT inner;
  GetObjInnerRect(t, &inner);
  // The line under the header lies one header height below the inner top; pressing there starts
  // the drag on the line itself.
  POINT press{(inner.left + inner.right) / 2, inner.top + GetTableHeaderHeight(t)};
  // Ends 600 units above the table, which would make the height negative; it must stop at 0.
  QueueDrag({POINT{press.x, inner.top - 300}, POINT{press.x, inner.top - 600}});
  TrackTableLine(t, 0, kTablePartHeader, -1, press);
  EXPECT_EQ(GetTableHeaderHeight(t), 0);
  PopFormWindow(record);
  QELGlobalUnlock(form);
}

TEST_F(TableEditing, EditingTheNextLabelFromTheLastColumnWrapsToTheFirst) {
  QELGlobalHandle form = 0;
  FormObject* t = MakeTable(&form);
  FormWindowRecord* record = PushFormWindow(window_);
  SetTableCurColumn(t, 0, 1);
  // From column 1, the last of two, one step forward wraps to 0; the step back from 0 then wraps
  // to 1.
  EditNextColumnLabel(t, 0, 1);
  EXPECT_EQ(GetTableCurColumn(t, 0), 0);
  EditNextColumnLabel(t, 0, -1);
  EXPECT_EQ(GetTableCurColumn(t, 0), 1);
  EXPECT_EQ(GetColumnLabelAlign(t, 1), 0x110) << "a column without a label starts top left";
  // The second call leaves a label open for editing, so the edit is ended while the window is
  // still pushed and the table still locked.
  EndInPlaceTextEdit();
  PopFormWindow(record);
  QELGlobalUnlock(form);
}

}  // namespace
