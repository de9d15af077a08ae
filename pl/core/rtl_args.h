// Reading arguments from and writing results to an XILArgs record, for the
// run-time library's dispatchers.
#pragma once

#include "pl/core/pl_types.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace pl {

struct RtlArgs {
  XILArgs* r;
  int32_t Int(int i) const { return r->args[i] ? *static_cast<int32_t*>(r->args[i]) : 0; }
  double Real(int i) const { return r->args[i] ? *static_cast<double*>(r->args[i]) : 0.0; }
  uint8_t Byte(int i) const { return r->args[i] ? *static_cast<uint8_t*>(r->args[i]) : 0; }
  const char* Str(int i) const { return r->args[i] ? static_cast<const char*>(r->args[i]) : ""; }
  int32_t* IntRef(int i) const { return static_cast<int32_t*>(r->args[i]); }
  uint8_t* ByteRef(int i) const { return static_cast<uint8_t*>(r->args[i]); }
  char* StrRef(int i) const { return static_cast<char*>(r->args[i]); }
  void SetInt(int32_t v) const {
    if (r->result) *static_cast<int32_t*>(r->result) = v;
  }
  void SetReal(double v) const {
    if (r->result) *static_cast<double*>(r->result) = v;
  }
  void SetBool(bool v) const {
    if (r->result) *static_cast<uint8_t*>(r->result) = v ? 1 : 0;
  }
  void SetChar(uint8_t v) const {
    if (r->result) *static_cast<uint8_t*>(r->result) = v;
  }
  // String results: a result slot of a string is kStringResultSize bytes,
  // and that is all a caller through XILCallbackFunction (an extension
  // library, the automation server) provides, so at most 255 characters
  // and the terminator are written.
  void SetStr(const std::string& s) const {
    if (!r->result) return;
    constexpr size_t kMost = kStringResultSize - 1;
    size_t n = s.size() < kMost ? s.size() : kMost;
    memcpy(r->result, s.data(), n);
    static_cast<char*>(r->result)[n] = '\0';
  }
};

// The run-time library's two switches; each answers false for a number it
// does not serve.
bool DispatchRtlStrings(const RtlArgs& a, int number);
bool DispatchRtlFiles(const RtlArgs& a, int number);
bool DispatchRtlSystem(const RtlArgs& a, int number);

// The character tests and conversions of the library (the system's rules).
bool AnsiIsAlpha(uint8_t c);
bool AnsiIsUpper(uint8_t c);
bool AnsiIsLower(uint8_t c);
uint8_t AnsiToUpper(uint8_t c);
uint8_t AnsiToLower(uint8_t c);

}  // namespace pl
