// Sort instruction objects stored in the database, and Sort on Search.
#include "base/search/list_commands.h"
#include "base/search/sort_objects.h"
#include "base/search/tests/form_search_fixture.h"
#include "platform/test_agent.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/sort/srt_layer.h"
#include "core/memory/small_alloc.h"

namespace {

// Fixture for storing sorts as named objects: one helper builds a one-key sort, the other reads
// back the flags the database holds for a name.
class SortObjectTest : public FormSearchTest {
 protected:
  // The caller owns the handle, and either deletes it or passes it on as the pending sort. The
  // check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
  QELGlobalHandle AmwSort() {
    QELGlobalHandle sort = SrtNewObj();
    EXPECT_GE(SrtAddInstruction(sort, "", "AMW", 1), 0);
    return sort;
  }
  int32_t Flags(const char* name) {
    // Starting at -1 keeps a lookup that fills nothing in from passing for flags of 0.
    int32_t flags = -1;
    DSGetObjInfo(DSGetObjNumberFromName(kSortObjectType, name), &flags, nullptr, nullptr, 0);
    return flags;
  }
};

TEST_F(SortObjectTest, AnUnnamedSortAsksForANameEvenOnSave) {
  QELWindowRecord* window = StartOnNci();
  ASSERT_NE(window, nullptr);
  QELGlobalHandle sort = AmwSort();
  bool asked = false;
  VokaTestAgentEnable(true);
  // The answer is registered before the save because the dialog opens inside that call.
  VokaAgentWhenWindow("#32770", "Object Name", [&asked](HWND d) {
    asked = true;
    SetDlgItemTextA(d, 20, "byweight");
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(SaveSortObject(window, sort, 0), 1);
  EXPECT_TRUE(asked);
  EXPECT_EQ(Flags("byweight"), 0);
  SrtDeleteObj(sort);
}

TEST_F(SortObjectTest, SavingOverATemporarySortKeepsItTemporary) {
  QELWindowRecord* window = StartOnNci();
  ASSERT_NE(window, nullptr);
  QELGlobalHandle sort = AmwSort();
  // With a name set, the save goes to the stored "tmp" instead of depending on an answered name
  // dialog.
  SrtSetObjID(sort, "tmp", "temporary");
  int32_t size = 0;
  void* data = SrtPackSort(sort, &size);
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(DSPutObj(kSortObjectType, "tmp", 1, data, size, "temporary"), 1);
  qelfree(data);
  EXPECT_EQ(SaveSortObject(window, sort, 0), 1);
  EXPECT_EQ(Flags("tmp") & 1, 1);
  // A read-only stored sort is not written over.
  ASSERT_EQ(DSSetObjLock(DSGetObjNumberFromName(kSortObjectType, "tmp"), 1), 1);
  std::string said;
  AnswerBox(IDOK, &said);
  EXPECT_EQ(SaveSortObject(window, sort, 0), 0);
  EXPECT_NE(said.find("read-only"), std::string::npos) << said;
  SrtDeleteObj(sort);
}

TEST_F(SortObjectTest, SortOnSearchAttachesThePendingSort) {
  QELWindowRecord* window = StartOnNci();
  ASSERT_NE(window, nullptr);
  // SrtSetPending hands back the sort it replaces, which is deleted here; the new one now belongs
  // to the pending role, so the test does not delete it.
  SrtDeleteObj(SrtSetPending(AmwSort()));
  // Command 12 toggles, so the switch must start off for the first call to turn it on.
  if (DSGetSortOnSearch()) DSToggleSortOnSearch();
  DoListCommand(window, 12);
  EXPECT_EQ(DSGetSortOnSearch(), 1);
  ASSERT_NE(SrtGetAttached(), 0u);
  EXPECT_EQ(SrtKeyCnt(SrtGetAttached()), 1);
  DoListCommand(window, 12);
  EXPECT_EQ(DSGetSortOnSearch(), 0);
}

}  // namespace
