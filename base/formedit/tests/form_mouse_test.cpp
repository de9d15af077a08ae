// Editing by mouse in Forms mode, with the mouse scripted for the form
// window: a box dragged with the box tool, the select arrow's move
// threshold and the aspect of a text resized by a corner.
#include "base/formedit/object_commands.h"
#include "base/formedit/form_undo.h"
#include "base/formedit/tests/formedit_fixture.h"
#include "core/menus/menu_table.h"

#include <string>

namespace {

// The pointer is for use until the matching QELGlobalUnlock, which each test calls itself.
FormRecord* Lock(QELGlobalHandle form) { return static_cast<FormRecord*>(QELGlobalLock(form)); }

class FormMouse : public FormEditTest {};

TEST_F(FormMouse, ABoxDraggedWithTheBoxToolBecomesANewBox) {
  QELGlobalHandle form = FreshForm(1);
  FormWindowRecord* record = PushFormWindow(window_);
  // With snapping off the box must end up exactly at the scripted points; a snap would shift the
  // corners.
  record->rulers.snap = 0;
  POINT start{QELXVirtual(40), QELYVirtual(40)};
  POINT end{QELXVirtual(120), QELYVirtual(90)};
  // The moves are queued first because MouseDownInForm runs the whole drag before it returns. The
  // first point is only passed through, and the box ends at the last one.
  QueueDrag({POINT{QELXVirtual(80), QELYVirtual(60)}, end});
  QELGlobalHandle after = MouseDownInForm(window_, start, form, kToolBox, 0, 0, 0);
  // The call returns the handle of the form to use from now on, so the window and the current form
  // are set to it before the object is read.
  record->form = after;
  SetCurForm(after);
  FormRecord* f = Lock(after);
  // An assertion and not an expectation, as the lines below read object 0.
  ASSERT_EQ(f->count, 1);
  FormObject* box = FormObjAt(f, 0);
  EXPECT_EQ(box->kind, kObjBox);
  EXPECT_EQ(box->coords.left, start.x);
  EXPECT_EQ(box->coords.top, start.y);
  EXPECT_EQ(box->coords.right, end.x);
  EXPECT_EQ(box->coords.bottom, end.y);
  EXPECT_NE(box->data, 0u);
  QELGlobalUnlock(after);
  PopFormWindow(record);
  char text[81] = "";
  // The item naming the new object shows that the undo copy was taken along with the drag.
  QELGetMenuString(kUndoMenuItem, text);
  EXPECT_EQ(std::string(text), "&Undo New Object\tCtrl+Z");
}

TEST_F(FormMouse, APressWithoutADragCreatesNothing) {
  QELGlobalHandle form = FreshForm(1);
  FormWindowRecord* record = PushFormWindow(window_);
  record->rulers.snap = 0;
  POINT at{QELXVirtual(40), QELYVirtual(40)};
  // The only scripted point equals the press, so there is no movement. The form must come back
  // under the same handle and still be empty.
  QueueDrag({at});
  QELGlobalHandle after = MouseDownInForm(window_, at, form, kToolTable, 0, 0, 0);
  EXPECT_EQ(after, form);
  FormRecord* f = Lock(after);
  EXPECT_EQ(f->count, 0);
  QELGlobalUnlock(after);
  PopFormWindow(record);
}

TEST_F(FormMouse, ADragOfThreePixelsMovesNothingAndFourDoes) {
  QELGlobalHandle form = FreshForm(1);
  // Selected from the start, since it is the selection that MoveSelectionByMouse moves.
  Add(form, kObjLine, {0, 0, 500, 500}, kObjSelected);
  FormWindowRecord* record = PushFormWindow(window_);
  record->rulers.snap = 0;
  FormRecord* f = Lock(form);
  POINT press{QELXVirtual(20), QELYVirtual(20)};
  // Relative to the press at 20, 20 these points are off by 2, 3 and 3, 3 pixels, so neither axis
  // reaches four.
  QueueDrag({POINT{QELXVirtual(22), QELYVirtual(23)}, POINT{QELXVirtual(23), QELYVirtual(23)}});
  EXPECT_EQ(MoveSelectionByMouse(press, f), 0);
  // Four pixels along one axis are enough, with the other axis unchanged; the result 1 reports a
  // move.
  QueueDrag({POINT{QELXVirtual(24), QELYVirtual(20)}, POINT{QELXVirtual(30), QELYVirtual(20)}});
  EXPECT_EQ(MoveSelectionByMouse(press, f), 1);
  QELGlobalUnlock(form);
  PopFormWindow(record);
}

// The edges value adds 1 for top, 2 for bottom, 4 for right and 8 for left, so 6 is the bottom
// right corner.
TEST(ResizeRect, ATextByACornerKeepsItsAspectAndTheOppositeCorner) {
  const RECT start{100, 100, 300, 200};  // 2 : 1
  struct Case {
    int32_t edges;
    POINT to;
    RECT expected;
  } cases[] = {
      {6, {500, 250}, {100, 100, 500, 300}},    // bottom right: top-left stays
      {5, {500, 150}, {100, 0, 500, 200}},      // top right: bottom-left stays
      {9, {0, 180}, {0, 50, 300, 200}},         // top left: bottom-right stays
      {10, {200, 400}, {-300, 100, 300, 400}},  // bottom left: top-right stays
  };
  // The axis asking for the larger size decides. Dragging the bottom right to 500, 250 asks for
  // 400 by 150, so the width wins and the height becomes 200. Dragging the bottom left to 200, 400
  // asks for 100 by 300, so the height wins, the width becomes 600 and left is 300 - 600 = -300.
  for (const Case& c : cases) {
    RECT r = start;
    ResizeRectToPoint(&r, start, c.to, c.edges, 1);
    EXPECT_EQ(r.left, c.expected.left) << c.edges;
    EXPECT_EQ(r.top, c.expected.top) << c.edges;
    EXPECT_EQ(r.right, c.expected.right) << c.edges;
    EXPECT_EQ(r.bottom, c.expected.bottom) << c.edges;
    EXPECT_EQ((r.right - r.left), 2 * (r.bottom - r.top)) << c.edges;
  }
  // For a single edge the aspect is not kept: the y of 999 is ignored and the result is 300 by
  // 100.
  RECT edge = start;
  ResizeRectToPoint(&edge, start, POINT{400, 999}, 4, 1);
  EXPECT_EQ(edge.right, 400) << "an edge moves alone";
  EXPECT_EQ(edge.bottom, 200);
}

TEST_F(FormMouse, ResizingATextByItsRightEdgeSetsItsRectangle) {
  QELGlobalHandle form = FreshForm(1);
  int32_t i = Add(form, kObjText, {0, 0, 750, 375}, kObjSelected);
  FormWindowRecord* record = PushFormWindow(window_);
  record->rulers.snap = 0;
  FormRecord* f = Lock(form);
  // On the right edge of the text, in virtual units; y stays at 150 throughout, so only the width
  // can change.
  POINT press{750, 150};
  QueueDrag({POINT{QELXVirtual(110), 150}, POINT{QELXVirtual(120), 150}});
  // The final 4 selects the right edge, as in the rectangle test above.
  ResizeObjectByMouse(press, f, i, 0, 0, 4);
  EXPECT_EQ(FormObjAt(f, i)->coords.right, QELXVirtual(120));
  EXPECT_EQ(FormObjAt(f, i)->coords.bottom, 375);
  QELGlobalUnlock(form);
  PopFormWindow(record);
  char text[81] = "";
  QELGetMenuString(kUndoMenuItem, text);
  EXPECT_EQ(std::string(text), "&Undo Resize\tCtrl+Z");
}

}  // namespace
