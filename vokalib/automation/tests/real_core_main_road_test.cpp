// A database control and three form boxes of one form against the real core
// "vokabase32": the control opens a database the layer made (Root 0, ID 1,
// Name 2), runs its query, and the bound boxes fill and follow a record move.
#include "vokalib/automation/tests/real_core_form.h"
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class RealCoreMainRoad : public RealCoreForm {
 protected:
  void SetUp() override {
    ScratchHome::SetUp();
    MakeDatabase();
    PlaceDatabaseControl(path_);
    control_->SetDataControlName("Box1");
    // Box1 on Name, its same-record box Box2 on ID, its next-record box
    // Box3 on Name.
    const char* fields[3] = {"Name", "ID", "Name"};
    for (int i = 0; i < 3; ++i) boxes_[i] = PlaceBox("Box" + std::to_string(i + 1), fields[i]);
    boxes_[0]->SetSameRecordName("Box2");
    boxes_[0]->SetNextRecordName("Box3");
  }
  void TearDown() override {
    for (CVOKACtrl* box : boxes_)
      if (box != nullptr) box->Release();
    RealCoreForm::TearDown();
  }

  void MakeDatabase() {
    path_ = Scratch("sample.db");
    DSInit(10, nullptr);
    int32_t h = WSCreateOpen(path_.c_str(), nullptr);
    ASSERT_GE(h, 0);
    ASSERT_EQ(WSCreateAddField(h, "Root", 8, 0, -1, -1), 0);
    ASSERT_EQ(WSCreateAddField(h, "ID", 3, 0, 0, -1), 1);
    ASSERT_EQ(WSCreateAddField(h, "Name", 1, 20, 0, -1), 2);
    ASSERT_EQ(WSCreateClose(h), 1);
    int32_t db = DSOpen(path_.c_str());
    ASSERT_GE(db, 1);
    const std::pair<int32_t, const char*> records[] = {{3, "benzene"}, {5, "toluene"}, {8, "phenol"},
                                                       {9, "aniline"}, {12, "anisole"}};
    for (const auto& r : records) {
      ASSERT_EQ(DSSetCursorContext(0), 1);
      ASSERT_EQ(DSNewEntry(), 1);
      ASSERT_EQ(DSPutField(1, &r.first, sizeof r.first), 1);
      ASSERT_EQ(DSPutField(2, r.second, -1), 1);
      ASSERT_EQ(DSFlushPendingUpdates(nullptr), 1);
    }
    DSClose(db);
    DSEnd();
  }
  std::string Shown(int box) { return boxes_[box]->DisplayString(); }
  void MoveBox1To(LONG index) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = index;
    DISPPARAMS put{&v, nullptr, 1, 0};
    ASSERT_EQ(boxes_[0]->Invoke(6, IID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr), S_OK);
  }

  std::string path_;
  CVOKACtrl* boxes_[3] = {};
};

TEST_F(RealCoreMainRoad, AnIdQueryFillsTheBoundBoxes) {
  control_->state().queryString = "ID = 5";
  ASSERT_TRUE(control_->Search());
  EXPECT_EQ(Shown(0), "toluene");
  EXPECT_EQ(Shown(1), "5");
  EXPECT_EQ(Shown(2), "");  // there is no second hit
}

TEST_F(RealCoreMainRoad, ATextQueryFillsFromTwoHitsAndFollowsARecordMove) {
  control_->state().queryString = "ID > 5";
  ASSERT_TRUE(control_->Search());
  EXPECT_EQ(Shown(0), "phenol");
  EXPECT_EQ(Shown(1), "8");
  EXPECT_EQ(Shown(2), "aniline");
  MoveBox1To(2);
  EXPECT_EQ(Shown(0), "aniline");
  EXPECT_EQ(Shown(1), "9");
  EXPECT_EQ(Shown(2), "anisole");
}

}  // namespace
