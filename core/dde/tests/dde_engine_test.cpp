// The DDE engine serving its own client side in one process: System items,
// application topics and items with their data callbacks, executes, pokes,
// advise links, topic numbering and the client conversation table.
#include "core/clipboard/data_formats.h"
#include "core/dde/dde_engine.h"
#include "core/dde/tests/dde_test_blocks.h"
#include "platform/ddeml.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Every item shares this one text: ItemData serves it and a poke overwrites it, so a poke to box2
// also changes what box1 would give.
std::string g_value;
// When false, ItemData answers 0 to anything but a poke, which stands for an item with nothing to
// give.
bool g_give = true;
// One entry per ItemData call, as event:kind:topic word:item word.
std::vector<std::string> g_calls;

// Any event other than a poke counts as a request for data. The size includes the closing zero
// byte, so "CCO" reports 4; it is left unset on a poke or a refusal.
HGLOBAL ItemData(int32_t event, HGLOBAL data, int32_t kind, int32_t topic_data, int32_t item_data, int32_t* size) {
  g_calls.push_back(std::to_string(event) + ":" + std::to_string(kind) + ":" + std::to_string(topic_data) + ":" +
                    std::to_string(item_data));
  if (event == kQELDDETakePoke) {
    // BlockText frees the block, so this callback consumes what the engine hands it. The poke test
    // reads its own block afterwards, which works only if the two are separate blocks.
    g_value = BlockText(data);
    return 1;
  }
  if (!g_give) return 0;
  *size = static_cast<int32_t>(g_value.size() + 1);
  return TextBlock(g_value);
}

std::vector<std::string> g_executed;
// Accepts every command except "decline", so a test can choose whether the execute goes on to the
// next handler.
int Executed(const char* topic, const char* command) {
  g_executed.push_back(std::string(topic) + "|" + command);
  return std::strcmp(command, "decline") != 0;
}

std::vector<std::string> g_advised;
// Client-side callback that logs each delivery as event:topic:item:kind:text, with "-" when there
// is no block. BlockText frees the delivered block, so it must not be used after this.
int Conversation(int32_t event, const char*, const char* topic, const char* item, int32_t kind, HGLOBAL data) {
  g_advised.push_back(std::to_string(event) + ":" + topic + ":" + item + ":" + std::to_string(kind) + ":" +
                      (data != 0 ? BlockText(data) : std::string("-")));
  return 1;
}

class DdeEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    QELInitDataFormats();
    ASSERT_EQ(QELDDEInitialize(), 1);
    QELDDERegisterExecuteCallback(Executed);
    // The recorders are globals that outlive a single test, so each test starts them from the same
    // state.
    g_value = "CCO";
    g_give = true;
    g_calls.clear();
    g_executed.clear();
    g_advised.clear();
  }
  void TearDown() override {
    QELDDERegisterExecuteCallback(nullptr);
    QELDDETerminate();
  }
  static std::string Request(const char* topic, const char* item, int32_t format = -1) {
    return BlockText(QELDDEClientRequest(QELDDEServiceName(), topic, item, format, Conversation));
  }
  // Dispatches what is queued and returns once the queue is empty, since PeekMessageA does not
  // wait. Changes on advise links reach the client through messages, so their checks come after
  // this.
  static void Pump() {
    MSG m;
    while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  }
};

TEST_F(DdeEngine, SystemItems) {
  EXPECT_STREQ(QELDDEServiceName(), "VOKADraw");
  EXPECT_EQ(Request("System", "Topics"), "System");
  EXPECT_EQ(Request("System", "Formats"), "TEXT\tMETAFILEPICT\tQELSK\tQELCT");
  EXPECT_EQ(Request("System", "SysItems"), "Topics\tSysItems\tFormats\tHelp");
  // Lists come only as TEXT; Help in any format.
  EXPECT_EQ(Request("System", "Topics", kQELDataFormatSketch), "<none>");
  EXPECT_EQ(Request("System", "Formats", kQELDataFormatCtab), "<none>");
  EXPECT_EQ(Request("System", "Help", kQELDataFormatSketch), kQELDDEHelpText);
  EXPECT_EQ(Request("System", "Help"), kQELDDEHelpText);
}

TEST_F(DdeEngine, ApplicationTopicsAndItems) {
  int32_t t = QELDDECreateTopic("Form1", 0, 77);
  ASSERT_EQ(t, 1);
  // Topic names ignore case, and creating a known one returns its number. Its data word stays too:
  // the callback later logs 77, not the 1 given here.
  EXPECT_EQ(QELDDECreateTopic("FORM1", 5, 1), 1);  // the existing one
  QELDDEAddTopicItem(t, "box1", ItemData, 5);
  QELDDEAddTopicItem(t, "box2", ItemData, 6);
  EXPECT_EQ(Request("Form1", "SysItems"), "SysItems\tbox1\tbox2");
  EXPECT_EQ(Request("System", "Topics"), "System\tForm1");
  EXPECT_EQ(Request("form1", "BOX1"), "CCO");
  ASSERT_FALSE(g_calls.empty());
  EXPECT_EQ(g_calls.back(), "1:4:77:5");  // give data, TEXT, the two data words

  // Nothing to give: the help text for a known format, nothing otherwise.
  g_give = false;
  EXPECT_EQ(Request("Form1", "box2"), kQELDDEHelpText);
  int32_t other = QELRegisterDataFormat("VokaPrivate");
  ASSERT_GE(other, 0);
  EXPECT_EQ(Request("Form1", "box2", other), "<none>");
  // The index reported is that of the private format just requested.
  EXPECT_EQ(QELDDEGetOtherFormatIndex(), other);

  HGLOBAL poke = TextBlock("NCO");
  EXPECT_TRUE(QELDDEClientPoke(QELDDEServiceName(), "Form1", "box2", poke, kQELDataFormatCtab, Conversation));
  EXPECT_EQ(BlockText(poke), "NCO");  // the caller keeps its block
  EXPECT_EQ(g_value, "NCO");
  // Reads as event 2 (poke), kind 2 for the Ctab format, topic word 77 and item word 6, the one
  // box2 was added with.
  EXPECT_EQ(g_calls.back(), "2:2:77:6");

  int32_t topic_data = 0, item_data = 0;
  EXPECT_EQ(QELDDEGetTopicItemAppData("form1", "BOX2", &topic_data, &item_data), 1);
  EXPECT_EQ(topic_data, 77);
  EXPECT_EQ(item_data, 6);
  // An unknown topic answers 0 even though an item of that name exists under Form1.
  EXPECT_EQ(QELDDEGetTopicItemAppData("Nope", "box2", &topic_data, &item_data), 0);
}

TEST_F(DdeEngine, ExecutesGoToTheCallbackThenThePlLayer) {
  EXPECT_TRUE(QELDDEClientExecute(QELDDEServiceName(), "System", "[Open]", Conversation));
  ASSERT_EQ(g_executed.size(), 1u);
  EXPECT_EQ(g_executed[0], "System|[Open]");
  // Executed answers 0 here and no hooks are set yet, so nobody takes the command and the client
  // sees a failure.
  EXPECT_FALSE(QELDDEClientExecute(QELDDEServiceName(), "System", "decline", Conversation));
  // Static, because a lambda that becomes a plain function pointer can capture nothing, while a
  // static variable needs no capture.
  static std::string pl_seen;
  QELPLDDEHooks hooks{};
  hooks.execute = [](const char*, const char* command) {
    pl_seen = command;
    return 1;
  };
  QELSetPLDDEHooks(&hooks);
  // The same command now succeeds: the callback still declines it, and the hook that comes after
  // accepts.
  EXPECT_TRUE(QELDDEClientExecute(QELDDEServiceName(), "System", "decline", Conversation));
  EXPECT_EQ(pl_seen, "decline");
  // Takes the hooks away before the local structure goes out of scope; with the callback removed
  // as well, even "[Open]" finds no taker.
  QELSetPLDDEHooks(nullptr);
  QELDDERegisterExecuteCallback(nullptr);
  EXPECT_FALSE(QELDDEClientExecute(QELDDEServiceName(), "System", "[Open]", Conversation));
}

TEST_F(DdeEngine, KillingATopicRenumbersTheLaterOnes) {
  // System holds number 0, so A, B and C become 1, 2 and 3.
  for (const char* name : {"A", "B", "C"}) QELDDECreateTopic(name, 0, 0);
  ASSERT_EQ(QELDDEGetTopicNumber("C"), 3);
  // The name is matched without regard to case. C moves from 3 to 2, so a topic number kept from
  // before a kill may name another topic.
  QELDDEKillTopicAndItems("b");
  EXPECT_EQ(QELDDEGetTopicNumber("C"), 2);
  EXPECT_EQ(QELDDEGetTopicNumber("B"), -1);
  // The System topic cannot be killed and keeps number 0.
  QELDDEKillTopicAndItems("System");
  EXPECT_EQ(QELDDEGetTopicNumber("System"), 0);
  QELDDEItemDataChange("System", "Topics");  // nothing to serve
  // System, A and C stand; twelve more fill the table.
  int32_t last = -1;
  // With System 0, A 1 and C 2, the twelve new topics get 3 to 14. The last one therefore equals
  // kQELDDEMaxTopics - 1, and the next creation gives -1.
  for (int k = 0; k < 12; ++k) last = QELDDECreateTopic(("T" + std::to_string(k)).c_str(), 0, 0);
  EXPECT_EQ(last, kQELDDEMaxTopics - 1);
  EXPECT_EQ(QELDDECreateTopic("OneTooMany", 0, 0), -1);
}

TEST_F(DdeEngine, AdviseLinksDeliverChanges) {
  int32_t t = QELDDECreateTopic("Form1", 0, 1);
  QELDDEAddTopicItem(t, "box1", ItemData, 2);
  // Starting the link already returns the current value, so g_advised stays empty until the first
  // change.
  EXPECT_EQ(BlockText(QELDDEClientAdvise(QELDDEServiceName(), "Form1", "box1", -1, Conversation)), "CCO");
  g_value = "CCN";
  // The engine does not watch g_value; the change has to be announced, and ItemData is then asked
  // for the new text.
  QELDDEItemDataChange("Form1", "box1");
  Pump();
  ASSERT_EQ(g_advised.size(), 1u);
  // Event 1 with kind 4, the same kind ItemData logs for TEXT, and the text as it was after the
  // change.
  EXPECT_EQ(g_advised[0], "1:Form1:box1:4:CCN");
  QELDDEClientUnadvise(QELDDEServiceName(), "Form1", "box1", -1);
  QELDDEItemDataChange("Form1", "box1");
  // Pumping again gives a stray delivery the chance to show up; without it the unchanged count
  // would prove nothing.
  Pump();
  EXPECT_EQ(g_advised.size(), 1u);
}

TEST_F(DdeEngine, ConversationsAreKeptByServiceAndTopic) {
  EXPECT_TRUE(QELDDEClientConnect("vokadraw", "SYSTEM"));
  // The partner name with a slash finds the conversation opened with the service "vokadraw".
  EXPECT_TRUE(QELDDEIsPartnerConnected("VOKA/Draw"));
  EXPECT_FALSE(QELDDEIsPartnerConnected("VOKA/Base"));
  // A conversation can be used by a caller with the same callback. The connect above gave none, so
  // a null callback fits until Request replaces it.
  EXPECT_TRUE(QELDDEClientCanUse("VOKADraw", "System", nullptr));
  EXPECT_EQ(Request("System", "Help"), kQELDDEHelpText);  // the callback is now Conversation
  EXPECT_FALSE(QELDDEClientCanUse("VOKADraw", "System", nullptr));
  EXPECT_TRUE(QELDDEClientCanUse("VOKADraw", "System", Conversation));
  EXPECT_FALSE(QELDDEClientConnect("VOKADraw", "NoSuchTopic"));
  EXPECT_EQ(QELDDEGetLastError(), DMLERR_NO_CONV_ESTABLISHED);
  // Without a topic the System conversation is still found and closed; with no conversation left,
  // a null callback is usable again.
  QELDDEClientDisconnect("VOKADraw", nullptr);
  EXPECT_FALSE(QELDDEIsPartnerConnected("VOKA/Draw"));
  EXPECT_TRUE(QELDDEClientCanUse("VOKADraw", "System", nullptr));
}

// A connect that names no topic takes the engine's first pair, "System";
// one for a service that is not ours finds nobody.
TEST_F(DdeEngine, AWildConnectFindsTheSystemTopicFirstAndOnlyForOurService) {
  QELDDECreateTopic("Form1", 0, 0);
  DWORD inst = 0;
  // A separate DDEML client that bypasses the engine's client side, so the engine is tested only
  // as a server here.
  ASSERT_EQ(DdeInitializeA(&inst, [](UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) -> HDDEDATA { return 0; },
                           APPCMD_CLIENTONLY, 0),
            static_cast<UINT>(DMLERR_NO_ERROR));
  HSZ ours = DdeCreateStringHandleA(inst, QELDDEServiceName(), CP_WINANSI);
  HSZ other = DdeCreateStringHandleA(inst, "VOKANobody", CP_WINANSI);
  // A zero topic handle is DDEML's wildcard: the server offers its service and topic pairs, and
  // the conversation takes the first that connects.
  HCONV conv = DdeConnect(inst, ours, 0, nullptr);
  ASSERT_NE(conv, 0u);
  CONVINFO info{};
  info.cb = sizeof info;
  // QID_SYNC asks about the conversation itself rather than about a single asynchronous
  // transaction.
  ASSERT_NE(DdeQueryConvInfo(conv, QID_SYNC, &info), 0u);
  char topic[64] = {};
  DdeQueryStringA(inst, info.hszTopic, topic, sizeof topic, CP_WINANSI);
  EXPECT_STREQ(topic, "System");
  DdeDisconnect(conv);
  EXPECT_EQ(DdeConnect(inst, other, 0, nullptr), 0u);
  DdeFreeStringHandle(inst, ours);
  DdeFreeStringHandle(inst, other);
  DdeUninitialize(inst);
  Pump();
}

// Fifteen conversations at once; the sixteenth client operation fails
// without disturbing the others, and a freed place takes a new one.
TEST_F(DdeEngine, TheConversationTableHoldsFifteen) {
  // The engine's own service has fifteen topics at most; a second server
  // in this process gives the sixteenth partner.
  DWORD inst = 0;
  // Accepts every connect, so a failure to reach this server comes from the client side.
  // APPCMD_FILTERINITS holds connects back until the server has registered its service name.
  ASSERT_EQ(DdeInitializeA(&inst, [](UINT type, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) -> HDDEDATA {
              return type == XTYP_CONNECT ? static_cast<HDDEDATA>(TRUE) : 0;
            }, APPCMD_FILTERINITS, 0),
            static_cast<UINT>(DMLERR_NO_ERROR));
  HSZ service = DdeCreateStringHandleA(inst, "VOKAOther", CP_WINANSI);
  ASSERT_NE(DdeNameService(inst, service, 0, DNS_REGISTER), 0);
  // Adds T1 to T14, which together with System makes fifteen topics, one for each place in the
  // conversation table.
  for (int k = 1; k < kQELDDEMaxTopics; ++k) QELDDECreateTopic(("T" + std::to_string(k)).c_str(), 0, 0);
  EXPECT_TRUE(QELDDEClientConnect(QELDDEServiceName(), "System"));
  for (int k = 1; k < kQELDDEMaxConversations; ++k)
    EXPECT_TRUE(QELDDEClientConnect(QELDDEServiceName(), ("T" + std::to_string(k)).c_str())) << k;
  EXPECT_FALSE(QELDDEClientConnect("VOKAOther", "Any"));
  // A connect to a service and topic already in the table succeeds although the table is full, as
  // it needs no new place.
  EXPECT_TRUE(QELDDEClientConnect(QELDDEServiceName(), "T3"));  // still there
  QELDDEClientDisconnect(QELDDEServiceName(), "T3");
  EXPECT_TRUE(QELDDEClientConnect("VOKAOther", "Any"));
  // With neither service nor topic named, the remaining conversations are closed, before the
  // second server is unregistered.
  QELDDEClientDisconnect(nullptr, nullptr);
  DdeNameService(inst, service, 0, DNS_UNREGISTER);
  DdeFreeStringHandle(inst, service);
  DdeUninitialize(inst);
  Pump();
}

TEST(DataFormats, TableAndIndices) {
  QELInitDataFormats();
  // Negative indices name the standard clipboard formats, and those from 0 the registered ones. An
  // unused index such as 3 gives 0.
  EXPECT_EQ(QELGetDataFormat(-1), static_cast<uint32_t>(CF_TEXT));
  EXPECT_EQ(QELGetDataFormat(-3), static_cast<uint32_t>(CF_METAFILEPICT));
  EXPECT_NE(QELGetDataFormat(kQELDataFormatSketch), 0u);
  EXPECT_EQ(QELGetDataFormat(3), 0u);
  EXPECT_EQ(QELRegisterDataFormat("QELCT"), kQELDataFormatCtab);
  // The different case makes this a new name, which takes index 3, the first free one.
  EXPECT_EQ(QELRegisterDataFormat("qelct"), 3);  // names keep their case
  // A long name is cut to 20 characters and found again under it.
  std::string long_name(30, 'x');
  int32_t k = QELRegisterDataFormat(long_name.c_str());
  EXPECT_EQ(QELRegisterDataFormat(long_name.c_str()), k);
  // Twenty names are more than the table has left, so it is certainly full before the last check.
  for (int i = 0; i < 20; ++i) QELRegisterDataFormat(("F" + std::to_string(i)).c_str());
  EXPECT_EQ(QELRegisterDataFormat("OneTooMany"), -1);
}

}  // namespace
