// The PL side of the DDE engine.
#include "pl/host/pl_dde.h"

#include "core/clipboard/data_formats.h"
#include "core/dde/dde_engine.h"
#include "pl/core/host_calls.h"
#include "pl/core/pl_buffers.h"
#include "pl/core/program_table.h"
#include "pl/host/intrinsic_args.h"
#include "pl/host/pl_dde_commands.h"
#include "pl/host/triggers.h"
#include "platform/memory_size.h"
#include "platform/process.h"
#include "platform/profile.h"

#include <strings.h>

#include <cstring>
#include <string>

namespace pl {
namespace {

// Engine format kinds of data and conversation callbacks.
constexpr int32_t kKindMetafile = 1;
constexpr int32_t kKindCtab = 2;
constexpr int32_t kKindSketch = 3;
constexpr int32_t kKindText = 4;
constexpr int32_t kTopicItems = 10;
constexpr int32_t kDefaultTimeout = 1000;
constexpr size_t kIniValueSize = 255;
constexpr size_t kRoutineResultSize = 256;

// Event numbers as PL programs see them. PLDDEClientCallback also compares the engine's event with
// kEventData and kEventDisconnect directly, whereas PLDDEItemCallback translates from the kQELDDE
// values.
enum : int32_t { kEventData = 1, kEventPoke = 2, kEventDisconnect = 9 };

// What a running trigger can ask about. A callback fills it, calls the trigger, and clears it; the
// group 6000 intrinsics read it in between. The data handle is borrowed from the callback, while
// reply belongs to this state until it is handed to the engine.
struct DDEState {
  bool ready = false;
  std::string service, topic, item, command;
  int32_t topicValue = 0, itemValue = 0, format = 0, event = 0, value = 0;
  HGLOBAL data = 0;
  int32_t size = 0;
  // Set while the trigger is answering a request, which lets SetRequestedData accept a reply.
  bool inRequest = false;
  HGLOBAL reply = 0;
  int32_t replySize = 0;
};

DDEState& S() {
  static DDEState state;
  return state;
}

// Reads at most n characters, so a long text is cut and a null pointer becomes an empty string.
std::string Cut(const char* s, size_t n) { return s != nullptr ? std::string(s, strnlen(s, n)) : ""; }

// Resets all but ready. It frees no handles, so a callback must take or free its blocks itself.
void ClearTrigger() {
  DDEState& s = S();
  bool ready = s.ready;
  s = DDEState{};
  s.ready = ready;
}

void Setup() {
  ClearTrigger();
  S().ready = true;
}

// Frees a reply nobody collected, then forgets everything including ready.
void Release() {
  if (S().reply != 0) GlobalFree(S().reply);
  S() = DDEState{};
}

int32_t PLFormatOfKind(int32_t kind) {
  switch (kind) {
    case kKindMetafile: return -3;
    case kKindText: return -1;
    case kKindSketch: return kQELDataFormatSketch;
    case kKindCtab: return kQELDataFormatCtab;
    default: return QELDDEGetOtherFormatIndex();
  }
}

// A movable copy of the first bytes of a PL buffer (the whole buffer when
// length is 0 or less or not below its size); 0 for a bad id.
HGLOBAL BufferBlock(int32_t id, int32_t length, int32_t* size) {
  int32_t count = 0;
  const uint8_t* bytes = PLBufferBytes(id, length, &count);
  if (bytes == nullptr) return 0;
  uint32_t n = static_cast<uint32_t>(count);
  // An empty buffer still gets a one-byte block, which leaves a return of 0 to mean failure; *size
  // reports the true 0.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, n > 0 ? n : 1);
  if (block == 0) return 0;
  if (n > 0) memcpy(GlobalLock(block), bytes, n);
  GlobalUnlock(block);
  *size = static_cast<int32_t>(n);
  return block;
}

// A PL buffer with a copy of a block's bytes (exactly size of them); 0
// when none.
int32_t BlockToBuffer(HGLOBAL block, int32_t size) {
  if (block == 0 || size <= 0) return 0;
  SIZE_T held = VokaGlobalDataSize(block);
  // The size is capped by what the block holds: asked for 100 bytes of a 64-byte block, it copies
  // 64 rather than reading past the end.
  if (held < static_cast<SIZE_T>(size)) size = static_cast<int32_t>(held);
  int32_t id = 0;
  uint8_t* copy = PLAllocatePLBuffer(static_cast<uint32_t>(size), &id);
  const void* p = GlobalLock(block);
  if (copy != nullptr && p != nullptr) memcpy(copy, p, static_cast<size_t>(size));
  GlobalUnlock(block);
  return copy != nullptr ? id : 0;
}

// A program that is already loaded is left as it is, neither loaded again nor unloaded, so
// kExecuteAndUnload frees only what this call brought in.
void RunProgram(const PLDDECommand& c) {
  if (FindPLProgram(c.program.c_str()) >= 0) return;
  if (LoadPLProgram(c.program.c_str()) == 0) return;
  if (c.kind == PLDDECommandKind::kExecuteAndUnload) {
    // Looked up again, because the slot is not known from the load and the program may no longer
    // be in the table.
    int slot = FindPLProgram(c.program.c_str());
    if (slot >= 0) FreePLProgramSlot(slot);
  }
}

}  // namespace

// Serves the commands PL knows itself and offers the rest to the trigger. The result is 1 for a
// command taken and 0 for one refused; a routine call counts as taken whatever comes of it.
int HandlePLDDEExecute(const char* topic, const char* command) {
  PLDDECommand c = ParsePLDDECommand(command);
  switch (c.kind) {
    case PLDDECommandKind::kCallRoutine: {
      // Only routines of programs already loaded are called.
      char text[kRoutineResultSize] = {0};
      // The call gets a writable buffer with its size, so the argument is copied and cut to 255
      // characters. Text left in the buffer afterwards is dropped.
      snprintf(text, sizeof text, "%s", c.argument.c_str());
      CallPLFunctionWithText("", c.routine.c_str(), text, sizeof text);
      return 1;
    }
    case PLDDECommandKind::kExecute:
    case PLDDECommandKind::kExecuteAndUnload:
      // A partner names a program, never a place: a name with a directory
      // part is refused.
      if (!IsBarePLProgramName(c.program)) return 0;
      RunProgram(c);
      return 1;
    case PLDDECommandKind::kOther:
      break;
  }
  DDEState& s = S();
  // Must be in place before the trigger runs, since the procedure fetches both through local
  // number 9.
  s.topic = Cut(topic, kPLDDENameSize);
  s.command = Cut(command, kPLDDECommandSize);
  int32_t answer = PLGeneralAppCallback("DDEExecuteTrigger");
  ClearTrigger();
  return answer == 1 ? 1 : 0;
}

// The engine's call for a topic item. A request returns a block or 0. A poke returns 1 or 0 as a
// plain answer in the handle type, not a block, and the poked data is freed here.
HGLOBAL PLDDEItemCallback(int32_t event, HGLOBAL data, int32_t formatKind, int32_t topicValue,
                          int32_t itemValue, int32_t* size) {
  DDEState& s = S();
  // For a poke *size is an input read further down, so it must not be cleared.
  if (size != nullptr && event != kQELDDETakePoke) *size = 0;
  s.topicValue = topicValue;
  s.itemValue = itemValue;
  s.format = PLFormatOfKind(formatKind);
  if (event == kQELDDEGiveData) {
    s.event = kEventData;
    s.inRequest = true;
    PLGeneralAppCallback("DDEServerTrigger");
    // Taken out before ClearTrigger, which would forget the handle. Returning it passes the block
    // on to the engine.
    HGLOBAL reply = s.reply;
    if (size != nullptr) *size = reply != 0 ? s.replySize : 0;
    s.reply = 0;
    ClearTrigger();
    return reply;
  }
  if (event != kQELDDETakePoke) {
    ClearTrigger();
    return 0;
  }
  s.event = kEventPoke;
  s.data = data;
  s.size = data != 0 ? static_cast<int32_t>(VokaGlobalDataSize(data)) : 0;
  // A smaller size named by the engine wins: 40 for a 64-byte block gives 40, while 0 or 80 leaves
  // 64.
  if (size != nullptr && *size > 0 && *size < s.size) s.size = *size;
  int32_t answer = PLGeneralAppCallback("DDEServerTrigger");
  ClearTrigger();
  // Freed after the trigger and after the state has dropped the handle. A program that wants the
  // bytes longer has copied them with GetTriggerData.
  if (data != 0) GlobalFree(data);
  return static_cast<HGLOBAL>(answer == 1 ? 1 : 0);
}

// Link data and the end of a conversation reach the trigger; other events are ignored. The block
// is freed in each case, so the function owns data as soon as it is called.
int PLDDEClientCallback(int32_t event, const char* service, const char* topic, const char* item,
                        int32_t formatKind, HGLOBAL data) {
  if (event == kEventData || event == kEventDisconnect) {
    DDEState& s = S();
    s.service = Cut(service, kPLDDENameSize);
    s.topic = Cut(topic, kPLDDENameSize);
    s.item = Cut(item, kPLDDENameSize);
    s.event = event;
    // Programs get the engine's format kind here unconverted, unlike the server side, which goes
    // through PLFormatOfKind.
    s.value = event == kEventData ? formatKind : 0;
    s.data = data;
    s.size = data != 0 ? static_cast<int32_t>(VokaGlobalDataSize(data)) : 0;
    PLGeneralAppCallback("DDEClientTrigger");
    ClearTrigger();
  }
  if (data != 0) GlobalFree(data);
  return 0;
}

void PLInstallDDEHooks() {
  QELPLDDEHooks hooks{Setup, Release, HandlePLDDEExecute};
  QELSetPLDDEHooks(&hooks);
}

namespace {

// Returns the id of a new PL buffer, or 0 on failure, with its size in argument 5. The size is
// cleared first so that the early returns report 0.
void RequestData(const HostArgs& a) {
  a.SetIntRef(5, 0);
  const char* service = a.Str(0);
  const char* topic = a.Str(1);
  if (!QELDDEClientCanUse(service, topic, PLDDEClientCallback)) return a.SetInt(0);
  // Argument 3 chooses a lasting link, whose later data arrive at PLDDEClientCallback, or a single
  // request. The block returned now is copied and freed here.
  HGLOBAL block = a.Bool(3) ? QELDDEClientAdvise(service, topic, a.Str(2), a.Int(4), PLDDEClientCallback)
                            : QELDDEClientRequest(service, topic, a.Str(2), a.Int(4), PLDDEClientCallback);
  if (block == 0) return a.SetInt(0);
  int32_t size = static_cast<int32_t>(VokaGlobalDataSize(block));
  int32_t id = BlockToBuffer(block, size);
  GlobalFree(block);
  a.SetIntRef(5, id != 0 ? size : 0);
  a.SetInt(id);
}

void PokeData(const HostArgs& a) {
  const char* service = a.Str(0);
  const char* topic = a.Str(1);
  int32_t size = 0;
  HGLOBAL block = BufferBlock(a.Int(3), a.Int(4), &size);
  if (block == 0) {
    PLArgError(kArgErrBufferId);
    return a.SetBool(false);
  }
  // The poke is tried only if the conversation can be used. The block stays ours either way and is
  // freed below.
  bool ok = QELDDEClientCanUse(service, topic, PLDDEClientCallback) &&
            QELDDEClientPoke(service, topic, a.Str(2), block, a.Int(5), PLDDEClientCallback) != 0;
  GlobalFree(block);
  a.SetBool(ok);
}

void Execute(const HostArgs& a) {
  if (!QELDDEClientCanUse(a.Str(0), a.Str(1), PLDDEClientCallback)) {
    PLArgError(kArgErrFailed);
    return a.SetBool(false);
  }
  std::string command = Cut(a.Str(2), kPLDDECommandSize);
  a.SetBool(QELDDEClientExecute(a.Str(0), a.Str(1), command.c_str(), PLDDEClientCallback) != 0);
}

void StopAdvise(const HostArgs& a) {
  if (!QELDDEClientCanUse(a.Str(0), a.Str(1), PLDDEClientCallback)) return;
  // An item of "*" ends the whole conversation; any other name ends the link of that one item.
  if (strcmp(a.Str(2), "*") == 0) {
    QELDDEClientDisconnect(a.Str(0), a.Str(1));
  } else {
    QELDDEClientUnadvise(a.Str(0), a.Str(1), a.Str(2), a.Int(3));
  }
}

void SetRequestedData(const HostArgs& a) {
  DDEState& s = S();
  // Refused while a trigger holds incoming data, as during a poke or a client data event, because
  // no reply is being collected then.
  if (!s.inRequest && s.data != 0) return PLArgError(kArgErrFailed);
  int32_t size = 0;
  // The new block is made before the old reply is freed, so a bad buffer id leaves an earlier
  // reply in force. With several good calls the last one counts.
  HGLOBAL block = BufferBlock(a.Int(0), a.Int(1), &size);
  if (block == 0) return PLArgError(kArgErrBufferId);
  if (s.reply != 0) GlobalFree(s.reply);
  s.reply = block;
  s.replySize = size;
}

// Each call makes another buffer with its own copy. Outside a trigger the state is empty and both
// answers are 0.
void GetTriggerData(const HostArgs& a) {
  int32_t id = BlockToBuffer(S().data, S().size);
  a.SetIntRef(0, id != 0 ? S().size : 0);
  a.SetInt(id);
}

// Matches the bare file name in any case; a name with a directory is handled as a private file.
bool IsWinIni(const char* file) { return strcasecmp(file, "WIN.INI") == 0; }

void GetINIString(const HostArgs& a) {
  // The size includes the terminator, so a value longer than 254 characters comes back cut.
  char value[kIniValueSize] = {0};
  if (IsWinIni(a.Str(0))) {
    GetProfileString(a.Str(1), a.Str(2), a.Str(3), value, sizeof value);
  } else {
    GetPrivateProfileString(a.Str(1), a.Str(2), a.Str(3), value, sizeof value, a.Str(0));
  }
  a.SetStr(value);
}

void WriteINIString(const HostArgs& a) {
  BOOL ok = IsWinIni(a.Str(0)) ? WriteProfileString(a.Str(1), a.Str(2), a.Str(3))
                               : WritePrivateProfileString(a.Str(1), a.Str(2), a.Str(3), a.Str(0));
  a.SetBool(ok != FALSE);
}

}  // namespace

void PLDispatchGroup6000(XILArgs* record, int localNumber) {
  HostArgs a{{record}};
  DDEState& s = S();
  switch (localNumber) {
    case 0:
      // The raw WinExec result goes to the program; values above 31 mean success.
      return a.SetInt(static_cast<int32_t>(WinExec(a.Str(0), static_cast<UINT>(a.Int(1)))));
    case 1:
      // Creating a topic that exists is a quiet no-op.
      if (QELDDEGetTopicNumber(a.Str(0)) < 0) QELDDECreateTopic(a.Str(0), kTopicItems, a.Int(1));
      return;
    case 2: {
      int32_t topic = QELDDEGetTopicNumber(a.Str(0));
      if (topic >= 0) QELDDEAddTopicItem(topic, a.Str(1), PLDDEItemCallback, a.Int(2));
      return;
    }
    case 3: return RequestData(a);
    case 4: return PokeData(a);
    case 5: return Execute(a);
    case 6: return StopAdvise(a);
    case 7: return QELDDEItemDataChange(a.Str(0), a.Str(1));
    // Numbers 8, 9 and 10 report the trigger in progress. After it ClearTrigger has reset the
    // state, so they give zeros and empty strings.
    case 8:
      a.SetIntRef(0, s.event);
      a.SetIntRef(1, s.value);
      a.SetStrRef(3, s.service);
      a.SetStrRef(5, s.topic);
      a.SetStrRef(7, s.item);
      return;
    case 9:
      a.SetStrRef(1, s.topic);
      a.SetStrRef(3, s.command);
      return;
    case 10:
      a.SetIntRef(0, s.event);
      a.SetIntRef(1, s.format);
      a.SetIntRef(2, s.topicValue);
      a.SetIntRef(3, s.itemValue);
      return;
    case 11: return GetTriggerData(a);
    case 12: return QELDDEKillTopicAndItems(a.Str(0));
    case 13: return SetRequestedData(a);
    case 14: return GetINIString(a);
    case 15: return WriteINIString(a);
    case 16: return QELClientSetTimeout(a.Int(0) > 0 ? a.Int(0) : kDefaultTimeout);
    default: return;
  }
}

}  // namespace pl
