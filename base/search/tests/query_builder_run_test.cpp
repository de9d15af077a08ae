// The Query Builder in the running program.
#include "base/browse/status_line.h"
#include "base/database/structure_object_data.h"
#include "base/query/query_builder.h"
#include "base/search/search_commands.h"
#include "base/search/tests/form_search_fixture.h"
#include "base/shell/form_window_stack.h"
#include "platform/test_agent.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/query/q_language.h"

#include <cstdlib>
#include <filesystem>

namespace {

class QueryBuilderRunTest : public FormSearchTest {};

TEST_F(QueryBuilderRunTest, AllRetrievesEveryRecord) {
  QELWindowRecord* window = StartOnNci();
  ASSERT_NE(window, nullptr);
  QParsed* few = QParse("ID < 4", 0);
  ASSERT_EQ(QSearch(few), 1);
  QFree(few);
  VokaTestAgentEnable(true);
  std::string picture;
  VokaAgentWhenWindow("#32770", "Query Builder", [this, &picture](HWND d) {
    SetDlgItemTextA(d, 9, "all");
    const char* keep = std::getenv("VOKA_PNG_DIR");
    picture = (keep ? std::string(keep) : home_.path()) + "/query-builder.png";
    RedrawWindow(d, nullptr, 0, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    VokaWriteWindowPng(d, picture.c_str());
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(RunQueryBuilder(window, FormOf(window)), 1);
  EXPECT_EQ(QueryTextOf(window), "all");
  EXPECT_EQ(HitIds().size(), 200u);
  EXPECT_GT(std::filesystem::file_size(picture), 1000u);
}

// A query that finds nothing: the user is told, and the status line shows
// 0 for the record and for the total.
TEST_F(QueryBuilderRunTest, AQueryWithoutHitsShowsZeroOfZero) {
  QELWindowRecord* window = StartOnNci();
  ASSERT_NE(window, nullptr);
  VokaTestAgentEnable(true);
  VokaAgentWhenWindow("#32770", "Query Builder", [](HWND d) {
    SetDlgItemTextA(d, 9, "ID = 99999");
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  size_t before = Messages().size();
  DoSearchCommand(window, kSearchQueryBuilder);
  EXPECT_NE(Messages().substr(before), "");
  FormWindowRecord* pushed = PushFormWindow(window);
  ASSERT_NE(pushed, nullptr);
  std::string index = CurrentStatusLine()->fields[kStatusIndex].text;
  std::string total = CurrentStatusLine()->fields[kStatusTotal].text;
  PopFormWindow(pushed);
  EXPECT_EQ(index, "0");
  EXPECT_EQ(total, "0");
}

// The Structures list's selected object is drawn in the preview frame: dark
// pixels of its bonds and labels stand in the frame.
TEST_F(QueryBuilderRunTest, TheSelectedStructureIsPreviewed) {
  QELWindowRecord* window = StartOnNci();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(StoreStructureObject("ccl", ReferenceQuery("carbon-chlorine"), 1, "C-Cl"), 1);
  int32_t number = DSGetObjNumberFromName(-1, "ccl");
  ASSERT_GE(number, 0);
  int32_t previewed = -2;
  size_t dark = 0;
  std::string picture;
  VokaTestAgentEnable(true);
  VokaAgentWhenWindow("#32770", "Query Builder", [&](HWND d) {
    RedrawWindow(d, nullptr, 0, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    previewed = PreviewedStructureObjectForTest();
    RECT frame{};
    GetWindowRect(GetDlgItem(d, 15), &frame);
    MapWindowPoints(0, d, reinterpret_cast<POINT*>(&frame), 2);
    HDC dc = GetDC(d);
    for (LONG y = frame.top + 3; y < frame.bottom - 3; ++y)
      for (LONG x = frame.left + 3; x < frame.right - 3; ++x) {
        COLORREF c = GetPixel(dc, x, y);
        dark += GetRValue(c) + GetGValue(c) + GetBValue(c) < 300;
      }
    ReleaseDC(d, dc);
    const char* keep = std::getenv("VOKA_PNG_DIR");
    picture = (keep ? std::string(keep) : home_.path()) + "/query-builder-preview.png";
    VokaWriteWindowPng(d, picture.c_str());
    SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(RunQueryBuilder(window, FormOf(window)), 0);
  EXPECT_EQ(previewed, number);
  EXPECT_GT(dark, 20u);
  EXPECT_GT(std::filesystem::file_size(picture), 1000u);
}

// A query that is refused keeps the dialog open and says what is wrong:
// the kind of error and the evaluator's own words.
TEST_F(QueryBuilderRunTest, AnInvalidQueryKeepsTheDialogOpenAndSaysWhy) {
  QELWindowRecord* window = StartOnNci();
  ASSERT_NE(window, nullptr);
  struct Case {
    const char* query;
    const char* kind;
  };
  const Case cases[] = {{"MOL sss nosuchstructure", "The query"},
                        {"NOSUCHFIELD = 1", "The query names an unknown field. There is no field NOSUCHFIELD."},
                        {"(ID = 1", "The query's parentheses do not match."}};
  for (const Case& c : cases) {
    bool stayed = false;
    std::string said;
    VokaTestAgentEnable(true);
    VokaAgentWhenWindow("#32770", "Query Builder", [&](HWND d) {
      SetDlgItemTextA(d, 9, c.query);
      size_t before = Messages().size();
      SendMessageA(d, WM_COMMAND, IDOK, 0);
      said = Messages().substr(before);
      stayed = IsWindow(d) && IsWindowVisible(d);
      SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
    });
    DoSearchCommand(window, kSearchQueryBuilder);
    EXPECT_TRUE(stayed) << c.query;
    EXPECT_NE(said.find(c.kind), std::string::npos) << c.query << ": " << said;
    EXPECT_EQ(QueryTextOf(window), "") << c.query;
  }
}

}  // namespace

namespace {

// Double clicks an entry of one of the Query Builder's lists, as the mouse
// does.
void DoubleClickEntry(HWND d, int list, const std::string& text) {
  HWND box = GetDlgItem(d, list);
  LRESULT at = SendMessageA(box, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
  ASSERT_GE(at, 0) << text;
  SendMessageA(box, LB_SETTOPINDEX, static_cast<WPARAM>(at), 0);
  RECT r{};
  ASSERT_NE(SendMessageA(box, LB_GETITEMRECT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&r)), LB_ERR);
  VokaAgentAdvanceClock(2000);
  VokaAgentDoubleClick(box, (r.left + r.right) / 2, (r.top + r.bottom) / 2, VOKA_BUTTON_LEFT);
}

// Search > Query Builder written by double clicks: a field, an operator and
// a structure whose name starts with a digit (put in double quotes) make
// the query, with blanks between the pieces; OK runs it.
TEST_F(QueryBuilderRunTest, DoubleClicksOnTheListsWriteTheQuery) {
  QELWindowRecord* window = StartOnNci();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(StoreStructureObject("2cl", ReferenceQuery("carbon-chlorine"), 1, "C-Cl"), 1);
  char path[120] = "";
  DSGetPathName(path, sizeof path, DSGetFieldNumber("MOL"));
  std::string written, fieldEntry;
  VokaTestAgentEnable(true);
  VokaAgentWhenWindow("#32770", "Query Builder", [&](HWND d) {
    // The field list shows the tree's labels; MOL's is its name in lower case.
    HWND fields = GetDlgItem(d, 5);
    for (LRESULT i = 0; i < SendMessageA(fields, LB_GETCOUNT, 0, 0); ++i) {
      char text[130] = "";
      SendMessageA(fields, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      std::string label = text;
      size_t first = label.find_first_not_of(' ');
      if (first != std::string::npos && label.substr(first) == "mol") fieldEntry = label;
    }
    ASSERT_FALSE(fieldEntry.empty());
    DoubleClickEntry(d, 5, fieldEntry);
    VokaAgentAddStep([d] { DoubleClickEntry(d, 7, "sss"); });
    VokaAgentAddStep([d] { DoubleClickEntry(d, 11, "2cl"); });
    VokaAgentAddStep([&written, d] {
      char text[200] = "";
      GetDlgItemTextA(d, 9, text, sizeof text);
      written = text;
      SendMessageA(d, WM_COMMAND, IDOK, 0);
    });
  });
  DoSearchCommand(window, kSearchQueryBuilder);
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_EQ(written, std::string(path) + " sss \"2cl\" ");
  EXPECT_EQ(QueryTextOf(window), std::string(path) + " sss \"2cl\"");
  EXPECT_FALSE(HitIds().empty()) << "the query ran";
}

}  // namespace
