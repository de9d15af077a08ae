// Group 4000 by number.
#include "pl/host/group4000_dispatch.h"

#include "core/framework/input_and_timers.h"
#include "core/geometry/plane_geometry.h"
#include "core/drawing/drawing_layer.h"
#include "core/shell/shell_services.h"
#include "pl/core/pl_buffers.h"
#include "pl/core/pl_file_services.h"
#include "pl/host/group4000_clipboard.h"
#include "pl/host/group4000_hooks.h"
#include "pl/host/group4000_menus.h"
#include "pl/host/group4000_resources.h"
#include "pl/host/group4000_system.h"
#include "pl/host/intrinsic_args.h"
#include "pl/host/object_handles.h"
#include "pl/host/pl_buttons.h"
#include "pl/host/pl_dialogs_controls.h"
#include "pl/host/trigger_state.h"

#include <cstring>
#include <string>

namespace pl {
namespace {

// Callers pass numbers local to the group, and this base turns them into full ones: local 95
// becomes 4095.
constexpr int kFirst = 4000;
constexpr int kTriggerStringMax = 255;
// This program is always of system type 1.
constexpr int32_t kSystemType = 1;

// Takes the text up to its first zero byte or the reported length, whichever comes first, and then
// cuts it to 255 characters. A trigger text of 300 bytes without a zero byte therefore gives 255
// characters, and a missing or empty one gives an empty string.
void GetTriggerString(const HostArgs& a) {
  int32_t length = 0;
  const char* s = PLGetTriggerStrBufPtr(&length);
  if (s == nullptr || length <= 0) return a.SetStr("");
  size_t n = strnlen(s, static_cast<size_t>(length));
  if (n > kTriggerStringMax) n = kTriggerStringMax;
  a.SetStr(std::string(s, n));
}

// Unlike GetTriggerString this copies the full length, zero bytes included, into a new PL buffer.
// The function result is the buffer's id and argument 0 receives its size; both are 0 when there
// is no data or no buffer could be had.
void GetTriggerData(const HostArgs& a) {
  int32_t length = 0;
  const char* s = PLGetTriggerStrBufPtr(&length);
  int32_t id = 0;
  uint8_t* copy = s != nullptr && length > 0
                      ? PLAllocatePLBuffer(static_cast<uint32_t>(length), &id)
                      : nullptr;
  if (copy == nullptr) {
    a.SetIntRef(0, 0);
    return a.SetInt(0);
  }
  memcpy(copy, s, static_cast<size_t>(length));
  a.SetIntRef(0, length);
  a.SetInt(id);
}

// Argument 0 is a buffer id and argument 1 the number of bytes to use. PLBufferBytes limits that
// number to the buffer, so a request for 10 bytes of a 4-byte buffer passes on 4, and a size of 0
// passes on the whole buffer.
void SetTriggerData(const HostArgs& a) {
  int32_t n = 0;
  const uint8_t* bytes = PLBufferBytes(a.Int(0), a.Int(1), &n);
  if (bytes == nullptr) return a.SetBool(false);
  a.SetBool(PLUpdateTriggerStrBufPtr(reinterpret_cast<const char*>(bytes), n) != 0);
}

// The trigger values and the few queries without a subsystem of their own.
bool DispatchTriggerAndStatus(const HostArgs& a, int number) {
  switch (number) {
    case 4049: QELYield(a.Int(0)); return true;
    case 4089: {
      RECT r{};
      // The point comes first in the arguments (0 and 1), the rectangle's four values after it (2
      // to 5).
      QELMakeRect(&r, a.Int(2), a.Int(3), a.Int(4), a.Int(5));
      a.SetBool(QELXYInRect(a.Int(0), a.Int(1), &r) != 0);
      return true;
    }
    case 4094: a.SetInt(PLGetTriggerEvent()); return true;
    case 4095: GetTriggerString(a); return true;
    case 4096: GetTriggerData(a); return true;
    case 4097: a.SetInt(PLGetTriggerInteger()); return true;
    // Only the database program's form windows store the modifier keys;
    // the drawing program never does and so always answers false.
    case 4098: a.SetBool(PLRecallMouseModifierState(static_cast<uint32_t>(a.Int(0))) != 0); return true;
    case 4099: a.SetBool(PLCanUpdateTriggerStrBufPtr() != 0); return true;
    case 4100: {
      const char* text = a.Str(0);
      // The length handed on counts the terminator, so "abc" is stored as 4 bytes.
      a.SetBool(PLUpdateTriggerStrBufPtr(text, static_cast<int32_t>(strlen(text)) + 1) != 0);
      return true;
    }
    case 4101: SetTriggerData(a); return true;
    default: return false;
  }
}

// The numbers of the group that the user-interface dispatcher (which the
// database program carries too) does not serve.
bool IsGroupOwnNumber(int number) {
  return number <= 4003 || number == 4045 || number == 4046 || number == 4080 ||
         number >= 4106 || (number >= 4053 && number <= 4056) || number == 4060 ||
         number == 4061 || number == 4063 || number == 4064;
}

}  // namespace

void PLGuiDispatcher(XILArgs* record, int localNumber) {
  HostArgs a{{record}};
  int number = kFirst + localNumber;
  // DispatchSystemIntrinsic below also knows numbers of the other set, such as 4045 and 4080. This
  // test keeps them from being served when a caller enters through this function directly.
  if (IsGroupOwnNumber(number)) return;
  // Each dispatcher answers true once it has served the number, which ends the search, and false
  // to let the next one try. A new number must therefore be claimed by one dispatcher, or the
  // earlier one in this order wins.
  if (DispatchDialogIntrinsic(a, number)) return;
  if (DispatchStandardDialogIntrinsic(a, number)) return;
  if (DispatchResourceIntrinsic(a, number)) return;
  if (DispatchMenuIntrinsic(a, number)) return;
  if (DispatchButtonIntrinsic(a, number)) return;
  if (DispatchSystemIntrinsic(a, number)) return;
  DispatchTriggerAndStatus(a, number);
}

void PLDispatchGroup4000(XILArgs* record, int localNumber) {
  HostArgs a{{record}};
  int number = kFirst + localNumber;
  // These few numbers need no helper and are answered before the split between the two sets of
  // numbers.
  switch (number) {
    case 4000: return SetPLUnits(a.Int(0));
    case 4001: return a.SetInt(GetPLUnits());
    case 4002: return SetPLAngstromFactor(a.Real(0));
    case 4003: return a.SetReal(GetPLAngstromFactor());
    case 4106: return a.SetBool(IsAutomationActive() != 0);
    case 4112: return a.SetInt(kSystemType);
    default: break;
  }
  // The local number is passed on, not the full one, because PLGuiDispatcher adds the base itself.
  // It does not call back into this function, so the hand-over cannot loop.
  if (!IsGroupOwnNumber(number)) return PLGuiDispatcher(record, localNumber);
  if (DispatchClipboardIntrinsic(a, number)) return;
  if (DispatchHookIntrinsic(a, number)) return;
  DispatchSystemIntrinsic(a, number);
}

}  // namespace pl
