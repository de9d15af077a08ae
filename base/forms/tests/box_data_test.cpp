// Data boxes: what Forms mode shows in a box, default data against the
// field, which boxes may take data, a box drawn with hidden sides, and a
// label read back from a pack drawn inside its box.
#include "base/forms/tests/forms_fixture.h"

#include "base/forms/form_pack.h"
#include "core/memory/small_alloc.h"
#include "core/styledtext/edit_text.h"

#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/framework/tests/framework_fixture.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The kind of the default decides the caption, not the text stored beside it: a left-over text
// with kind none gives an empty caption, and a date gives fixed wording although its text is
// empty.
TEST(BoxCaption, TodaysDateIsShownForTheDateDefault) {
  FieldDisplay display{};
  // -1 is "no field", so the caption can come from the default alone.
  display.field = -1;
  char caption[kDefaultStrMax + 1];
  struct Case {
    int32_t kind;
    const char* text;
    const char* caption;
  };
  const Case cases[] = {{kDefaultNone, "ignored", ""},
                        {kDefaultDate, "", "Today's Date"},
                        {kDefaultString, "n/a", "n/a"},
                        {kDefaultCalc, "A+B", "A+B"}};
  // One display record serves all cases, so kind and text are both set anew each time round.
  for (const Case& c : cases) {
    display.defaultKind = c.kind;
    std::strcpy(display.defaultStr, c.text);
    GetBoxCaption(&display, caption, sizeof caption);
    EXPECT_STREQ(caption, c.caption) << c.kind;
  }
}

// A default has to suit the field it stands for. Setting a field drops a default of the wrong
// kind, so the order of SetBoxDefault and SetBoxField matters.
TEST_F(FormsTest, DefaultsFollowTheFieldKindAndTheBoxesThatMayTakeData) {
  OpenTreeDatabase();
  QELGlobalHandle form = NewForm();
  FormRecord* record = Lock(form);
  FormObject* box = AddBox(record);
  SetBoxDefault(box, kDefaultSketch, "ring.skc");
  EXPECT_EQ(GetBoxDefault(box, nullptr), kDefaultSketch);  // no field yet
  SetBoxField(box, 3);  // a text field drops a sketch default
  char text[kDefaultStrMax + 1];
  // The dropped default must clear its text too, or the old file name would come back with a later
  // kind.
  EXPECT_EQ(GetBoxDefault(box, text), kDefaultNone);
  EXPECT_STREQ(text, "");
  SetBoxDefault(box, kDefaultString, "x");
  SetBoxField(box, 8);  // a graphic field keeps only a sketch default
  EXPECT_EQ(GetBoxDefault(box, nullptr), kDefaultNone);

  // A box may take data when it is visible and its field lies below the root. Field 8 passes, the
  // same box hidden fails, and field 0, the root itself, fails.
  EXPECT_EQ(IsFormObjFieldValid(box, -1), 1);
  EXPECT_EQ(CalcObjParentField(box), 0);
  box->hidden = 1;
  EXPECT_EQ(IsFormObjFieldValid(box, -1), 0);
  // Shown again first, so that the next refusal can come from the field alone.
  box->hidden = 0;
  SetBoxField(box, 0);
  EXPECT_EQ(IsFormObjFieldValid(box, -1), 0);
  QELGlobalUnlock(form);
}

TEST_F(FormsTest, DataSetsAreCopiedAndReset) {
  QELGlobalHandle form = NewForm();
  FormRecord* record = Lock(form);
  FormObject* box = AddBox(record);
  // Six bytes: the five letters of "query" and the terminator.
  QELGlobalHandle text = qelGlobalAlloc(6);
  std::memcpy(QELGlobalLock(text), "query", 6);
  QELGlobalUnlock(text);
  // The data sets are reached through box->box, which may be used only while the object is locked.
  ASSERT_EQ(LockFormObj(box), 1);
  // The box takes over the handle, so the test does not free it.
  box->box->sets[1].entry.data = text;
  box->box->display.displayClass = kDisplayText;
  UnlockFormObj(box);
  box->flags |= kObjOverflow;

  // The destination comes first: set 1 is copied into set 2, which is then read back.
  CopyBoxDataSet(box, 2, 1);
  // This is a new handle that belongs to the test, which frees it below.
  QELGlobalHandle saved = CopyBoxSetData(box, 2, 0);
  ASSERT_NE(saved, 0u);
  EXPECT_STREQ(static_cast<const char*>(QELGlobalLock(saved)), "query");
  QELGlobalUnlock(saved);
  qelGlobalFree(saved);

  // Resetting empties set 1 and also clears the overflow flag, which sits on the object and not in
  // the data set.
  EXPECT_EQ(ResetFormObjDataSet(box, 1), 1);
  EXPECT_EQ(CopyBoxSetData(box, 1, 0), 0u);
  EXPECT_FALSE(box->flags & kObjOverflow);
  QELGlobalUnlock(form);
}

// The tests tell the parts of a box by exact pixel color: white is the erased window, red the fill
// and blue the pen.
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);

// Draws one box into a real window and reads pixels back. The form stays locked from SetUp to
// TearDown, so box_ remains usable throughout a test.
class BoxDrawingTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    ASSERT_EQ(Start(), kQELInitOk);
    RECT r{0, 0, 199, 199};
    window_ = QELCreateWindow("form", &r, 0, RecordingCallback);
    ASSERT_NE(window_, nullptr);
    PumpMessages();
    FormServices services;
    // Browse mode matters here: outside Forms mode a hidden box is skipped and hidden sides are
    // left out.
    services.formMode = [] { return int32_t{kModeBrowse}; };
    SetFormServices(&services);
    form_ = NewEmptyForm(2);
    record_ = static_cast<FormRecord*>(QELGlobalLock(form_));
    FormObject scratch{};
    InitNewBox(&scratch);
    // The centre of this box is (50, 40), the point the tests sample for the fill.
    RECT coords{20, 20, 80, 60};
    int32_t index = -1;
    box_ = AddFormObj(record_, kObjBox, &coords, &index, scratch.data);
    ASSERT_NE(box_, nullptr);
    // A pen one pixel wide puts the frame exactly on the box coordinates, where the edge checks
    // look.
    box_->penWidth = 1;
    box_->penColor = kBlue;
    SetBoxPatternIndex(box_, 1);
    SetBoxPatternColor(box_, kRed);
  }
  void TearDown() override {
    // The lock taken in SetUp is given back before the form is freed.
    QELGlobalUnlock(form_);
    FreeForm(form_);
    SetFormServices(nullptr);
    while (qelTargetDepth() > 0) QELPopWindow();
    FrameworkTest::TearDown();
  }
  // Leaves the window pushed as the drawing target, because Pixel reads from that target. The test
  // must call QELPopWindow after its last pixel check.
  void Draw(int32_t sides) {
    ASSERT_EQ(QELPushWindow(window_), 1);
    COLORREF white = kWhite;
    QELSetBackground(&white);
    RECT all{0, 0, 150, 150};
    QELEraseRect(&all);
    SetObjSides(box_, sides);
    DrawBox(box_, 0, 3);
  }
  COLORREF Pixel(int x, int y) { return GetPixel(QELGetTargetDC(), x, y); }
  // Looks at 61 pixels along the top and bottom and 41 along the left and right, so the most it
  // can return is 2 * 61 + 2 * 41 = 204, with the corners counted twice.
  int BluePixelsOnTheEdge() {
    int blue = 0;
    for (int x = 20; x <= 80; ++x) blue += (Pixel(x, 20) == kBlue) + (Pixel(x, 60) == kBlue);
    for (int y = 20; y <= 60; ++y) blue += (Pixel(20, y) == kBlue) + (Pixel(80, y) == kBlue);
    return blue;
  }

  QELWindowRecord* window_ = nullptr;
  QELGlobalHandle form_ = 0;
  FormRecord* record_ = nullptr;
  FormObject* box_ = nullptr;
};

TEST_F(BoxDrawingTest, AllSidesHiddenFillWithoutAFrameInBrowseMode) {
  // 15 has the bits of all four sides set; a set bit hides its side.
  Draw(15);
  EXPECT_EQ(Pixel(50, 40), kRed);
  EXPECT_EQ(BluePixelsOnTheEdge(), 0);
  QELPopWindow();

  Draw(0);
  EXPECT_EQ(Pixel(50, 40), kRed);
  // Half of the 204 is enough, which leaves room for how the ends of the lines are drawn.
  EXPECT_GT(BluePixelsOnTheEdge(), 100);
  QELPopWindow();

  Draw(1);  // the top alone hidden
  EXPECT_NE(Pixel(50, 20), kBlue);
  EXPECT_EQ(Pixel(50, 60), kBlue);
  QELPopWindow();
}

TEST_F(BoxDrawingTest, AHiddenBoxIsSkippedOutsideFormsMode) {
  box_->hidden = 1;
  Draw(0);
  EXPECT_EQ(Pixel(50, 40), kWhite);
  QELPopWindow();
}

// What lies behind a box of pattern 0 is hidden by the form's background;
// the outline drawn while the box is moved or resized leaves its inside
// as it was, whatever the background.
TEST_F(BoxDrawingTest, PatternZeroHidesWhatLiesBehindButTheMovingOutlineIsNotFilled) {
  const COLORREF cream = RGB(250, 240, 200), green = RGB(0, 160, 0);
  SetBoxPatternIndex(box_, 0);
  for (int32_t mode : {3, 2}) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(QELPushWindow(window_), 1);
    QELSetBackground(&cream);
    RECT all{0, 0, 150, 150};
    QELEraseRect(&all);
    // Lies wholly inside the box and covers its centre, so the centre shows whether the box was
    // filled over it.
    RECT behind{30, 30, 70, 50};
    QELFillAttribute(1, &green);
    QELFillRect(&behind);
    // The rubber band state is switched on just around the drawing of the outline, so the
    // background and the green rectangle are painted normally.
    if (mode == 2) QELRubberBand(1);
    DrawBox(box_, 0, mode);
    if (mode == 2) QELRubberBand(0);
    EXPECT_EQ(Pixel(50, 40), mode == 3 ? cream : green);
    EXPECT_NE(Pixel(80, 40), cream);  // the side is drawn either way
    QELPopWindow();
  }
}

// A label as a program stores it when it never chose a style: its one font
// entry has no face and no size.
EditTextHandle FacelessLabel(const char* name) {
  // Makes an ordinary label, writes it to bytes, blanks its first font entry (bytes 26 to 60) and
  // reads the result back as a new label.
  RECT r{0, 0, 0, 0};
  EditTextHandle made = QELEditTextFromStr(name, &r, 17, 0);
  std::vector<uint8_t> bytes(static_cast<size_t>(QELEditTextByteCount(made)));
  QELEditTextWriteToBuffer(made, bytes.data());
  QELEditTextDelete(made);
  constexpr size_t kFirstFontEntry = 26;
  std::memset(bytes.data() + kFirstFontEntry, 0, 35);
  int32_t used = 0;
  return QELEditTextReadFromBuffer(bytes.data(), static_cast<int32_t>(bytes.size()), &used);
}

TEST_F(BoxDrawingTest, ALabelReadBackFromAPackIsDrawnWhollyInsideTheBox) {
  QELEditTextStyle("Arial", 100, 0);
  for (bool faceless : {true, false}) {
    SCOPED_TRACE(faceless ? "label without a face" : "label in Arial");
    RECT r{0, 0, 0, 0};
    SetBoxLabel(box_, faceless ? FacelessLabel("MOL") : QELEditTextFromStr("MOL", &r, 17, 0));
    // Black differs from the fill, the frame and the background, so the scan below can tell the
    // label's pixels.
    SetBoxLabelColor(box_, RGB(0, 0, 0));
    ASSERT_NE(GetBoxLabel(box_), 0u);
    int32_t length = 0;
    uint8_t* packed = PackFormToBuffer(form_, &length);
    ASSERT_NE(packed, nullptr);
    QELGlobalHandle copy = UnpackFormFromBuffer(packed, length);
    qelfree(packed);
    ASSERT_NE(copy, 0u);
    auto* record = static_cast<FormRecord*>(QELGlobalLock(copy));
    FormObject* box = FormObjAt(record, 0);
    ASSERT_NE(GetBoxLabel(box), 0u);

    ASSERT_EQ(QELPushWindow(window_), 1);
    COLORREF white = kWhite;
    QELSetBackground(&white);
    RECT all{0, 0, 150, 150};
    QELEraseRect(&all);
    DrawBox(box, 0, 3);
    RECT inner;
    GetObjInnerRect(box, &inner);
    // The start values lie outside the scanned area. If no label pixel is found, bottom - top is
    // -151 and the height check fails.
    int top = 150, bottom = -1, outside = 0;
    for (int y = 0; y < 150; ++y)
      for (int x = 0; x < 150; ++x) {
        COLORREF c = Pixel(x, y);
        // Whatever is neither background, fill nor frame counts as label, including blended shades
        // at the edges of letters.
        if (c == kWhite || c == kRed || c == kBlue) continue;
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        // Right and bottom are exclusive, so a pixel on inner.right already counts as outside.
        outside += x < inner.left || x >= inner.right || y < inner.top || y >= inner.bottom;
      }
    QELPopWindow();
    QELGlobalUnlock(copy);
    FreeForm(copy);

    EXPECT_EQ(outside, 0);
    // Cut at the top, only the strokes below the clip edge would show.
    EXPECT_GT(top, inner.top + 1);
    // Asks for at least seven rows of pixels, so a label cut to a sliver does not pass.
    EXPECT_GE(bottom - top, 6);
  }
}

}  // namespace
