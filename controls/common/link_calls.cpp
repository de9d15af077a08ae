// Packing link calls: arguments first-first, longs as VT_I4, flags as
// automation booleans holding the caller's low 16 bits.
#include "controls/common/link_calls.h"

#include "controls/common/vokadispatch.h"

#include <cinttypes>
#include <cstdio>
#include <unistd.h>

namespace {

VARIANT Long(int32_t v) {
  VARIANT out;
  VariantInit(&out);
  out.vt = VT_I4;
  out.lVal = v;
  return out;
}

// Keeps the caller's value instead of normalising it to true or false: 1 stays 1, 0x10000 becomes
// 0, and -1 becomes 0xFFFF, which CFormLink sign-extends back to -1.
VARIANT Flag(int32_t v) {
  VARIANT out;
  VariantInit(&out);
  out.vt = VT_BOOL;
  out.boolVal = static_cast<VARIANT_BOOL>(v & 0xFFFF);
  return out;
}

// Lends the address only, so the variable must outlive the call.
VARIANT LongRef(int32_t* v) {
  VARIANT out;
  VariantInit(&out);
  out.vt = VT_I4 | VT_BYREF;
  out.plVal = v;
  return out;
}

// Hands args over in the order given, as CFormLink::Invoke expects. The result is initialised
// first because the link clears it before writing; the caller must clear it afterwards.
HRESULT Call(IDispatch* target, DISPID id, VARIANT* args, UINT count, VARIANT* result) {
  DISPPARAMS params{args, nullptr, count, 0};
  VariantInit(result);
  return target->Invoke(id, IID_NULL, voka_controls::kSystemDefaultLcid, DISPATCH_METHOD, &params, result, nullptr,
                        nullptr);
}

// Only S_OK counts as success, so other success codes also give false. A result that the link
// returns is freed unread.
bool Simple(IDispatch* target, DISPID id, VARIANT* args, UINT count) {
  if (target == nullptr) return false;
  VARIANT result;
  HRESULT hr = Call(target, id, args, count, &result);
  VariantClear(&result);
  return hr == S_OK;
}

}  // namespace

bool LinkDataFill(IDispatch* target, int32_t dbId, int32_t index, int32_t clearIfMissing, int32_t flag) {
  VARIANT args[4] = {Long(dbId), Long(index), Flag(clearIfMissing), Long(flag)};
  return Simple(target, kLinkDataFill, args, 4);
}

bool LinkGetDisplayString(IDispatch* target, int32_t dbId, int32_t structureNumber, int32_t* context,
                          std::string* text) {
  if (text != nullptr) text->clear();
  if (target == nullptr) return false;
  // The link refuses a null reference, so a local stands in when the caller passes no context.
  // Whatever it holds after the call is copied back, even if the call failed.
  int32_t scratch = context != nullptr ? *context : 0;
  VARIANT args[3] = {Long(dbId), Long(structureNumber), LongRef(&scratch)};
  VARIANT result;
  HRESULT hr = Call(target, kLinkGetDisplayString, args, 3, &result);
  if (context != nullptr) *context = scratch;
  bool ok = false;
  if (hr == S_OK && result.vt == VT_BSTR) {
    char buffer[4096];
    CVOKADispatch::ToNarrowString(result.bstrVal, buffer, sizeof buffer);
    if (text != nullptr) *text = buffer;
    // An empty text counts as failure, so a base CFormLink, which answers with an empty string,
    // yields false here.
    ok = buffer[0] != '\0';
  }
  // The link tags its string, so the caller frees it here.
  VariantClear(&result);
  return ok;
}

bool LinkDataOrQuery(IDispatch* target, int32_t dataOrQuery) {
  VARIANT args[1] = {Flag(dataOrQuery)};
  return Simple(target, kLinkSetDataOrQuery, args, 1);
}

bool LinkSetDBID(IDispatch* target, int32_t dbId) {
  VARIANT args[1] = {Long(dbId)};
  return Simple(target, kLinkSetDBID, args, 1);
}

bool LinkGetDBID(IDispatch* target, int32_t* dbId) {
  // The local starts with the caller's value, so a link that writes nothing leaves that value
  // unchanged.
  int32_t scratch = dbId != nullptr ? *dbId : 0;
  VARIANT args[1] = {LongRef(&scratch)};
  bool ok = Simple(target, kLinkGetDBID, args, 1);
  if (dbId != nullptr) *dbId = scratch;
  return ok;
}

bool LinkRefreshBox(IDispatch* target, int32_t dbId) {
  VARIANT args[1] = {Long(dbId)};
  return Simple(target, kLinkRefreshBox, args, 1);
}

bool LinkClearData(IDispatch* target, int32_t clear) {
  VARIANT args[1] = {Flag(clear)};
  return Simple(target, kLinkClearData, args, 1);
}

bool LinkDataSync(IDispatch* target, int32_t dbId, int32_t index, int32_t clearIfMissing, int32_t flag,
                  const VARIANT* path) {
  VARIANT array;
  VariantInit(&array);
  // The array tag is set even without a usable path, because the link checks the fifth argument's
  // type and accepts a null array but not an empty variant.
  array.vt = VT_ARRAY | VT_I4;
  array.parray = path != nullptr && path->vt == (VT_ARRAY | VT_I4) ? path->parray : nullptr;
  VARIANT args[5] = {Long(dbId), Long(index), Flag(clearIfMissing), Long(flag), array};
  if (target == nullptr) return false;
  VARIANT result;
  HRESULT hr = Call(target, kLinkDataSync, args, 5, &result);
  VariantClear(&result);
  // args[4] lends the caller's array and is not cleared.
  return hr == S_OK;
}

// Base "Box" with identity 0x1A2B gives "Box_1a2b". Without a container the process id takes its
// place, so all such callers in one process with the same base share a name.
std::string MakeSharedName(uintptr_t containerIdentity, const char* baseName) {
  std::string base = baseName != nullptr ? baseName : "";
  // Only the base is shortened, before the suffix is added, so the identity is always complete.
  if (base.size() > kMaxSharedBaseName) base.resize(kMaxSharedBaseName);
  uintptr_t identity = containerIdentity != 0 ? containerIdentity : static_cast<uintptr_t>(getpid());
  // Room for the underscore, the 16 hex digits of a 64-bit identity and the terminator, 18
  // characters in all.
  char suffix[24];
  snprintf(suffix, sizeof suffix, "_%" PRIxPTR, identity);
  return base + suffix;
}
