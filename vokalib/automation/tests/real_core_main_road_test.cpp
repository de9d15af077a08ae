// A database control and three form boxes of one form against the real core
// "vokabase32": the control opens a database the layer made (Root 0, ID 1,
// Name 2), runs its query, and the bound boxes fill and follow a record move.
#include "controls/common/vokadispatch.h"
#include "controls/qelbox/box_control.h"
#include "controls/qeldb/db_control.h"
#include "platform/com_activation.h"
#include "platform/modules.h"
#include "platform/tests/scratch_home.h"
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class Form : public IVokaClientSite {
 public:
  uintptr_t ContainerIdentity() override { return reinterpret_cast<uintptr_t>(this); }
  bool UserMode() override { return true; }
  std::string DisplayName() override { return std::string(); }
};

class RealCoreMainRoad : public ScratchHome {
 protected:
  void SetUp() override {
    ScratchHome::SetUp();
    voka::SetModuleSearchDirForTesting(VOKALIB_MODULE_DIR);
    MakeDatabase();
    HMODULE module = LoadLibraryA("vokalib.dll");
    ASSERT_NE(module, 0u);
    auto reg = reinterpret_cast<VokaDllRegisterProc>(reinterpret_cast<void*>(GetProcAddress(module, "DllRegisterServer")));
    ASSERT_NE(reg, nullptr);
    ASSERT_EQ(reg(), S_OK);
    voka_controls::ResetClientModuleForTest();
    control_ = new CDbctl32Ctrl;
    control_->AddRef();
    control_->SetClientSite(&form_);
    control_->state().progId = "vokabase32";
    control_->Connect();
    control_->state().database = path_;
    control_->SetName("DB1");
    control_->SetDataControlName("Box1");
    // Box1 on Name, its same-record box Box2 on ID, its next-record box
    // Box3 on Name.
    const char* fields[3] = {"Name", "ID", "Name"};
    for (int i = 0; i < 3; ++i) {
      CVOKACtrl* box = new CVOKACtrl;
      box->AddRef();
      box->SetClientSite(&form_);
      box->state().progId = "vokabase32";
      box->Connect();
      box->SetName("Box" + std::to_string(i + 1));
      box->SetDBControlName("DB1");
      box->state().fieldName = fields[i];
      boxes_[i] = box;
    }
    boxes_[0]->SetSameRecordName("Box2");
    boxes_[0]->SetNextRecordName("Box3");
  }
  void TearDown() override {
    for (CVOKACtrl* box : boxes_)
      if (box != nullptr) box->Release();
    if (control_ != nullptr) control_->Release();
    voka_controls::ResetClientModuleForTest();
    voka::SetModuleSearchDirForTesting("");
    ScratchHome::TearDown();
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
  Form form_;
  CDbctl32Ctrl* control_ = nullptr;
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
