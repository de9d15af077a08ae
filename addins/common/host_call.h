// One call of a host intrinsic from an add-in: the call record with its own
// scratch cells. Each call builds its own, so a host call that runs PL code
// which calls back into the add-in cannot overwrite the arguments or the
// result of the call around it.
#pragma once

#include "pl/core/pl_types.h"

#include <cstdint>
#include <initializer_list>

struct HostCall {
  XILArgs record{};
  int32_t ints[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  double reals[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  int32_t intResult = 0;
  double realResult = 0.0;
  uint8_t boolResult = 0;
  void* pointerResult = nullptr;

  // Arguments by value: slot is 0-based.
  void Int(int slot, int32_t value) {
    ints[slot] = value;
    record.args[slot] = &ints[slot];
  }
  // A boolean goes as a 32-bit 0 or 1, so its first byte is the boolean.
  void Bool(int slot, bool value) { Int(slot, value ? 1 : 0); }
  void Real(int slot, double value) {
    reals[slot] = value;
    record.args[slot] = &reals[slot];
  }
  void Str(int slot, const char* text) { record.args[slot] = const_cast<char*>(text); }
  // By reference: the caller's variable or buffer.
  void Ref(int slot, void* variable) { record.args[slot] = variable; }

  // Results with their presets: the value the call leaves when the host
  // does not serve it.
  void IntResult(int32_t preset) {
    intResult = preset;
    record.result = &intResult;
  }
  void BoolResult() {
    boolResult = 0;
    record.result = &boolResult;
  }
  void RealResult() {
    realResult = 0.0;
    record.result = &realResult;
  }
  void StrResult(char* buffer) { record.result = buffer; }
  void PointerResult() {
    pointerResult = nullptr;
    record.result = &pointerResult;
  }

  // Makes the call through the host's callback; without one the presets
  // stay.
  void Make(XILCallbackProc host, int32_t number) {
    if (host != nullptr) host(&record, number);
  }

  // Read through the record's result pointer, which some host services
  // replace.
  int32_t ReadInt() const { return *static_cast<const int32_t*>(record.result); }
  bool ReadBool() const { return *static_cast<const uint8_t*>(record.result) != 0; }
  double ReadReal() const { return *static_cast<const double*>(record.result); }
};

// A host call whose arguments are all integers by value and whose result is
// an integer with the given preset.
inline int32_t CallHostInt(XILCallbackProc host, int32_t number, int32_t preset,
                           std::initializer_list<int32_t> values) {
  HostCall call;
  int slot = 0;
  for (int32_t v : values) call.Int(slot++, v);
  call.IntResult(preset);
  call.Make(host, number);
  return call.ReadInt();
}
