// Calls of the core's methods by name: one routine for every method of the
// client's table. A typed method's arguments are checked against its codes
// and converted to them before anything is sent; an untyped one (the core
// does not carry it) goes out as the caller gave it.
#include "controls/common/server_method_table.h"
#include "controls/common/vokadispatch.h"
#include "platform/call_lock.h"

#include <cctype>
#include <cstring>
#include <vector>

namespace voka_controls {
namespace {

#define SERVER_METHOD(name, number, result, count, codes) {#name, number, result, count, codes},
#define SERVER_METHOD_UNTYPED(name) {#name, 0, kResNone, -1, ""},
const ServerMethodRow kRows[] = {
#include "controls/common/server_method_table.inc"
};
#undef SERVER_METHOD
#undef SERVER_METHOD_UNTYPED
constexpr size_t kRowCount = sizeof kRows / sizeof kRows[0];

int g_slots[kRowCount] = {};

bool SameName(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b)
    if (tolower(static_cast<unsigned char>(*a)) != tolower(static_cast<unsigned char>(*b))) return false;
  return *a == *b;
}

VARTYPE ValueType(uint8_t code) {
  switch (code) {
    case kArgBool: return VT_BOOL;
    case kArgShort: return VT_I2;
    case kArgLong: return VT_I4;
    case kArgDouble: return VT_R8;
    case kArgString: return VT_BSTR;
    case kArgBoolRef: return VT_BOOL | VT_BYREF;
    case kArgShortRef: return VT_I2 | VT_BYREF;
    case kArgLongRef: return VT_I4 | VT_BYREF;
    case kArgDoubleRef: return VT_R8 | VT_BYREF;
    case kArgStringRef: return VT_BSTR | VT_BYREF;
    case kArgDispatch: return VT_DISPATCH;
    case kArgPointer: return VT_PTR;
    default: return VT_EMPTY;
  }
}

VARTYPE ResultType(int code) {
  return code == kResNone ? static_cast<VARTYPE>(VT_EMPTY) : ValueType(static_cast<uint8_t>(code));
}

}  // namespace

const ServerMethodRow* ServerMethodRows(size_t* count) {
  if (count != nullptr) *count = kRowCount;
  return kRows;
}

const ServerMethodRow* FindServerMethod(const char* name) {
  if (name == nullptr) return nullptr;
  for (const ServerMethodRow& r : kRows)
    if (SameName(r.name, name)) return &r;
  return nullptr;
}

int* ServerMethodSlot(size_t index) { return index < kRowCount ? &g_slots[index] : nullptr; }

}  // namespace voka_controls

using namespace voka_controls;

int32_t CVOKADispatch::CallServerMethodForTest(const char* name, VARIANT* result, const VARIANT* args, int count) {
  if (result != nullptr) VariantInit(result);
  const ServerMethodRow* row = FindServerMethod(name);
  if (row == nullptr) {
    m_hResult = DISP_E_UNKNOWNNAME;
    return 0;
  }
  if (count < 0 || count > kMaxCallArguments || (count > 0 && args == nullptr) ||
      (row->count >= 0 && count != row->count)) {
    m_hResult = DISP_E_BADPARAMCOUNT;
    return 0;
  }
  // The arguments as the method takes them, last first; values are
  // converted (and owned here), references must already be of their type.
  std::vector<VARIANT> sent(static_cast<size_t>(count));
  for (VARIANT& v : sent) VariantInit(&v);
  HRESULT hr = S_OK;
  for (int i = 0; i < count && SUCCEEDED(hr); ++i) {
    VARIANT& out = sent[static_cast<size_t>(count - 1 - i)];
    VARTYPE want = row->count >= 0 ? ValueType(static_cast<uint8_t>(row->codes[i])) : args[i].vt;
    if ((want & VT_BYREF) != 0 || want == VT_PTR || row->count < 0) {
      if (row->count >= 0 && args[i].vt != want) hr = DISP_E_TYPEMISMATCH;
      else hr = VariantCopy(&out, &args[i]);
    } else {
      hr = VariantChangeType(&out, &args[i], 0, want);
    }
  }
  int32_t ok = 0;
  if (FAILED(hr)) {
    m_hResult = hr;
  } else {
    DISPID id = GetServerDispID(ServerMethodSlot(static_cast<size_t>(row - ServerMethodRows(nullptr))), row->name);
    VARIANT out;
    VariantInit(&out);
    if (id > 0 && m_pDispatch != nullptr) {
      DISPPARAMS params{count > 0 ? sent.data() : nullptr, nullptr, static_cast<UINT>(count), 0};
      m_inCall = 1;
      VokaCallLockEnter();
      m_hResult = m_pDispatch->Invoke(id, IID_NULL, kSystemDefaultLcid, DISPATCH_METHOD, &params, &out, nullptr,
                                      nullptr);
      VokaCallLockLeave();
      m_inCall = 0;
      ok = SUCCEEDED(m_hResult) ? 1 : 0;
    }
    // A typed result arrives in its own type; an answer that does not
    // convert counts as none.
    VARTYPE want = ResultType(row->result);
    if (ok && result != nullptr && out.vt != VT_EMPTY) {
      if (row->count < 0 || want == VT_EMPTY || want == VT_PTR || out.vt == want) {
        *result = out;
        VariantInit(&out);
      } else if (FAILED(VariantChangeType(result, &out, 0, want))) {
        VariantInit(result);
      }
    }
    VariantClear(&out);
  }
  for (VARIANT& v : sent)
    if ((v.vt & VT_BYREF) == 0) VariantClear(&v);
  return ok;
}
