// The R-group query dialogs: "Point To Rgroup" answered by the agent, the
// Rgroup and R-Logic pages through the dialog engine's tab pages, and the
// R-logic rows turned into tables.
#include "core/controls/toggle_buttons.h"
#include "platform/byte_order.h"
#include "sketch/chem/dialogs/rgroup_dialogs.h"
#include "sketch/chem/dialogs/rlogic_page.h"
#include "sketch/chem/dialogs/tests/agent_messages.h"
#include "sketch/chem/dialogs/tests/page_host_fixture.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_chains.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/view/tests/test_sketch_window.h"

#include "sketch/view/window_data_access.h"

#include "core/dialogs/dialog_engine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Checks R-logic rows, their packed table and the dialogs that edit them, down to the R numbers
// stored in a label or an atom. Row fills the text fields a user would type, RowsToRLogicTable
// packs them, and Entries unpacks the table for the assertions. The page tests select an item in a
// test sketch, open a page in a one-page host, drive its controls by id, then call Leave before Ok
// and read the sketch back. The Point To Rgroup tests must register their answer first, because
// the dialog call does not return until the agent has ended the dialog.
RLogicRow Row(const char* number, const char* occurrence, int32_t restH = 0, const char* ifThen = "") {
  RLogicRow r{};
  std::snprintf(r.number, sizeof r.number, "%s", number);
  std::snprintf(r.occurrence, sizeof r.occurrence, "%s", occurrence);
  r.restH = restH;
  std::snprintf(r.ifThen, sizeof r.ifThen, "%s", ifThen);
  return r;
}

// An unpacked copy of one table entry, so that assertions can run after the table has been
// unlocked.
struct Entry {
  int32_t number;
  std::string occurrence;
  int32_t restH, ifThen;
};

// Steps through the locked block by kRLogicEntrySize bytes and reads the numbers as little-endian
// at their byte offsets. The occurrence is copied as a C string, so it must end in NUL inside the
// entry. The count must be the one that came with the table, since nothing here checks it against
// the block size.
std::vector<Entry> Entries(QELGlobalHandle table, int32_t count) {
  std::vector<Entry> out;
  const auto* e = static_cast<const uint8_t*>(QELGlobalLock(table));
  for (int32_t k = 0; k < count; ++k) {
    const uint8_t* p = e + k * kRLogicEntrySize;
    out.push_back({voka::GetLE32s(p + kRLogicNumber), reinterpret_cast<const char*>(p + kRLogicOccurrence),
                   voka::GetLE32s(p + kRLogicRestH), voka::GetLE32s(p + kRLogicIfThen)});
  }
  QELGlobalUnlock(table);
  return out;
}

TEST(RLogicRows, RowsWithANumberBecomeEntriesWithoutBlanks) {
  std::vector<RLogicRow> rows(kRLogicRows);
  rows[0] = Row("1", " > 0 ", 1, "2");
  rows[1] = Row("", ">1");  // no number: dropped
  rows[2] = Row("3", "1-3");
  // A number that does not parse drops its row just as an empty one does, so four filled rows give
  // a count of 2.
  rows[3] = Row("x", "2");
  int32_t count = 0;
  QELGlobalHandle t = RowsToRLogicTable(rows.data(), &count);
  ASSERT_EQ(count, 2);
  std::vector<Entry> e = Entries(t, count);
  EXPECT_EQ(e[0].number, 1);
  EXPECT_EQ(e[0].occurrence, ">0");
  EXPECT_EQ(e[0].restH, 1);
  EXPECT_EQ(e[0].ifThen, 2);
  EXPECT_EQ(e[1].number, 3);
  EXPECT_EQ(e[1].occurrence, "1-3");
  // An empty If-Then field is stored as 0, and the way back turns 0 into an empty text again, not
  // into "0".
  EXPECT_EQ(e[1].ifThen, 0);
  // And back into rows.
  RLogicRow* back = RLogicTableToRows(t, count);
  // The returned rows are an array the caller frees with delete[]. Rows past the count come back
  // empty, which back[2] shows for a table of two entries.
  ASSERT_NE(back, nullptr);
  EXPECT_STREQ(back[0].number, "1");
  EXPECT_STREQ(back[0].ifThen, "2");
  EXPECT_STREQ(back[1].occurrence, "1-3");
  EXPECT_STREQ(back[1].ifThen, "");
  EXPECT_STREQ(back[2].number, "");
  delete[] back;
  qelGlobalFree(t);
  std::vector<RLogicRow> none(kRLogicRows);
  // Without a single numbered row no table is made: the handle is 0, the count is reset from 2 to
  // 0, and there is nothing to free.
  EXPECT_EQ(RowsToRLogicTable(none.data(), &count), 0u);
  EXPECT_EQ(count, 0);
}

TEST(RLogicRows, OccurrenceTexts) {
  VokaTestAgentEnable(true);
  VokaAgentReset();
  AgentMessages().clear();
  struct Case {
    const char* text;
    int valid;
  } cases[] = {{"1-3", 1}, {">2", 1}, {"<5", 1}, {"0", 1}, {"1, >3", 1}, {"1 or 2", 0}, {"", 1}};
  for (const Case& c : cases) {
    std::vector<RLogicRow> rows(kRLogicRows);
    // The text sits in the eighth row while the others stay blank, so the check has to look past
    // empty rows to reach it.
    rows[7] = Row("2", c.text);
    // The agent is prepared for a message just before the one bad text. The single logged message
    // afterwards shows that the six valid texts, the empty one included, passed silently.
    if (!c.valid) AnswerMessages(1);
    EXPECT_EQ(ValidateRLogicRows(rows.data(), nullptr, 1), c.valid) << c.text;
  }
  ASSERT_EQ(AgentMessages().size(), 1u);
  EXPECT_EQ(AgentMessages()[0], "Enter #, #-#, ># or <# or any combination of these separated by commas.");
  EXPECT_EQ(VokaAgentFailures(), 0);
  VokaAgentReset();
  VokaTestAgentEnable(false);
}

constexpr int32_t kRGroupHost = 59060;
constexpr int32_t kRLogicHost = 59061;

// The pages as Edit Objects shows them (not alone).
int32_t RLogicAsPage(QELEvent* event) { return RLogicPageProc(event, 0); }
// SinglePageHost takes a page procedure with one argument, so these wrappers fix the second: 0 for
// a page within Edit Objects, 1 for the lone dialog.
int32_t RGroupAsPage(QELEvent* event) { return RGroupPageProc(event, 0); }
int32_t RLogicAlone(QELEvent* event) { return RLogicPageProc(event, 1); }
int32_t RGroupAlone(QELEvent* event) { return RGroupPageProc(event, 1); }

// Gives each test a fresh sketch and a window on it, on top of the page host and agent set up by
// the base class.
class RGroupPages : public AgentPageHostTest {
 protected:
  void SetUp() override {
    AgentPageHostTest::SetUp();
    s_ = NewSketch(16);
    window_ = std::make_unique<TestSketchWindow>(s_);
  }
  void TearDown() override {
    // The base class cleans up first, while the sketch window still exists.
    AgentPageHostTest::TearDown();
    window_.reset();
  }
  // An R-logic item whose table names R1 to Rn.
  int32_t RLogicItem(int32_t n) {
    // n may be at most 32, or the loop below writes past the vector. With n = 9, rows 0 to 8
    // become R1 to R9, each with ">0", and the rest stay blank and produce no entries.
    std::vector<RLogicRow> rows(32);  // the rows of R1 to R32
    for (int32_t k = 0; k < n; ++k) rows[k] = Row(std::to_string(k + 1).c_str(), ">0");
    int32_t count = 0;
    QELGlobalHandle t = RowsToRLogicTable(rows.data(), &count);
    int32_t item = AddRLogicObj(s_, 0, 0, count, t);
    // The pages work on the selected item, so it has to be marked before the host is opened.
    s_->items[item].flags |= kItemSelected;
    return item;
  }
  void Click(int32_t id) { Command(id, BN_CLICKED); }
  Sketch* s_ = nullptr;
  std::unique_ptr<TestSketchWindow> window_;
};

// Help opens the topic of the dialog shown: the page's own when Edit
// Objects shows it, the lone dialog's otherwise.
TEST_F(RGroupPages, EachFormShowsItsHelpTopic) {
  RLogicItem(2);
  const std::pair<const char*, int32_t> expected[] = {
      {"R-group page", 2060}, {"R-group alone", 2000}, {"R-logic page", 2061}, {"R-logic alone", 2001}};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(expected[k].first);
    // The page template and procedure are template arguments, fixed at compile time, so the four
    // forms need a switch and cannot be picked from the table above.
    switch (k) {
      case 0: OpenHost(kRGroupHost, SinglePageHost<kRGroupPageTemplate, RGroupAsPage>); break;
      case 1: OpenHost(kRGroupHost, SinglePageHost<kRGroupPageTemplate, RGroupAlone>); break;
      case 2: OpenHost(kRLogicHost, SinglePageHost<kRLogicPageTemplate, RLogicAsPage>); break;
      default: OpenHost(kRLogicHost, SinglePageHost<kRLogicPageTemplate, RLogicAlone>); break;
    }
    EXPECT_EQ(qelDialogHelpID(), expected[k].second);
    QELEndModelessDialog(record_);
    // The pointer is cleared with the dialog, so that nothing later in the fixture works on a
    // record that has ended.
    record_ = nullptr;
  }
}

// Five rows are visible at a time and a control id is a base plus the visible row: 1910 for
// numbers, 1920 for occurrences, 1930 for Rest H, 1950 for If-Then. After four clicks on Down the
// top row is R5, so 1911, 1921, 1931 and 1951 all belong to R6.
TEST_F(RGroupPages, RLogicScrollsFiveRowsChecksAndWritesTheTable) {
  int32_t item = RLogicItem(9);
  OpenHost(kRLogicHost, SinglePageHost<kRLogicPageTemplate, RLogicAsPage>);
  EXPECT_EQ(Text(1910), "1");
  EXPECT_EQ(Text(1920), ">0");
  // 1160 scrolls up and is greyed while R1 is the top row; 1161 scrolls down.
  EXPECT_FALSE(Enabled(1160));
  for (int k = 0; k < 4; ++k) Click(1161);
  EXPECT_EQ(Text(1910), "5");
  EXPECT_EQ(Text(1914), "9");
  EXPECT_TRUE(Enabled(1160));
  // A bad occurrence keeps the rows where they are.
  SetDlgItemTextA(record_->window, 1921, "1 or 2");
  AnswerMessages(1);
  Click(1161);
  EXPECT_EQ(Text(1910), "5");
  ASSERT_EQ(AgentMessages().size(), 1u);
  AnswerMessages(1);
  // Leaving runs the same check as scrolling, so the bad text still in R6's row brings a second
  // message and holds the page.
  EXPECT_FALSE(Leave());
  SetDlgItemTextA(record_->window, 1921, " < 3 ");
  Click(1930);  // Rest H of R5
  Click(1931);  // Rest H of R6
  SetDlgItemTextA(record_->window, 1951, "7");  // If R6 then R7
  // A number typed on a row without an occurrence gives it ">0".
  SetDlgItemTextA(record_->window, 1922, "");
  SetDlgItemTextA(record_->window, 1912, "7");
  Command(1912, 0x300);
  EXPECT_EQ(Text(1922), ">0");
  SetDlgItemTextA(record_->window, 1910, "");  // drops R5
  EXPECT_TRUE(Leave());
  Ok();
  int32_t count = 0;
  QELGlobalHandle t = GetRLogicTable(s_, item, &count);
  // Nine rows less R5 leave eight. R1 to R4 keep indexes 0 to 3, R6 moves to 4 and R7 to 5.
  ASSERT_EQ(count, 8);
  std::vector<Entry> e = Entries(t, count);
  EXPECT_EQ(e[3].number, 4);
  EXPECT_EQ(e[4].number, 6);
  EXPECT_EQ(e[4].occurrence, "<3");
  // The Rest H set for R5 went away with its row, while R6 keeps its own; the 0 at index 5 shows
  // that no mark slid on to R7.
  EXPECT_EQ(e[4].restH, 1);
  EXPECT_EQ(e[5].restH, 0);
  EXPECT_EQ(e[4].ifThen, 7);
  EXPECT_EQ(e[5].ifThen, 0);
}

// The 32 rows scroll until the last five are shown: Down greys out there.
// The last of them is R32's, shown and written back like the others.
TEST_F(RGroupPages, RLogicDownStopsAtTheLastFiveRows) {
  int32_t item = RLogicItem(32);
  OpenHost(kRLogicHost, SinglePageHost<kRLogicPageTemplate, RLogicAsPage>);
  // With 32 rows and five visible, the top row runs from 1 to 28, which is 27 steps. After 26
  // clicks R27 is on top and Down still works; one more shows R28 to R32.
  for (int k = 0; k < 26; ++k) Click(1161);
  EXPECT_TRUE(Enabled(1161));
  Click(1161);
  EXPECT_FALSE(Enabled(1161));
  EXPECT_TRUE(Enabled(1160));
  EXPECT_EQ(Text(1910), "28");
  EXPECT_EQ(Text(1914), "32");
  // An occurrence of 59 characters, the most a row holds, is kept whole.
  const char* longest = "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23";
  ASSERT_EQ(std::string(longest).size(), 59u);
  SetDlgItemTextA(record_->window, 1924, longest);
  // One more character on R31's row is not kept.
  SetDlgItemTextA(record_->window, 1923, (std::string(longest) + "4").c_str());
  EXPECT_TRUE(Leave());
  Ok();
  int32_t count = 0;
  QELGlobalHandle t = GetRLogicTable(s_, item, &count);
  ASSERT_EQ(count, 32);
  std::vector<Entry> e = Entries(t, count);
  EXPECT_EQ(e[31].number, 32);
  EXPECT_EQ(e[31].occurrence, longest);
  // R31 was given 60 characters. The final "4" is cut, which leaves the same 59 as in R32's row.
  EXPECT_EQ(e[30].occurrence, longest);
}

TEST_F(RGroupPages, RgroupPageRenumbersTheSelectedDefinition) {
  int32_t label = CreateRGroupLabel(s_, 2);
  ASSERT_GE(label, 0);
  s_->items[label].flags |= kItemSelected;
  OpenHost(kRGroupHost, SinglePageHost<kRGroupPageTemplate, RGroupAsPage>);
  // The toggle for Rn has the id 1199 + n, so 1201 is R2 and 1204 is R5.
  EXPECT_EQ(QELIsToggleButtonOn(record_, 1201), 1);
  EXPECT_EQ(GetRGroupPageNumberForTest(), 2);
  Click(1204);  // R5
  EXPECT_EQ(QELIsToggleButtonOn(record_, 1201), 0);
  EXPECT_EQ(QELIsToggleButtonOn(record_, 1204), 1);
  // The page holds exactly one number, so its toggles act like radio buttons; in Point To Rgroup a
  // second press releases the toggle.
  Click(1204);  // pressing it again keeps it
  EXPECT_EQ(QELIsToggleButtonOn(record_, 1204), 1);
  EXPECT_TRUE(Leave());
  Ok();
  EXPECT_EQ(GetRGroupNo(s_, label), 5);
}

// Runs the dialog on a single atom that belongs to no sketch, with the agent acting as the user.
class PointToRgroup : public ::testing::Test {
 protected:
  void SetUp() override {
    VokaTestAgentEnable(true);
    VokaAgentReset();
    AgentMessages().clear();
    RegisterToggles();
  }
  void TearDown() override {
    // The atom is a plain member outside any sketch, so its R-number list has to be released here.
    FreeAtomResources(&atom_);
    UnregisterToggles();
    EXPECT_EQ(VokaAgentFailures(), 0);
    VokaAgentReset();
    VokaTestAgentEnable(false);
  }
  // The agent reads the pressed toggles, clicks some and ends the dialog.
  void Answer(std::vector<int32_t> clicks, int32_t button) {
    // This only registers the answer; the lambda runs later, while RunRGroupAtomDialog is showing
    // the dialog. The clicks are captured by value because the parameter is gone by then.
    VokaAgentWhenWindow("#32770", "Point To Rgroup", [this, clicks, button](HWND d) {
      // The pressed state is recorded before the clicks, so pressed_ shows what the dialog took
      // from the atom and not what the test changed.
      pressed_.clear();
      for (int32_t n = 1; n <= 32; ++n)
        if (QELToggleButtonOn(GetDlgItem(d, 1199 + n))) pressed_.push_back(n);
      // SendMessageA returns after the click is handled, so all toggles are settled before the
      // button ends the dialog. A number given twice is pressed and released.
      for (int32_t n : clicks) SendMessageA(d, WM_COMMAND, MAKEWPARAM(1199 + n, BN_CLICKED), 0);
      VokaAgentCommand(d, button);
    });
  }
  std::vector<int32_t> List() {
    std::vector<int32_t> out;
    // List elements are counted from 1, so the loop includes the count itself.
    for (int32_t i = 1; i <= SkGetAtomRecListCount(&atom_); ++i) out.push_back(SkGetAtomRecListElement(&atom_, i));
    return out;
  }
  SkAtom atom_{};
  std::vector<int32_t> pressed_;
};

TEST_F(PointToRgroup, PressesTheAtomsRNumbersAndCancelKeepsThem) {
  atom_.element = kElemRGroup;
  SkNewAtomRecList(&atom_);
  SkAddAtomRecListElement(&atom_, 1);
  SkAddAtomRecListElement(&atom_, 3);
  SkAddAtomRecListElement(&atom_, 32);  // the last toggle, R32
  Answer({3}, IDCANCEL);
  EXPECT_EQ(RunRGroupAtomDialog(nullptr, &atom_), 0);
  EXPECT_EQ(pressed_, (std::vector<int32_t>{1, 3, 32}));
  // R3 was released before Cancel, yet the list still holds it: clicks reach the atom on OK, not
  // before.
  EXPECT_EQ(List(), (std::vector<int32_t>{1, 3, 32}));
  EXPECT_EQ(atom_.element, kElemRGroup);
  // Removing R3 and R32 and adding R2 and R7 on OK.
  Answer({3, 32, 2, 7}, IDOK);
  EXPECT_EQ(RunRGroupAtomDialog(nullptr, &atom_), kElemRGroup);
  // From {1, 3, 32}, the clicks take out 3 and 32 and add 2 and 7. The list comes back in
  // ascending order, whatever the order of the clicks.
  EXPECT_EQ(List(), (std::vector<int32_t>{1, 2, 7}));
}

TEST_F(PointToRgroup, APlainAtomStaysWhenNothingIsChosen) {
  atom_.element = 6;
  Answer({4, 4}, IDOK);  // pressed and released again: an empty list
  // OK with an empty choice returns 0 like Cancel, and the atom gets neither the R-group element
  // nor a list.
  EXPECT_EQ(RunRGroupAtomDialog(nullptr, &atom_), 0);
  EXPECT_EQ(atom_.element, 6);
  EXPECT_EQ(atom_.list, 0u);
  Answer({4}, IDOK);
  EXPECT_EQ(RunRGroupAtomDialog(nullptr, &atom_), kElemRGroup);
  EXPECT_EQ(List(), (std::vector<int32_t>{4}));
}


TEST_F(PointToRgroup, ASixthNumberIsTakenWithoutTheFullListMessage) {
  atom_.element = 6;
  Answer({1, 2, 3, 4, 5, 6}, IDOK);
  EXPECT_EQ(RunRGroupAtomDialog(nullptr, &atom_), kElemRGroup);
  EXPECT_EQ(List(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
  // SetUp emptied the message log, so an empty log here covers this run of the dialog alone.
  EXPECT_TRUE(AgentMessages().empty());
}

TEST_F(RGroupPages, RLogicAloneMakesAnItemFiftyPixelsInsideTheWindow) {
  OpenHost(kRLogicHost, SinglePageHost<kRLogicPageTemplate, RLogicAlone>);
  // No R-logic item exists yet, but the lone dialog still offers ">0" in the first row, so typing
  // a number is enough for one entry.
  EXPECT_EQ(Text(1920), ">0");
  SetDlgItemTextA(record_->window, 1910, "1");
  EXPECT_TRUE(Leave());
  Ok();
  int32_t item = FindNextObjOfType(s_, kObjRLogic, 0);
  // The item is created by Ok, so it is looked up by type from the start of the sketch.
  ASSERT_GE(item, 0);
  SkRect visible{}, box{};
  GetVisibleSketchRect(&visible);
  GetObjBounds(s_, item, &box);
  // The test window maps one pixel to one unit.
  EXPECT_EQ(box.left, visible.left + 50);
  EXPECT_EQ(box.top, visible.top + 50);
}

}  // namespace
