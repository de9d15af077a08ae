// List > Sort in the running program on the NCI database: instructions
// edited in the dialog, the hit list sorted through the data source.
#include "base/search/list_commands.h"
#include "base/search/sort_dialog.h"
#include "base/search/tests/form_search_fixture.h"
#include "platform/test_agent.h"
#include "base/search/sort_objects.h"
#include "core/memory/small_alloc.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/sort/srt_layer.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int32_t kIdField = 1;
constexpr int32_t kAmwField = 3;

// The values of a field down the hit list, in the list's order.
std::vector<double> ValuesInListOrder(int32_t field) {
  std::vector<double> values;
  DSSetCursorContext(0);
  int32_t total = DSGetCursorTot(1);
  for (int32_t i = 1; i <= total; ++i) {
    DSSetCursorContext(0);
    DSSetCursorIndex(i);
    QELGlobalHandle text = DSGetFormattedField(field, "%g", 0);
    if (text == 0) continue;
    values.push_back(std::atof(static_cast<const char*>(QELGlobalLock(text))));
    QELGlobalUnlock(text);
    qelGlobalFree(text);
  }
  return values;
}

void ChooseField(HWND d, const char* name) {
  HWND list = GetDlgItem(d, kSortFieldBox);
  LRESULT at = SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
  ASSERT_GE(at, 0) << name;
  SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
  SendMessageA(d, WM_COMMAND, MAKEWPARAM(kSortFieldBox, LBN_SELCHANGE), 0);
}

std::string Line(HWND d, int id, int index) {
  char text[600] = "";
  SendMessageA(GetDlgItem(d, id), LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
  return text;
}

bool Enabled(HWND d, int id) { return IsWindowEnabled(GetDlgItem(d, id)) != 0; }

class SortDialogTest : public FormSearchTest {
 protected:
  QELWindowRecord* window_ = nullptr;
  void Begin() {
    window_ = StartOnNci();
    ASSERT_NE(window_, nullptr);
    VokaTestAgentEnable(true);
    // The sort roles belong to the data-source layer and outlive a
    // program run: every test starts from an empty attached sort.
    SrtDeleteObj(SrtSetPending(SrtNewObj()));
    SrtAttachPendingToDB();
    DSFindAll();
    SetMode(window_, 2);
  }
};

TEST_F(SortDialogTest, InstructionsAreEditedAndTheListSorted) {
  Begin();
  bool fourthRefused = false, sameRefused = false, otherOrderReplaces = false;
  std::string first;
  VokaAgentWhenWindow("#32770", "<untitled>", [&](HWND d) {
    ChooseField(d, "AMW");
    SendMessageA(d, WM_COMMAND, kSortHighToLow, 0);
    SendMessageA(d, WM_COMMAND, kSortAdd, 0);
    first = Line(d, kSortInstructionBox, 0);
    // The same level, field and order again: neither Add nor Replace.
    sameRefused = !Enabled(d, kSortAdd) && !Enabled(d, kSortReplace);
    SendMessageA(d, WM_COMMAND, kSortLowToHigh, 0);
    otherOrderReplaces = !Enabled(d, kSortAdd) && Enabled(d, kSortReplace);
    ChooseField(d, "ID");
    SendMessageA(d, WM_COMMAND, kSortAdd, 0);
    ChooseField(d, "SMILES");
    SendMessageA(d, WM_COMMAND, kSortAdd, 0);
    fourthRefused = SendMessageA(GetDlgItem(d, kSortInstructionBox), LB_GETCOUNT, 0, 0) == 3 && !Enabled(d, kSortAdd);
    SendMessageA(d, WM_COMMAND, kSortSort, 0);
  });
  DoListCommand(window_, 10);
  EXPECT_EQ(first, "Sort each  by AMW high to low");
  EXPECT_TRUE(sameRefused);
  EXPECT_TRUE(otherOrderReplaces);
  EXPECT_TRUE(fourthRefused);
  EXPECT_EQ(SrtKeyCnt(SrtGetAttached()), 3);
  std::vector<double> amw = ValuesInListOrder(kAmwField);
  ASSERT_EQ(amw.size(), 200u);
  for (size_t i = 1; i < amw.size(); ++i) EXPECT_GE(amw[i - 1], amw[i]) << i;
  EXPECT_EQ(VokaAgentFailures(), 0);
}

TEST_F(SortDialogTest, UnsortSortsByTheKeyAndCloseOnlyKeeps) {
  Begin();
  // First a descending sort by ID, so that Unsort has something to undo.
  VokaAgentWhenWindow("#32770", "<untitled>", [](HWND d) {
    ChooseField(d, "ID");
    SendMessageA(d, WM_COMMAND, kSortHighToLow, 0);
    SendMessageA(d, WM_COMMAND, kSortAdd, 0);
    SendMessageA(d, WM_COMMAND, kSortSort, 0);
  });
  DoListCommand(window_, 10);
  std::vector<double> ids = ValuesInListOrder(kIdField);
  ASSERT_EQ(ids.size(), 200u);
  ASSERT_GT(ids.front(), ids.back());

  VokaAgentWhenWindow("#32770", nullptr, [](HWND d) {
    if (GetDlgItem(d, kSortUnsort) != 0) SendMessageA(d, WM_COMMAND, kSortUnsort, 0);
  });
  DoListCommand(window_, 10);
  ASSERT_EQ(SrtKeyCnt(SrtGetAttached()), 1);
  ids = ValuesInListOrder(kIdField);
  for (size_t i = 1; i < ids.size(); ++i) EXPECT_LT(ids[i - 1], ids[i]) << i;

  // Close keeps the new instruction pending; the list stays as it was.
  VokaAgentWhenWindow("#32770", nullptr, [](HWND d) {
    if (GetDlgItem(d, kSortClose) == 0) return;
    ChooseField(d, "AMW");
    SendMessageA(d, WM_COMMAND, kSortAdd, 0);
    SendMessageA(d, WM_COMMAND, kSortClose, 0);
  });
  DoListCommand(window_, 10);
  EXPECT_EQ(SrtKeyCnt(SrtGetSrtForNextList()), 2);
  EXPECT_EQ(SrtKeyCnt(SrtGetAttached()), 1);
  EXPECT_EQ(ValuesInListOrder(kIdField), ids);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

TEST_F(SortDialogTest, MovingTheSecondUpMakesItFirst) {
  Begin();
  std::string top;
  bool upOff = false;
  VokaAgentWhenWindow("#32770", "<untitled>", [&](HWND d) {
    ChooseField(d, "AMW");
    SendMessageA(d, WM_COMMAND, kSortAdd, 0);
    ChooseField(d, "ID");
    SendMessageA(d, WM_COMMAND, kSortAdd, 0);
    SendMessageA(d, WM_COMMAND, kSortUp, 0);
    top = Line(d, kSortInstructionBox, 0);
    upOff = !Enabled(d, kSortUp) && Enabled(d, kSortDown);
    SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
  });
  DoListCommand(window_, 10);
  EXPECT_EQ(top, "Sort each  by ID high to low");
  EXPECT_TRUE(upOff);
  // Cancel leaves nothing pending.
  EXPECT_EQ(SrtKeyCnt(SrtGetSrtForNextList()), 0);
}

// Replace, a double click on an instruction, Delete and Clear All: the
// root level is marked "!" while it has an instruction, Replace changes
// the selected instruction in place, a double click loads one back into
// the editor, Delete selects the one above, and an emptied sort leaves
// Delete, Replace and Sort off.
TEST_F(SortDialogTest, ReplaceDeleteAndClearAllEditTheInstructions) {
  Begin();
  std::string levelBefore, levelMarked, replaced, afterDelete, levelCleared;
  int32_t loadedField = -1;
  bool highAfterLoad = false, offWhenEmpty = false;
  int32_t countAfterDelete = -1;
  VokaAgentWhenWindow("#32770", "<untitled>", [&](HWND d) {
    auto levelLine = [d]() {
      char text[300] = "";
      SendMessageA(GetDlgItem(d, kSortLevelBox), CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
      return std::string(text);
    };
    levelBefore = levelLine();
    ChooseField(d, "AMW");
    SendMessageA(d, WM_COMMAND, kSortHighToLow, 0);
    SendMessageA(d, WM_COMMAND, kSortAdd, 0);
    levelMarked = levelLine();
    ChooseField(d, "ID");
    SendMessageA(d, WM_COMMAND, kSortLowToHigh, 0);
    SendMessageA(d, WM_COMMAND, kSortAdd, 0);
    // The first instruction chosen, then replaced by SMILES (low to high,
    // the order chosen last).
    SendMessageA(GetDlgItem(d, kSortInstructionBox), LB_SETCURSEL, 0, 0);
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(kSortInstructionBox, LBN_SELCHANGE), 0);
    ChooseField(d, "SMILES");
    SendMessageA(d, WM_COMMAND, kSortReplace, 0);
    replaced = Line(d, kSortInstructionBox, 0);
    // A double click on the second loads ID low to high into the editor.
    SendMessageA(GetDlgItem(d, kSortInstructionBox), LB_SETCURSEL, 1, 0);
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(kSortInstructionBox, LBN_DBLCLK), 0);
    char field[64] = "";
    LRESULT at = SendMessageA(GetDlgItem(d, kSortFieldBox), LB_GETCURSEL, 0, 0);
    SendMessageA(GetDlgItem(d, kSortFieldBox), LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(field));
    loadedField = std::string(field) == "ID" ? 1 : 0;
    highAfterLoad = IsDlgButtonChecked(d, kSortHighToLow) == BST_CHECKED;
    SendMessageA(d, WM_COMMAND, kSortDelete, 0);
    countAfterDelete = static_cast<int32_t>(SendMessageA(GetDlgItem(d, kSortInstructionBox), LB_GETCOUNT, 0, 0));
    afterDelete = Line(d, kSortInstructionBox, 0);
    SendMessageA(d, WM_COMMAND, kSortClearAll, 0);
    levelCleared = levelLine();
    offWhenEmpty = !Enabled(d, kSortDelete) && !Enabled(d, kSortReplace) && !Enabled(d, kSortSort) &&
                   SendMessageA(GetDlgItem(d, kSortInstructionBox), LB_GETCOUNT, 0, 0) == 0;
    SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
  });
  DoListCommand(window_, 10);
  EXPECT_EQ(levelBefore.substr(0, 1), " ") << levelBefore;
  EXPECT_EQ(levelMarked.substr(0, 1), "!") << levelMarked;
  EXPECT_EQ(replaced, "Sort each  by SMILES low to high");
  EXPECT_EQ(loadedField, 1);
  EXPECT_FALSE(highAfterLoad);
  EXPECT_EQ(countAfterDelete, 1);
  EXPECT_EQ(afterDelete, "Sort each  by SMILES low to high");
  EXPECT_EQ(levelCleared.substr(0, 1), " ") << levelCleared;
  EXPECT_TRUE(offWhenEmpty);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// A stored sort one of whose fields the database no longer has: Restore...
// keeps the instruction it can and names both counts.
// The title names the sort and its description; an unnamed one reads
// "<untitled>".
TEST_F(SortDialogTest, TheTitleNamesTheSortAndItsDescription) {
  Begin();
  QELGlobalHandle named = SrtNewObj();
  ASSERT_GE(SrtAddInstruction(named, "", "AMW", 1), 0);
  SrtSetObjID(named, "byamw", "heaviest last");
  SrtDeleteObj(SrtSetPending(named));
  std::string title;
  VokaAgentWhenWindow("#32770", nullptr, [&title](HWND d) {
    char text[128] = "";
    GetWindowTextA(d, text, sizeof text);
    title = text;
    SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
  });
  DoListCommand(window_, 10);
  EXPECT_EQ(title, "byamw */heaviest last");
  EXPECT_EQ(VokaAgentFailures(), 0);
}

TEST_F(SortDialogTest, RestoringASortWithAFieldNoLongerThereDropsItAndSaysSo) {
  Begin();
  QELGlobalHandle stored = SrtNewObj();
  ASSERT_GE(SrtAddInstruction(stored, "", "AMW", 1), 0);
  ASSERT_GE(SrtAddInstruction(stored, "", "GONE", 1), 0);
  int32_t size = 0;
  void* bytes = SrtPackSort(stored, &size);
  ASSERT_NE(bytes, nullptr);
  ASSERT_GE(DSPutObj(kSortObjectType, "two", 0, bytes, size, ""), 0);
  qelfree(bytes);
  SrtDeleteObj(stored);
  std::string said;
  int kept = -1;
  VokaAgentWhenWindow("#32770", "<untitled>", [&](HWND d) {
    VokaAgentWhenWindow("#32770", "Select Object", [&said](HWND chooser) {
      HWND list = GetDlgItem(chooser, 15);
      LRESULT row = SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("two"));
      SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
      SendMessageA(chooser, WM_COMMAND, IDOK, 0);
      VokaAgentWhenWindow("#32770", nullptr, [&said](HWND box) {
        char text[512] = "";
        GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
        said = text;
        SendMessageA(box, WM_COMMAND, IDOK, 0);
      });
    });
    SendMessageA(d, WM_COMMAND, kSortRestore, 0);
    kept = static_cast<int>(SendMessageA(GetDlgItem(d, kSortInstructionBox), LB_GETCOUNT, 0, 0));
    SendMessageA(d, WM_COMMAND, kSortClose, 0);
  });
  DoListCommand(window_, 10);
  EXPECT_NE(said.find("Unable to reconcile sort definition, 1 keys OK, 1 keys dropped."), std::string::npos) << said;
  EXPECT_EQ(kept, 1);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

}  // namespace
