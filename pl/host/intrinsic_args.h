// What every host intrinsic group shares: reading arguments and writing
// results through the XILArgs record, and reporting argument errors by
// their index in the table of intrinsic-argument errors.
#pragma once

#include "pl/core/rtl_args.h"

#include <cstdint>
#include <string>

namespace pl {

// Indices of the intrinsic-argument errors the host groups report.
enum PLArgErrorIndex : int {
  kArgErrFailed = 0,
  kArgErrBufferId = 2,
  kArgErrSketchId = 3,
  kArgErrObjectId = 4,
  kArgErrObjectType = 5,
  kArgErrNoActiveWindow = 6,
  kArgErrIndex = 7,
  kArgErrCollection = 8,
  kArgErrValue = 9,
  kArgErrWindowId = 10,
  kArgErrSketchMode = 11,
  kArgErrAtomId = 12,
  kArgErrNoInitButton = 21,
  kArgErrBondId = 13,
  kArgErrRGroupId = 14,
  kArgErrAtomType = 25,
  kArgErrSgroupId = 26,
  kArgErrSgroupState = 27,
  kArgErrString = 28,
};

// Reports an argument error (shown only to debugged programs) and keeps
// its index as the last one, which tests and diagnostics read.
void PLArgError(int index);
// The index of the last argument error since the last clear, -1 when none.
int PLLastArgErrorForTest();
void PLClearArgErrorForTest();

// The first size bytes of a PL buffer: the whole buffer when size is 0 or
// less or not below the buffer's size. Null for an id that names no buffer.
const uint8_t* PLBufferBytes(int32_t id, int32_t size, int32_t* length);

struct HostArgs : RtlArgs {
  double* RealRef(int i) const { return static_cast<double*>(r->args[i]); }
  bool Bool(int i) const { return Byte(i) != 0; }
  void SetIntRef(int i, int32_t v) const {
    if (r->args[i]) *IntRef(i) = v;
  }
  void SetRealRef(int i, double v) const {
    if (r->args[i]) *RealRef(i) = v;
  }
  // Copies a text into a by-reference string whose capacity (terminator
  // included) the argument before it holds; cut to the capacity.
  void SetStrRef(int i, const std::string& text) const;
};

}  // namespace pl
