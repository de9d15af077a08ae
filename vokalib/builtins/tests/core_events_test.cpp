// The layer's status reports as the automation client gets them: which go
// out in which form, the client's answers and texts back to the layer, and
// the layer's own defaults when no client answers.
#include "vokalib/builtins/core_events.h"

#include "vokalib/ds/ds_session.h"
#include "vokalib/ds/session_state.h"
#include "vokalib/ds/status_codes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace vokalib_builtins {
namespace {

struct Sent {
  int32_t code;
  int32_t v1, v2;
  std::string text;
};
std::vector<Sent> g_sent;
bool g_answers = true;      // false: nobody is listening
int32_t g_answer = 1;
const char* g_reply = "";

int32_t FakeShort(int32_t code, int32_t v1, int32_t v2, int32_t* answer) {
  g_sent.push_back({code, v1, v2, ""});
  if (g_answers) *answer = g_answer;
  return 0;
}
int32_t FakeLong(int32_t code, char* texts[6], int32_t* answer) {
  g_sent.push_back({code, 0, 0, texts[0]});
  if (g_answers) {
    *answer = g_answer;
    strncpy(texts[1], g_reply, 255);
  }
  return 0;
}
const CoreEventSender kFake = {&FakeShort, &FakeLong};

class CoreEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    g_sent.clear();
    g_answers = true;
    g_answer = 1;
    g_reply = "";
    SetCoreEventSenderForTest(&kFake);
  }
  void TearDown() override { SetCoreEventSenderForTest(nullptr); }
};

TEST_F(CoreEvents, EachReportTheClientsKnowGoesOutInItsForm) {
  struct Case {
    int32_t status, event;
    bool longForm;
  } cases[] = {{1, 1, false},   {2, 2, false},   {3, 3, false},   {6, 6, false},   {15, 15, false},
               {17, 17, false}, {34, 34, false}, {35, 35, false}, {41, 41, false}, {42, 42, false},
               {kStatusBusy, 998, false},        {10, 10, true},  {11, 11, true},  {12, 12, true},
               {16, 16, true},  {19, 19, true},  {21, 21, true},  {47, 47, true},
               // No event: duplicates, load strings, a full database, type mismatch.
               {7, 0, false},   {8, 0, false},   {13, 0, false},  {18, 0, false},  {27, 0, false},
               {53, 0, false},  {999, 0, false}};
  for (const Case& c : cases) {
    bool longForm = !c.longForm;
    EXPECT_EQ(CoreEventCode(c.status, &longForm), c.event) << c.status;
    if (c.event != 0) {
      EXPECT_EQ(longForm, c.longForm) << c.status;
    }
  }
}

TEST_F(CoreEvents, AnswersComeBackAndUnansweredReportsKeepTheLayersDefaults) {
  g_answer = 0;
  EXPECT_EQ(CoreStatusCallback(kStatusProgress, 300, 0), 0);  // the client stops the write
  ASSERT_EQ(g_sent.size(), 1u);
  EXPECT_EQ(g_sent[0].code, 6);
  EXPECT_EQ(g_sent[0].v1, 300);
  g_answers = false;
  EXPECT_EQ(CoreStatusCallback(kStatusProgress, 400, 0), 1);      // nobody listening: go on
  EXPECT_EQ(CoreStatusCallback(kStatusRecordNumber, 12, 0), 1);
  EXPECT_EQ(CoreStatusCallback(kStatusTypeMismatch, 3, 0), 1);    // no event, keep loading
  EXPECT_EQ(CoreStatusCallback(kStatusDuplicateId, 0, 0), 0);
  // A structure match past its time limit goes on: the matcher stops on 0,
  // the perception on anything else.
  EXPECT_EQ(CoreStatusCallback(20, 0, 0), 1);
  EXPECT_EQ(CoreStatusCallback(22, 0, 0), 0);
  EXPECT_EQ(CoreStatusCallback(kStatusBusy, 1, 0), 0);            // keep waiting
  g_answers = true;
  g_answer = 0;  // Escape during the wait: the busy event asks to stop
  EXPECT_EQ(CoreStatusCallback(kStatusBusy, 2, 0), 1);
  g_answer = 1;
  EXPECT_EQ(CoreStatusCallback(kStatusBusy, 3, 0), 0);
}

TEST_F(CoreEvents, APasswordReachesTheLayerOnlyWithAnAnswerOfOne) {
  DSInit(10, nullptr);
  g_reply = "secret";
  EXPECT_EQ(CoreStatusCallback(kStatusAskPassword, 0, 0), 1);
  ASSERT_EQ(g_sent.size(), 1u);
  EXPECT_EQ(g_sent[0].code, 11);
  EXPECT_TRUE(UserResponseGiven());
  EXPECT_EQ(UserResponse(), "secret");
  ClearUserResponse();
  g_answer = 0;  // cancelled
  g_reply = "other";
  EXPECT_EQ(CoreStatusCallback(kStatusAskPassword, 0, 0), 0);
  EXPECT_FALSE(UserResponseGiven());
  DSEnd();
}

// The steps of a remote open are the stages of the client's progress
// window: connecting 0, opening the Hview 1, reading its fields 2, whatever
// values the layer gave.
TEST_F(CoreEvents, TheStepsOfARemoteOpenGoOutAsTheStagesOfTheProgressWindow) {
  CoreStatusCallback(kStatusConnecting, 0, 0);
  CoreStatusCallback(kStatusOpeningHview, 0, 0);
  CoreStatusCallback(kStatusConnected, 7, 9);
  ASSERT_EQ(g_sent.size(), 3u);
  for (int32_t stage = 0; stage < 3; ++stage) {
    EXPECT_EQ(g_sent[stage].code, stage + 1);
    EXPECT_EQ(g_sent[stage].v1, stage);
    EXPECT_EQ(g_sent[stage].v2, 0);
  }
}

// Why a call failed goes out as a status text: the layer's pending error,
// else the caller's own text; the error stays pending.
TEST_F(CoreEvents, WhyACallFailedGoesOutAsAStatusText) {
  DSGetErrorText(nullptr, 0, nullptr, nullptr);
  TellClientWhyCallFailed("The list file x cannot be read.");
  SetDSError(3, 14, "The database has no key field for list files.");
  TellClientWhyCallFailed("The list file x cannot be written.");
  ASSERT_EQ(g_sent.size(), 2u);
  EXPECT_EQ(g_sent[0].code, kStatusText);
  EXPECT_EQ(g_sent[0].text, "The list file x cannot be read.");
  EXPECT_EQ(g_sent[1].text, "The database has no key field for list files.");
  EXPECT_EQ(DSPeekError(), 1);
  DSGetErrorText(nullptr, 0, nullptr, nullptr);
}

}  // namespace
}  // namespace vokalib_builtins
