// Form-link calls with argument arrays made from the input: ids, counts and
// types are checked before anything runs, so nothing is read through a
// wrong type or out of the array.
#include "controls/common/form_link.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Overrides two operations that take pointers and really uses them, so a wrong pointer let through
// by the argument checks would show up as a fault.
class Link : public CFormLink {
 public:
  void DataSync(int32_t, int32_t, int32_t, int32_t, VARIANT* path) override {
    if (path->parray != nullptr) {
      LONG hi = 0;
      SafeArrayGetUBound(path->parray, 1, &hi);
    }
  }
  void GetDBID(int32_t* id) override { *id = 1; }
};

}  // namespace

// Byte 0 selects an id from 0 to 15, byte 1 a count from 0 to 6, and each further byte one
// argument. DataSync, for example, is reached only by id 14 with five fitting arguments.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  DISPID id = data[0] % 16;
  UINT count = data[1] % 7;
  std::vector<VARIANT> args(count);
  LONG out = 0;
  VARIANT inner;
  VariantInit(&inner);
  SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, 3);
  const VARTYPE kinds[] = {VT_I2, VT_I4, VT_BOOL, VT_R8, VT_BSTR, VT_I4 | VT_BYREF, VT_ARRAY | VT_I4,
                           VT_VARIANT | VT_BYREF, VT_EMPTY};
  for (UINT i = 0; i < count; ++i) {
    VariantInit(&args[i]);
    uint8_t b = 2 + i < size ? data[2 + i] : 0;
    args[i].vt = kinds[b % 9];
    // The top bit selects a null pointer: 5 gives a long reference to out, while 0x83 (131,
    // remainder 5) gives the same tag with null.
    if (args[i].vt == (VT_I4 | VT_BYREF)) args[i].plVal = (b & 0x80) ? nullptr : &out;
    else if (args[i].vt == (VT_ARRAY | VT_I4)) args[i].parray = (b & 0x80) ? nullptr : array;
    else if (args[i].vt == (VT_VARIANT | VT_BYREF)) args[i].pvarVal = (b & 0x80) ? nullptr : &inner;
    else if (args[i].vt == VT_BSTR) args[i].bstrVal = nullptr;
    else args[i].lVal = b;
  }
  Link* link = new Link;
  link->AddRef();
  DISPPARAMS params{count > 0 ? args.data() : nullptr, nullptr, count, 0};
  VARIANT result;
  VariantInit(&result);
  link->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
  VariantClear(&result);
  link->Release();
  // Several arguments may share this array, so it is destroyed once here and the arguments are
  // never cleared.
  SafeArrayDestroy(array);
  return 0;
}
