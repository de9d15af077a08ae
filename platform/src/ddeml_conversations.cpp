// Conversations of the DDE management library: the name-service window of
// a server instance answers WM_DDE_INITIATE, each conversation is a hidden
// window talking the plain DDE messages with its partner, and client
// transactions wait for their answer in a message loop of their own.
#include <algorithm>
#include <cstring>
#include <map>

#include "ddeml_internal.h"
#include "platform/clipboard.h"
#include "platform/memory.h"

namespace voka::ddeml {
namespace {

constexpr char kConvClass[] = "VokaDdemlConversation";
constexpr char kNameClass[] = "VokaDdemlNameService";
constexpr UINT_PTR kWaitTimer = 0x7D0E;
// Conversation handle numbers are apart from data handle numbers.
constexpr uintptr_t kFirstConversation = 0x200000;

// The map is never destroyed, so it outlives static destructors. Its nodes do not move, so a
// Conversation pointer stays good until that very record is erased.
std::map<uintptr_t, Conversation>& Convs() {
  static auto* m = new std::map<uintptr_t, Conversation>;
  return *m;
}

// Asks the instance's callback and returns its answer, or 0 when the instance is gone or has no
// callback. The callback may end any conversation, so callers keep the id and look the record up
// again before they touch it.
HDDEDATA Call(DWORD instance, UINT type, UINT format, Conversation* c, ATOM a1, ATOM a2, HDDEDATA data,
              ULONG_PTR d1 = 0, ULONG_PTR d2 = 0) {
  Instance* i = FindInstance(instance);
  if (i == nullptr || i->callback == nullptr) return 0;
  HCONV conv = c != nullptr ? ConvHandle(*c) : 0;
  return i->callback(type, format, conv, AtomToHsz(a1), AtomToHsz(a2), data, d1, d2);
}

// When no process id comes back for the partner window, pid stays 0 and the partner counts as
// local.
bool PartnerIsRemote(const Conversation& c) {
  DWORD pid = 0;
  GetWindowThreadProcessId(c.partner, &pid);
  return pid != 0 && pid != GetCurrentProcessId();
}

// A new atom reference handed to the partner with a message; the partner
// deletes it.
ATOM Give(ATOM a) {
  if (a == 0) return 0;
  char name[256];
  return GlobalGetAtomNameA(a, name, sizeof name) != 0 ? GlobalAddAtomA(name) : 0;
}

// The id is both the map key and the window's user data, which is how a message finds its record.
// Ids only count up, so a stale handle does not reach a later conversation. The partner is filled
// in afterwards, by Accept or ClientInitiateAck.
Conversation* NewConversation(DWORD instance, bool client, ATOM service, ATOM topic) {
  static uintptr_t next = kFirstConversation;
  uintptr_t id = next++;
  HWND w = CreateWindowExA(0, kConvClass, "", WS_POPUP, 0, 0, 0, 0, 0, 0, 0, nullptr);
  if (w == 0) return nullptr;
  SetWindowLongPtrA(w, GWLP_USERDATA, static_cast<LONG_PTR>(id));
  Conversation& c = Convs()[id];
  c.handle = id;
  c.instance = instance;
  c.client = client;
  c.self = w;
  c.service = KeepAtom(instance, service);
  c.topic = KeepAtom(instance, topic);
  return &c;
}

// Ends a conversation: the partner is told (once), the instance's
// callback hears of it when asked, a waiting transaction fails, and the
// record and its window go.
void EndConversation(uintptr_t id, bool tellPartner, bool notify) {
  auto it = Convs().find(id);
  if (it == Convs().end()) return;
  Conversation& c = it->second;
  // The terminated flag keeps the message from being sent twice when the callback below
  // disconnects again. A partner answers TERMINATE with its own, which finds this window gone, and
  // the exchange stops there.
  if (tellPartner && !c.terminated && c.partner != 0) PostMessageA(c.partner, WM_DDE_TERMINATE, c.self, 0);
  c.terminated = true;
  // The Pending lies on the stack of DdeClientTransaction. Setting done lets its wait loop finish,
  // and the link is cut here because the record goes away before that function resumes.
  if (c.pending != nullptr) {
    c.pending->done = true;
    c.pending->acknowledged = false;
    c.pending = nullptr;
    SetLastError(c.instance, DMLERR_SERVER_DIED);
  }
  // The record is still in the map during the callback, so the handle it receives can be queried.
  if (notify) Call(c.instance, XTYP_DISCONNECT, 0, &c, 0, 0, 0);
  // The callback may have disconnected this conversation itself, in which case record and window
  // are already gone.
  it = Convs().find(id);
  if (it == Convs().end()) return;
  HWND w = it->second.self;
  Convs().erase(it);
  if (IsWindow(w)) DestroyWindow(w);
}

// The high half is an item atom or, for EXECUTE, the commands block. Either one passes to the
// receiver, which is why callers give atoms through Give.
void PostAck(Conversation& c, WORD status, UINT_PTR hi) {
  PostMessageA(c.partner, WM_DDE_ACK, c.self, PackDDElParam(WM_DDE_ACK, status, hi));
}

// Callbacks also return plain values that are no data handles, and handles the application owns
// must survive the answer.
void FreeAnswer(HDDEDATA h) {
  if (IsDataHandle(h) && !DataAppOwned(h)) DdeFreeDataHandle(h);
}

// Sends one DATA message with the data of h (none for a warm link).
void PostData(Conversation& c, HDDEDATA h, WORD flags, UINT format, ATOM item) {
  HGLOBAL block = h != 0 ? BlockFromData(h, flags, format) : 0;
  if (h != 0 && block == 0) return;
  // If the post fails nobody receives the block, so it is still ours to free.
  if (!PostMessageA(c.partner, WM_DDE_DATA, c.self, PackDDElParam(WM_DDE_DATA, block, Give(item)))) {
    if (block != 0) GlobalFree(block);
    return;
  }
  // Another process works on its own copy.
  if (block != 0 && PartnerIsRemote(c)) GlobalFree(block);
}

// ------------------------------------------------------------ server side

void ServerRequest(Conversation& c, UINT format, ATOM item) {
  // The id is saved because c may refer to an erased record once the callback returns. The other
  // server handlers do the same.
  uintptr_t id = c.handle;
  HDDEDATA h = Call(c.instance, XTYP_REQUEST, format, &c, c.topic, item, 0);
  auto it = Convs().find(id);
  if (it == Convs().end()) return;
  if (IsDataHandle(h)) {
    // DDE_FRESPONSE lets ClientData tell this answer from advise data, and DDE_FRELEASE leaves the
    // block to the receiver.
    PostData(it->second, h, DDE_FRESPONSE | DDE_FRELEASE, format, item);
    FreeAnswer(h);
  } else {
    // A callback answer that is no data handle becomes a negative ACK, which ends the client's
    // wait at once.
    PostAck(it->second, 0, Give(item));
  }
}

void ServerPoke(Conversation& c, HGLOBAL block, ATOM item) {
  WORD flags = 0;
  UINT format = 0;
  // A missing or unreadable block gives h = 0. The callback is then skipped and status stays 0, a
  // refusal.
  HDDEDATA h = block != 0 ? DataFromBlock(c.instance, block, item, &flags, &format) : 0;
  uintptr_t id = c.handle;
  WORD status = 0;
  if (h != 0) {
    HDDEDATA r = Call(c.instance, XTYP_POKE, format, &c, c.topic, item, h);
    // Only the accepted and busy bits of the callback's answer may travel in the ACK.
    status = static_cast<WORD>(static_cast<uintptr_t>(r) & (DDE_FACK | DDE_FBUSY));
    DdeFreeDataHandle(h);
  }
  auto it = Convs().find(id);
  if (it == Convs().end()) return;
  // The server frees a poked block only if it accepted it and the sender allowed that. ClientAck
  // frees it in the refused case, so the two conditions must stay opposites for partners in one
  // process.
  if ((status & DDE_FACK) && (flags & DDE_FRELEASE)) GlobalFree(block);
  PostAck(it->second, status, Give(item));
}

void ServerExecute(Conversation& c, HGLOBAL commands) {
  SIZE_T size = commands != 0 ? GlobalSize(commands) : 0;
  const char* text = size != 0 ? static_cast<const char*>(GlobalLock(commands)) : nullptr;
  WORD status = 0;
  uintptr_t id = c.handle;
  if (text != nullptr) {
    // The command is text: everything up to its end or its NUL.
    size_t n = strnlen(text, size);
    std::string copy(text, n);
    GlobalUnlock(commands);
    // The size counts the NUL, and copying first supplies one where the block has none: 5 bytes
    // without a NUL become 6 bytes of data.
    HDDEDATA h = NewData(c.instance, copy.c_str(), copy.size() + 1, 0, CF_TEXT, false);
    HDDEDATA r = Call(c.instance, XTYP_EXECUTE, 0, &c, c.topic, 0, h);
    status = static_cast<WORD>(static_cast<uintptr_t>(r) & (DDE_FACK | DDE_FBUSY));
    DdeFreeDataHandle(h);
  }
  auto it = Convs().find(id);
  if (it == Convs().end()) return;
  // The commands go back with the answer; their sender frees them.
  PostAck(it->second, status, static_cast<UINT_PTR>(commands));
}

void ServerAdvise(Conversation& c, HGLOBAL options, ATOM item) {
  // The options block holds two 16-bit values, flags and then format, so anything under 4 bytes is
  // refused without asking the callback.
  const BYTE* p = options != 0 && GlobalSize(options) >= 4 ? static_cast<const BYTE*>(GlobalLock(options)) : nullptr;
  if (p == nullptr) {
    PostAck(c, 0, Give(item));
    return;
  }
  // Low byte first: the bytes 00 80 01 00 give flags 0x8000 (DDE_FACKREQ) and format 1 (CF_TEXT).
  WORD flags = static_cast<WORD>(p[0] | (p[1] << 8));
  UINT format = static_cast<UINT>(p[2] | (p[3] << 8));
  GlobalUnlock(options);
  uintptr_t id = c.handle;
  HDDEDATA r = Call(c.instance, XTYP_ADVSTART, format, &c, c.topic, item, 0);
  auto it = Convs().find(id);
  if (it == Convs().end()) return;
  Conversation& conv = it->second;
  bool ok = r != 0;
  // Only an accepted link is recorded and its options block freed. A refused block is left to the
  // client, whose ClientAck frees it.
  if (ok) {
    Link l;
    l.item = KeepAtom(conv.instance, item);
    l.format = format;
    // This is the bit DdeClientTransaction sets for XTYPF_NODATA: the link sends notices without
    // data.
    l.warm = (flags & 0x4000) != 0;
    l.ackRequested = (flags & DDE_FACKREQ) != 0;
    conv.links.push_back(l);
    GlobalFree(options);
  }
  PostAck(conv, ok ? DDE_FACK : 0, Give(item));
}

// Item 0 and format 0 each match everything, so with both 0 all links of the conversation end. The
// links are taken out first and the callbacks run afterwards from the copy, since a callback may
// end the conversation and its list with it.
void ServerUnadvise(Conversation& c, UINT format, ATOM item) {
  uintptr_t id = c.handle;
  std::vector<Link> ended;
  auto& links = c.links;
  for (auto l = links.begin(); l != links.end();) {
    bool match = (item == 0 || l->item == item) && (format == 0 || l->format == format);
    if (match) {
      ended.push_back(*l);
      l = links.erase(l);
    } else {
      ++l;
    }
  }
  for (const Link& l : ended) {
    auto it = Convs().find(id);
    if (it == Convs().end()) return;
    Call(it->second.instance, XTYP_ADVSTOP, l.format, &it->second, it->second.topic, l.item, 0);
  }
  auto it = Convs().find(id);
  // One ACK answers the whole message however many links ended, and it is negative when none
  // matched.
  if (it != Convs().end()) PostAck(it->second, ended.empty() ? 0 : DDE_FACK, Give(item));
}

// ------------------------------------------------------------ client side

void ClientAck(Conversation& c, LPARAM lp) {
  UINT_PTR status = 0, hi = 0;
  UnpackDDElParam(WM_DDE_ACK, lp, &status, &hi);
  Pending* p = c.pending;
  // An ACK that comes after the time-out has no transaction left to finish.
  if (p == nullptr) return;
  bool positive = (status & DDE_FACK) != 0;
  // The mask removes flag bits such as XTYPF_NODATA, which would keep the type from matching a
  // case.
  switch (p->type & (XCLASS_MASK | XTYP_MASK)) {
    // Here the high half is a block, not an atom. From another process, DdeOutgoing has already
    // turned it back into the block this side sent.
    case XTYP_EXECUTE:
      // The answer brings the commands back.
      if (hi != 0) GlobalFree(static_cast<HGLOBAL>(hi));
      p->block = 0;
      break;
    case XTYP_POKE:
    case XTYP_ADVSTART:
      // An accepted block was freed by a server in this process. A refused one was not, and a
      // server elsewhere only had a copy, so in both of those cases the original is freed here.
      if (!positive || PartnerIsRemote(c)) GlobalFree(p->block);
      p->block = 0;
      if (hi != 0) GlobalDeleteAtom(static_cast<ATOM>(hi));
      break;
    default:
      if (hi != 0) GlobalDeleteAtom(static_cast<ATOM>(hi));
      break;
  }
  p->acknowledged = positive;
  p->busy = (status & DDE_FBUSY) != 0;
  p->done = true;
  // Cleared together with done, so that a new transaction may start even before the waiting loop
  // has returned.
  c.pending = nullptr;
}

// Runs while DdeConnect is still inside its broadcast, so several servers may answer in turn. The
// first becomes the partner and the later ones are sent away.
void ClientInitiateAck(Conversation& c, HWND server, LPARAM lp) {
  ATOM service = LOWORD(lp), topic = HIWORD(lp);
  if (c.partner == 0) {
    c.partner = server;
    // A wild connect learns the names from its partner.
    if (c.service == 0) c.service = KeepAtom(c.instance, service);
    if (c.topic == 0) c.topic = KeepAtom(c.instance, topic);
  } else {
    // Only the first server that answers keeps the conversation.
    PostMessageA(server, WM_DDE_TERMINATE, c.self, 0);
  }
  // The server made these references with Give for this message, so the receiver deletes them,
  // even when it turns the server away.
  if (service != 0) GlobalDeleteAtom(service);
  if (topic != 0) GlobalDeleteAtom(topic);
}

void ClientData(Conversation& c, LPARAM lp) {
  UINT_PTR lo = 0, hi = 0;
  UnpackDDElParam(WM_DDE_DATA, lp, &lo, &hi);
  HGLOBAL block = static_cast<HGLOBAL>(lo);
  ATOM item = static_cast<ATOM>(hi);
  WORD flags = 0;
  UINT format = 0;
  // The data is taken out of the block before the block is freed below.
  HDDEDATA h = block != 0 ? DataFromBlock(c.instance, block, item, &flags, &format) : 0;
  // Ours to free when the server says so, or when it is our copy of
  // another process's block.
  if (block != 0 && ((flags & DDE_FRELEASE) || PartnerIsRemote(c))) GlobalFree(block);
  Pending* p = c.pending;
  // The item must match too, so a late answer to a timed-out request does not finish a later
  // request for another item.
  if ((flags & DDE_FRESPONSE) && p != nullptr && (p->type & (XCLASS_MASK | XTYP_MASK)) == XTYP_REQUEST &&
      p->item == item) {
    // The handle now belongs to the transaction, which returns it to its caller.
    p->data = h;
    p->acknowledged = h != 0;
    p->done = true;
    c.pending = nullptr;
  } else if (flags & DDE_FRESPONSE) {
    // An answer nobody waits for any more.
    DdeFreeDataHandle(h);
  } else {
    // Advise data; a warm link's arrives empty, with the link's format.
    if (h == 0) {
      for (const Link& l : c.links)
        if (l.item == item) format = l.format;
    }
    uintptr_t id = c.handle;
    HDDEDATA r = Call(c.instance, XTYP_ADVDATA, format, &c, c.topic, item, h);
    // The handle lives only for the callback, which must copy what it wants to keep.
    if (h != 0) DdeFreeDataHandle(h);
    auto it = Convs().find(id);
    if (it != Convs().end() && (flags & DDE_FACKREQ)) {
      PostAck(it->second, static_cast<WORD>(static_cast<uintptr_t>(r) & (DDE_FACK | DDE_FBUSY)), Give(item));
    }
  }
  if (item != 0) GlobalDeleteAtom(item);
}

// Sorts the DDE messages of a conversation window by role. The order of the tests matters: while
// connecting, the partner is unknown, so an ACK is taken from any sender, and only after that must
// the sender be the partner. Client handlers act on ACK and DATA, server handlers on the rest, and
// a message for the wrong role changes nothing.
LRESULT CALLBACK ConversationProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg < WM_DDE_FIRST || msg > WM_DDE_LAST) return DefWindowProcA(w, msg, wp, lp);
  Conversation* c = FindConversationByWindow(w);
  if (c == nullptr) return 0;
  HWND sender = static_cast<HWND>(wp);
  // The INITIATE broadcast reaches these windows as well, but only the name-service windows answer
  // it.
  if (msg == WM_DDE_INITIATE) return 0;
  if (c->initiating && msg == WM_DDE_ACK) {
    ClientInitiateAck(*c, sender, lp);
    return 0;
  }
  if (sender != c->partner) return 0;
  UINT_PTR lo = 0, hi = 0;
  if (msg == WM_DDE_REQUEST || msg == WM_DDE_UNADVISE) {
    // These two carry a format and an atom in the two halves of one word.
    lo = LOWORD(lp);
    hi = HIWORD(lp);
  } else {
    UnpackDDElParam(msg, lp, &lo, &hi);
  }
  switch (msg) {
    case WM_DDE_TERMINATE:
      EndConversation(c->handle, true, true);
      return 0;
    // ClientAck disposes of the high half itself, because only the pending transaction tells
    // whether it is an atom or a block. On the server side it can only be an atom.
    case WM_DDE_ACK:
      if (c->client) ClientAck(*c, lp);
      else if (hi != 0) GlobalDeleteAtom(static_cast<ATOM>(hi));
      return 0;
    case WM_DDE_DATA:
      if (c->client) ClientData(*c, lp);
      return 0;
    case WM_DDE_REQUEST:
      if (!c->client) ServerRequest(*c, static_cast<UINT>(lo), static_cast<ATOM>(hi));
      break;
    case WM_DDE_POKE:
      if (!c->client) ServerPoke(*c, static_cast<HGLOBAL>(lo), static_cast<ATOM>(hi));
      break;
    case WM_DDE_EXECUTE:
      if (!c->client) ServerExecute(*c, static_cast<HGLOBAL>(lo));
      // Returns rather than breaks, since an EXECUTE message carries no item atom to delete.
      return 0;
    case WM_DDE_ADVISE:
      if (!c->client) ServerAdvise(*c, static_cast<HGLOBAL>(lo), static_cast<ATOM>(hi));
      break;
    case WM_DDE_UNADVISE:
      if (!c->client) ServerUnadvise(*c, static_cast<UINT>(lo), static_cast<ATOM>(hi));
      break;
    default:
      return 0;
  }
  // The item reference that came with the message ends here, after the handler took its own with
  // KeepAtom or Give. Only the local hi is used, since the handler may have erased the record
  // behind c.
  if (hi != 0) GlobalDeleteAtom(static_cast<ATOM>(hi));
  return 0;
}

// ------------------------------------------------------- name service

bool OffersService(const Instance& i, ATOM service) {
  // A request for any service passes even with the filter on, and with the filter off every name
  // passes, registered or not.
  if (service == 0 || !i.filterInits) return true;
  return std::find(i.services.begin(), i.services.end(), service) != i.services.end();
}

// Opens the server half of a conversation with the client window and
// tells the client; the conversation, or null.
Conversation* Accept(DWORD instance, HWND client, ATOM service, ATOM topic) {
  Conversation* c = NewConversation(instance, false, service, topic);
  if (c == nullptr) return nullptr;
  // Set before the ACK goes out, so that messages from the client pass the sender check as soon as
  // it knows this window.
  c->partner = client;
  uintptr_t id = c->handle;
  SendMessageA(client, WM_DDE_ACK, static_cast<WPARAM>(c->self), MAKELPARAM(Give(service), Give(topic)));
  // Other messages can be handled during the send, so the conversation may already be over.
  auto it = Convs().find(id);
  return it == Convs().end() ? nullptr : &it->second;
}

// Takes an id, not a pointer, because the callback for one conversation may end others that still
// wait for their confirmation.
void Confirm(uintptr_t id) {
  auto it = Convs().find(id);
  if (it == Convs().end()) return;
  Conversation& c = it->second;
  Call(c.instance, XTYP_CONNECT_CONFIRM, 0, &c, c.topic, c.service, 0);
}

// With both names given, the callback only says yes or no. With either one missing it returns a
// list of service and topic pairs, and each pair opens its own conversation with the client.
void AnswerInitiate(DWORD instance, HWND client, ATOM service, ATOM topic) {
  Instance* i = FindInstance(instance);
  if (i == nullptr || !OffersService(*i, service)) return;
  if (service != 0 && topic != 0) {
    HDDEDATA ok = Call(instance, XTYP_CONNECT, 0, nullptr, topic, service, 0, 0, 0);
    if (ok == 0) return;
    if (Conversation* c = Accept(instance, client, service, topic)) Confirm(c->handle);
    return;
  }
  HDDEDATA pairs = Call(instance, XTYP_WILDCONNECT, 0, nullptr, topic, service, 0, 0, 0);
  if (!IsDataHandle(pairs)) return;
  std::vector<HSZPAIR> list;
  DWORD size = 0;
  if (const BYTE* p = DdeAccessData(pairs, &size)) {
    // The list ends at a pair of two nulls or at the last whole pair, so a size that stops inside
    // a pair drops the rest.
    for (DWORD at = 0; at + sizeof(HSZPAIR) <= size; at += sizeof(HSZPAIR)) {
      HSZPAIR pair;
      std::memcpy(&pair, p + at, sizeof pair);
      if (pair.hszSvc == 0 && pair.hszTopic == 0) break;
      list.push_back(pair);
    }
  }
  // The pairs are copied out by now, so the callback's list can go before any client is contacted.
  FreeAnswer(pairs);
  std::vector<uintptr_t> accepted;
  for (const HSZPAIR& pair : list) {
    Conversation* c = Accept(instance, client, HszToAtom(pair.hszSvc), HszToAtom(pair.hszTopic));
    if (c != nullptr) accepted.push_back(c->handle);
  }
  // Confirmations start only after every pair has been offered to the client.
  for (uintptr_t id : accepted) Confirm(id);
}

LRESULT CALLBACK NameServiceProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg != WM_DDE_INITIATE) return DefWindowProcA(w, msg, wp, lp);
  DWORD instance = static_cast<DWORD>(GetWindowLongPtrA(w, GWLP_USERDATA));
  AnswerInitiate(instance, static_cast<HWND>(wp), LOWORD(lp), HIWORD(lp));
  return 0;
}

}  // namespace

Conversation* FindConversation(HCONV conv) {
  auto it = Convs().find(static_cast<uintptr_t>(conv));
  return it == Convs().end() ? nullptr : &it->second;
}

// The user data alone is not proof: the record must also name this window as its own, or the
// result is null.
Conversation* FindConversationByWindow(HWND window) {
  if (window == 0 || !IsWindow(window)) return nullptr;
  auto id = static_cast<uintptr_t>(GetWindowLongPtrA(window, GWLP_USERDATA));
  auto it = Convs().find(id);
  return it != Convs().end() && it->second.self == window ? &it->second : nullptr;
}

HCONV ConvHandle(const Conversation& c) { return static_cast<HCONV>(c.handle); }

bool RegisterDdemlClasses() {
  static bool done = false;
  if (done) return true;
  WNDCLASSA conv{};
  conv.lpfnWndProc = ConversationProc;
  conv.lpszClassName = kConvClass;
  WNDCLASSA name{};
  name.lpfnWndProc = NameServiceProc;
  name.lpszClassName = kNameClass;
  done = RegisterClassA(&conv) != 0 && RegisterClassA(&name) != 0;
  return done;
}

// RegisterDdemlClasses must have succeeded before. The user data set here is what leads
// NameServiceProc to its instance.
HWND CreateNameWindow(DWORD instance) {
  HWND w = CreateWindowExA(0, kNameClass, "", WS_POPUP, 0, 0, 0, 0, 0, 0, 0, nullptr);
  if (w != 0) SetWindowLongPtrA(w, GWLP_USERDATA, static_cast<LONG_PTR>(instance));
  return w;
}

void EndInstanceConversations(DWORD instance) {
  // The ids are collected first because EndConversation erases from the map being walked. Partners
  // are told, but the ending instance's own callback is not called.
  std::vector<uintptr_t> ids;
  for (auto& [id, c] : Convs())
    if (c.instance == instance) ids.push_back(id);
  for (uintptr_t id : ids) EndConversation(id, true, false);
}

}  // namespace voka::ddeml

using namespace voka::ddeml;

HDDEDATA DdeNameService(DWORD idInst, HSZ hsz1, HSZ, UINT afCmd) {
  Instance* i = FindInstance(idInst);
  if (i == nullptr) return 0;
  if (i->flags & APPCMD_CLIENTONLY) {
    i->lastError = DMLERR_DLL_USAGE;
    return 0;
  }
  ATOM a = HszToAtom(hsz1);
  if (afCmd & DNS_REGISTER) {
    if (a == 0) {
      i->lastError = DMLERR_INVALIDPARAMETER;
      return 0;
    }
    i->services.push_back(KeepAtom(idInst, a));
  } else if (afCmd & DNS_UNREGISTER) {
    // Without a name all services are dropped. With one, every entry of it goes, so a name
    // registered twice needs only one unregister.
    auto& s = i->services;
    if (a == 0) s.clear();
    else s.erase(std::remove(s.begin(), s.end(), a), s.end());
  }
  // The filter switches are looked at apart from registration, so one call can do both. If both
  // switches are set, off wins.
  if (afCmd & DNS_FILTERON) i->filterInits = true;
  if (afCmd & DNS_FILTEROFF) i->filterInits = false;
  return static_cast<HDDEDATA>(static_cast<uintptr_t>(TRUE));
}

// Opens the client window and broadcasts INITIATE. The send returns only after the windows reached
// have handled it, so by then a willing server has set the partner through ClientInitiateAck.
HCONV DdeConnect(DWORD idInst, HSZ hszService, HSZ hszTopic, PCONVCONTEXT) {
  Instance* i = FindInstance(idInst);
  if (i == nullptr) return 0;
  Conversation* c = NewConversation(idInst, true, HszToAtom(hszService), HszToAtom(hszTopic));
  if (c == nullptr) {
    i->lastError = DMLERR_SYS_ERROR;
    return 0;
  }
  uintptr_t id = c->handle;
  c->initiating = true;
  ATOM service = Give(c->service), topic = Give(c->topic);
  SendMessageA(HWND_BROADCAST, WM_DDE_INITIATE, static_cast<WPARAM>(c->self), MAKELPARAM(service, topic));
  // The atoms of an INITIATE stay with the sender, unlike those of the ACK that answers it.
  if (service != 0) GlobalDeleteAtom(service);
  if (topic != 0) GlobalDeleteAtom(topic);
  // Messages were handled during the broadcast, so the pointer from before is looked up anew.
  auto conv = FindConversation(static_cast<HCONV>(id));
  if (conv == nullptr) return 0;
  conv->initiating = false;
  // Nobody answered, so there is no partner to tell and nothing the callback should hear.
  if (conv->partner == 0) {
    EndConversation(id, false, false);
    SetLastError(idInst, DMLERR_NO_CONV_ESTABLISHED);
    return 0;
  }
  return static_cast<HCONV>(id);
}

BOOL DdeDisconnect(HCONV hConv) {
  Conversation* c = FindConversation(hConv);
  if (c == nullptr) return FALSE;
  // The side that disconnects gets no XTYP_DISCONNECT itself.
  EndConversation(c->handle, true, false);
  return TRUE;
}

namespace {

// The bytes a client sends: a data handle when cbData is -1, else the
// caller's buffer.
std::vector<BYTE> TransactionBytes(LPBYTE pData, DWORD cbData) {
  if (cbData == 0xFFFFFFFFu) {
    UINT format = 0;
    const std::vector<BYTE>* b = DataBytes(static_cast<HDDEDATA>(reinterpret_cast<uintptr_t>(pData)), &format);
    // A copy, so the caller can free the handle right after this. A bad handle gives no bytes.
    return b != nullptr ? *b : std::vector<BYTE>();
  }
  if (pData == nullptr || cbData == 0) return {};
  return std::vector<BYTE>(pData, pData + cbData);
}

HGLOBAL ShareBlock(const void* bytes, size_t size) {
  // An empty payload still gets one zeroed byte, so that there is a block to name in the message.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, size == 0 ? 1 : size);
  if (h != 0 && size > 0) {
    std::memcpy(GlobalLock(h), bytes, size);
    GlobalUnlock(h);
  }
  return h;
}

UINT TimeoutError(UINT type) {
  switch (type & (XCLASS_MASK | XTYP_MASK)) {
    case XTYP_REQUEST: return DMLERR_DATAACKTIMEOUT;
    case XTYP_POKE: return DMLERR_POKEACKTIMEOUT;
    case XTYP_EXECUTE: return DMLERR_EXECACKTIMEOUT;
    case XTYP_ADVSTART: return DMLERR_ADVACKTIMEOUT;
    default: return DMLERR_UNADVACKTIMEOUT;
  }
}

// Runs this process's messages (both sides' callbacks among them) until
// the answer came, the conversation ended or the time ran out; false on
// the time-out.
bool WaitForAnswer(uintptr_t id, Pending* p, DWORD timeout) {
  Conversation* c = FindConversation(static_cast<HCONV>(id));
  // Kept apart from c, whose record may be erased while messages are dispatched.
  HWND w = c->self;
  SetTimer(w, kWaitTimer, timeout == 0 ? 1 : timeout, nullptr);
  bool timedOut = false;
  // done is set by ClientAck, ClientData or EndConversation, all of them reached from messages
  // handled in this loop. The loop takes messages of every window of the thread, since the server
  // may live in the same one.
  while (!p->done) {
    MSG m;
    BOOL got = GetMessageA(&m, 0, 0, 0);
    if (got == 0) {
      // Leave the quit request for the loop around us.
      PostQuitMessage(static_cast<int>(m.wParam));
      timedOut = true;
      break;
    }
    // Caught before dispatch: the window procedure knows nothing of this timer.
    if (m.message == WM_TIMER && m.hwnd == w && m.wParam == kWaitTimer) {
      timedOut = !p->done;
      break;
    }
    DispatchMessageA(&m);
  }
  if (IsWindow(w)) KillTimer(w, kWaitTimer);
  return !timedOut;
}

}  // namespace

// Runs one client transaction from start to end: it packs the arguments into a DDE message, posts
// it, waits in WaitForAnswer and turns the outcome into a result and an error code. A successful
// request returns a data handle, other successes return TRUE and failures return 0.
HDDEDATA DdeClientTransaction(LPBYTE pData, DWORD cbData, HCONV hConv, HSZ hszItem, UINT wFmt, UINT wType,
                              DWORD dwTimeout, LPDWORD pdwResult) {
  if (pdwResult != nullptr) *pdwResult = 0;
  Conversation* c = FindConversation(hConv);
  if (c == nullptr || !c->client || c->terminated || c->partner == 0) return 0;
  DWORD instance = c->instance;
  // The wait loop runs callbacks, and one of them may call here again. A conversation has room for
  // one pending transaction only.
  if (c->pending != nullptr) {
    SetLastError(instance, DMLERR_REENTRANCY);
    return 0;
  }
  if (dwTimeout == TIMEOUT_ASYNC) {
    SetLastError(instance, DMLERR_INVALIDPARAMETER);
    return 0;
  }
  UINT kind = wType & (XCLASS_MASK | XTYP_MASK);
  ATOM item = HszToAtom(hszItem);
  Pending p;
  p.type = wType;
  p.item = item;
  p.format = wFmt;
  UINT msg = 0;
  UINT_PTR lo = 0, hi = item;
  switch (kind) {
    case XTYP_REQUEST:
      msg = WM_DDE_REQUEST;
      lo = wFmt;
      break;
    case XTYP_POKE: {
      std::vector<BYTE> bytes = TransactionBytes(pData, cbData);
      // A data handle passed to a transaction is the library's to free.
      if (cbData == 0xFFFFFFFFu) FreeAnswer(static_cast<HDDEDATA>(reinterpret_cast<uintptr_t>(pData)));
      // The block starts with flags and format, low byte first, and the data follows at
      // DDE_DATA_OFFSET. With DDE_FRELEASE and CF_TEXT it begins 00 20 01 00.
      std::vector<BYTE> block(DDE_DATA_OFFSET + bytes.size(), 0);
      block[0] = static_cast<BYTE>(DDE_FRELEASE & 0xFF);
      block[1] = static_cast<BYTE>(DDE_FRELEASE >> 8);
      block[2] = static_cast<BYTE>(wFmt & 0xFF);
      block[3] = static_cast<BYTE>((wFmt >> 8) & 0xFF);
      if (!bytes.empty()) std::memcpy(block.data() + DDE_DATA_OFFSET, bytes.data(), bytes.size());
      p.block = ShareBlock(block.data(), block.size());
      msg = WM_DDE_POKE;
      lo = static_cast<UINT_PTR>(p.block);
      break;
    }
    case XTYP_EXECUTE: {
      std::vector<BYTE> bytes = TransactionBytes(pData, cbData);
      if (cbData == 0xFFFFFFFFu) FreeAnswer(static_cast<HDDEDATA>(reinterpret_cast<uintptr_t>(pData)));
      bytes.push_back(0);  // a command always ends
      p.block = ShareBlock(bytes.data(), bytes.size());
      msg = WM_DDE_EXECUTE;
      lo = static_cast<UINT_PTR>(p.block);
      hi = 0;
      break;
    }
    case XTYP_ADVSTART: {
      // XTYPF_ACKREQ alone gives 0x8000, so for CF_TEXT the four option bytes are 00 80 01 00, as
      // ServerAdvise reads them.
      WORD flags = static_cast<WORD>(((wType & XTYPF_NODATA) ? 0x4000 : 0) | ((wType & XTYPF_ACKREQ) ? DDE_FACKREQ : 0));
      BYTE options[4] = {static_cast<BYTE>(flags & 0xFF), static_cast<BYTE>(flags >> 8),
                         static_cast<BYTE>(wFmt & 0xFF), static_cast<BYTE>((wFmt >> 8) & 0xFF)};
      p.block = ShareBlock(options, sizeof options);
      msg = WM_DDE_ADVISE;
      lo = static_cast<UINT_PTR>(p.block);
      break;
    }
    case XTYP_ADVSTOP:
      msg = WM_DDE_UNADVISE;
      lo = wFmt;
      break;
    default:
      SetLastError(instance, DMLERR_INVALIDPARAMETER);
      return 0;
  }
  // The message takes a reference of its own, which the receiver deletes. The caller's item atom
  // is untouched.
  if (hi != 0) hi = Give(static_cast<ATOM>(hi));
  if ((kind == XTYP_POKE || kind == XTYP_EXECUTE || kind == XTYP_ADVSTART) && p.block == 0) {
    SetLastError(instance, DMLERR_MEMORY_ERROR);
    return 0;
  }
  // REQUEST and UNADVISE carry no handle, so their two 16-bit values share one 32-bit word, and
  // ConversationProc splits them the same way.
  LPARAM lp = msg == WM_DDE_REQUEST || msg == WM_DDE_UNADVISE
                  ? MAKELPARAM(static_cast<WORD>(lo), static_cast<WORD>(hi))
                  : PackDDElParam(msg, lo, hi);
  if (!PostMessageA(c->partner, msg, static_cast<WPARAM>(c->self), lp)) {
    if (p.block != 0) GlobalFree(p.block);
    if (hi != 0 && kind != XTYP_EXECUTE) GlobalDeleteAtom(static_cast<ATOM>(hi));
    SetLastError(instance, DMLERR_POSTMSG_FAILED);
    return 0;
  }
  uintptr_t id = c->handle;
  // Must be set before the wait begins, because ClientAck and ClientData complete only a
  // transaction they find here.
  c->pending = &p;
  bool answered = WaitForAnswer(id, &p, dwTimeout);
  // The wait may have ended the conversation. If it still exists, it must not keep a pointer to p,
  // which dies with this call.
  c = FindConversation(hConv);
  if (c != nullptr && c->pending == &p) c->pending = nullptr;
  if (!answered) {
    SetLastError(instance, TimeoutError(wType));
    if (p.data != 0) DdeFreeDataHandle(p.data);
    return 0;
  }
  if (pdwResult != nullptr) *pdwResult = (p.acknowledged ? DDE_FACK : 0) | (p.busy ? DDE_FBUSY : 0);
  if (!p.acknowledged) {
    // When the conversation is gone, EndConversation has already set DMLERR_SERVER_DIED, and that
    // error is kept.
    if (c != nullptr) SetLastError(instance, p.busy ? DMLERR_BUSY : DMLERR_NOTPROCESSED);
    return 0;
  }
  if (kind == XTYP_REQUEST) return p.data;
  // The client keeps its own list of links, so that ClientData can find the format of a notice
  // that arrives without data.
  if (c != nullptr && kind == XTYP_ADVSTART) {
    Link l;
    l.item = KeepAtom(instance, item);
    l.format = wFmt;
    l.warm = (wType & XTYPF_NODATA) != 0;
    c->links.push_back(l);
  } else if (c != nullptr && kind == XTYP_ADVSTOP) {
    auto& links = c->links;
    // Format 0 removes the item's links in every format, as it does in ServerUnadvise.
    links.erase(std::remove_if(links.begin(), links.end(),
                               [&](const Link& l) { return l.item == item && (wFmt == 0 || l.format == wFmt); }),
                links.end());
  }
  return static_cast<HDDEDATA>(static_cast<uintptr_t>(TRUE));
}

BOOL DdePostAdvise(DWORD idInst, HSZ hszTopic, HSZ hszItem) {
  if (FindInstance(idInst) == nullptr) return FALSE;
  ATOM topic = HszToAtom(hszTopic), item = HszToAtom(hszItem);
  // Collect first: callbacks may end conversations.
  std::vector<std::pair<uintptr_t, Link>> work;
  for (auto& [id, c] : Convs()) {
    // Only the server half of a conversation sends advise data. Topic 0 and item 0 below stand for
    // all.
    if (c.instance != idInst || c.client || c.terminated) continue;
    if (topic != 0 && c.topic != topic) continue;
    for (const Link& l : c.links)
      if (item == 0 || l.item == item) work.push_back({id, l});
  }
  for (const auto& [id, l] : work) {
    Conversation* c = FindConversation(static_cast<HCONV>(id));
    if (c == nullptr) continue;
    // A warm link gets only a notice, so the callback is not asked for data.
    if (l.warm) {
      PostData(*c, 0, 0, l.format, l.item);
      continue;
    }
    HDDEDATA h = Call(idInst, XTYP_ADVREQ, l.format, c, c->topic, l.item, 0);
    // The callback may have ended the conversation. Its data is then not sent, but still released
    // below.
    c = FindConversation(static_cast<HCONV>(id));
    if (c != nullptr && IsDataHandle(h))
      PostData(*c, h, static_cast<WORD>(DDE_FRELEASE | (l.ackRequested ? DDE_FACKREQ : 0)), l.format, l.item);
    FreeAnswer(h);
  }
  return TRUE;
}

UINT DdeQueryConvInfo(HCONV hConv, DWORD, PCONVINFO info) {
  Conversation* c = FindConversation(hConv);
  if (c == nullptr || info == nullptr) return 0;
  CONVINFO out{};
  out.cb = sizeof(CONVINFO);
  out.hUser = c->user;
  // Both service fields come from the one stored name. After a connect without a service name that
  // is the name the first server answered with.
  out.hszSvcPartner = AtomToHsz(c->service);
  out.hszServiceReq = AtomToHsz(c->service);
  out.hszTopic = AtomToHsz(c->topic);
  out.wStatus = ST_CONNECTED | (c->client ? ST_CLIENT : 0);
  out.wConvst = XST_CONNECTED;
  out.ConvCtxt.cb = sizeof(CONVCONTEXT);
  out.ConvCtxt.iCodePage = CP_WINANSI;
  out.hwnd = c->self;
  out.hwndPartner = c->partner;
  *info = out;
  return sizeof(CONVINFO);
}

BOOL DdeSetUserHandle(HCONV hConv, DWORD, DWORD_PTR hUser) {
  Conversation* c = FindConversation(hConv);
  if (c == nullptr) return FALSE;
  // Kept for the application only: DdeQueryConvInfo hands it back as hUser.
  c->user = hUser;
  return TRUE;
}
