// The List menu in the running program on the NCI database.
#include "base/database/auto_temp_lists.h"
#include "base/search/list_commands.h"
#include "base/search/list_logic.h"
#include "base/search/search_commands.h"
#include "base/search/tests/form_search_fixture.h"
#include "base/shell/form_window_stack.h"
#include "platform/test_agent.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/query/q_language.h"

#include <cstring>

namespace {

int32_t Hits() {
  DSSetCursorContext(0);
  return DSGetCursorTot(1);
}

void Search(const char* text) {
  QParsed* parsed = QParse(text, 0);
  ASSERT_NE(parsed, nullptr);
  ASSERT_EQ(QSearch(parsed), 1);
  QFree(parsed);
  DSSetCursorContext(0);
  DSSetCursorIndex(1);
}

class ListCommandTest : public FormSearchTest {
 protected:
  QELWindowRecord* window_ = nullptr;
  void Begin() {
    window_ = StartOnNci();
    ASSERT_NE(window_, nullptr);
    SetMode(window_, 2);
  }
  std::string Description(int32_t type, const char* name) {
    char text[48] = "";
    DSGetObjDesc(DSGetObjNumberFromName(type, name), nullptr, nullptr, text, sizeof text);
    return text;
  }
};

TEST_F(ListCommandTest, TheFirstDiscardMakesTheDiscardList) {
  Begin();
  Search("ID < 4");
  ASSERT_EQ(Hits(), 3);
  DoListCommand(window_, 4);
  EXPECT_EQ(Hits(), 2);
  ASSERT_GE(DSGetObjNumberFromName(kListType, "Discard"), 0);
  EXPECT_EQ(Description(kListType, "Discard"), "Items deleted from list");
  EXPECT_EQ(GetMoveTarget(), DSGetObjNumberFromName(kListType, "Discard"));
  // Repeat moves the next item into the same list.
  DoListCommand(window_, 7);
  EXPECT_EQ(Hits(), 1);
}

TEST_F(ListCommandTest, MovingTheOnlyItemEndsInQueryMode) {
  Begin();
  Search("ID = 5");
  ASSERT_EQ(Hits(), 1);
  std::string said;
  AnswerBox(IDOK, &said);
  DoListCommand(window_, 4);
  EXPECT_NE(said.find("The current list has no more items."), std::string::npos) << said;
  FormWindowRecord record{};
  ASSERT_TRUE(Read(window_, &record));
  EXPECT_EQ(record.mode, 1);
}

TEST_F(ListCommandTest, CurrentAndCurrentUsesOneAutomaticList) {
  Begin();
  Search("ID < 11");
  EXPECT_EQ(ApplyListLogic("Current", "Current", kLogicAnd), 1);
  EXPECT_EQ(Hits(), 10);
  EXPECT_LT(DSGetObjNumberFromName(kAutoListType, "_t_current"), 0);
  EXPECT_EQ(ApplyListLogic("Entire Database", "Current", kLogicNot), 1);
  EXPECT_EQ(Hits(), 190);
}

TEST_F(ListCommandTest, CancelAfterTwoAppliesPutsTheHitListBack) {
  Begin();
  Search("ID < 11");
  int32_t afterFirst = 0, afterSecond = 0;
  VokaTestAgentEnable(true);
  VokaAgentWhenWindow("#32770", "List Logic", [&](HWND d) {
    // "Entire Database" NOT "Current", then "Entire Database" AND "Current".
    SendMessageA(d, WM_COMMAND, 23, 0);
    SendMessageA(GetDlgItem(d, 25), LB_SETCURSEL, 1, 0);
    SendMessageA(d, WM_COMMAND, 24, 0);
    afterFirst = Hits();
    SendMessageA(d, WM_COMMAND, 21, 0);
    SendMessageA(GetDlgItem(d, 25), LB_SETCURSEL, 1, 0);
    SendMessageA(d, WM_COMMAND, 24, 0);
    afterSecond = Hits();
    SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
  });
  DoListCommand(window_, 9);
  EXPECT_EQ(afterFirst, 190);
  EXPECT_EQ(afterSecond, 190);
  EXPECT_EQ(Hits(), 10);
}

TEST_F(ListCommandTest, AReservedListNameIsRefused) {
  Begin();
  Search("ID < 4");
  std::string said;
  VokaTestAgentEnable(true);
  VokaAgentWhenWindow("#32770", "Save List", [&said](HWND d) {
    SetDlgItemTextA(d, 20, "_x");
    VokaAgentWhenWindow("#32770", nullptr, [d, &said](HWND box) {
      if (box == d) return;
      char text[512] = "";
      GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
      said = text;
      SendMessageA(box, WM_COMMAND, IDOK, 0);
      VokaAgentWhenWindow("#32770", "Save List", [](HWND again) { SendMessageA(again, WM_COMMAND, IDCANCEL, 0); });
    });
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  DoListCommand(window_, 1);
  EXPECT_NE(said.find("reserved"), std::string::npos) << said;
  EXPECT_LT(DSGetObjNumberFromName(kListType, "_x"), 0);
}

TEST_F(ListCommandTest, DeleteTemporaryListsKeepsPermanentOnes) {
  Begin();
  Search("ID < 4");
  ASSERT_TRUE(DSSaveCurrentAutoList("_t01", "x"));
  ASSERT_TRUE(DSWriteCurrentListToDB("temp", "t", 0));
  ASSERT_TRUE(DSWriteCurrentListToDB("kept", "k", 1));
  EXPECT_EQ(AnyTemporaryListExists(), 1);
  DoListCommand(window_, 14);
  EXPECT_LT(DSGetObjNumberFromName(kAutoListType, "_t01"), 0);
  EXPECT_LT(DSGetObjNumberFromName(kListType, "temp"), 0);
  EXPECT_GE(DSGetObjNumberFromName(kListType, "kept"), 0);
  EXPECT_EQ(AnyTemporaryListExists(), 0);
  EXPECT_EQ(AnyListExists(), 1);
}

}  // namespace
