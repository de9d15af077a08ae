// The DDE management library: a server instance and a client-only
// instance of this process talk through conversation windows; a plain DDE
// window plays a partner that never answers; a second process serves.
#include "platform/clock.h"
#include "platform/ddeml.h"
#include "platform/memory.h"
#include "home_window_test.h"
#include "process_test_support.h"
#include "window_test_support.h"

#include <cstring>
#include <string>
#include <vector>

using namespace wintest;

namespace {

// One callback as a test sees it afterwards. Names and data are turned into strings while the
// callback runs, because its handles are not the test's to keep. hasData tells a missing block
// from an empty one.
struct Event {
  UINT type;
  UINT format;
  std::string s1, s2, data;
  bool hasData;
};

// The buffer starts empty, so a handle that yields no string reads as "". Names beyond 255
// characters are cut.
std::string Name(DWORD inst, HSZ h) {
  char buf[256] = "";
  DdeQueryStringA(inst, h, buf, sizeof buf, CP_WINANSI);
  return buf;
}

// Copies the bytes before access ends, so the result outlives the handle. The handle itself is not
// freed; that stays with the caller.
std::string Text(HDDEDATA h) {
  DWORD size = 0;
  const BYTE* p = DdeAccessData(h, &size);
  std::string s = p != nullptr ? std::string(reinterpret_cast<const char*>(p), size) : std::string();
  DdeUnaccessData(h);
  // DDE blocks keep no length of their own: text ends at its NUL.
  return s.substr(0, s.find('\0'));
}

// The server: service "VokaTest", topics "Topic" and "Other"; item "Value"
// answers its current text, pokes set it, "Refuse" answers nothing; the
// command "fail" is not processed.
struct Server {
  DWORD inst = 0;
  std::string value = "hello";
  std::vector<Event> events;
  bool wild = false;
  // While set, a request makes the server ask the client side of this
  // process something, as the transfer link does from inside a callback.
  HCONV nestedConv = 0;
  std::string nestedAnswer;
  // Filled at the first XTYP_CONNECT_CONFIRM while it is 0; a test that wants the half of a later
  // conversation sets it back to 0 before connecting.
  HCONV confirmed = 0;  // the server's half of the last conversation
};
// The callbacks receive no pointer to the fixture, so they find their state through this global
// and g_client. Both have to be set while callbacks can arrive.
Server* g_server = nullptr;

struct Client {
  DWORD inst = 0;
  std::vector<Event> events;
};
Client* g_client = nullptr;

HDDEDATA CALLBACK ServerCallback(UINT type, UINT fmt, HCONV conv, HSZ hsz1, HSZ hsz2, HDDEDATA data, ULONG_PTR,
                                 ULONG_PTR) {
  Server& s = *g_server;
  // The event is recorded before the request is judged, so refused requests are counted as well.
  // For a connect s1 is the topic and s2 the service; for a request or poke s1 is the topic and s2
  // the item.
  Event e{type, fmt, hsz1 ? Name(s.inst, hsz1) : "", hsz2 ? Name(s.inst, hsz2) : "", data ? Text(data) : "",
          data != 0};
  s.events.push_back(e);
  switch (type) {
    case XTYP_CONNECT:
      // Only the topic is looked at. The service has been filtered already, since the instance
      // takes connects just for names it registered.
      return static_cast<HDDEDATA>(e.s1 == "Topic" || e.s1 == "Other" ? 1 : 0);
    // The answer to a wild connect is a data handle holding an array of service and topic pairs,
    // closed by a pair of zeros. The order counts: the client ends up with the first pair,
    // "Topic".
    case XTYP_WILDCONNECT: {
      HSZ svc = DdeCreateStringHandleA(s.inst, "VokaTest", CP_WINANSI);
      HSZPAIR pairs[3] = {{svc, DdeCreateStringHandleA(s.inst, "Topic", CP_WINANSI)},
                          {svc, DdeCreateStringHandleA(s.inst, "Other", CP_WINANSI)},
                          {0, 0}};
      return DdeCreateDataHandle(s.inst, reinterpret_cast<BYTE*>(pairs), sizeof pairs, 0, 0, 0, 0);
    }
    case XTYP_REQUEST:
    // A changed item is fetched in the same way as a requested one: DdePostAdvise leads here for a
    // hot link, and the block returned is what the client gets as XTYP_ADVDATA.
    case XTYP_ADVREQ:
      if (e.s2 == "Refuse") return 0;
      // nestedConv stays set during the inner request, which is served by this same callback and
      // so comes through here again. The outermost pass writes nestedAnswer last, after its own
      // inner request has returned, and that is the value the test compares.
      if (s.nestedConv != 0) {
        HSZ item = DdeCreateStringHandleA(s.inst, "Value", CP_WINANSI);
        HDDEDATA inner = DdeClientTransaction(nullptr, 0, s.nestedConv, item, CF_TEXT, XTYP_REQUEST, 1000, 0);
        s.nestedAnswer = inner ? Text(inner) : "<none>";
        if (inner) DdeFreeDataHandle(inner);
      }
      // The NUL is sent along, "hello" as 6 bytes, because the reader finds the end of the text by
      // it.
      return DdeCreateDataHandle(s.inst, reinterpret_cast<const BYTE*>(s.value.c_str()),
                                 static_cast<DWORD>(s.value.size() + 1), 0, hsz2, fmt, 0);
    case XTYP_POKE:
      s.value = e.data;
      return static_cast<HDDEDATA>(DDE_FACK);
    case XTYP_EXECUTE:
      // DDE_FNOTPROCESSED makes the client's transaction fail, where DDE_FACK lets it succeed.
      return static_cast<HDDEDATA>(e.data == "fail" ? DDE_FNOTPROCESSED : DDE_FACK);
    case XTYP_ADVSTART:
      // Any nonzero value accepts the link; 0 would refuse it.
      return static_cast<HDDEDATA>(1);
    case XTYP_CONNECT_CONFIRM:
      // A wild connect confirms two conversations in a row; the test for zero keeps the first one.
      if (s.confirmed == 0) s.confirmed = conv;
      return 0;
    default:
      return 0;
  }
}

// Notes the event in whatever Client g_client points to, whichever instance was called. Of the
// events noted, only advise data has to be acknowledged.
HDDEDATA CALLBACK ClientCallback(UINT type, UINT fmt, HCONV, HSZ hsz1, HSZ hsz2, HDDEDATA data, ULONG_PTR,
                                 ULONG_PTR) {
  Client& c = *g_client;
  c.events.push_back(
      {type, fmt, hsz1 ? Name(c.inst, hsz1) : "", hsz2 ? Name(c.inst, hsz2) : "", data ? Text(data) : "", data != 0});
  return type == XTYP_ADVDATA ? static_cast<HDDEDATA>(DDE_FACK) : 0;
}

size_t CountOf(const std::vector<Event>& events, UINT type) {
  size_t n = 0;
  for (const Event& e : events) n += e.type == type;
  return n;
}

// Server and client are two library instances in one process, so a transaction runs the server's
// callback while the client's call is still waiting. Tests read both event lists directly.
class Ddeml : public WindowTest {
 protected:
  Server server_;
  Client client_;
  HSZ service_ = 0, topic_ = 0, item_ = 0;

  void SetUp() override {
    WindowTest::SetUp();
    // Set before either instance exists, because the callbacks dereference these pointers without
    // a check.
    g_server = &server_;
    g_client = &client_;
    ASSERT_EQ(DdeInitializeA(&server_.inst, ServerCallback, APPCMD_FILTERINITS, 0), DMLERR_NO_ERROR);
    ASSERT_EQ(DdeInitializeA(&client_.inst, ClientCallback, APPCMD_CLIENTONLY, 0), DMLERR_NO_ERROR);
    HSZ svc = DdeCreateStringHandleA(server_.inst, "VokaTest", CP_WINANSI);
    ASSERT_NE(DdeNameService(server_.inst, svc, 0, DNS_REGISTER), 0);
    // Spelled differently from the registered "VokaTest" on purpose: each Connect also proves that
    // service names ignore case.
    service_ = DdeCreateStringHandleA(client_.inst, "VOKATEST", CP_WINANSI);
    topic_ = DdeCreateStringHandleA(client_.inst, "Topic", CP_WINANSI);
    item_ = DdeCreateStringHandleA(client_.inst, "Value", CP_WINANSI);
  }
  void TearDown() override {
    // Both instances close while the globals still point to live objects, since ending an open
    // conversation can call back with a disconnect.
    DdeUninitialize(client_.inst);
    DdeUninitialize(server_.inst);
    g_server = nullptr;
    g_client = nullptr;
    WindowTest::TearDown();
  }
  HCONV Connect() { return DdeConnect(client_.inst, service_, topic_, 0); }
  // Waits up to 1000 ms for the answer. A nonzero result is a data handle the caller has to free;
  // 0 means refusal, time-out or a dead conversation, and DdeGetLastError tells which.
  HDDEDATA Request(HCONV conv, HSZ item) {
    return DdeClientTransaction(nullptr, 0, conv, item, CF_TEXT, XTYP_REQUEST, 1000, 0);
  }
  // Runs the messages that are waiting.
  static void Pump() {
    MSG m;
    while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  }
};

TEST_F(Ddeml, StringHandlesAreSharedAndCaseBlind) {
  HSZ a = DdeCreateStringHandleA(server_.inst, "Mixed", CP_WINANSI);
  HSZ b = DdeCreateStringHandleA(client_.inst, "MIXED", CP_WINANSI);
  // The handles come from two instances and differ in case, and still compare as equal.
  EXPECT_EQ(DdeCmpStringHandles(a, b), 0);
  EXPECT_NE(DdeCmpStringHandles(a, service_), 0);
  // Room for three characters and the NUL, so "Mixed" comes back as "Mix" with a length of 3.
  // Asked without a buffer, the call gives the full length, 5.
  char small[4];
  EXPECT_EQ(DdeQueryStringA(server_.inst, a, small, sizeof small, CP_WINANSI), 3u);
  EXPECT_STREQ(small, "Mix");
  EXPECT_EQ(DdeQueryStringA(server_.inst, a, 0, 0, CP_WINANSI), 5u);
  EXPECT_EQ(DdeCreateStringHandleA(server_.inst, "", CP_WINANSI), 0);
  EXPECT_TRUE(DdeFreeStringHandle(server_.inst, a));
  EXPECT_FALSE(DdeFreeStringHandle(server_.inst, a));  // not held twice
}

TEST_F(Ddeml, DataHandlesGrowAndCopy) {
  const BYTE abc[] = {'a', 'b', 'c'};
  // Three bytes placed at offset 2 make a block of 5; the first two bytes are padding, so the text
  // is looked for at out + 2.
  HDDEDATA h = DdeCreateDataHandle(client_.inst, abc, 3, 2, 0, CF_TEXT, 0);
  BYTE out[8] = {};
  EXPECT_EQ(DdeGetData(h, 0, 0, 0), 5u);
  EXPECT_EQ(DdeGetData(h, out, sizeof out, 0), 5u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 2), 3), "abc");
  // Three bytes written at offset 4 end at 7, so the block grows from 5 to 7 and overwrites its
  // last byte.
  EXPECT_EQ(DdeAddData(h, abc, 3, 4), h);
  EXPECT_EQ(DdeGetData(h, 0, 0, 0), 7u);
  // Two bytes are asked for at offset 6 of 7, and only one is left to copy.
  EXPECT_EQ(DdeGetData(h, out, 2, 6), 1u);
  EXPECT_TRUE(DdeFreeDataHandle(h));
  // A freed handle is refused rather than freed again, and reading it yields 0 bytes.
  EXPECT_FALSE(DdeFreeDataHandle(h));
  EXPECT_EQ(DdeGetData(h, out, sizeof out, 0), 0u);
}

TEST_F(Ddeml, ConnectRequestPokeExecute) {
  HCONV conv = Connect();
  ASSERT_NE(conv, 0);
  EXPECT_EQ(CountOf(server_.events, XTYP_CONNECT), 1u);
  EXPECT_EQ(CountOf(server_.events, XTYP_CONNECT_CONFIRM), 1u);
  // The value 42 is read back through DdeQueryConvInfo, which shows that it is kept with the
  // conversation.
  EXPECT_TRUE(DdeSetUserHandle(conv, QID_SYNC, 42));
  CONVINFO info{};
  info.cb = sizeof info;
  ASSERT_NE(DdeQueryConvInfo(conv, QID_SYNC, &info), 0u);
  EXPECT_EQ(info.hUser, 42u);
  EXPECT_EQ(Name(client_.inst, info.hszTopic), "Topic");
  EXPECT_TRUE(info.wStatus & ST_CLIENT);

  HDDEDATA h = Request(conv, item_);
  ASSERT_NE(h, 0);
  EXPECT_EQ(Text(h), "hello");
  DdeFreeDataHandle(h);

  const char poke[] = "changed";
  DWORD result = 0;
  // The block is passed as plain bytes with its size, 8 here with the NUL. A poke yields no data
  // handle to free, only a nonzero result; the partner's answer arrives in result.
  EXPECT_NE(DdeClientTransaction(reinterpret_cast<LPBYTE>(const_cast<char*>(poke)), sizeof poke, conv, item_,
                                 CF_TEXT, XTYP_POKE, 1000, &result),
            0);
  EXPECT_EQ(result, static_cast<DWORD>(DDE_FACK));
  EXPECT_EQ(server_.value, "changed");
  h = Request(conv, item_);
  EXPECT_EQ(Text(h), "changed");
  DdeFreeDataHandle(h);

  const char cmd[] = "[Open(\"x\")]";
  // An execute has no item and no format, so both are 0, and the server sees the topic alone.
  EXPECT_NE(DdeClientTransaction(reinterpret_cast<LPBYTE>(const_cast<char*>(cmd)), sizeof cmd, conv, 0, 0,
                                 XTYP_EXECUTE, 1000, 0),
            0);
  EXPECT_EQ(server_.events.back().type, static_cast<UINT>(XTYP_EXECUTE));
  EXPECT_EQ(server_.events.back().data, cmd);
  EXPECT_EQ(server_.events.back().s1, "Topic");
}

TEST_F(Ddeml, RefusalsKeepTheirReasons) {
  HSZ unknown = DdeCreateStringHandleA(client_.inst, "Nowhere", CP_WINANSI);
  // This connect does reach the server's callback, which turns down the topic; the next one is
  // stopped earlier, by the service name.
  EXPECT_EQ(DdeConnect(client_.inst, service_, unknown, 0), 0);
  EXPECT_EQ(DdeGetLastError(client_.inst), static_cast<UINT>(DMLERR_NO_CONV_ESTABLISHED));
  // A service the server did not register never reaches its callback.
  HSZ other = DdeCreateStringHandleA(client_.inst, "Elsewhere", CP_WINANSI);
  size_t before = server_.events.size();
  EXPECT_EQ(DdeConnect(client_.inst, other, topic_, 0), 0);
  EXPECT_EQ(server_.events.size(), before);

  HCONV conv = Connect();
  ASSERT_NE(conv, 0);
  HSZ refuse = DdeCreateStringHandleA(client_.inst, "Refuse", CP_WINANSI);
  // The server answers "Refuse" with a null handle, which reaches the client as
  // DMLERR_NOTPROCESSED and not as a time-out.
  EXPECT_EQ(Request(conv, refuse), 0);
  EXPECT_EQ(DdeGetLastError(client_.inst), static_cast<UINT>(DMLERR_NOTPROCESSED));
  const char cmd[] = "fail";
  EXPECT_EQ(DdeClientTransaction(reinterpret_cast<LPBYTE>(const_cast<char*>(cmd)), sizeof cmd, conv, 0, 0,
                                 XTYP_EXECUTE, 1000, 0),
            0);
  EXPECT_EQ(DdeGetLastError(client_.inst), static_cast<UINT>(DMLERR_NOTPROCESSED));
  // A client-only instance registers no names.
  EXPECT_EQ(DdeNameService(client_.inst, service_, 0, DNS_REGISTER), 0);
}

TEST_F(Ddeml, HotAndWarmAdviseLinks) {
  HCONV conv = Connect();
  ASSERT_NE(conv, 0);
  // Without XTYPF_NODATA this starts a hot link: the new value itself is delivered with each
  // advise.
  ASSERT_NE(DdeClientTransaction(nullptr, 0, conv, item_, CF_TEXT, XTYP_ADVSTART, 1000, 0), 0);
  HSZ topic = DdeCreateStringHandleA(server_.inst, "Topic", CP_WINANSI);
  HSZ item = DdeCreateStringHandleA(server_.inst, "Value", CP_WINANSI);
  server_.value = "first";
  // The server is asked for the value during the advise, so server_.value has to be changed before
  // this call.
  EXPECT_TRUE(DdePostAdvise(server_.inst, topic, item));
  Pump();
  ASSERT_EQ(CountOf(client_.events, XTYP_ADVDATA), 1u);
  EXPECT_EQ(client_.events.back().data, "first");
  EXPECT_EQ(client_.events.back().s2, "Value");

  // A warm link is told without data, with the format it was started with.
  ASSERT_NE(DdeClientTransaction(nullptr, 0, conv, item_, CF_TEXT, XTYP_ADVSTOP, 1000, 0), 0);
  EXPECT_EQ(CountOf(server_.events, XTYP_ADVSTOP), 1u);
  DdePostAdvise(server_.inst, topic, item);
  Pump();
  // The count stays at 1 although the server advised again, which shows that the link is really
  // gone.
  EXPECT_EQ(CountOf(client_.events, XTYP_ADVDATA), 1u);
  ASSERT_NE(DdeClientTransaction(nullptr, 0, conv, item_, CF_TEXT, XTYP_ADVSTART | XTYPF_NODATA, 1000, 0),
            0);
  DdePostAdvise(server_.inst, topic, item);
  Pump();
  ASSERT_EQ(CountOf(client_.events, XTYP_ADVDATA), 2u);
  EXPECT_FALSE(client_.events.back().hasData);
  EXPECT_EQ(client_.events.back().format, static_cast<UINT>(CF_TEXT));
}

TEST_F(Ddeml, WildConnectTakesTheFirstPair) {
  // Zero for service and topic means any, so the server is asked with XTYP_WILDCONNECT instead of
  // XTYP_CONNECT.
  HCONV conv = DdeConnect(client_.inst, 0, 0, 0);
  ASSERT_NE(conv, 0);
  EXPECT_EQ(CountOf(server_.events, XTYP_WILDCONNECT), 1u);
  CONVINFO info{};
  info.cb = sizeof info;
  ASSERT_NE(DdeQueryConvInfo(conv, QID_SYNC, &info), 0u);
  EXPECT_EQ(Name(client_.inst, info.hszSvcPartner), "VokaTest");
  EXPECT_EQ(Name(client_.inst, info.hszTopic), "Topic");
  // The server opened both; the second is ended at once by the client.
  EXPECT_EQ(CountOf(server_.events, XTYP_CONNECT_CONFIRM), 2u);
  // The surplus conversation's end reaches the server only when messages are run; the one that was
  // kept must still answer afterwards.
  Pump();
  EXPECT_EQ(CountOf(server_.events, XTYP_DISCONNECT), 1u);
  HDDEDATA h = Request(conv, item_);
  EXPECT_EQ(Text(h), "hello");
  DdeFreeDataHandle(h);
}

TEST_F(Ddeml, EitherSideEndsTheConversation) {
  HCONV conv = Connect();
  ASSERT_NE(conv, 0);
  EXPECT_TRUE(DdeDisconnect(conv));
  Pump();
  EXPECT_EQ(CountOf(server_.events, XTYP_DISCONNECT), 1u);
  EXPECT_EQ(Request(conv, item_), 0);  // the handle is gone

  // Still holds the server's half of the conversation just closed, and the callback would not
  // replace a nonzero value.
  server_.confirmed = 0;
  conv = Connect();
  ASSERT_NE(conv, 0);
  HCONV serverSide = server_.confirmed;
  CONVINFO info{};
  ASSERT_NE(DdeQueryConvInfo(serverSide, QID_SYNC, &info), 0u);
  EXPECT_FALSE(info.wStatus & ST_CLIENT);
  ASSERT_NE(serverSide, 0);
  // Now the server hangs up. The client is told by XTYP_DISCONNECT, and its own handle stops being
  // valid without any call from its side.
  EXPECT_TRUE(DdeDisconnect(serverSide));
  Pump();
  EXPECT_EQ(CountOf(client_.events, XTYP_DISCONNECT), 1u);
  EXPECT_EQ(DdeQueryConvInfo(conv, QID_SYNC, &info), 0u);
}

TEST_F(Ddeml, CallbacksRunWhileATransactionWaits) {
  HCONV conv = Connect();
  ASSERT_NE(conv, 0);
  // The server, inside its request callback, asks the same service on
  // another conversation of its own.
  DWORD inner = 0;
  // A third instance, because the server needs a client side of its own. It shares ClientCallback,
  // so its events land in client_ too.
  ASSERT_EQ(DdeInitializeA(&inner, ClientCallback, APPCMD_CLIENTONLY, 0), DMLERR_NO_ERROR);
  HSZ svc = DdeCreateStringHandleA(inner, "VokaTest", CP_WINANSI);
  HSZ other = DdeCreateStringHandleA(inner, "Other", CP_WINANSI);
  server_.nestedConv = DdeConnect(inner, svc, other, 0);
  ASSERT_NE(server_.nestedConv, 0);
  // The order is: this request waits, the server's callback runs and asks on nestedConv, that
  // answer comes back, and only then is this request answered. Both waits have to let callbacks
  // through, or the call would run into its time-out.
  HDDEDATA h = Request(conv, item_);
  // Cleared so that no later request tries the inner conversation, which ends with its instance
  // below.
  server_.nestedConv = 0;
  EXPECT_EQ(Text(h), "hello");
  EXPECT_EQ(server_.nestedAnswer, "hello");
  DdeFreeDataHandle(h);
  DdeUninitialize(inner);
}

// A plain DDE partner that accepts the conversation and answers nothing.
LRESULT CALLBACK SilentProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_DDE_INITIATE) {
    char name[64] = "";
    GlobalGetAtomNameA(LOWORD(lp), name, sizeof name);
    if (std::string(name) == "Silent")
      SendMessageA(static_cast<HWND>(wp), WM_DDE_ACK, static_cast<WPARAM>(h),
                   MAKELPARAM(GlobalAddAtomA("Silent"), GlobalAddAtomA("Topic")));
    return 0;
  }
  return DefWindowProcA(h, m, wp, lp);
}

TEST_F(Ddeml, ASilentPartnerRunsIntoTheTimeOut) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = SilentProc;
  wc.lpszClassName = "DdemlSilentPeer";
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND peer = CreateWindowExA(0, "DdemlSilentPeer", "", WS_POPUP, 0, 0, 0, 0, 0, 0, 0, nullptr);
  ASSERT_NE(peer, 0u);
  HSZ silent = DdeCreateStringHandleA(client_.inst, "Silent", CP_WINANSI);
  HCONV conv = DdeConnect(client_.inst, silent, topic_, 0);
  ASSERT_NE(conv, 0);
  // Each kind of transaction has its own time-out error. They run one after another on the same
  // conversation, so a time-out must also leave it usable for the next call.
  struct Case {
    UINT type;
    UINT error;
  } cases[] = {{XTYP_REQUEST, DMLERR_DATAACKTIMEOUT},
               {XTYP_POKE, DMLERR_POKEACKTIMEOUT},
               {XTYP_EXECUTE, DMLERR_EXECACKTIMEOUT},
               {XTYP_ADVSTART, DMLERR_ADVACKTIMEOUT}};
  BYTE data[] = "x";
  for (const Case& c : cases) {
    // 250 ms keeps the four waits to about a second in all.
    EXPECT_EQ(DdeClientTransaction(data, sizeof data, conv, item_, CF_TEXT, c.type, 250, 0), 0);
    EXPECT_EQ(DdeGetLastError(client_.inst), c.error) << std::hex << c.type;
  }
  DestroyWindow(peer);
}

}  // namespace

namespace {

// A second process serving "VokaPeer"/"Topic" through the library: item
// "Value" holds what was last poked; the command "quit" ends it.
std::string g_peerValue = "start";
DWORD g_peerInst = 0;
// No events are recorded here, as the test sits in another process and can judge the peer only by
// its answers.
HDDEDATA CALLBACK PeerCallback(UINT type, UINT fmt, HCONV, HSZ topic, HSZ item, HDDEDATA data, ULONG_PTR,
                               ULONG_PTR) {
  switch (type) {
    case XTYP_CONNECT:
      return Name(g_peerInst, topic) == "Topic" ? 1 : 0;
    case XTYP_REQUEST:
      return DdeCreateDataHandle(g_peerInst, reinterpret_cast<const BYTE*>(g_peerValue.c_str()),
                                 static_cast<DWORD>(g_peerValue.size() + 1), 0, item, fmt, 0);
    case XTYP_POKE:
      // The added " seen" proves that the value went through this process: a poke of "CCO" is read
      // back as "CCO seen".
      g_peerValue = Text(data) + " seen";
      return DDE_FACK;
    case XTYP_EXECUTE:
      // The quit message is picked up by the loop in the Server test only after this callback has
      // returned, so the client still gets its acknowledgement.
      if (Text(data) == "quit") PostQuitMessage(0);
      return DDE_FACK;
    default:
      return 0;
  }
}

TEST(DdemlHelper, Server) {
  // Does its work only when spawned with the role "ddeml-server"; otherwise it would wait for
  // clients that never come.
  if (proctest::Role() != "ddeml-server") GTEST_SKIP() << "runs only as a peer process";
  VokaSetIdleWait(15000);
  ASSERT_EQ(DdeInitializeA(&g_peerInst, PeerCallback, APPCMD_FILTERINITS, 0), DMLERR_NO_ERROR);
  HSZ svc = DdeCreateStringHandleA(g_peerInst, "VokaPeer", CP_WINANSI);
  ASSERT_NE(DdeNameService(g_peerInst, svc, 0, DNS_REGISTER), 0u);
  MSG m;
  while (GetMessageA(&m, 0, 0, 0)) DispatchMessageA(&m);
  DdeUninitialize(g_peerInst);
  // The quit code becomes the exit code of the process, which the parent compares with 0.
  exit(static_cast<int>(m.wParam));
}

// The client's half of the tests across processes. It has no Client of its own: a test that
// expects callbacks has to point g_client to one first.
class DdemlProcesses : public HomeWindowTest {
 protected:
  DWORD inst_ = 0;
  void SetUp() override {
    HomeWindowTest::SetUp();
    VokaSetIdleWait(10000);
    // A transaction's time-out must leave the partner real time to answer.
    VokaClockUseReal();
    ASSERT_EQ(DdeInitializeA(&inst_, ClientCallback, APPCMD_CLIENTONLY, 0), DMLERR_NO_ERROR);
  }
  void TearDown() override {
    DdeUninitialize(inst_);
    VokaSetIdleWait(0);
    HomeWindowTest::TearDown();
  }
  // Makes a new handle on each call, and the tests do not free them one by one; they are left to
  // the end of the instance.
  HSZ S(const char* text) { return DdeCreateStringHandleA(inst_, text, CP_WINANSI); }
  std::string RequestText(HCONV conv, const char* item) {
    HDDEDATA h = DdeClientTransaction(nullptr, 0, conv, S(item), CF_TEXT, XTYP_REQUEST, 5000, nullptr);
    std::string text = h != 0 ? Text(h) : "<none>";
    DdeFreeDataHandle(h);
    return text;
  }
  bool Poke(HCONV conv, const char* item, const std::string& text) {
    // The size counts the NUL, by which the peer finds the end of the text.
    return DdeClientTransaction(reinterpret_cast<LPBYTE>(const_cast<char*>(text.c_str())),
                                static_cast<DWORD>(text.size() + 1), conv, S(item), CF_TEXT, XTYP_POKE, 5000,
                                nullptr) != 0;
  }
};

TEST_F(DdemlProcesses, TalksToALibraryServerInAnotherProcess) {
  Client client;
  g_client = &client;
  client.inst = inst_;
  pid_t pid = proctest::Spawn("DdemlHelper.Server", "ddeml-server", home_);
  ASSERT_GT(pid, 0);
  HCONV conv = 0;
  // The peer registers its service at its own pace, so the connect is retried until it gives a
  // handle; conv keeps the one that succeeded.
  ASSERT_TRUE(proctest::WaitFor([&] { return (conv = DdeConnect(inst_, S("VokaPeer"), S("Topic"), 0)) != 0; }));
  EXPECT_EQ(RequestText(conv, "Value"), "start");
  EXPECT_TRUE(Poke(conv, "Value", "CCO"));
  EXPECT_EQ(RequestText(conv, "Value"), "CCO seen");
  const char quit[] = "quit";
  EXPECT_NE(DdeClientTransaction(reinterpret_cast<LPBYTE>(const_cast<char*>(quit)), sizeof quit, conv, 0, 0,
                                 XTYP_EXECUTE, 5000, nullptr),
            0u);
  // The command "quit" ended the peer's loop with code 0; another value would mean it failed or
  // stopped in some other way.
  EXPECT_EQ(proctest::Reap(pid), 0);
  g_client = nullptr;
}

// The partner here is the window procedure of the plain DDE tests, which knows nothing of the
// library, so this checks the messages the library puts on the wire.
TEST_F(DdemlProcesses, TalksToAPlainDdePeer) {
  pid_t pid = proctest::Spawn("DdeHelper.Server", "dde-server", home_);
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(proctest::WaitFor([] { return FindWindowA("DdePeer", "vokadraw") != 0; }));
  // The capitals are needed: ServerProc compares the atom's spelling with "FYLGAR" exactly.
  HCONV conv = DdeConnect(inst_, S("FYLGAR"), S("system"), 0);
  ASSERT_NE(conv, 0u);
  EXPECT_TRUE(Poke(conv, "molfile", "CCO"));
  // ServerProc adds " back" to what was poked, so the text has made the way in both directions.
  EXPECT_EQ(RequestText(conv, "molfile"), "CCO back");
  // The disconnect reaches the peer as WM_DDE_TERMINATE, its only way to quit with 0, so it has to
  // come before Reap.
  EXPECT_TRUE(DdeDisconnect(conv));
  EXPECT_EQ(proctest::Reap(pid), 0);
}

}  // namespace
