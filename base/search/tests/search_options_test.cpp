// The option dialogs of the Search menu.
#include "base/database/auto_temp_lists.h"
#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "base/search/search_commands.h"
#include "base/search/tests/form_search_fixture.h"
#include "base/settings/settings_ids.h"
#include "base/settings/settings_store.h"
#include "base/shell/form_window_stack.h"
#include "core/framework/window_ops.h"
#include "core/memory/global_handle.h"
#include "platform/test_agent.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_session.h"

#include <set>

namespace {

class SearchOptionTest : public FormSearchTest {
 protected:
  // A Search menu (group 7) or Set Search Domain to (group 24) command as
  // the menu bar sends it.
  static void Menu(int32_t group, int32_t item) {
    SendMessageA(QELGetFrameHandle(), WM_COMMAND, static_cast<WPARAM>(group * 256 + item), 0);
  }
  static void SetSetting(int32_t id, int32_t value) {
    if (auto* setting = static_cast<int32_t*>(GetSettingPtr(id))) *setting = value;
  }
  // Whether the MOL box holds query data (data set 1).
  bool MolBoxHasQuery(QELWindowRecord* window) {
    FormWindowRecord* record = PushFormWindow(window);
    FormRecord* form = static_cast<FormRecord*>(QELGlobalLock(record->form));
    FormObject* box = FormObjAt(form, kNciMolBox);
    bool has = LockFormObj(box) && box->box->sets[1].entry.data != 0;
    if (box->box) UnlockFormObj(box);
    QELGlobalUnlock(record->form);
    PopFormWindow(record);
    return has;
  }
  // Answers the Formula Query dialog with the formula (none: as shown)
  // and Exact match or Subformula; counts the times it was shown.
  void AnswerFormula(const char* formula, bool exact, int* shown) {
    VokaTestAgentEnable(true);
    VokaAgentWhenWindow("#32770", "Formula Query", [formula, exact, shown](HWND d) {
      ++*shown;
      if (formula) SetDlgItemTextA(d, 20, formula);
      SendMessageA(d, WM_COMMAND, exact ? 21 : 22, 0);
      SendMessageA(d, WM_COMMAND, IDOK, 0);
    });
  }
  static int32_t LastSearchType(QELWindowRecord* window) {
    int32_t type = 0, field = -1;
    GetLastSearch(window, &type, &field);
    return type;
  }
};

TEST_F(SearchOptionTest, SimilarityWithZeroIsRefused) {
  QELWindowRecord* window = StartOnNci();
  ASSERT_NE(window, nullptr);
  PutQueryIntoMolBox(window, ReferenceQuery("benzene"));
  std::string said;
  VokaTestAgentEnable(true);
  VokaAgentWhenWindow("#32770", "Similarity Values", [&said](HWND d) {
    SetDlgItemTextA(d, 12, "0");
    VokaAgentWhenWindow("#32770", nullptr, [d, &said](HWND box) {
      if (box == d) return;
      char text[512] = "";
      GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
      said = text;
      SendMessageA(box, WM_COMMAND, IDOK, 0);
      VokaAgentWhenWindow("#32770", "Similarity Values", [](HWND again) { SendMessageA(again, WM_COMMAND, IDCANCEL, 0); });
    });
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  DoSearchCommand(window, kSearchSimilarity);
  EXPECT_NE(said.find("Invalid similarity value."), std::string::npos) << said;
}

// No upper bound is put on the similarity value: 250 closes the dialog
// at once, without a message, and the search runs and is recorded.
TEST_F(SearchOptionTest, SimilarityAboveAHundredIsSearched) {
  QELWindowRecord* window = StartOnNci();
  ASSERT_NE(window, nullptr);
  PutQueryIntoMolBox(window, ReferenceQuery("carbon-chlorine"));
  int shown = 0;
  VokaTestAgentEnable(true);
  VokaAgentWhenWindow("#32770", "Similarity Values", [&shown](HWND d) {
    ++shown;
    SetDlgItemTextA(d, 12, "250");
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  Menu(7, kSearchSimilarity);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(Messages().find("Invalid similarity value"), std::string::npos) << Messages();
  EXPECT_EQ(LastSearchType(window), kSearchSimilarity);
}

TEST_F(SearchOptionTest, CurrentMolOnALocalDatabaseSearchesWithoutTheDialog) {
  QELWindowRecord* window = StartOnNci();
  ASSERT_NE(window, nullptr);
  PutQueryIntoMolBox(window, ReferenceQuery("benzene"));
  bool shown = false;
  VokaTestAgentEnable(true);
  VokaAgentWhenWindow("#32770", "Current Mol", [&shown](HWND d) {
    shown = true;
    SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
  });
  AnswerBox(IDOK);
  DoSearchCommand(window, kSearchCurrentMol);
  EXPECT_FALSE(shown);
  int32_t type = 0, field = -1;
  GetLastSearch(window, &type, &field);
  EXPECT_EQ(type, kSearchCurrentMol);
}

// A "CheckQueryTrigger" that refuses the search leaves it unrun, and the
// user is told the query failed.
TEST_F(SearchOptionTest, ARefusingCheckQueryTriggerGivesTheSearchError) {
  QELWindowRecord* window = StartOnNci(Program("refuse.epl", "CheckQueryTrigger", 1));
  ASSERT_NE(window, nullptr);
  PutQueryIntoMolBox(window, ReferenceQuery("carbon-chlorine"));
  // The search's progress window is a dialog too: the message takes its
  // default button and is read from what it said.
  Messages();
  DoSearchCommand(window, kSearchSSS);
  EXPECT_NE(Messages().find("Error in search query"), std::string::npos);
  EXPECT_EQ(HitIds().size(), 200u);  // the hit list is as it was
}

// A stop the user asked for during an earlier operation is not the next
// search's: the SSS finds every hit.
TEST_F(SearchOptionTest, ALeftOverInterruptDoesNotStopTheNextSearch) {
  QELWindowRecord* window = StartOnNci();
  ASSERT_NE(window, nullptr);
  PutQueryIntoMolBox(window, ReferenceQuery("carbon-chlorine"));
  DSStatus(43, 1);  // the interrupt flag as an interrupted operation left it
  Menu(7, kSearchSSS);
  EXPECT_EQ(HitIds(), RdkitHits("carbon-chlorine"));
  EXPECT_EQ(Messages(), "");
}

// Formula... with Exact match runs the formula search and keeps its query
// text; Subformula finds more. View Last Query, with another list in
// place, shows the dialog with the formula and the choice it ran and
// searches again.
TEST_F(SearchOptionTest, FormulaSearchAndViewLastQueryRepeatingIt) {
  QELWindowRecord* window = StartOnNci();
  ASSERT_NE(window, nullptr);
  PutQueryIntoMolBox(window, 0);
  int shown = 0;
  AnswerFormula("C7H6O2", true, &shown);
  Menu(7, 10);
  EXPECT_EQ(shown, 1);
  std::set<int32_t> exact = HitIds();  // record 1 is methyl-p-benzoquinone
  EXPECT_EQ(exact.count(1), 1u);
  EXPECT_LT(exact.size(), 200u);
  EXPECT_NE(QueryTextOf(window).find("fmla_MOL = \"C7H6O2\""), std::string::npos) << QueryTextOf(window);
  EXPECT_EQ(LastSearchType(window), 10);

  AnswerFormula("C7H6O2", false, &shown);  // Subformula finds more
  Menu(7, 10);
  std::set<int32_t> sub = HitIds();
  EXPECT_GT(sub.size(), exact.size());
  EXPECT_EQ(shown, 2);

  ASSERT_EQ(DSFindAll(), 1);
  ASSERT_EQ(HitIds().size(), 200u);
  std::string formula;
  bool subformula = false;
  VokaTestAgentEnable(true);
  VokaAgentWhenWindow("#32770", "Formula Query", [&](HWND d) {
    char text[200] = "";
    GetDlgItemTextA(d, 20, text, sizeof text);
    formula = text;
    subformula = IsDlgButtonChecked(d, 22) == BST_CHECKED;
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  Menu(7, 15);
  EXPECT_EQ(formula, "C7H6O2");
  EXPECT_TRUE(subformula);
  EXPECT_EQ(HitIds(), sub);
  EXPECT_EQ(Messages(), "");
}

// Formula... on a field that holds no structures and no formulas opens no
// dialog and searches nothing.
TEST_F(SearchOptionTest, FormulaOnAFieldWithoutStructuresDoesNothing) {
  QELWindowRecord* window = StartOnNci();
  ASSERT_NE(window, nullptr);
  PutQueryIntoBox(window, 0, 1, 0);  // the ID box current
  ASSERT_EQ(DSFindAll(), 1);
  int shown = 0;
  AnswerFormula("C7H6O2", true, &shown);
  Menu(7, 10);
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(HitIds().size(), 200u);
  EXPECT_EQ(LastSearchType(window), 0);
}

// View Last Query after an SSS puts the kept query back into the box and
// does not search; an SSS with an empty box searches nothing, says
// nothing, and still counts as the last search.
TEST_F(SearchOptionTest, ViewLastQueryAfterSSSRestoresTheQueryWithoutSearching) {
  QELWindowRecord* window = StartOnNci();
  ASSERT_NE(window, nullptr);
  PutQueryIntoMolBox(window, ReferenceQuery("carbon-chlorine"));
  Menu(7, kSearchSSS);
  ASSERT_EQ(HitIds().size(), 24u);
  PutQueryIntoMolBox(window, 0);
  ASSERT_FALSE(MolBoxHasQuery(window));
  Menu(7, kSearchSSS);  // the empty box
  EXPECT_EQ(HitIds().size(), 24u);
  EXPECT_EQ(LastSearchType(window), kSearchSSS);
  EXPECT_EQ(Messages(), "");
  ASSERT_EQ(DSFindAll(), 1);
  Menu(7, 15);
  EXPECT_TRUE(MolBoxHasQuery(window));
  EXPECT_EQ(HitIds().size(), 200u);
}

// With $GoToBrowse on, a search in Query mode ends in Browse, unless the
// ChangeModeTrigger refuses the change.
class GoToBrowseTest : public SearchOptionTest {
 protected:
  void SearchAndExpectMode(QELWindowRecord* window, int32_t mode) {
    ASSERT_NE(window, nullptr);
    SetSetting(kSetGoToBrowse, 1);
    PutQueryIntoMolBox(window, ReferenceQuery("carbon-chlorine"));
    Menu(7, kSearchSSS);
    EXPECT_EQ(HitIds().size(), 24u);
    FormWindowRecord record{};
    ASSERT_TRUE(Read(window, &record));
    EXPECT_EQ(record.mode, mode);
    SetSetting(kSetGoToBrowse, 0);
  }
};

TEST_F(GoToBrowseTest, ASearchInQueryModeEndsInBrowse) { SearchAndExpectMode(StartOnNci(), 2); }

TEST_F(GoToBrowseTest, ARefusingChangeModeTriggerKeepsQueryMode) {
  SearchAndExpectMode(StartOnNci(Program("refuse.epl", "ChangeModeTrigger", 1)), 1);
}

// Set Search Domain to > Current List names the last automatic list only
// while it exists; Entire Database clears the domain.
TEST_F(SearchOptionTest, CurrentListDomainNamesOnlyAnAutomaticListThatExists) {
  QELWindowRecord* window = StartOnNci();
  ASSERT_NE(window, nullptr);
  SetSetting(kSetAutoGenTempList, 1);
  PutQueryIntoMolBox(window, ReferenceQuery("carbon-chlorine"));
  {
    FormWindowRecord* pending = PushFormWindow(window);
    SetPendingAutoListFlags(pending, 1);
    PopFormWindow(pending);
  }
  Menu(7, kSearchSSS);
  ASSERT_GE(DSGetObjNumberFromName(kAutoListType, "_t01"), 0);
  char name[32] = "";
  Menu(24, 1);
  EXPECT_EQ(DSDomainIsSet(), 1);
  ASSERT_EQ(DSDomainListName(name), 1);
  EXPECT_STREQ(name, "_t01");
  Menu(24, 3);
  EXPECT_EQ(DSDomainIsSet(), 0);
  ASSERT_TRUE(DSDeleteObj(DSGetObjNumberFromName(kAutoListType, "_t01")));
  Menu(24, 1);
  EXPECT_EQ(DSDomainListName(name), 1);
  EXPECT_STREQ(name, "");
  SetSetting(kSetAutoGenTempList, 0);
}

}  // namespace
