// The option dialogs of the Search menu.
#include "base/database/auto_temp_lists.h"
#include "base/search/search_commands.h"
#include "base/search/tests/form_search_fixture.h"
#include "platform/test_agent.h"

namespace {

class SearchOptionTest : public FormSearchTest {};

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

}  // namespace
