// The server half of the DDE engine: start and end, topics and items, and
// the server callback with the standard and System item handlers.
#include "core/clipboard/data_formats.h"
#include "core/dde/dde_engine_state.h"
#include "core/framework/startup.h"

#include <strings.h>

#include <cstring>

// Serves the program's DDE topics from the single Engine that E() holds and the client half also
// uses. QELDDEInitialize resets that state, puts the System topic at index 0 and registers the
// service, so application topics must be created after it. Incoming transactions reach
// ServerCallback, which matches topic and item by string handle and passes copies to StandardItem
// or SystemItem for the answer. Topics are addressed by their position in the vector, so removing
// one renumbers those behind it. QELDDETerminate frees the string handles while the server
// instance still exists.
const char kQELDDEHelpText[] = "Please see VOKA documentation for help with VOKA DDE";

namespace qeldde {
namespace {

// Capacity given to a topic created without a positive item capacity, and the step by which a full
// one grows.
constexpr int32_t kItemGrowth = 50;
// Format kinds handed to server callbacks, by format position.
constexpr int32_t kServerKinds[5] = {4, 1, 3, 2, -1};

HDDEDATA Answer(const void* bytes, size_t size, HSZ item, UINT format) {
  return DdeCreateDataHandle(E().serverInst, static_cast<const BYTE*>(bytes), static_cast<DWORD>(size), 0, item,
                             format, 0);
}

HDDEDATA AnswerText(const std::string& text, HSZ item, UINT format) {
  // The terminating NUL is sent too, so "CCO" travels as 4 bytes.
  return Answer(text.c_str(), text.size() + 1, item, format);
}

HDDEDATA HelpAnswer(HSZ item, UINT format) { return AnswerText(kQELDDEHelpText, item, format); }

HSZ Str(const std::string& s) { return DdeCreateStringHandleA(E().serverInst, s.c_str(), CP_WINANSI); }

Item MakeItem(const char* name, ItemKind kind) {
  Item i;
  i.name = name;
  i.kind = kind;
  return i;
}

// Tab-separated names in TEXT, the last tab the end of the text.
HDDEDATA ListAnswer(const std::vector<std::string>& names, HSZ item, UINT format, int position) {
  // Position 0 is TEXT; a list asked for in another format is refused.
  if (position != 0) return 0;
  std::string text;
  for (const std::string& n : names) text += n + "\t";
  // Drops the tab after the last name: "System\tForm1\t" becomes "System\tForm1".
  if (!text.empty()) text.pop_back();
  return AnswerText(text, item, format);
}

// Also serves the SysItems entry that QELDDECreateTopic puts into each application topic, which is
// why the item list comes from the topic passed in and not from System.
HDDEDATA SystemItem(const Item& it, const Topic& topic, UINT type, UINT format, HSZ hszItem, int position) {
  if (type == XTYP_ADVSTART) return static_cast<HDDEDATA>(TRUE);
  if (type != XTYP_REQUEST && type != XTYP_ADVREQ) return 0;
  std::vector<std::string> names;
  switch (it.kind) {
    case ItemKind::kTopics:
      for (const Topic& t : E().topics) names.push_back(t.name);
      return ListAnswer(names, hszItem, format, position);
    case ItemKind::kSysItems:
      for (const Item& i : topic.items) names.push_back(i.name);
      return ListAnswer(names, hszItem, format, position);
    case ItemKind::kFormats:
      return ListAnswer({"TEXT", "METAFILEPICT", "QELSK", "QELCT"}, hszItem, format, position);
    default:
      // Help is answered in whatever format was asked for, without the TEXT check that ListAnswer
      // makes.
      return HelpAnswer(hszItem, format);
  }
}

// Turns a transaction into a call of the item's data callback. Blocks change hands in both
// directions: one the callback gives is copied and freed here, one made from a poke belongs to the
// callback.
HDDEDATA StandardItem(const Topic& topic, const Item& it, UINT type, UINT format, HSZ hszItem, HDDEDATA data,
                      int position) {
  // TEXT at position 0 becomes kind 4, QELSK at position 2 becomes 3, and an unknown format at
  // position 4 becomes -1.
  int32_t kind = kServerKinds[position];
  if (type == XTYP_ADVSTART) return static_cast<HDDEDATA>(TRUE);
  if (type == XTYP_REQUEST || type == XTYP_ADVREQ) {
    int32_t size = 0;
    HGLOBAL block = it.callback != nullptr
                        ? it.callback(kQELDDEGiveData, 0, kind, topic.appData, it.appData, &size)
                        : 0;
    // Without data, a known format still gets the help text as its answer; an unknown one gets a
    // plain refusal.
    if (block == 0) return kind == -1 ? 0 : HelpAnswer(hszItem, format);
    const void* p = GlobalLock(block);
    if (p == nullptr) {
      GlobalFree(block);
      return HelpAnswer(hszItem, format);
    }
    // The callback's size is capped by the real block: 100 reported for a block of 64 bytes copies
    // 64. Zero or a negative size gives an empty answer.
    size_t n = size > 0 ? std::min<size_t>(static_cast<size_t>(size), GlobalSize(block)) : 0;
    HDDEDATA h = Answer(p, n, hszItem, format);
    GlobalUnlock(block);
    GlobalFree(block);
    return h;
  }
  if (type == XTYP_POKE) {
    // With a null buffer DdeGetData only reports the size of the data.
    DWORD size = DdeGetData(data, nullptr, 0, 0);
    // An empty poke still gets one byte, because a movable allocation of size 0 yields a discarded
    // block that cannot be locked.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size == 0 ? 1 : size);
    if (block == 0 || it.callback == nullptr) {
      if (block != 0) GlobalFree(block);
      return 0;
    }
    DdeGetData(data, static_cast<LPBYTE>(GlobalLock(block)), size, 0);
    GlobalUnlock(block);
    int32_t n = static_cast<int32_t>(size);
    // From this call on the block is the callback's, so it is not freed here whether or not the
    // data is accepted.
    return it.callback(kQELDDETakePoke, block, kind, topic.appData, it.appData, &n) != 0
               ? static_cast<HDDEDATA>(DDE_FACK)
               : 0;
  }
  return 0;
}

// A connection without a context is welcome; one with a context must
// carry ours.
bool ContextPasses(ULONG_PTR data1) {
  const auto* cc = reinterpret_cast<const CONVCONTEXT*>(data1);
  if (cc == nullptr) return true;
  const CONVCONTEXT& own = E().context;
  // Only these three fields decide. QELDDEInitialize leaves flags and security at 0 and sets
  // CP_WINANSI; language and country are not compared.
  return cc->wFlags == own.wFlags && cc->iCodePage == own.iCodePage && cc->dwSecurity == own.dwSecurity;
}

// A zero topic or service handle is a wildcard. With System and Form1 present, a fully wild
// request is answered with two pairs and the terminator.
HDDEDATA WildConnect(HSZ topic, HSZ service, ULONG_PTR data1) {
  if (!ContextPasses(data1)) return 0;
  if (service != 0 && DdeCmpStringHandles(service, E().hszService) != 0) return 0;
  std::vector<HSZPAIR> pairs;
  for (const Topic& t : E().topics)
    if (topic == 0 || DdeCmpStringHandles(topic, t.hsz) == 0) pairs.push_back({E().hszService, t.hsz});
  // DDEML finds the end of the list by this pair of zero handles.
  pairs.push_back({0, 0});
  return Answer(pairs.data(), pairs.size() * sizeof(HSZPAIR), 0, 0);
}

HDDEDATA Execute(HCONV conv, HDDEDATA data) {
  DWORD size = data != 0 ? DdeGetData(data, nullptr, 0, 0) : 0;
  if (size == 0) return 0;
  std::string command(size, '\0');
  DdeGetData(data, reinterpret_cast<LPBYTE>(command.data()), size, 0);
  // Cuts the command at its first NUL, so the 7 bytes of "Zoom 2" with its terminator become a
  // string of 6.
  command.resize(strnlen(command.c_str(), command.size()));
  CONVINFO info{};
  info.cb = sizeof info;
  DdeQueryConvInfo(conv, QID_SYNC, &info);
  std::string topic = StringOf(E().serverInst, info.hszTopic).substr(0, kQELDDENameSize);
  QELDDEExecuteCallback cb = E().execute;
  // The application callback comes first and the PL hook sees only what it declined; with no
  // callback registered the command is refused before the hook is asked.
  if (cb == nullptr) return 0;
  if (cb(topic.c_str(), command.c_str()) != 0) return static_cast<HDDEDATA>(DDE_FACK);
  auto pl = E().pl.execute;
  return pl != nullptr && pl(topic.c_str(), command.c_str()) != 0 ? static_cast<HDDEDATA>(DDE_FACK) : 0;
}

}  // namespace

Engine& E() {
  // Built on first use, so hooks and callbacks can be set before QELDDEInitialize runs.
  static Engine e;
  return e;
}

int FormatPosition(UINT format) {
  for (int i = 0; i < 4; ++i)
    if (E().formats[i] == format) return i;
  return 4;
}

// Ignores case, and a null name matches nothing, so lookups with null come back as not found.
bool SameName(const std::string& a, const char* b) { return b != nullptr && strcasecmp(a.c_str(), b) == 0; }

std::string StringOf(DWORD instance, HSZ hsz) {
  // A zero handle gives an empty string, and a longer name is cut to 255 characters.
  char buf[256] = "";
  if (hsz != 0) DdeQueryStringA(instance, hsz, buf, sizeof buf, CP_WINANSI);
  return buf;
}

// The string handles stay 0 here; QELDDEInitialize fills them once there is a server instance to
// create them in.
Topic SystemTopic() {
  Topic t;
  t.name = "System";
  t.items = {MakeItem("Topics", ItemKind::kTopics), MakeItem("SysItems", ItemKind::kSysItems),
             MakeItem("Formats", ItemKind::kFormats), MakeItem("Help", ItemKind::kHelp)};
  t.capacity = static_cast<uint16_t>(t.items.size());
  return t;
}

// With freeHandles set, this must run before the server instance is uninitialized, since the
// handles belong to it.
void FreeTopic(Topic& topic, bool freeHandles) {
  if (freeHandles) {
    for (Item& i : topic.items)
      if (i.hsz != 0) DdeFreeStringHandle(E().serverInst, i.hsz);
    if (topic.hsz != 0) DdeFreeStringHandle(E().serverInst, topic.hsz);
  }
  topic.items.clear();
  topic.hsz = 0;
}

// For item transactions hsz1 is the topic and hsz2 the item. The order of the tests matters,
// because other transaction types use the two handles differently or need no topic lookup.
HDDEDATA CALLBACK ServerCallback(UINT type, UINT format, HCONV conv, HSZ hsz1, HSZ hsz2, HDDEDATA data,
                                 ULONG_PTR data1, ULONG_PTR) {
  if (type == XTYP_CONNECT_CONFIRM || type == XTYP_DISCONNECT) return 0;
  int position = 4;
  if (format != 0) {
    position = FormatPosition(format);
    if (position == 4) {
      char name[kQELDataFormatNameSize + 1] = "";
      // Remembers an unknown format by its registered name, so that a callback called with kind -1
      // can ask QELDDEGetOtherFormatIndex which one is meant. Predefined formats have no such name
      // and leave the value as it was.
      if (GetClipboardFormatNameA(format, name, sizeof name) > 0) E().otherFormat = QELRegisterDataFormat(name);
    }
  }
  if (type == XTYP_EXECUTE) return Execute(conv, data);
  // Must come before the topic search, since a wildcard request may carry a zero topic handle.
  if (type == XTYP_WILDCONNECT) return WildConnect(hsz1, hsz2, data1);
  int32_t t = -1;
  for (size_t k = 0; k < E().topics.size() && t < 0; ++k)
    if (DdeCmpStringHandles(hsz1, E().topics[k].hsz) == 0) t = static_cast<int32_t>(k);
  if (t < 0) return 0;
  // Here hsz2 is the service name, not an item. It needs no comparison, because APPCMD_FILTERINITS
  // lets through only connections to registered services.
  if (type == XTYP_CONNECT) return ContextPasses(data1) ? static_cast<HDDEDATA>(TRUE) : 0;
  const Topic& topic = E().topics[static_cast<size_t>(t)];
  const Item* item = nullptr;
  for (const Item& i : topic.items)
    if (item == nullptr && DdeCmpStringHandles(hsz2, i.hsz) == 0) item = &i;
  if (item == nullptr) return 0;
  // Copies: a data callback may add items or topics.
  Topic topicCopy = topic;
  Item itemCopy = *item;
  HDDEDATA r = itemCopy.kind == ItemKind::kApplication
                   ? StandardItem(topicCopy, itemCopy, type, format, hsz2, data, position)
                   : SystemItem(itemCopy, topicCopy, type, format, hsz2, position);
  // The transaction class sets the form of the result: an advise start on a known item is accepted
  // whatever the handler returned, a request passes the data on, and a poke is reduced to DDE_FACK
  // or 0.
  switch (type & XCLASS_MASK) {
    case XCLASS_BOOL: return static_cast<HDDEDATA>(TRUE);
    case XCLASS_DATA: return r;
    case XCLASS_FLAGS: return r != 0 ? static_cast<HDDEDATA>(DDE_FACK) : 0;
    default: return 0;
  }
}

}  // namespace qeldde

using namespace qeldde;

// Null clears the hooks. To have setup called, set them before QELDDEInitialize.
void QELSetPLDDEHooks(const QELPLDDEHooks* hooks) { E().pl = hooks != nullptr ? *hooks : QELPLDDEHooks{}; }

int QELDDEInitialize() {
  Engine& e = E();
  const char* app = QELGetAppName();
  // "VOKA/Base" gives VOKABase; a null name or one without "Base" gives VOKADraw.
  e.service = app != nullptr && strcasestr(app, "Base") != nullptr ? "VOKABase" : "VOKADraw";
  e.topics.clear();
  // Reserved up to the limit QELDDECreateTopic keeps, so appending a topic does not move the
  // others.
  e.topics.reserve(kQELDDEMaxTopics);
  e.topics.push_back(SystemTopic());
  e.conversations.clear();
  e.context = CONVCONTEXT{};
  e.context.cb = sizeof(CONVCONTEXT);
  e.context.iCodePage = CP_WINANSI;
  if (DdeInitializeA(&e.serverInst, ServerCallback, APPCMD_FILTERINITS, 0) == DMLERR_NO_ERROR) {
    e.hszService = Str(e.service);
    for (Topic& t : e.topics) {
      t.hsz = Str(t.name);
      for (Item& i : t.items) i.hsz = Str(i.name);
    }
    DdeNameService(e.serverInst, e.hszService, 0, DNS_REGISTER);
    DdeInitializeA(&e.clientInst, ClientCallback, APPCMD_CLIENTONLY, 0);
    e.started = true;
  } else {
    e.serverInst = 0;
  }
  // The order must match FormatPosition and kServerKinds, which both go by these indices.
  e.formats[0] = CF_TEXT;
  e.formats[1] = CF_METAFILEPICT;
  e.formats[2] = RegisterClipboardFormatA("QELSK");
  e.formats[3] = RegisterClipboardFormatA("QELCT");
  // Runs even when DDE could not start, as the release hook does in QELDDETerminate.
  if (e.pl.setup != nullptr) e.pl.setup();
  return e.started ? 1 : 0;
}

void QELDDETerminate() {
  Engine& e = E();
  if (e.started) {
    // Conversations are closed while the client instance they belong to still exists.
    QELDDEClientDisconnect(nullptr, nullptr);
    DdeUninitialize(e.clientInst);
    DdeNameService(e.serverInst, 0, 0, DNS_UNREGISTER);
    for (Topic& t : e.topics) FreeTopic(t, true);
    DdeFreeStringHandle(e.serverInst, e.hszService);
    DdeUninitialize(e.serverInst);
  }
  e.topics.clear();
  e.started = false;
  // DdeInitialize takes a non-zero instance as one to reinitialize, so a later start needs these
  // at 0.
  e.serverInst = e.clientInst = 0;
  e.hszService = 0;
  if (e.pl.release != nullptr) e.pl.release();
}

const char* QELDDEServiceName() { return E().service.c_str(); }

// Returns the topic's index, or -1 for a null name or a full table. An existing name, in any case,
// returns its index and leaves its app data and capacity unchanged.
int32_t QELDDECreateTopic(const char* name, int32_t item_capacity, int32_t app_data) {
  if (name == nullptr) return -1;
  int32_t existing = QELDDEGetTopicNumber(name);
  if (existing >= 0) return existing;
  Engine& e = E();
  if (static_cast<int32_t>(e.topics.size()) >= kQELDDEMaxTopics) return -1;
  Topic t;
  t.name = name;
  t.appData = app_data;
  // A capacity of 0 becomes 50 and 70000 becomes 65535, the largest value the field holds.
  t.capacity = static_cast<uint16_t>(item_capacity > 0 ? std::min(item_capacity, 65535) : kItemGrowth);
  t.items.reserve(t.capacity);
  t.hsz = e.serverInst != 0 ? Str(t.name) : 0;
  Item sys = MakeItem("SysItems", ItemKind::kSysItems);
  sys.hsz = e.serverInst != 0 ? Str(sys.name) : 0;
  t.items.push_back(sys);
  e.topics.push_back(std::move(t));
  return static_cast<int32_t>(e.topics.size() - 1);
}

void QELDDEAddTopicItem(int32_t topic, const char* item, QELDDEDataCallback callback, int32_t app_data) {
  Engine& e = E();
  if (topic < 0 || topic >= static_cast<int32_t>(e.topics.size()) || item == nullptr) return;
  Topic& t = e.topics[static_cast<size_t>(topic)];
  if (t.items.size() >= 65535) return;
  if (t.items.size() >= t.capacity) t.capacity = static_cast<uint16_t>(std::min<size_t>(t.capacity + kItemGrowth, 65535));
  Item i;
  i.name = std::string(item).substr(0, kQELDDENameSize);
  i.callback = callback;
  i.appData = app_data;
  i.hsz = e.serverInst != 0 ? Str(i.name) : 0;
  t.items.push_back(std::move(i));
}

int32_t QELDDEGetTopicNumber(const char* name) {
  for (size_t k = 0; k < E().topics.size(); ++k)
    if (SameName(E().topics[k].name, name)) return static_cast<int32_t>(k);
  return -1;
}

// Answers 1 as soon as the topic exists; if the item is not found, item_data stays untouched, so
// callers should preset it.
int QELDDEGetTopicItemAppData(const char* topic, const char* item, int32_t* topic_data, int32_t* item_data) {
  int32_t t = QELDDEGetTopicNumber(topic);
  if (t < 0) return 0;
  const Topic& tp = E().topics[static_cast<size_t>(t)];
  if (topic_data != nullptr) *topic_data = tp.appData;
  if (item != nullptr)
    for (const Item& i : tp.items)
      if (SameName(i.name, item)) {
        if (item_data != nullptr) *item_data = i.appData;
        break;
      }
  return 1;
}

void QELDDEKillTopicAndItems(const char* name) {
  int32_t t = QELDDEGetTopicNumber(name);
  // Index 0 is System, which is never removed.
  if (t <= 0) return;
  FreeTopic(E().topics[static_cast<size_t>(t)], true);
  // Later topics move down: after index 1 is killed, the former 2 is 1, so numbers kept from
  // QELDDECreateTopic must be looked up again.
  E().topics.erase(E().topics.begin() + t);
}

void QELDDEItemDataChange(const char* topic, const char* item) {
  int32_t t = QELDDEGetTopicNumber(topic);
  if (t <= 0 || item == nullptr) return;
  const Topic& tp = E().topics[static_cast<size_t>(t)];
  HSZ hszItem = 0;
  for (const Item& i : tp.items)
    if (SameName(i.name, item)) hszItem = i.hsz;
  // Sends no data itself: DDEML calls ServerCallback with XTYP_ADVREQ for the links on this item,
  // and the item's callback then supplies the current value.
  if (hszItem != 0) DdePostAdvise(E().serverInst, tp.hsz, hszItem);
}

void QELDDERegisterExecuteCallback(QELDDEExecuteCallback callback) { E().execute = callback; }

int32_t QELDDEGetOtherFormatIndex() { return E().otherFormat; }
