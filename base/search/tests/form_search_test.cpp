// Searches through a form of the running program: SSS and By Form with a
// structure drawn into the MOL box, compared with RDKit over the same 200
// structures, and the query saved, restored into a new form and run again.
#include "base/browse/status_line.h"
#include "base/database/auto_temp_lists.h"
#include "base/query/query_save.h"
#include "base/search/search_commands.h"
#include "base/search/tests/form_search_fixture.h"
#include "base/settings/settings_ids.h"
#include "base/settings/settings_store.h"
#include "base/shell/form_store.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/form_windows.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_records.h"
#include "core/framework/window_ops.h"
#include "platform/test_agent.h"

#include <cstdlib>
#include <filesystem>

namespace {

void SetSetting(int32_t id, int32_t value) {
  if (auto* setting = static_cast<int32_t*>(GetSettingPtr(id))) *setting = value;
}

// The matcher and RDKit agree on every record for this query: no
// differences to list.
TEST_F(FormSearchTest, SSSThroughTheFormFindsWhatRDKitFinds) {
  QELWindowRecord* window = StartOnNci();
  ASSERT_NE(window, nullptr);
  std::set<int32_t> expected = RdkitHits("carbon-chlorine");
  ASSERT_EQ(expected.size(), 24u);
  PutQueryIntoMolBox(window, ReferenceQuery("carbon-chlorine"));
  DoSearchCommand(window, kSearchSSS);
  EXPECT_EQ(HitIds(), expected);
  // The frame with the form after the search, for people to look at.
  const char* keep = std::getenv("VOKA_PNG_DIR");
  std::string picture = (keep ? std::string(keep) : home_.path()) + "/form-after-sss.png";
  HWND frame = QELGetFrameHandle();
  RedrawWindow(frame, nullptr, 0, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  EXPECT_TRUE(VokaWriteWindowPng(frame, picture.c_str()));
  EXPECT_GT(std::filesystem::file_size(picture), 1000u);
  int32_t type = 0, field = -1;
  GetLastSearch(window, &type, &field);
  EXPECT_EQ(type, kSearchSSS);
  EXPECT_EQ(field, kNciMolField);
}

TEST_F(FormSearchTest, ByFormBuildsTheStructureTermAndFindsTheSame) {
  QELWindowRecord* window = StartOnNci();
  ASSERT_NE(window, nullptr);
  PutQueryIntoMolBox(window, ReferenceQuery("carbon-chlorine"));
  DoSearchCommand(window, kSearchByForm);
  EXPECT_EQ(QueryTextOf(window).rfind("MOL sss ", 0), 0u) << QueryTextOf(window);
  EXPECT_EQ(HitIds(), RdkitHits("carbon-chlorine"));
}

TEST_F(FormSearchTest, ASavedQueryRestoredIntoANewFormFindsTheSameHits) {
  QELWindowRecord* window = StartOnNci();
  ASSERT_NE(window, nullptr);
  PutQueryIntoMolBox(window, ReferenceQuery("carbon-chlorine"));
  DoSearchCommand(window, kSearchByForm);
  std::set<int32_t> first = HitIds();
  ASSERT_EQ(first, RdkitHits("carbon-chlorine"));
  int32_t current = 1;
  FormWindowRecord* record = PushFormWindow(window);
  ASSERT_EQ(SaveQuery(window, record->form, kNciMolField, kSearchByForm, kNciMolField, "ccl", "C-Cl", 1, &current, 0),
            1);
  // A fresh copy of the stored form in the window, nothing in its boxes.
  QELGlobalHandle fresh = LoadFormByName("Sample");
  ASSERT_NE(fresh, 0u);
  ASSERT_EQ(ShowFormInWindow(window, record, fresh, "Sample", 0), 1);
  PopFormWindow(record);
  SetMode(window, 1);
  EXPECT_EQ(QueryTextOf(window), "");
  ASSERT_EQ(DSFindAll(), 1);
  record = PushFormWindow(window);
  EXPECT_EQ(RestoreSavedQuery(window, record->form, "ccl", 0), 1);
  EXPECT_EQ(FormHasQueryData(record->form), 1);
  PopFormWindow(record);
  DoSearchCommand(window, kSearchByForm);
  EXPECT_EQ(HitIds(), first);
}

TEST_F(FormSearchTest, AutomaticListsKeepTheHitsAndTheQuery) {
  QELWindowRecord* window = StartOnNci();
  ASSERT_NE(window, nullptr);
  SetSetting(kSetAutoGenTempList, 1);
  SetSetting(kSetGoToBrowse, 1);
  PutQueryIntoMolBox(window, ReferenceQuery("carbon-chlorine"));
  {
    FormWindowRecord* pending = PushFormWindow(window);
    SetPendingAutoListFlags(pending, 1);
    PopFormWindow(pending);
  }
  DoSearchCommand(window, kSearchSSS);
  EXPECT_GE(DSGetObjNumberFromName(kAutoListType, "_t01"), 0);
  {
    // Keeping the list clears the window's pending flags.
    FormWindowRecord* pending = PushFormWindow(window);
    EXPECT_EQ(GetPendingAutoListFlags(pending), 0);
    PopFormWindow(pending);
  }
  EXPECT_GE(DSGetObjNumberFromName(kQueryObjectType, "_q01"), 0);
  char description[48] = "";
  DSGetObjDesc(DSGetObjNumberFromName(kAutoListType, "_t01"), nullptr, nullptr, description, sizeof description);
  EXPECT_STREQ(description, "SSS;24 hits");
  FormWindowRecord record{};
  ASSERT_TRUE(Read(window, &record));
  EXPECT_EQ(record.mode, 2);
  // Browse shows the first hit: "1 of 24" in the window's status line.
  FormWindowRecord* pushed = PushFormWindow(window);
  ASSERT_NE(pushed, nullptr);
  std::string shown = std::string(CurrentStatusLine()->fields[kStatusIndex].text) +
                      CurrentStatusLine()->fields[kStatusOf].text + CurrentStatusLine()->fields[kStatusTotal].text;
  PopFormWindow(pushed);
  EXPECT_EQ(shown, "1 of 24");
  SetSetting(kSetAutoGenTempList, 0);
  SetSetting(kSetGoToBrowse, 0);
}

}  // namespace
