// Host pointers as handles of the platform's table, in a kind of their own
// so that no other handle is taken for one.
#include "pl/core/host_pointers.h"

#include "platform/handles.h"

namespace pl {
namespace {
constexpr voka::HandleKind kPLHostPointer =
    static_cast<voka::HandleKind>(static_cast<uint16_t>(voka::HandleKind::UserFirst) + 0x11);
}

int32_t PLHostPointerHandle(void* pointer) {
  if (pointer == nullptr) return 0;
  return static_cast<int32_t>(voka::HandleIssue(kPLHostPointer, pointer));
}

void* PLHostPointerFromHandle(int32_t handle) {
  return voka::HandleResolve(static_cast<HANDLE>(handle), kPLHostPointer);
}

void PLReleaseHostPointerHandle(int32_t handle) {
  voka::HandleRelease(static_cast<HANDLE>(handle), kPLHostPointer);
}

}  // namespace pl
