// The core's callbacks through the sink: both call forms, the answers
// written back, the handled flag in the result, the Escape poll and calls
// whose arguments do not match their form.
#include "controls/common/server_event_sink.h"

#include "controls/common/vokadispatch.h"
#include "controls/common/tests/recording_server.h"
#include "platform/test_agent.h"
#include "platform/windows.h"

#include "platform/debug_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records what reached it; otherwise answers as the defaults do.
struct RecordingHandler : CServerEventHandler {
  std::vector<std::string> seen;
  int32_t progressAnswer = -1;  // -1: the default's
  int32_t interruptAnswer = -1;
  int32_t OnProgress(int32_t hits, int32_t records, const char* status) override {
    seen.push_back("Progress(" + std::to_string(hits) + ", " + std::to_string(records) + ", " + status + ")");
    // A negative progressAnswer leaves the decision to the base class, so one handler serves both
    // for the default answers and for an answer set by a test.
    return progressAnswer < 0 ? CServerEventHandler::OnProgress(hits, records, status) : progressAnswer;
  }
  int32_t OnInterrupt() override {
    seen.push_back("Interrupt");
    // The default path returns before SetHandled, so the handled flag seen by the test is then the
    // base class's own doing.
    if (interruptAnswer < 0) return CServerEventHandler::OnInterrupt();
    SetHandled(1);
    return interruptAnswer;
  }
  int32_t OnPrompt(const char* prompt, BSTR* answer, int32_t echo) override {
    seen.push_back(std::string("Prompt(") + prompt + ", " + std::to_string(echo) + ")");
    // The string behind the reference belongs to the call: the old one is freed before the new one
    // takes its place, or it would leak. The new one is freed by the destructor of Call, whose
    // texts the reference points into.
    SysFreeString(*answer);
    *answer = VokaSysAllocStringA("yes");
    SetHandled(1);
    return 7;
  }
  int32_t OnRemoteOpenDialog(int32_t message) override {
    seen.push_back("RemoteOpenDialog(" + std::to_string(message) + ")");
    return CServerEventHandler::OnRemoteOpenDialog(message);
  }
};

// One call of the core: position 0 the code, the answer by reference.
struct Call {
  // Eight slots serve both forms, the short one using the first four. The by-reference entries
  // point into this same object, so a Call must stay where it was built: a copy would point into
  // the original and free its strings twice.
  VARIANT args[8];
  // No handler here answers -99, so finding it after a call proves that the sink wrote nothing.
  LONG answer = -99;
  BSTR texts[7] = {};
  DISPPARAMS params{};
  // The short form: the code, two numbers, and the answer by reference at position 3.
  explicit Call(int32_t code, int32_t p1 = 0, int32_t p2 = 0) {
    for (VARIANT& v : args) VariantInit(&v);
    args[0].vt = VT_I4;
    args[0].lVal = code;
    args[1].vt = VT_I4;
    args[1].lVal = p1;
    args[2].vt = VT_I4;
    args[2].lVal = p2;
    args[3].vt = VT_I4 | VT_BYREF;
    args[3].plVal = &answer;
    params.rgvarg = args;
    params.cArgs = 4;
  }
  // The long form: the code, six strings by reference at positions 1 to 6, and the answer at 7.
  // Only the first string carries the text, the others start empty.
  Call(int32_t code, const char* text) {
    for (VARIANT& v : args) VariantInit(&v);
    args[0].vt = VT_I4;
    args[0].lVal = code;
    for (int i = 1; i <= 6; ++i) {
      texts[i] = VokaSysAllocStringA(i == 1 ? text : "");
      args[i].vt = VT_BSTR | VT_BYREF;
      args[i].pbstrVal = &texts[i];
    }
    args[7].vt = VT_I4 | VT_BYREF;
    args[7].plVal = &answer;
    params.rgvarg = args;
    params.cArgs = 8;
  }
  ~Call() {
    for (BSTR s : texts) SysFreeString(s);
  }
  // Invokes the sink; returns the handled flag the result carries.
  int Send(CServerEventSink* sink) {
    VARIANT result;
    VariantInit(&result);
    // The dispatch id follows the argument count: 3 for exactly four arguments, 4 otherwise. A
    // test that changes cArgs therefore also changes the form it claims to send.
    EXPECT_EQ(sink->Invoke(params.cArgs == 4 ? 3 : 4, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr),
              S_OK);
    EXPECT_EQ(result.vt, VT_BOOL);
    return result.boolVal != 0 ? 1 : 0;
  }
};

class EventSink : public ::testing::Test {
 protected:
  void SetUp() override {
    sink_ = new CServerEventSink(&handler_);
    // The test holds this one reference until TearDown, so the count stands at 1 while a test
    // runs.
    sink_->AddRef();
  }
  void TearDown() override {
    VokaAgentKey(VK_ESCAPE, false);
    // Reading the key state also clears its "pressed since the last read" bit, which could
    // otherwise reach the next test as an Escape.
    GetAsyncKeyState(VK_ESCAPE);
    sink_->Release();
  }
  RecordingHandler handler_;
  CServerEventSink* sink_ = nullptr;
};

TEST_F(EventSink, ProgressCarriesItsCountsAsStatusText) {
  // Position 1 arrives as the hits and position 2 as the records; the sink itself makes the text
  // "3 of 10" from them.
  Call c(35, 3, 10);
  EXPECT_EQ(c.Send(sink_), 1);
  EXPECT_EQ(c.answer, 1);
  ASSERT_EQ(handler_.seen.size(), 1u);
  EXPECT_EQ(handler_.seen[0], "Progress(3, 10, 3 of 10)");

  Call text(16, "Searching");
  EXPECT_EQ(text.Send(sink_), 1);
  EXPECT_EQ(text.answer, 1);
  // The long form has no counts, so the handler gets -1 hits and 1 record beside the text.
  EXPECT_EQ(handler_.seen.back(), "Progress(-1, 1, Searching)");
}

TEST_F(EventSink, EscapeStopsTheCoreOnlyWhenInterruptAgrees) {
  VokaAgentKey(VK_ESCAPE, true);
  // The key is polled on a progress call. The two answers run opposite ways: an interrupt answer
  // of 1 gives the core 0, which stops it, and a veto of 0 gives the core 1.
  Call c(35, 1, 2);
  EXPECT_EQ(c.Send(sink_), 1);  // the default interrupt answers 1 and handles
  EXPECT_EQ(c.answer, 0);
  EXPECT_EQ(handler_.seen.back(), "Interrupt");

  handler_.interruptAnswer = 0;  // a script vetoes the stop
  Call vetoed(35, 1, 2);
  vetoed.Send(sink_);
  EXPECT_EQ(vetoed.answer, 1);

  VokaAgentKey(VK_ESCAPE, false);
  handler_.interruptAnswer = -1;
  Call goOn(998);
  EXPECT_EQ(goOn.Send(sink_), 1);
  EXPECT_EQ(goOn.answer, 1);
}

TEST_F(EventSink, AnswersAndHandledFlagByCode) {
  struct Case {
    int32_t code;
    LONG answer;  // -99: left untouched
    int handled;
  };
  const Case cases[] = {
      {1, 1, 0},  {3, 1, 0},  {4, 1, 1},    {5, 1, 1},    {6, 1, 1},    {34, 1, 1},   {15, 1, 1},
      {17, 1, 0}, {41, 1, 0}, {42, 1, 0},   {999, 1, 1},  {7, -99, 0},  {8, -99, 0},  {9, -99, 0},
      {13, -99, 0}, {14, -99, 0}, {18, -99, 0}, {20, -99, 0}, {500, -99, 0},
      // Codes of the long form sent in the short form are not decoded.
      {10, -99, 0}, {12, -99, 0}, {16, -99, 0},
  };
  for (const Case& k : cases) {
    // The 2 in position 1 matters for code 1 alone in the check below: as the first case it must
    // leave "RemoteOpenDialog(2)" as the first entry.
    Call c(k.code, 2, 0);
    EXPECT_EQ(c.Send(sink_), k.handled) << k.code;
    EXPECT_EQ(c.answer, k.answer) << k.code;
  }
  EXPECT_EQ(handler_.seen[0], "RemoteOpenDialog(2)");
}

TEST_F(EventSink, PromptsHandTheirAnswerBackThroughTheReference) {
  Call echo(12, "Your name?");
  EXPECT_EQ(echo.Send(sink_), 1);
  EXPECT_EQ(echo.answer, 7);
  // The prompt went in at position 1 and its answer comes back at position 2.
  char text[32];
  CVOKADispatch::ToNarrowString(echo.texts[2], text, sizeof text);
  EXPECT_STREQ(text, "yes");
  Call hidden(21, std::string(400, 'p').c_str());  // cut to the 255 bytes a prompt has
  hidden.Send(sink_);
  EXPECT_EQ(handler_.seen.back(), "Prompt(" + std::string(255, 'p') + ", 0)");
}

TEST_F(EventSink, CallsThatDoNotMatchTheirFormTouchNothing) {
  // Wrong counts and tags: nothing is read or written beyond what is there.
  Call c(35, 3, 10);
  // Each of these counts goes out with id 4. Even 8, the right count for that form, is refused,
  // because positions 1 to 3 still carry the short form's tags.
  for (UINT count : {0u, 1u, 3u, 5u, 8u}) {
    c.params.cArgs = count;
    EXPECT_EQ(c.Send(sink_), 0) << count;
  }
  c.params.cArgs = 4;
  c.args[3].vt = VT_I4;  // an answer not by reference
  EXPECT_EQ(c.Send(sink_), 0);
  Call text(12, "x");
  // One wrong tag among the six strings refuses the whole call, so the prompt never reaches the
  // handler.
  text.args[4].vt = VT_I4;
  EXPECT_EQ(text.Send(sink_), 0);
  EXPECT_EQ(text.answer, -99);
  EXPECT_TRUE(handler_.seen.empty());
  EXPECT_EQ(sink_->Invoke(4, IID_NULL, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr), S_OK);

  // No handler: the result stays false.
  sink_->SetHandler(nullptr);
  // With a handler, code 4 answers 1 and counts as handled, so the untouched values here come from
  // its absence alone.
  Call none(4);
  EXPECT_EQ(none.Send(sink_), 0);
  EXPECT_EQ(none.answer, -99);
}

TEST_F(EventSink, AnswersOnlyItsOwnInterfaces) {
  // The pointer starts out non-null, so the check below proves that a refused interface clears it.
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(sink_->QueryInterface(IID_IClassFactory, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  ASSERT_EQ(sink_->QueryInterface(IID_IDispatch, &out), S_OK);
  EXPECT_EQ(sink_->Release(), 1u);
}

class EventRegistration : public ScratchHome {};

TEST_F(EventRegistration, TheFirstHandlerRegistersTheSinkLaterOnesOnlyReplaceIt) {
  testcore::RegisterTestCore();
  voka_controls::ResetClientModuleForTest();
  testcore::RecordingServer server;
  server.Method("SetIDispatchCallback", 11904);
  {
    CVOKADispatch client;
    client.SetServer("Voka.TestCore", 0);
    ASSERT_EQ(client.ConnectToServer(), 1);
    RecordingHandler first, second;
    client.SetEventHandler(&first);
    client.SetEventHandler(&second);
    // Only the first SetEventHandler reaches the core; the second changes the handler inside the
    // sink that is already registered.
    ASSERT_EQ(server.calls.size(), 1u);
    ASSERT_EQ(server.calls[0].args[0].vt, VT_DISPATCH);
    EXPECT_EQ(server.calls[0].args[0].pdispVal, static_cast<IDispatch*>(client.EventSink()));
    EXPECT_EQ(client.EventSink()->handler(), &second);
    Call c(35, 1, 4);
    c.Send(client.EventSink());
    EXPECT_EQ(second.seen.size(), 1u);
    EXPECT_TRUE(first.seen.empty());
    // Tracing begins just before the block ends, so the capture holds nothing but the lines of the
    // client's destruction.
    voka_controls::SetClientTrace(1);
    VokaDebugCaptureStart();
  }
  // The client's end tells the sink's count and drops the last reference.
  std::string trace = VokaDebugCaptureStop();
  EXPECT_EQ(trace, "BOX: CVOKADispatch Destructor.  ref on callback: 1\nBOX:  Callback Destructor\n");
  voka_controls::ResetClientModuleForTest();
}

}  // namespace
