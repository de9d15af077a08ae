// Data boxes: what Forms mode shows in a box, default data against the
// field, which boxes may take data, and a box drawn with hidden sides.
#include "base/forms/tests/forms_fixture.h"

#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/framework/tests/framework_fixture.h"

#include <cstring>

namespace {

TEST(BoxCaption, TodaysDateIsShownForTheDateDefault) {
  FieldDisplay display{};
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
  for (const Case& c : cases) {
    display.defaultKind = c.kind;
    std::strcpy(display.defaultStr, c.text);
    GetBoxCaption(&display, caption, sizeof caption);
    EXPECT_STREQ(caption, c.caption) << c.kind;
  }
}

TEST_F(FormsTest, DefaultsFollowTheFieldKindAndTheBoxesThatMayTakeData) {
  OpenTreeDatabase();
  QELGlobalHandle form = NewForm();
  FormRecord* record = Lock(form);
  FormObject* box = AddBox(record);
  SetBoxDefault(box, kDefaultSketch, "ring.skc");
  EXPECT_EQ(GetBoxDefault(box, nullptr), kDefaultSketch);  // no field yet
  SetBoxField(box, 3);  // a text field drops a sketch default
  char text[kDefaultStrMax + 1];
  EXPECT_EQ(GetBoxDefault(box, text), kDefaultNone);
  EXPECT_STREQ(text, "");
  SetBoxDefault(box, kDefaultString, "x");
  SetBoxField(box, 8);  // a graphic field keeps only a sketch default
  EXPECT_EQ(GetBoxDefault(box, nullptr), kDefaultNone);

  EXPECT_EQ(IsFormObjFieldValid(box, -1), 1);
  EXPECT_EQ(CalcObjParentField(box), 0);
  box->hidden = 1;
  EXPECT_EQ(IsFormObjFieldValid(box, -1), 0);
  box->hidden = 0;
  SetBoxField(box, 0);
  EXPECT_EQ(IsFormObjFieldValid(box, -1), 0);
  QELGlobalUnlock(form);
}

TEST_F(FormsTest, DataSetsAreCopiedAndReset) {
  QELGlobalHandle form = NewForm();
  FormRecord* record = Lock(form);
  FormObject* box = AddBox(record);
  QELGlobalHandle text = qelGlobalAlloc(6);
  std::memcpy(QELGlobalLock(text), "query", 6);
  QELGlobalUnlock(text);
  ASSERT_EQ(LockFormObj(box), 1);
  box->box->sets[1].entry.data = text;
  box->box->display.displayClass = kDisplayText;
  UnlockFormObj(box);
  box->flags |= kObjOverflow;

  CopyBoxDataSet(box, 2, 1);
  QELGlobalHandle saved = CopyBoxSetData(box, 2, 0);
  ASSERT_NE(saved, 0u);
  EXPECT_STREQ(static_cast<const char*>(QELGlobalLock(saved)), "query");
  QELGlobalUnlock(saved);
  qelGlobalFree(saved);

  EXPECT_EQ(ResetFormObjDataSet(box, 1), 1);
  EXPECT_EQ(CopyBoxSetData(box, 1, 0), 0u);
  EXPECT_FALSE(box->flags & kObjOverflow);
  QELGlobalUnlock(form);
}

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);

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
    services.formMode = [] { return int32_t{kModeBrowse}; };
    SetFormServices(&services);
    form_ = NewEmptyForm(2);
    record_ = static_cast<FormRecord*>(QELGlobalLock(form_));
    FormObject scratch{};
    InitNewBox(&scratch);
    RECT coords{20, 20, 80, 60};
    int32_t index = -1;
    box_ = AddFormObj(record_, kObjBox, &coords, &index, scratch.data);
    ASSERT_NE(box_, nullptr);
    box_->penWidth = 1;
    box_->penColor = kBlue;
    SetBoxPatternIndex(box_, 1);
    SetBoxPatternColor(box_, kRed);
  }
  void TearDown() override {
    QELGlobalUnlock(form_);
    FreeForm(form_);
    SetFormServices(nullptr);
    while (qelTargetDepth() > 0) QELPopWindow();
    FrameworkTest::TearDown();
  }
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
  Draw(15);
  EXPECT_EQ(Pixel(50, 40), kRed);
  EXPECT_EQ(BluePixelsOnTheEdge(), 0);
  QELPopWindow();

  Draw(0);
  EXPECT_EQ(Pixel(50, 40), kRed);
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

}  // namespace
