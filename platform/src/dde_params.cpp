// Packing of DDE parameters. lParam is 64 bits wide and every handle and
// atom 32 bits or less, so two values always fit side by side.
#include "platform/dde.h"

LPARAM PackDDElParam(UINT, UINT_PTR lo, UINT_PTR hi) {
  return static_cast<LPARAM>((static_cast<uint64_t>(hi & 0xFFFFFFFFu) << 32) |
                             static_cast<uint64_t>(lo & 0xFFFFFFFFu));
}

BOOL UnpackDDElParam(UINT, LPARAM lParam, UINT_PTR* plo, UINT_PTR* phi) {
  uint64_t v = static_cast<uint64_t>(lParam);
  if (plo != nullptr) *plo = static_cast<UINT_PTR>(v & 0xFFFFFFFFu);
  if (phi != nullptr) *phi = static_cast<UINT_PTR>(v >> 32);
  return TRUE;
}

BOOL FreeDDElParam(UINT, LPARAM) { return TRUE; }

LPARAM ReuseDDElParam(LPARAM, UINT, UINT msgOut, UINT_PTR lo, UINT_PTR hi) {
  return PackDDElParam(msgOut, lo, hi);
}
