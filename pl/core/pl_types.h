// Types shared by the PL interpreter, its built-in groups and extension
// libraries: argument type codes, the XILArgs record and the dispatcher
// signatures of the extension-library protocol.
#pragma once

#include <cstdint>

namespace pl {

// Argument and result type codes of an intrinsic descriptor.
enum ArgCode : uint8_t {
  kArgNone = 0,
  kArgBool = 1,
  kArgChar = 2,
  kArgInt = 3,
  kArgReal = 4,
  kArgStr = 5,
  // 6 is not a valid code.
  kArgBoolRef = 7,
  kArgCharRef = 8,
  kArgIntRef = 9,
  kArgRealRef = 10,
  kArgStrRef = 11,
};

// Nine bytes per intrinsic: the codes of arguments 0..7, then the result.
inline constexpr int kDescriptorSize = 9;

// Size of a built-in's string result on the PL stack.
inline constexpr int kStringResultSize = 256;

}  // namespace pl

// The record through which every intrinsic receives its arguments and gives
// its result: eight argument pointers, then the result pointer. The caller
// builds and owns it for the duration of the call.
struct XILArgs {
  void* args[8];
  void* result;
};

extern "C" {
// The host's entry point for intrinsics and host services; the number is
// taken as a signed 16-bit value.
typedef void (*XILCallbackProc)(XILArgs* record, int32_t number);
// What an extension library exports as "XILDispatcherProc".
typedef void (*XILDispatcherProcType)(uint16_t localNumber, XILArgs* record,
                                      XILCallbackProc callback);
void XILCallbackFunction(XILArgs* record, int32_t number);
}
