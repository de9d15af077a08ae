// The record path of a field through a core that answers from a small
// field tree: 0 Data (level with a cursor), 1 Name under Data, 2 Sub (level)
// under Data, 3 x under Sub, 4 ID at the top.
#include "controls/common/field_path.h"
#include "controls/common/vokadispatch.h"

#include "recording_server.h"

#include <gtest/gtest.h>

#include <map>

using testcore::RecordingServer;

namespace {

// The arrays are indexed by field id, and a parent of -1 marks a top-level field. The two fields
// of type 8, 0 and 2, are the ones with an entry in cursor. No index used here equals -99, so
// nothing is refused until a test sets refuseIndex.
struct Core {
  int32_t parents[5] = {-1, 0, 0, 2, -1};
  int32_t levels[5] = {0, 1, 1, 2, 0};
  int32_t types[5] = {8, 1, 8, 1, 3};
  std::map<int32_t, int32_t> cursor = {{0, 3}, {2, 0}};
  int32_t context = -1;
  int32_t refuseIndex = -99;
};
// Global, so the handlers read its current state on each call and a test can change the tree after
// SetUp, which resets it for every test.
Core g_core;

int32_t Arg(DISPPARAMS* p) { return p->rgvarg[0].lVal; }

class FieldPath : public ScratchHome {
 protected:
  void SetUp() override {
    ScratchHome::SetUp();
    testcore::RegisterTestCore();
    voka_controls::ResetClientModuleForTest();
    g_core = Core();
    server_ = new RecordingServer;
    // Local to SetUp, so the handlers capture it by value; they run after SetUp has returned.
    auto answer = [](int32_t v, VARIANT* r) {
      testcore::SetResultLong(r, v);
      return S_OK;
    };
    server_->Method("GetFieldLevel", 9009, [=](DISPPARAMS* p, VARIANT* r) { return answer(g_core.levels[Arg(p)], r); });
    server_->Method("GetFieldType", 9008, [=](DISPPARAMS* p, VARIANT* r) { return answer(g_core.types[Arg(p)], r); });
    server_->Method("GetFieldParent", 9010, [=](DISPPARAMS* p, VARIANT* r) { return answer(g_core.parents[Arg(p)], r); });
    // The index calls below carry no field, so they act on the field selected here last.
    server_->Method("SetCursorContext", 9029, [=](DISPPARAMS* p, VARIANT* r) {
      g_core.context = Arg(p);
      return answer(-1, r);
    });
    server_->Method("GetCursorIndex", 9032, [=](DISPPARAMS*, VARIANT* r) { return answer(g_core.cursor[g_core.context], r); });
    server_->Method("SetCursorIndex", 9031, [=](DISPPARAMS* p, VARIANT* r) {
      // A refusal is a result of 0 with S_OK, and the cursor keeps its old index.
      if (Arg(p) == g_core.refuseIndex) return answer(0, r);
      g_core.cursor[g_core.context] = Arg(p);
      return answer(-1, r);
    });
    client_.SetServer("Voka.TestCore", 0);
    ASSERT_EQ(client_.ConnectToServer(), 1);
  }
  void TearDown() override {
    client_.ReleaseServer();
    delete server_;
    voka_controls::ResetClientModuleForTest();
    ScratchHome::TearDown();
  }
  RecordingServer* server_ = nullptr;
  CVOKADispatch client_;
};

// Writes entries as (field,index) in path order, so one string comparison checks order, indexes
// and the closing (-1,0).
std::string Entries(const CPath& p) {
  std::string s;
  for (const PathEntry& e : p.entries()) s += "(" + std::to_string(e.field) + "," + std::to_string(e.index) + ")";
  return s;
}

// Field 3 has parent 2, whose parent is 0, so the path runs 0, 2, 3 from the top down.
TEST_F(FieldPath, BuildsOneEntryPerLevelAndRestoresTheIndexes) {
  CPath path;
  ASSERT_TRUE(path.BuildPath(&client_, 3));
  // A level reported at index 0 is stored as 1.
  EXPECT_EQ(Entries(path), "(0,3)(2,1)(3,0)(-1,0)");
  // Both cursors move away from the stored 3 and 1, so the checks below pass only if both are
  // written back.
  g_core.cursor = {{0, 9}, {2, 9}};
  int32_t last = -5;
  EXPECT_TRUE(path.RestoreCursors(&client_, &last));
  EXPECT_EQ(last, 3);
  EXPECT_EQ(g_core.cursor[0], 3);
  EXPECT_EQ(g_core.cursor[2], 1);
  g_core.cursor[0] = 7;
  EXPECT_TRUE(path.StoreCursors(&client_));
  EXPECT_EQ(Entries(path), "(0,7)(2,1)(3,0)(-1,0)");
}

TEST_F(FieldPath, ATopLevelFieldAndRefusals) {
  CPath top;
  ASSERT_TRUE(top.BuildPath(&client_, 4));
  EXPECT_EQ(Entries(top), "(4,0)(-1,0)");
  // Counted after BuildPath, so the difference covers RestoreCursors alone.
  size_t calls = server_->calls.size();
  int32_t last = -5;
  EXPECT_TRUE(top.RestoreCursors(&client_, &last));  // its first field owns no cursor
  EXPECT_EQ(last, 4);
  EXPECT_EQ(server_->calls.size(), calls + 1);  // only the type was asked

  CPath path;
  ASSERT_TRUE(path.BuildPath(&client_, 3));
  // The path holds index 3 for field 0, so the restore fails at its first entry and last comes out
  // as 0.
  g_core.refuseIndex = 3;
  EXPECT_FALSE(path.RestoreCursors(&client_, &last));
  EXPECT_EQ(last, 0);

  g_core.levels[1] = -1;  // a field the core does not know
  CPath unknown;
  EXPECT_FALSE(unknown.BuildPath(&client_, 1));
  EXPECT_FALSE(unknown.RestoreCursors(&client_, &last));
  EXPECT_FALSE(unknown.BuildPath(nullptr, 1));
}

}  // namespace
