// The Query Builder in the running program.
#include "base/browse/status_line.h"
#include "base/database/structure_object_data.h"
#include "base/query/query_builder.h"
#include "base/search/search_commands.h"
#include "base/search/tests/form_search_fixture.h"
#include "base/shell/form_window_stack.h"
#include "platform/test_agent.h"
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
