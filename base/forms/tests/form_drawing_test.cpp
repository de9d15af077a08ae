// Form objects on screen: selection marks drawn twice leave the pixels as
// they were, a group moves its members, hit tests of sides, and a click
// without a drag makes no new object.
#include "base/forms/box_record.h"
#include "base/forms/form_drawing.h"
#include "base/forms/form_record.h"
#include "base/forms/form_services.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "base/browse/browse_mouse.h"
#include "base/browse/cell_entry.h"
#include "base/browse/expression_functions.h"
#include "base/browse/new_records.h"
#include "base/browse/record_navigation.h"
#include "base/browse/table_browse_rows.h"
#include "base/browse/record_display.h"
#include "base/browse/selection_handles.h"
#include "base/browse/selection_pen.h"
#include "base/browse/status_line.h"
#include "base/database/open_database.h"
#include "base/database/status_callback.h"
#include "base/link/form_topics.h"
#include "base/link/transfer_link.h"
#include "base/link/transfer_ui.h"
#include "base/search/list_commands.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/framework/tests/framework_fixture.h"
#include "platform/test_agent.h"

#include <cstdint>
#include <vector>

// Tests drawing, moving and hit testing of form objects against a real window. The fixture opens a
// window of about 200 by 200 pixels and pushes it as the drawing target, so that drawing and
// reading pixels use the same device context. The form stays locked from SetUp to TearDown, which
// keeps record_ and the object pointers from Add usable for the whole test. The drawing tests
// compare pixel snapshots taken before and after a step, while the mouse test queues its input
// before it starts the tracking.
class FormDrawingTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    ASSERT_EQ(Start("VOKA/Base"), kQELInitOk);
    RECT r{0, 0, 199, 199};
    window_ = QELCreateWindow("form", &r, 0, RecordingCallback);
    ASSERT_NE(window_, nullptr);
    PumpMessages();
    ASSERT_EQ(QELPushWindow(window_), 1);
    form_ = NewEmptyForm(4);
    record_ = static_cast<FormRecord*>(QELGlobalLock(form_));
  }
  // The form is unlocked before it is freed, and the loop pops every target still pushed,
  // including one that a failed test left behind.
  void TearDown() override {
    QELGlobalUnlock(form_);
    FreeForm(form_);
    while (qelTargetDepth() > 0) QELPopWindow();
    FrameworkTest::TearDown();
  }
  // AddFormObj refuses a box without data, so a scratch box is initialised and only its data
  // handle is passed on. Other kinds get 0, and a group must be given its nested form afterwards.
  FormObject* Add(int32_t kind, RECT r) {
    int32_t index = -1;
    FormObject scratch{};
    if (kind == kObjBox) InitNewBox(&scratch);
    return AddFormObj(record_, kind, &r, &index, scratch.data);
  }
  // Reads the top left 120 by 120 pixels row by row, 14400 colours in all. A test object has to
  // lie inside this square, or its changes go unnoticed.
  std::vector<COLORREF> Pixels() {
    std::vector<COLORREF> p;
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 120; ++x) p.push_back(GetPixel(QELGetTargetDC(), x, y));
    return p;
  }
  QELWindowRecord* window_ = nullptr;
  QELGlobalHandle form_ = 0;
  FormRecord* record_ = nullptr;
};

TEST_F(FormDrawingTest, MarksDrawnTwiceLeaveThePixelsAsTheyWere) {
  FormObject* line = Add(kObjLine, RECT{20, 20, 90, 60});
  FormObject* box = Add(kObjBox, RECT{30, 70, 100, 110});
  CalcObjOuterRect(&box->outer, &box->coords, 1);
  std::vector<COLORREF> before = Pixels();
  DrawObjSelection(line, kModeForms);
  DrawObjSelection(box, kModeBrowse);
  // Without this check the test would also pass if no marks were drawn at all.
  EXPECT_NE(Pixels(), before);
  DrawObjSelection(box, kModeBrowse);
  DrawObjSelection(line, kModeForms);
  EXPECT_EQ(Pixels(), before);
}

TEST_F(FormDrawingTest, SelectingAndDeselectingALineFlipsItsFlagAndMarks) {
  FormObject* line = Add(kObjLine, RECT{20, 20, 90, 60});
  std::vector<COLORREF> before = Pixels();
  SelectFormObj(line, 0, kModeForms);
  EXPECT_TRUE(line->flags & kObjSelected);
  DeselectFormObj(line, 0, kModeForms);
  EXPECT_FALSE(line->flags & kObjSelected);
  // Only the marks were drawn, never the line itself, so removing them must bring back the first
  // snapshot.
  EXPECT_EQ(Pixels(), before);
}

TEST_F(FormDrawingTest, MovingAGroupMovesEachMember) {
  QELGlobalHandle nested = NewEmptyForm(2);
  auto* inner = static_cast<FormRecord*>(QELGlobalLock(nested));
  RECT a{10, 10, 40, 30}, b{50, 10, 80, 30};
  int32_t index = -1;
  AddFormObj(inner, kObjLine, &a, &index, 0);
  AddFormObj(inner, kObjLine, &b, &index, 0);
  QELGlobalUnlock(nested);
  FormObject* group = Add(kObjGroup, RECT{10, 10, 80, 30});
  // From here the group owns the nested form, which goes away with it.
  group->data = nested;
  MoveFormObj(group, 10, 0);
  EXPECT_EQ(group->coords.left, 20);
  EXPECT_TRUE(group->flags & kObjModified);
  // The nested form was unlocked during the move, so it is locked again for a fresh pointer. The
  // members moved by the same 10 as the group: 10 to 20, 50 to 60 and 80 to 90.
  inner = static_cast<FormRecord*>(QELGlobalLock(nested));
  EXPECT_EQ(FormObjAt(inner, 0)->coords.left, 20);
  EXPECT_EQ(FormObjAt(inner, 1)->coords.left, 60);
  EXPECT_EQ(FormObjAt(inner, 1)->coords.right, 90);
  QELGlobalUnlock(nested);
}

// A group draws its members in its own drawing mode: data modes skip a
// hidden member, and a text member in outline mode is only framed.
TEST_F(FormDrawingTest, AGroupDrawsItsMembersInItsOwnMode) {
  QELGlobalHandle nested = NewEmptyForm(2);
  auto* inner = static_cast<FormRecord*>(QELGlobalLock(nested));
  RECT a{10, 10, 90, 10};
  int32_t index = -1;
  FormObject* line = AddFormObj(inner, kObjLine, &a, &index, 0);
  // The flag is set on the member and not on the group, so a blank result in mode 3 comes from the
  // member's own state.
  line->hidden = 1;
  QELGlobalUnlock(nested);
  FormObject* group = Add(kObjGroup, RECT{10, 10, 90, 10});
  group->data = nested;
  std::vector<COLORREF> before = Pixels();
  DrawFormObj(group, 0, nullptr, 3);
  EXPECT_EQ(Pixels(), before) << "a hidden member is drawn in a data mode";
  DrawFormObj(group, 0, nullptr, 4);
  EXPECT_NE(Pixels(), before) << "the member is not drawn in Forms mode";
}

TEST_F(FormDrawingTest, SidesAreHitInTheOrderTopRightBottomLeft) {
  const RECT r{100, 100, 200, 200};
  struct Case {
    RECT square;
    // One side only: 1 top, 2 right, 4 bottom, 8 left, and 0 for none. The first square touches
    // both top and left, yet gives 1 and not 9.
    int expected;
  } cases[] = {
      {{95, 95, 105, 105}, 1},      // the corner touches top first
      {{195, 150, 205, 160}, 2},
      {{150, 195, 160, 205}, 4},
      {{95, 150, 105, 160}, 8},
      {{140, 140, 160, 160}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(HitRectSide(&c.square, &r), c.expected);
}

TEST_F(FormDrawingTest, AClickWithoutADragMakesNoObject) {
  PumpMessages();
  // Press and release are queued before the call, so the tracking finds its whole input waiting.
  ASSERT_TRUE(VokaAgentMouseDown(window_->window, 50, 50, VOKA_BUTTON_LEFT));
  ASSERT_TRUE(VokaAgentMouseUp(window_->window, 50, 50, VOKA_BUTTON_LEFT));
  POINT point{50, 50};
  RECT rect{};
  EXPECT_EQ(TrackNewObjRect(kObjBox, &point, &rect, 0, 0), 0);
  // A drag of 30 pixels makes one.
  PumpMessages();
  ASSERT_TRUE(VokaAgentMouseDown(window_->window, 50, 50, VOKA_BUTTON_LEFT));
  ASSERT_TRUE(VokaAgentMouseMove(window_->window, 65, 70));
  ASSERT_TRUE(VokaAgentMouseUp(window_->window, 80, 80, VOKA_BUTTON_LEFT));
  POINT start{50, 50};
  EXPECT_EQ(TrackNewObjRect(kObjBox, &start, &rect, 0, 0), 1);
  // The release at 80 fixes the width, 80 - 50 = 30; the move to 65 on the way does not.
  EXPECT_EQ(rect.right - rect.left, 30);
}

TEST_F(FormDrawingTest, AHitOnALineNeedsThePointNearTheLine) {
  SetSelHandleSize(0);
  FormObject* line = Add(kObjLine, RECT{0, 0, 100, 100});
  EXPECT_EQ(HitTestFormObj(line, POINT{50, 50}), 1);
  // The point lies inside the line's rectangle but about 57 pixels from the diagonal, so a plain
  // rectangle test would wrongly report a hit.
  EXPECT_EQ(HitTestFormObj(line, POINT{90, 10}), 0);
}
