// The core's callbacks with argument arrays made from the input: counts and
// tags are checked before the sink reads or writes a position.
#include "controls/common/server_event_sink.h"

#include <cstdint>
#include <vector>

// Byte 0 gives the count, 0 to 9, and the following bytes choose one tag each; when the input runs
// out, the remaining arguments are VT_EMPTY.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  UINT count = data[0] % 10;
  std::vector<VARIANT> args(count);
  LONG answers[10] = {};
  BSTR texts[10] = {};
  size_t at = 1;
  static const VARTYPE kTags[] = {VT_EMPTY, VT_I4, VT_I4 | VT_BYREF, VT_BSTR | VT_BYREF, VT_BSTR, VT_I2};
  for (UINT i = 0; i < count; ++i) {
    VariantInit(&args[i]);
    uint8_t b = at < size ? data[at++] : 0;
    args[i].vt = kTags[b % 6];
    // The first long is spread over multiples of 4 below 1000: 249 gives 996, and 255 gives 20.
    if (args[i].vt == VT_I4) args[i].lVal = i == 0 ? static_cast<LONG>(b) * 4 % 1000 : b;
    if (args[i].vt == (VT_I4 | VT_BYREF)) args[i].plVal = (b & 0x80) != 0 ? nullptr : &answers[i];
    if (args[i].vt == (VT_BSTR | VT_BYREF)) {
      texts[i] = VokaSysAllocStringA("text");
      args[i].pbstrVal = &texts[i];
    }
    // Plain strings become empty, since no string was assigned to them.
    if (args[i].vt == VT_BSTR) args[i].vt = VT_EMPTY;
  }
  // A byte left after the arguments replaces the first one with a listed code. A string made for
  // that position stays in texts and is still freed below.
  if (count > 0 && at < size) {
    args[0].vt = VT_I4;
    static const int32_t kCodes[] = {1, 4, 6, 10, 11, 12, 15, 16, 17, 19, 21, 34, 35, 41, 42, 47, 998, 999, 7};
    args[0].lVal = kCodes[data[at] % 19];
  }
  DISPPARAMS params{count > 0 ? args.data() : nullptr, nullptr, count, 0};
  CServerEventHandler handler;
  auto* sink = new CServerEventSink(&handler);
  sink->AddRef();
  VARIANT result;
  sink->Invoke(3, IID_NULL, 0, DISPATCH_METHOD, &params, (data[1] & 1) != 0 ? &result : nullptr, nullptr, nullptr);
  sink->Release();
  for (BSTR s : texts) SysFreeString(s);
  return 0;
}
