// Saving a form's query as a query object and putting it back into forms.
#include "base/query/flexmatch_dialog.h"
#include "base/query/query_save.h"
#include "base/query/query_text.h"
#include "base/query/tests/query_fixture.h"

#include "core/memory/small_alloc.h"
#include "platform/platform.h"
#include "platform/test_agent.h"
#include "vokalib/ds/ds_objects.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

std::string BoxText(QELGlobalHandle formHandle, int32_t index, int32_t set) {
  FormRecord* form = static_cast<FormRecord*>(QELGlobalLock(formHandle));
  FormObject* box = FormObjAt(form, index);
  std::string text;
  if (LockFormObj(box)) {
    if (QELGlobalHandle data = box->box->sets[set].entry.data) {
      text = static_cast<const char*>(QELGlobalLock(data));
      QELGlobalUnlock(data);
    }
    UnlockFormObj(box);
  }
  QELGlobalUnlock(formHandle);
  return text;
}

QueryRecord* Stored(const char* name) {
  int32_t size = 0;
  QELGlobalHandle data = DSGetObjHandle(DSGetObjNumberFromName(kQueryObjectType, name), &size);
  if (!data) return nullptr;
  QueryRecord* record = UnpackQueryRecord(QELGlobalLock(data), size, 0);
  QELGlobalUnlock(data);
  qelGlobalFree(data);
  return record;
}

class QuerySaveTest : public QueryTest {
 protected:
  void SetUp() override {
    QueryTest::SetUp();
    OpenDatabase(false);
  }
  // A form with boxes for SMILES and AMW.
  QELGlobalHandle TwoBoxes() {
    QELGlobalHandle form = NewForm();
    AddBox(form, kFieldSmiles);
    AddBox(form, kFieldAmw);
    return form;
  }
};

TEST_F(QuerySaveTest, SearchTypesAsStored) {
  struct Case {
    int32_t searchType, stored, code;
  };
  const Case cases[] = {{3, 3, 1}, {4, 3, 2}, {5, 3, 3}, {7, 3, 4}, {8, 3, 5},  {9, 3, 6},
                        {10, 10, 7}, {11, 3, 8}, {13, 3, 9}, {15, 0, 0}, {0, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(StoredSearchType(c.searchType), c.stored) << c.searchType;
    EXPECT_EQ(MapQueryType(c.searchType, 1), c.code) << c.searchType;
  }
  // The old layout's search numbers, 3 and 10 unused.
  const int32_t oldTypes[][2] = {{0, -1}, {1, 5},   {2, 3},   {3, -1},  {4, 10},  {5, 7},  {6, 8},  {7, 9},
                                 {8, 11}, {9, 13},  {10, -1}, {11, 15}, {12, 16}, {13, 17}, {14, 4}, {15, -1}};
  for (const auto& t : oldTypes) EXPECT_EQ(MapOldQueryType(t[0]), t[1]) << t[0];
}

TEST_F(QuerySaveTest, SavedAndRestoredIntoAFreshForm) {
  QELGlobalHandle form = TwoBoxes();
  TypeIntoBox(form, 0, "CC");
  TypeIntoBox(form, 1, "> 100");
  int32_t current = 1;
  ASSERT_EQ(SaveQuery(nullptr, form, kFieldSmiles, 0, -1, "two", "both boxes", 1, &current, 0), 1);
  // Saving leaves the form's query text as it was.
  EXPECT_EQ(QueryText(form), "");
  QueryRecord* record = Stored("two");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->searchType, 3);
  EXPECT_EQ(record->count, 2);
  ASSERT_EQ(record->items[0].kind, kQueryItemBox);
  EXPECT_NE(record->items[0].box->data, 0u) << record->items[0].box->displayClass << " " << record->items[0].box->path;
  FreeQueryRecord(record);

  QELGlobalHandle fresh = TwoBoxes();
  EXPECT_EQ(RestoreSavedQuery(nullptr, fresh, "two", 0), 1);
  EXPECT_EQ(BoxText(fresh, 0, 1), "CC");
  EXPECT_EQ(BoxText(fresh, 1, 1), "> 100");
  EXPECT_EQ(FormHasQueryData(fresh), 1);
  EXPECT_EQ(QueryText(fresh), Path(kFieldSmiles) + " = \"CC\" AND " + Path(kFieldAmw) + " > 100 ");
}

TEST_F(QuerySaveTest, AFullMatchReplacesWhatTheBoxesHeld) {
  QELGlobalHandle form = TwoBoxes();
  TypeIntoBox(form, 0, "CC");
  int32_t current = 1;
  ASSERT_EQ(SaveQuery(nullptr, form, kFieldSmiles, 0, -1, "one", nullptr, 1, &current, 0), 1);
  QELGlobalHandle other = TwoBoxes();
  TypeIntoBox(other, 0, "old");
  TypeIntoBox(other, 1, "< 5");
  EXPECT_EQ(RestoreSavedQuery(nullptr, other, "one", 0), 1);
  EXPECT_EQ(BoxText(other, 0, 1), "CC");
  EXPECT_EQ(BoxText(other, 1, 1), "");
}

TEST_F(QuerySaveTest, NothingToSaveIsReportedAndNothingStored) {
  QELGlobalHandle form = TwoBoxes();
  int32_t current = 1;
  testing::internal::CaptureStderr();
  EXPECT_EQ(SaveQuery(nullptr, form, kFieldSmiles, 0, -1, "none", nullptr, 1, &current, 1), 0);
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("There is no query to save."), std::string::npos) << said;
  EXPECT_LT(DSGetObjNumberFromName(kQueryObjectType, "none"), 0);
  // The PL path (report off) stores the empty query without a word.
  EXPECT_EQ(SaveQuery(nullptr, form, kFieldSmiles, 0, -1, "none", nullptr, 1, &current, 0), 1);
}

TEST_F(QuerySaveTest, ALastFormulaSearchRestoresItsTextToTheQueryBuilder) {
  QELGlobalHandle form = TwoBoxes();
  SetFormQueryText(form, 0);
  QELGlobalHandle text = qelGlobalAlloc(16);
  std::strcpy(static_cast<char*>(QELGlobalLock(text)), "MOL mf C6H6");
  QELGlobalUnlock(text);
  SetFormQueryText(form, text);
  int32_t last = 0;
  ASSERT_EQ(SaveQuery(nullptr, form, kFieldSmiles, 10, kFieldMol, "fmla", nullptr, 1, &last, 0), 1);
  QueryRecord* record = Stored("fmla");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->searchType, 10);
  FreeQueryRecord(record);
  QELGlobalHandle fresh = TwoBoxes();
  EXPECT_EQ(RestoreSavedQuery(nullptr, fresh, "fmla", 0), 1);
  EXPECT_EQ(QueryText(fresh), "MOL mf C6H6");
}

TEST_F(QuerySaveTest, AQueryThatCannotBePackedIsReportedAndNotStored) {
  QELGlobalHandle form = TwoBoxes();
  TypeIntoBox(form, 0, "CC");
  FormRecord* record = static_cast<FormRecord*>(QELGlobalLock(form));
  FormObject* box = FormObjAt(record, 0);
  ASSERT_TRUE(LockFormObj(box));
  box->box->sets[1].rect = RECT{0, 0, 40000, 10};
  UnlockFormObj(box);
  QELGlobalUnlock(form);
  int32_t current = 1;
  testing::internal::CaptureStderr();
  EXPECT_EQ(SaveQuery(nullptr, form, kFieldSmiles, 0, -1, "wide", nullptr, 1, &current, 0), 0);
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("too large"), std::string::npos) << said;
  EXPECT_LT(DSGetObjNumberFromName(kQueryObjectType, "wide"), 0);
}

// A form that holds one of the two saved fields: the options dialog
// offers a partial restore, which fills only boxes still empty, so a box
// already holding a condition keeps it and the saved one goes to the
// next box of that field.
TEST_F(QuerySaveTest, APartialRestoreFillsOnlyEmptyBoxes) {
  QELGlobalHandle form = TwoBoxes();
  TypeIntoBox(form, 0, "CC");
  TypeIntoBox(form, 1, "> 100");
  int32_t current = 1;
  ASSERT_EQ(SaveQuery(nullptr, form, kFieldSmiles, 0, -1, "both", nullptr, 1, &current, 0), 1);
  QELGlobalHandle smilesOnly = NewForm();
  AddBox(smilesOnly, kFieldSmiles);
  AddBox(smilesOnly, kFieldSmiles);
  TypeIntoBox(smilesOnly, 0, "old");
  bool builderEnabled = false;
  VokaTestAgentEnable(true);
  VokaAgentWhenWindow("#32770", "Query Restore Options", [&builderEnabled](HWND d) {
    builderEnabled = IsWindowEnabled(GetDlgItem(d, 10)) != 0;
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(RestoreSavedQuery(nullptr, smilesOnly, "both", 0), 1);
  EXPECT_TRUE(builderEnabled);
  EXPECT_EQ(BoxText(smilesOnly, 0, 1), "old");
  EXPECT_EQ(BoxText(smilesOnly, 1, 1), "CC");
  EXPECT_EQ(VokaAgentFailures(), 0);
  VokaTestAgentEnable(false);
}

// A form that holds none of the saved fields: the error dialog lists
// what the query was made for, and its Query Builder button puts the
// saved text into the form.
TEST_F(QuerySaveTest, WhenNothingMatchesTheTextAloneCanBeRestored) {
  // An empty saved box fits any form, so the query holds one box only.
  QELGlobalHandle form = NewForm();
  AddBox(form, kFieldSmiles);
  TypeIntoBox(form, 0, "CC");
  int32_t current = 1;
  ASSERT_EQ(SaveQuery(nullptr, form, kFieldSmiles, 0, -1, "smiles", nullptr, 1, &current, 0), 1);
  QELGlobalHandle other = NewForm();
  AddBox(other, kFieldMol);
  std::string listed;
  VokaTestAgentEnable(true);
  VokaAgentWhenWindow("#32770", "Query Restore Error", [&listed](HWND d) {
    char text[300] = "";
    SendMessageA(GetDlgItem(d, 20), LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
    listed = text;
    SendMessageA(d, WM_COMMAND, 10, 0);
  });
  RestoreSavedQuery(nullptr, other, "smiles", 0);
  EXPECT_EQ(listed, "Box: " + Path(kFieldSmiles));
  EXPECT_EQ(QueryText(other), Path(kFieldSmiles) + " = \"CC\" ");
  EXPECT_EQ(FormHasQueryData(other), 0);
  EXPECT_EQ(VokaAgentFailures(), 0);
  VokaTestAgentEnable(false);
}

TEST(FlexmatchTest, TextFromTheControls) {
  bool all[8] = {true, true, true, true, true, true, true, true};
  EXPECT_EQ(BuildFlexmatchText(all, 102, 105), "/FRA/HYD/MAS/MET/RAD/SAL/STE/VAL/TAU/ION");
  bool none[8] = {};
  EXPECT_EQ(BuildFlexmatchText(none, 103, 106), "");
  EXPECT_EQ(BuildFlexmatchText(none, 101, 104), "/BON/CHA");
}

// The dialog opens on the keywords found anywhere in the text, in any
// case and inside longer words (a later bond or charge keyword wins), and
// OK writes the text anew from the controls as they opened.
TEST_F(QuerySaveTest, FlexmatchOpensOnTheKeywordsFoundAndOkRewritesThem) {
  struct Case {
    const char* text;
    std::vector<int> checked;
    const char* written;
  };
  const Case cases[] = {
      {"nothing here", {103, 106}, ""},
      {"", {103, 106}, ""},
      {"/tau/bon/cha/ion", {102, 105}, "/TAU/ION"},
      {"xFRAGMENTSx,hydro;ValuE", {103, 106, 107, 108, 114}, "/FRA/HYD/VAL"},
      {"/MAS/CHA/STE/MET/FRA/SAL/BON/VAL/RAD/HYD", {101, 104, 107, 108, 109, 110, 111, 112, 113, 114},
       "/FRA/HYD/MAS/MET/RAD/SAL/STE/VAL/BON/CHA"},
  };
  for (const Case& c : cases) {
    static std::vector<int> opened;
    opened.clear();
    VokaTestAgentEnable(true);
    VokaAgentWhenWindow("#32770", "Flexmatch Parameters", [](HWND d) {
      for (int id = 101; id <= 114; ++id)
        if (IsDlgButtonChecked(d, id) == BST_CHECKED) opened.push_back(id);
      SendMessageA(d, WM_COMMAND, IDOK, 0);
    });
    char text[81] = "";
    std::snprintf(text, sizeof text, "%s", c.text);
    EXPECT_EQ(RunFlexmatchDialog(nullptr, text, sizeof text), 1) << c.text;
    EXPECT_EQ(opened, c.checked) << c.text;
    EXPECT_STREQ(text, c.written) << c.text;
    EXPECT_EQ(VokaAgentFailures(), 0);
    VokaTestAgentEnable(false);
  }
}

TEST_F(QuerySaveTest, CancelledFlexmatchKeepsTheText) {
  char text[81] = "/MAS/tau";
  // Headless, a dialog nobody answers is cancelled.
  EXPECT_EQ(RunFlexmatchDialog(nullptr, text, sizeof text), 0);
  EXPECT_STREQ(text, "/MAS/tau");
}

}  // namespace
