// Reading the arguments of an intrinsic call and writing its result, as
// the host builds the record: a value argument points at its value
// (integer 32 bits, boolean and char one byte, real a double, string its
// characters), a by-reference argument at the PL variable; the result is
// written through the result pointer, a string result into the host's
// 256-byte buffer.
#pragma once

#include "pl/core/pl_types.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace xil {

constexpr size_t kStringResultMax = 255;

inline int32_t ArgInt(const XILArgs* a, int slot) {
  return a->args[slot] != nullptr ? *static_cast<const int32_t*>(a->args[slot]) : 0;
}
inline bool ArgBool(const XILArgs* a, int slot) {
  return a->args[slot] != nullptr && *static_cast<const uint8_t*>(a->args[slot]) != 0;
}
inline const char* ArgStr(const XILArgs* a, int slot) {
  return a->args[slot] != nullptr ? static_cast<const char*>(a->args[slot]) : "";
}
template <typename T>
T* ArgRef(const XILArgs* a, int slot) {
  return static_cast<T*>(a->args[slot]);
}

inline void SetInt(XILArgs* a, int32_t value) {
  if (a->result != nullptr) *static_cast<int32_t*>(a->result) = value;
}
inline void SetBool(XILArgs* a, bool value) {
  if (a->result != nullptr) *static_cast<uint8_t*>(a->result) = value ? 1 : 0;
}
inline void SetRefBool(XILArgs* a, int slot, bool value) {
  if (a->args[slot] != nullptr) *static_cast<uint8_t*>(a->args[slot]) = value ? 1 : 0;
}
inline void SetRefInt(XILArgs* a, int slot, int32_t value) {
  if (a->args[slot] != nullptr) *static_cast<int32_t*>(a->args[slot]) = value;
}

// Copies text into out of the given size (terminator included), cut.
inline void CopyText(char* out, int64_t size, const std::string& text) {
  if (out == nullptr || size < 1) return;
  size_t n = text.size() < static_cast<size_t>(size - 1) ? text.size() : static_cast<size_t>(size - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}
// A string result: at most 255 characters and the terminator.
inline void SetText(XILArgs* a, const std::string& text) {
  CopyText(static_cast<char*>(a->result), kStringResultMax + 1, text);
}

}  // namespace xil
