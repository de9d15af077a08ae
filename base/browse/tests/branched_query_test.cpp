// Query rows of a branched table box typed as the user types them, then
// Search > By Form: the rows' conditions under the two repeating groups
// (LOTS and SPECTRA) make a query the search accepts, with either builder.
#include "base/browse/tests/browse_database.h"
#include "base/forms/table_record.h"
#include "base/forms/table_screen.h"
#include "base/settings/settings_ids.h"
#include "base/settings/settings_store.h"
#include "base/shell/tests/form_window_driver.h"
#include "base/forms/table_rows.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

namespace {

constexpr int32_t kByForm = 7 * 256 + 3;
constexpr int32_t kClearForm = 5377;  // Edit > Clear > Form

class BranchedQuery : public FormWindowDriver {
 protected:
  void SetUp() override {
    FormWindowDriver::SetUp();
    DSInit(10, nullptr);
    std::string error;
    std::string path = MakeBrowseDatabase(docs_, &error);
    DSEnd();
    ASSERT_FALSE(path.empty()) << error;
    ASSERT_EQ(Start(path), 1);
    window_ = Windows().at(0);
    VokaTestAgentEnable(true);
    // From Browse, as a user coming back to a query: the table's query rows
    // are laid out when the form enters Query mode.
    Mode(kModeBrowse);
    Mode(kModeQuery);
    ASSERT_EQ(Record().mode, kModeQuery);
  }
  void TearDown() override {
    if (int32_t* level = static_cast<int32_t*>(GetSettingPtr(kSetQueryLogicLevel))) *level = 0;
    FormWindowDriver::TearDown();
  }
  // Clicks the first query row of the branched table (scrolled into
  // view) in the column, walks down to the row with the Down key and
  // types the text; Tab takes it over.
  void TypeIntoCell(int32_t row, int32_t column, const char* text) {
    UpdateWindow(window_->window);  // the query rows are laid out as the table is drawn
    Pump();
    POINT at{};
    WithForm([&](FormRecord* form) {
      FormObject* table = FormObjAt(form, kTableBranched);
      RECT rows{}, extent{}, header{};
      GetTableRowsRect(table, &rows);
      GetColumnExtent(table, column, &extent);
      GetColumnHeaderRect(table, column, &header);
      at = POINT{(extent.left + extent.right) / 2, std::max(rows.top, header.bottom) + 40};
    });
    RECT client{};
    GetClientRect(window_->window, &client);
    for (int line = 0; line < 100 && Device(at).y > client.bottom - 10; ++line) ScrollLines(false, 1);
    Click(Device(at));

    for (int32_t r = 0; r < row; ++r) Key(VK_DOWN);
    VokaAgentTypeText(text);
    Pump();
    Key(VK_TAB);
  }
  std::string QueryText() {
    std::string text;
    WithForm([&](FormRecord* form) {
      if (form->queryText != 0) {
        text = static_cast<const char*>(QELGlobalLock(form->queryText));
        QELGlobalUnlock(form->queryText);
      }
    });
    return text;
  }
  // The hit list's ID values.
  static std::set<int32_t> Hits() {
    std::set<int32_t> ids;
    DSSetCursorContext(0);
    int32_t total = DSGetCursorTot(1);
    for (int32_t i = 1; i <= total; ++i) {
      DSSetCursorContext(0);
      DSSetCursorIndex(i);
      if (QELGlobalHandle value = DSGetFormattedField(kFieldId, "%g", 0)) {
        ids.insert(std::atoi(static_cast<const char*>(QELGlobalLock(value))));
        QELGlobalUnlock(value);
        qelGlobalFree(value);
      }
    }
    return ids;
  }
};

struct RowCase {
  const char* name;
  int32_t level;                 // $QueryLogicLevel
  const char* cells[2][2];       // [row][column]: LOT, PEAK; null: left empty
  std::set<int32_t> hits;
};

// Record k has lots "Lk-1".."Lk-n" and one peak 100 + k.
TEST_F(BranchedQuery, RowsUnderTwoGroupsMakeAQueryTheSearchRuns) {
  const RowCase cases[] = {
      {"one row under both groups", 0, {{"L2-1", "102"}, {nullptr, nullptr}}, {2}},
      {"one row under both groups, by level", 1, {{"L2-1", "102"}, {nullptr, nullptr}}, {2}},
      {"row 0 under LOTS, row 1 under SPECTRA", 0, {{"L4-1", nullptr}, {nullptr, "104"}}, {4}},
      {"row 0 under LOTS, row 1 under SPECTRA, by level", 1, {{"L4-1", nullptr}, {nullptr, "104"}}, {4}},
      {"two rows of lots are alternatives", 0, {{"L2-1", nullptr}, {"L5-2", nullptr}}, {2, 5}},
      {"each group's rows are alternatives, the groups joined", 0, {{"L2-1", "102"}, {"L5-2", nullptr}}, {2}},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.name);
    *static_cast<int32_t*>(GetSettingPtr(kSetQueryLogicLevel)) = c.level;
    Mode(kModeQuery);
    Menu(kClearForm);

    for (int32_t r = 0; r < 2; ++r)
      for (int32_t k = 0; k < 2; ++k)
        if (c.cells[r][k] != nullptr) TypeIntoCell(r, k, c.cells[r][k]);
    ASSERT_TRUE(Menu(kByForm));
    std::string shown = Messages();
    EXPECT_EQ(shown.find("There is no field"), std::string::npos) << shown << "\n" << QueryText();
    EXPECT_EQ(Hits(), c.hits) << QueryText() << "|" << shown;
    EXPECT_EQ(QueryText().find("( OR"), std::string::npos) << QueryText();
    EXPECT_EQ(QueryText().find("(  OR"), std::string::npos) << QueryText();
  }
}

}  // namespace
