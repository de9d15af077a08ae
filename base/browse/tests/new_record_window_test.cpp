// Record > New Record as the user reaches it: a record shown by the Next
// button (among every record as opened, or a search's hits), Update mode,
// the menu item chosen; then what the new record's boxes and LOTS table
// show, and what is stored once a lot is typed into the table and the
// update ended. With "keep values on screen" ($ClearOldData off) the new
// record starts from the record that was on screen; with it on, empty.
#include "base/browse/tests/browse_database.h"
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
#include "base/settings/access_setting.h"
#include "base/settings/settings_ids.h"
#include "base/shell/tests/form_window_driver.h"
#include "core/memory/global_handle.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"

#include <string>
#include <vector>

namespace {

constexpr int32_t kNewRecord = 780;
constexpr int32_t kEndUpdate = 1545;
constexpr int32_t kByForm = 7 * 256 + 3;  // Search > By Form
constexpr int32_t kNextButton = 154;

struct NewRecordCase {
  int32_t clearOld;  // $ClearOldData
  int32_t from;      // the record on screen
  bool hitList;      // a search's hits, or every record as opened
};

class NewRecordWindow : public FormWindowDriver, public ::testing::WithParamInterface<NewRecordCase> {
 protected:
  void Open() {
    DSInit(10, nullptr);
    std::string error;
    std::string path = MakeBrowseDatabase(docs_, &error);
    DSEnd();
    ASSERT_FALSE(path.empty()) << error;
    ASSERT_EQ(Start(path), 1);
    window_ = Windows().at(0);
    VokaTestAgentEnable(true);
  }
  void SetClearOldData(int32_t on) {
    int32_t flag = on;
    int32_t value = 0;
    ASSERT_EQ(AccessSetting(1, kSetClearOldData, &flag, &value, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
  }
  POINT Centre(int32_t index) {
    POINT p{};
    WithForm([&](FormRecord* form) {
      FormObject* o = FormObjAt(form, index);
      p = POINT{(o->coords.left + o->coords.right) / 2, (o->coords.top + o->coords.bottom) / 2};
    });
    return Device(p);
  }
  // Query mode, "<10" typed into the ID box, Search > By Form: records 1-9.
  void MakeHitList() {
    Mode(kModeQuery);
    ASSERT_EQ(Record().mode, kModeQuery);
    Click(Centre(kBoxId));
    VokaAgentTypeText("<10");
    Pump();
    Key(VK_TAB);
    ASSERT_TRUE(Menu(kByForm));
    Mode(kModeBrowse);
    int32_t hits = 0, list = 0;
    WithForm([&](FormRecord*) {
      list = DSHaveList();
      DSSetCursorContext(0);
      hits = DSGetCursorTot(1);
    });
    ASSERT_EQ(list, 1);
    ASSERT_EQ(hits, 9);
  }
  std::string Box(int32_t index) {
    std::string text;
    WithForm([&](FormRecord* form) { text = BoxTextOf(form, index, 0); });
    return text;
  }
  bool BoxHasData(int32_t index) {
    bool has = false;
    WithForm([&](FormRecord* form) {
      FormObject* o = FormObjAt(form, index);
      if (LockFormObj(o)) {
        has = o->box->sets[0].entry.data != 0;
        UnlockFormObj(o);
      }
    });
    return has;
  }
  // The LOT column of the LOTS table's rows, as shown.
  std::vector<std::string> Lots() {
    std::vector<std::string> lots;
    WithForm([&](FormRecord* form) {
      FormObject* table = FormObjAt(form, kTableLots);
      for (int32_t row = 0; row < GetTableRowCount(table, 0); ++row) {
        QELGlobalHandle copy = CopyTableCellData(table, 0, row, 0, 0);
        lots.push_back(copy == 0 ? "" : static_cast<const char*>(QELGlobalLock(copy)));
        if (copy != 0) QELGlobalUnlock(copy);
        if (copy != 0) qelGlobalFree(copy);
      }
    });
    return lots;
  }
  // A field of the record the form shows, read from the database.
  std::string Stored(int32_t context, int32_t field) {
    std::string text;
    WithForm([&](FormRecord* form) {
      DSSetPath(form->path);
      DSSetCursorContext(context);
      if (context != 0) {
        if (DSGetCursorTot(1) <= 0) return;
        DSSetCursorIndex(1);
      }
      if (QELGlobalHandle value = DSGetFormattedField(field, "%s", 0)) {
        text = static_cast<const char*>(QELGlobalLock(value));
        QELGlobalUnlock(value);
        qelGlobalFree(value);
      }
    });
    return text;
  }
  int32_t StoredLots() {
    int32_t lots = -1;
    WithForm([&](FormRecord* form) {
      DSSetPath(form->path);
      DSSetCursorContext(kFieldLots);
      lots = DSGetCursorTot(1);
    });
    return lots;
  }
};

TEST_P(NewRecordWindow, StartsFromTheRecordOnScreenOrEmpty) {
  const NewRecordCase& c = GetParam();
  {
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(SetClearOldData(c.clearOld));
    if (c.hitList) {
      ASSERT_NO_FATAL_FAILURE(MakeHitList());
    }
    Mode(kModeBrowse);
    for (int32_t k = 1; k < c.from; ++k) ClickButton(kNextButton);
    ASSERT_EQ(Box(kBoxId), std::to_string(c.from));
    ASSERT_EQ(static_cast<int32_t>(Lots().size()), LotsOfRecord(c.from));
    std::string smiles = Box(kBoxSmiles);
    std::string amw = Box(kBoxAmw);
    ASSERT_FALSE(smiles.empty());
    Click(Centre(kBoxSmiles));
    Mode(kModeUpdate);
    ASSERT_EQ(Record().mode, kModeUpdate);
    ASSERT_EQ(Box(kBoxId), std::to_string(c.from));
    ASSERT_EQ(Box(kBoxSmiles), smiles);

    ASSERT_TRUE(Menu(kNewRecord));
    EXPECT_NE(Box(kBoxId), std::to_string(c.from));
    EXPECT_EQ(Box(kBoxSmiles), c.clearOld ? "" : smiles);
    EXPECT_EQ(Box(kBoxAmw), c.clearOld ? "" : amw);
    EXPECT_EQ(BoxHasData(kBoxStructure), c.clearOld == 0);
    // The new record has no lots yet: its table shows no row of another
    // record.
    EXPECT_EQ(Lots(), std::vector<std::string>{});

    // Tab on into the table and a lot typed: it is stored as typed.
    int32_t current = -1;
    for (int step = 0; step < 8 && current != kTableLots; ++step) {
      Key(VK_TAB);
      WithForm([&](FormRecord* form) { current = form->current; });
    }
    ASSERT_EQ(current, kTableLots);
    VokaAgentTypeText("5");
    Pump();
    ASSERT_TRUE(Menu(kEndUpdate));
    EXPECT_EQ(Lots(), std::vector<std::string>{"5"});
    EXPECT_EQ(StoredLots(), 1);
    EXPECT_EQ(Stored(kFieldLots, kFieldLot), "5");
    EXPECT_EQ(Stored(0, kFieldSmiles), c.clearOld ? "" : smiles);
  }
}

std::vector<NewRecordCase> Cases() {
  std::vector<NewRecordCase> cases;
  for (int32_t clearOld : {0, 1})
    for (int32_t from : {1, 2, 3})
      for (bool hitList : {false, true}) cases.push_back({clearOld, from, hitList});
  return cases;
}

std::string CaseName(const ::testing::TestParamInfo<NewRecordCase>& info) {
  const NewRecordCase& c = info.param;
  return std::string(c.clearOld ? "Empty" : "KeepValues") + "FromRecord" + std::to_string(c.from) +
         (c.hitList ? "WithHitList" : "AsOpened");
}

INSTANTIATE_TEST_SUITE_P(Settings, NewRecordWindow, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace
