// Query rows of a branched table box typed as the user types them, then
// Search > By Form: the rows' conditions under the two repeating groups
// (LOTS and SPECTRA) make a query the search accepts, with either builder.
#include "base/browse/tests/browse_database.h"
#include "base/forms/table_record.h"
#include "base/forms/table_screen.h"
#include "base/settings/settings_ids.h"
#include "base/shell/form_store.h"
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_objects.h"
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
    OpenTheBrowseDatabase();
    if (HasFatalFailure()) return;
    // From Browse, as a user coming back to a query: the table's query rows
    // are laid out when the form enters Query mode.
    Mode(kModeBrowse);
    Mode(kModeQuery);
    ASSERT_EQ(Record().mode, kModeQuery);
  }
  // Makes the browse test database and opens it in the program's window.
  void OpenTheBrowseDatabase() {
    DSInit(10, nullptr);
    std::string error;
    std::string path = MakeBrowseDatabase(docs_, &error);
    DSEnd();
    ASSERT_FALSE(path.empty()) << error;
    ASSERT_EQ(Start(path), 1);
    window_ = Windows().at(0);
    VokaTestAgentEnable(true);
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
      FormObject* table = FormObjAt(form, table_);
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
  int32_t table_ = kTableBranched;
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

// A database whose repeating group A holds a field AX and an inner group
// B with BY, beside a group C with CZ; record k has one A entry ("a<k>")
// with one B entry ("b<k>") and one C entry ("c<k>"). Its default form is
// one branched table whose first column is the inner BY, then AX and CZ.
std::string MakeNestedDatabase(const std::string& folder) {
  std::string path = folder + "/nested.db";
  int32_t h = WSCreateOpen(path.c_str(), nullptr);
  if (h < 0) return "";
  WSCreateAddField(h, "Root", 8, 0, -1, -1);
  WSCreateAddField(h, "ID", 3, 0, 0, -1);
  WSCreateAddField(h, "A", 8, 0, 0, -1);
  WSCreateAddField(h, "AX", 1, 10, 2, -1);
  WSCreateAddField(h, "B", 8, 0, 2, -1);
  WSCreateAddField(h, "BY", 1, 10, 4, -1);
  WSCreateAddField(h, "C", 8, 0, 0, -1);
  WSCreateAddField(h, "CZ", 1, 10, 6, -1);
  if (!WSCreateClose(h)) return "";
  int32_t id = DSOpen(path.c_str());
  if (id < 0 || !DSPushDB(id)) return "";
  bool ok = true;
  for (int32_t k = 1; ok && k <= 4; ++k) {
    std::string n = std::to_string(k);
    ok = DSSetCursorContext(0) && DSNewEntry() == 1 && DSPutField(1, &k, 4) == 1 && DSSetCursorContext(2) &&
         DSNewEntry() == 1 && DSPutField(3, ("a" + n).c_str(), -1) == 1 && DSSetCursorContext(4) &&
         DSNewEntry() == 1 && DSPutField(5, ("b" + n).c_str(), -1) == 1 && DSSetCursorContext(6) &&
         DSNewEntry() == 1 && DSPutField(7, ("c" + n).c_str(), -1) == 1 && DSFlushPendingUpdates(nullptr) == 1;
  }
  QELGlobalHandle handle = ok ? NewEmptyForm(2) : 0;
  if (handle != 0) {
    auto* form = static_cast<FormRecord*>(QELGlobalLock(handle));
    FormObject scratch{};
    NewTableBlock(&scratch);
    RECT coords{720, 720, 5040, 2880};
    FormObject* table = AddFormObj(form, kObjTable, &coords, nullptr, scratch.data);
    ok = table != nullptr;
    if (ok) {
      SetColumnField(table, 0, 5);
      SetColumnWidth(table, 0, 1440);
      AppendTableColumn(table, 3, 1440);
      AppendTableColumn(table, 7, 1440);
      CalcTableKind(table);
      UpdateTableGeometry(table);
      ok = (table->flags & kObjUncoupled) != 0;
    }
    QELGlobalUnlock(handle);
    int32_t number = -1;
    ok = ok && StoreFormByName("Nested", handle, &number, 1) && DSSetDefaultFormName("Nested");
    FreeForm(handle);
  }
  DSPopDB();
  DSClose(id);
  return ok ? path : "";
}

class NestedBranchedQuery : public BranchedQuery {
 protected:
  void SetUp() override {
    FormWindowDriver::SetUp();
    DSInit(10, nullptr);
    std::string path = MakeNestedDatabase(docs_);
    DSEnd();
    ASSERT_FALSE(path.empty());
    ASSERT_EQ(Start(path), 1);
    window_ = Windows().at(0);
    VokaTestAgentEnable(true);
    Mode(kModeBrowse);
    Mode(kModeQuery);
    table_ = 0;
  }
};

// A row with the outer AX and the inner BY: the AX condition stays inside
// the row's alternative whichever column comes first, so only the record
// whose A entry holds both matches.
TEST_F(NestedBranchedQuery, AnOuterFieldBesideAnInnerGroupStaysInTheRow) {
  for (int32_t level : {0, 1}) {
    SCOPED_TRACE(level);
    *static_cast<int32_t*>(GetSettingPtr(kSetQueryLogicLevel)) = level;
    Mode(kModeQuery);
    Menu(kClearForm);
    TypeIntoCell(0, 0, "b2");
    TypeIntoCell(0, 1, "a3");
    ASSERT_TRUE(Menu(kByForm));
    std::string shown = Messages();
    // a3 and b2 lie in different records: nothing matches both.
    EXPECT_NE(QueryText().find("a3"), std::string::npos) << QueryText();
    EXPECT_NE(Hits(), (std::set<int32_t>{2})) << QueryText() << "|" << shown;
    Mode(kModeQuery);
    Menu(kClearForm);
    TypeIntoCell(0, 0, "b3");
    TypeIntoCell(0, 1, "a3");
    ASSERT_TRUE(Menu(kByForm));
    EXPECT_EQ(Hits(), (std::set<int32_t>{3})) << QueryText() << "|" << Messages();
  }
}

// The start-up window opens in Query mode: its table's query rows are
// there at once, so a click on a cell and typing enter a condition with no
// change of mode first.
class BranchedQueryAtStart : public BranchedQuery {
 protected:
  void SetUp() override {
    FormWindowDriver::SetUp();
    OpenTheBrowseDatabase();
    if (HasFatalFailure()) return;
    ASSERT_EQ(Record().mode, kModeQuery);
  }
};

TEST_F(BranchedQueryAtStart, TheFirstQueryWindowTakesTypedConditions) {
  TypeIntoCell(0, 0, "L2-1");
  TypeIntoCell(0, 1, "102");
  ASSERT_TRUE(Menu(kByForm));
  EXPECT_NE(QueryText().find("L2-1"), std::string::npos) << QueryText();
  EXPECT_EQ(Hits(), (std::set<int32_t>{2})) << QueryText() << "|" << Messages();
}

}  // namespace
