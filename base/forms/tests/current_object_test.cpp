// The current object: stepping in tab order past objects that cannot be
// entered, wrapping, and the jump to a root-level object in tab order.
#include "base/forms/current_object.h"
#include "base/forms/tests/forms_fixture.h"
#include "base/settings/settings_store.h"
#include "vokalib/ds/ds_records.h"

class CurrentObjectTest : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    OpenTreeDatabase();
    form_ = NewForm();
    record_ = Lock(form_);
  }
  void TearDown() override {
    QELGlobalUnlock(form_);
    FormsTest::TearDown();
  }
  // Objects are numbered in the order of these calls, so the first box of a test is index 0.
  FormObject* Box(int32_t field) {
    FormObject* box = AddBox(record_);
    SetBoxField(box, field);
    return box;
  }
  QELGlobalHandle form_ = 0;
  FormRecord* record_ = nullptr;
};

// Index 1 is hidden, so stepping forward goes 0, 2 and round to 0, and stepping back from 0 wraps
// to 2. The kObjCurrent flag has to move along with the index.
TEST_F(CurrentObjectTest, SteppingSkipsAHiddenObjectAndWraps) {
  Box(1);
  Box(9)->hidden = 1;
  Box(3);
  StepCurFormObj(record_, 1);
  EXPECT_EQ(record_->current, 0);
  StepCurFormObj(record_, 1);
  EXPECT_EQ(record_->current, 2);
  StepCurFormObj(record_, 1);
  EXPECT_EQ(record_->current, 0);
  StepCurFormObj(record_, -1);
  EXPECT_EQ(record_->current, 2);
  EXPECT_TRUE(FormObjAt(record_, 2)->flags & kObjCurrent);
  EXPECT_FALSE(FormObjAt(record_, 0)->flags & kObjCurrent);
}

// Boxes without a field cannot be entered. The search must end after one round and leave -1 in
// place.
TEST_F(CurrentObjectTest, WithNothingEnterableTheCurrentIndexStays) {
  Box(-1);
  Box(-1);
  record_->current = -1;
  StepCurFormObj(record_, 1);
  EXPECT_EQ(record_->current, -1);
}

TEST_F(CurrentObjectTest, TheMarkedObjectIsFoundAndTheRecordPathFollowsIt) {
  Box(1);
  FormObject* name = Box(3);
  name->flags |= kObjCurrent;
  // Only the flag marks the second box; this call finds it and sets the index and the path from
  // it.
  InitCurFormObj(record_);
  EXPECT_EQ(record_->current, 1);
  EXPECT_NE(record_->path, 0u);
}

TEST_F(CurrentObjectTest, TheRootJumpExaminesObjectsInTabOrder) {
  ASSERT_EQ(LoadSettingsStore(), 1);
  SetGoToRootSettingForTest(1);
  FormObject* first = Box(9);   // array index 0, tab order 1
  FormObject* second = Box(1);  // array index 1, tab order 0
  // Nested is current at the start and last in tab order, so the jump has to leave it and clear
  // its flag.
  FormObject* nested = Box(3);  // below the root
  first->sequence = 1;
  second->sequence = 0;
  nested->sequence = 2;
  nested->flags |= kObjCurrent;
  record_->current = 2;
  ASSERT_EQ(DSSetCursorContext(2), 1);
  GoToRootObj(record_, kModeBrowse);
  // Both root-level boxes qualify. Going by array index would pick 0; going by sequence picks
  // index 1, whose sequence is 0.
  EXPECT_EQ(record_->current, 1);
  EXPECT_EQ(record_->lastTouched, 1);
  EXPECT_FALSE(nested->flags & kObjCurrent);
  FreeSettingsStore();
}
