// The client half of the DDE engine: conversations kept by service and
// topic, synchronous transactions, advise links and the client callback.
#include "core/clipboard/data_formats.h"
#include "core/dde/dde_engine_state.h"
#include "platform/memory_size.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

namespace qeldde {
namespace {

// Indexed by FormatPosition, whose answer must lie in 0 to 4, and gives the kind number passed to
// conversation callbacks.
constexpr int32_t kClientKinds[5] = {4, 1, 3, 2, 0};

// Conversations are found again by number after every transaction: the
// partner may end one while we wait.
Conversation* ByNumber(int32_t number) {
  // The pointer is good until the list next changes, since adding or erasing can move records.
  // Code that waits or runs a callback keeps the number and asks again.
  for (Conversation& c : E().conversations)
    if (c.number == number) return &c;
  return nullptr;
}

Conversation* Find(const char* service, const char* topic) {
  for (Conversation& c : E().conversations)
    if (SameName(c.service, service) && SameName(c.topic, topic)) return &c;
  return nullptr;
}

// Frees the string handles the record owns: one for each link, plus service and topic. The
// conversation itself is not ended here.
void Release(Conversation& c) {
  DWORD inst = E().clientInst;
  for (Link& l : c.links) DdeFreeStringHandle(inst, l.item);
  DdeFreeStringHandle(inst, c.hszService);
  DdeFreeStringHandle(inst, c.hszTopic);
}

void Remove(int32_t number) {
  auto& list = E().conversations;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->number != number) continue;
    Release(*it);
    list.erase(it);  // later records move down
    // Leaves at once, because the erase has invalidated the iterator.
    return;
  }
}

// DdeGetLastError resets the error as it reads it, so the value is kept in the engine for
// QELDDEGetLastError.
void KeepError() { E().lastError = static_cast<uint16_t>(DdeGetLastError(E().clientInst)); }

// The conversation for (service, topic), opened when there is none; its
// number, or -1.
int32_t Open(const char* service, const char* topic) {
  if (service == nullptr || topic == nullptr) return -1;
  if (Conversation* c = Find(service, topic)) return c->number;
  Engine& e = E();
  // Refused at the limit without touching lastError; a conversation that is already open was
  // returned above and is not affected.
  if (static_cast<int32_t>(e.conversations.size()) >= kQELDDEMaxConversations) return -1;
  HSZ s = DdeCreateStringHandleA(e.clientInst, service, CP_WINANSI);
  HSZ t = DdeCreateStringHandleA(e.clientInst, topic, CP_WINANSI);
  HCONV conv = s != 0 && t != 0 ? DdeConnect(e.clientInst, s, t, &e.context) : 0;
  if (conv == 0) {
    // The error is read before the string handles are freed, so that those calls cannot replace
    // it.
    KeepError();
    DdeFreeStringHandle(e.clientInst, s);
    DdeFreeStringHandle(e.clientInst, t);
    return -1;
  }
  Conversation c;
  // Counting up instead of reusing the number of an ended conversation means that an old number
  // finds nothing rather than someone else's record.
  c.number = ++e.lastNumber;
  c.service = std::string(service).substr(0, kQELDDENameSize);
  c.topic = std::string(topic).substr(0, kQELDDENameSize);
  c.conv = conv;
  // The record now owns both string handles; Release frees them.
  c.hszService = s;
  c.hszTopic = t;
  // The number travels with the conversation, and ClientCallback reads it back from hUser to find
  // the record.
  DdeSetUserHandle(conv, QID_SYNC, static_cast<DWORD_PTR>(c.number));
  e.conversations.push_back(std::move(c));
  return e.conversations.back().number;
}

// A copy of a data handle's bytes in a new movable block.
HGLOBAL CopyOut(HDDEDATA h) {
  DWORD size = DdeGetData(h, nullptr, 0, 0);
  // A movable block of size 0 would come back discarded and could not be locked, so empty data
  // still gets one byte.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size == 0 ? 1 : size);
  if (block != 0) {
    DdeGetData(h, static_cast<LPBYTE>(GlobalLock(block)), size, 0);
    GlobalUnlock(block);
  }
  return block;
}

// A synchronous transaction runs a message loop while it waits, so ClientCallback can run inside
// it and remove records. Callers must look the conversation up again afterwards. 0 means failure,
// with the error kept; after a request the result is a data handle the caller has to free.
HDDEDATA Transact(int32_t number, const void* bytes, DWORD size, HSZ item, UINT format, UINT type) {
  Conversation* c = ByNumber(number);
  if (c == nullptr) return 0;
  HDDEDATA r = DdeClientTransaction(static_cast<LPBYTE>(const_cast<void*>(bytes)), size, c->conv, item, format,
                                    type, E().timeout, nullptr);
  if (r == 0) KeepError();
  return r;
}

// The data handle is freed once copied, so what is returned is an ordinary global block that
// belongs to the caller.
HGLOBAL RequestBlock(int32_t number, HSZ item, UINT format) {
  HDDEDATA h = Transact(number, nullptr, 0, item, format, XTYP_REQUEST);
  if (h == 0) return 0;
  HGLOBAL block = CopyOut(h);
  DdeFreeDataHandle(h);
  return block;
}

}  // namespace

HDDEDATA CALLBACK ClientCallback(UINT type, UINT format, HCONV conv, HSZ, HSZ hsz2, HDDEDATA data, ULONG_PTR,
                                 ULONG_PTR) {
  if (conv == 0) return 0;
  CONVINFO info{};
  info.cb = sizeof info;
  if (DdeQueryConvInfo(conv, QID_SYNC, &info) == 0) return 0;
  int32_t number = static_cast<int32_t>(info.hUser);
  Conversation* c = ByNumber(number);
  if (c == nullptr) return 0;
  // A disconnect carries no format, and kind 0 is used then.
  int32_t kind = format != 0 ? kClientKinds[FormatPosition(format)] : 0;
  if (type == XTYP_ADVDATA) {
    HGLOBAL block = 0;
    if (data == 0) {
      // A warm link says only that the data changed: fetch it.
      block = RequestBlock(number, hsz2, format);
    } else {
      block = CopyOut(data);
    }
    // Looked up again because the request above waits, and the conversation may have ended
    // meanwhile. In that case the fetched block has no receiver and is freed.
    c = ByNumber(number);
    if (c == nullptr || block == 0) {
      if (block != 0) GlobalFree(block);
      return 0;
    }
    std::string item = StringOf(E().clientInst, hsz2).substr(0, kQELDDENameSize);
    // Copied before the callback runs: it may end this conversation, and the record's strings
    // would go with it.
    std::string service = c->service, topic = c->topic;
    auto cb = c->callback;
    int ok = cb != nullptr ? cb(kQELDDEAdviseData, service.c_str(), topic.c_str(), item.c_str(), kind, block) : 0;
    // A callback takes over the block whatever it answers, and it is freed here when there is
    // none. The partner gets an acknowledgement when the callback answers nonzero.
    if (cb == nullptr) GlobalFree(block);
    return ok != 0 ? static_cast<HDDEDATA>(DDE_FACK) : 0;
  }
  if (type == XTYP_DISCONNECT) {
    std::string service = c->service, topic = c->topic;
    // The callback is told while the record still exists. The removal goes by number afterwards,
    // which does no harm if the callback has already removed it.
    if (auto cb = c->callback) cb(kQELDDEPartnerEnded, service.c_str(), topic.c_str(), "", 0, 0);
    Remove(number);
  }
  return 0;
}

}  // namespace qeldde

using namespace qeldde;

// Opens the conversation if need be and leaves it open for later calls. The block returned belongs
// to the caller; 0 means failure.
HGLOBAL QELDDEClientRequest(const char* service, const char* topic, const char* item, int32_t format,
                            QELDDEConversationCallback callback) {
  int32_t n = Open(service, topic);
  if (n < 0 || item == nullptr) return 0;
  // The conversation has one callback, and the latest call sets it, even to null. Advise data from
  // links made earlier goes to the new one too.
  ByNumber(n)->callback = callback;
  HSZ hsz = DdeCreateStringHandleA(E().clientInst, item, CP_WINANSI);
  HGLOBAL block = RequestBlock(n, hsz, QELGetDataFormat(format));
  DdeFreeStringHandle(E().clientInst, hsz);
  return block;
}

HGLOBAL QELDDEClientAdvise(const char* service, const char* topic, const char* item, int32_t format,
                           QELDDEConversationCallback callback) {
  int32_t n = Open(service, topic);
  if (n < 0 || item == nullptr) return 0;
  Conversation* c = ByNumber(n);
  c->callback = callback;
  // The links of one conversation are bounded; a further one is refused.
  if (static_cast<int32_t>(c->links.size()) >= kQELDDEMaxAdviseLinks) return 0;
  UINT clip = QELGetDataFormat(format);
  HSZ hsz = DdeCreateStringHandleA(E().clientInst, item, CP_WINANSI);
  // The string handle passes to the link when this succeeds; on the failing paths it is freed
  // here.
  if (Transact(n, nullptr, 0, hsz, clip, XTYP_ADVSTART) == 0) {
    DdeFreeStringHandle(E().clientInst, hsz);
    return 0;
  }
  // The wait may have ended the conversation or moved its record, so the earlier pointer cannot be
  // used.
  c = ByNumber(n);
  if (c == nullptr) {
    DdeFreeStringHandle(E().clientInst, hsz);
    return 0;
  }
  c->links.push_back({hsz, clip, std::string(item).substr(0, kQELDDENameSize)});
  // Returns the item's present value, so the caller need not wait for the first change. The link
  // stays even if this request gives 0.
  return RequestBlock(n, hsz, clip);
}

void QELDDEClientUnadvise(const char* service, const char* topic, const char* item, int32_t format) {
  // Find and not Open: a conversation should not be started just to stop a link.
  Conversation* c = Find(service, topic);
  if (c == nullptr || item == nullptr) return;
  UINT clip = QELGetDataFormat(format);
  int32_t n = c->number;
  for (size_t k = 0; k < c->links.size(); ++k) {
    if (!SameName(c->links[k].itemName, item) || c->links[k].format != clip) continue;
    // Kept apart from the record, which may move or vanish during the transaction.
    HSZ hsz = c->links[k].item;
    // The answer is not consulted; the link is dropped on this side even if the partner refuses.
    Transact(n, nullptr, 0, hsz, clip, XTYP_ADVSTOP);
    c = ByNumber(n);
    if (c == nullptr) return;
    // Found again by handle and format, since index k may no longer point at the same link after
    // the wait.
    auto it = std::find_if(c->links.begin(), c->links.end(), [&](const Link& l) { return l.item == hsz && l.format == clip; });
    if (it != c->links.end()) {
      DdeFreeStringHandle(E().clientInst, it->item);
      c->links.erase(it);
    }
    return;
  }
}

int QELDDEClientExecute(const char* service, const char* topic, const char* command,
                        QELDDEConversationCallback callback) {
  int32_t n = Open(service, topic);
  if (n < 0 || command == nullptr) return 0;
  ByNumber(n)->callback = callback;
  // The terminating zero is sent as well: a command of 5 characters goes out as 6 bytes.
  return Transact(n, command, static_cast<DWORD>(std::strlen(command) + 1), 0, CF_TEXT, XTYP_EXECUTE) != 0;
}

int QELDDEClientPoke(const char* service, const char* topic, const char* item, HGLOBAL data, int32_t format,
                     QELDDEConversationCallback callback) {
  int32_t n = Open(service, topic);
  if (n < 0 || item == nullptr || data == 0) return 0;
  ByNumber(n)->callback = callback;
  SIZE_T size = VokaGlobalDataSize(data);
  const void* p = GlobalLock(data);
  if (p == nullptr) return 0;
  // The caller's block is copied whole and stays the caller's.
  std::string copy(static_cast<const char*>(p), size);
  GlobalUnlock(data);
  HSZ hsz = DdeCreateStringHandleA(E().clientInst, item, CP_WINANSI);
  // The data is sent from the private copy, so the caller's block is not locked while the
  // transaction waits.
  HDDEDATA r = Transact(n, copy.data(), static_cast<DWORD>(copy.size()), hsz, QELGetDataFormat(format), XTYP_POKE);
  DdeFreeStringHandle(E().clientInst, hsz);
  return r != 0;
}

// Open answers -1 on failure, and a conversation that already exists counts as connected.
int QELDDEClientConnect(const char* service, const char* topic) { return Open(service, topic) >= 0; }

void QELDDEClientDisconnect(const char* service, const char* topic) {
  auto& list = E().conversations;
  // The numbers are collected first, because Remove erases from the list that is being walked. Two
  // null names select all conversations, and a null topic selects all topics of the service.
  std::vector<int32_t> numbers;
  for (const Conversation& c : list)
    if ((service == nullptr && topic == nullptr) ||
        (SameName(c.service, service) && (topic == nullptr || SameName(c.topic, topic))))
      numbers.push_back(c.number);
  for (int32_t n : numbers) {
    Conversation* c = ByNumber(n);
    // An earlier disconnect in this loop may already have led to this record's removal.
    if (c == nullptr) continue;
    // Comes before Remove, which discards the record that holds the conversation handle.
    DdeDisconnect(c->conv);
    Remove(n);
  }
  if (service == nullptr && topic == nullptr) list.clear();
}

int QELDDEClientCanUse(const char* service, const char* topic, QELDDEConversationCallback callback) {
  Conversation* c = Find(service, topic);
  // True when no conversation exists yet or when the caller's callback is the one already set, so
  // using it would not take the conversation from another callback.
  return c == nullptr || c->callback == callback;
}

int QELDDEIsPartnerConnected(const char* application_name) {
  // A match anywhere in the name and in any case, so "DATABASE" counts. Null and all other names
  // select the second partner.
  bool base = application_name != nullptr && strcasestr(application_name, "Base") != nullptr;
  const char* partner = base ? "VOKABase" : "VOKADraw";
  for (const Conversation& c : E().conversations)
    if (SameName(c.service, partner)) return 1;
  return 0;
}

uint16_t QELDDEGetLastError() { return E().lastError; }

// Zero and negative values fall back to 1000 milliseconds. Transact reads the value at each call,
// so a change applies from the next transaction on.
void QELClientSetTimeout(int32_t milliseconds) { E().timeout = milliseconds > 0 ? static_cast<DWORD>(milliseconds) : 1000; }
