// One-dimensional automation arrays. VARIANT elements own what they hold,
// so destroying or copying an array clears or copies each of them.
#include "platform/com.h"

#include <cstdlib>
#include <cstring>

namespace {

ULONG ElementSize(VARTYPE vt) {
  switch (vt) {
    case VT_UI1: return 1;
    case VT_I2:
    case VT_BOOL: return 2;
    case VT_I4:
    case VT_R4: return 4;
    case VT_R8: return 8;
    case VT_VARIANT: return sizeof(VARIANT);
    default: return 0;
  }
}

HRESULT Locate(SAFEARRAY* a, LONG* index, char** at) {
  if (a == nullptr || index == nullptr) return E_INVALIDARG;
  int64_t offset = static_cast<int64_t>(*index) - a->rgsabound[0].lLbound;
  if (offset < 0 || offset >= static_cast<int64_t>(a->rgsabound[0].cElements)) return DISP_E_BADINDEX;
  *at = static_cast<char*>(a->pvData) + offset * a->cbElements;
  return S_OK;
}

}  // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, SAFEARRAYBOUND* bounds) {
  ULONG size = ElementSize(vt);
  if (size == 0 || dims != 1 || bounds == nullptr) return nullptr;
  // Arrays larger than automation callers ever send are refused rather than
  // risking an overflowing byte count.
  if (bounds[0].cElements > (1u << 26)) return nullptr;
  SAFEARRAY* a = static_cast<SAFEARRAY*>(calloc(1, sizeof(SAFEARRAY)));
  if (a == nullptr) return nullptr;
  a->cDims = 1;
  a->cbElements = size;
  a->rgsabound[0] = bounds[0];
  a->vt = vt;
  size_t bytes = static_cast<size_t>(size) * bounds[0].cElements;
  a->pvData = calloc(bytes == 0 ? 1 : bytes, 1);
  if (a->pvData == nullptr) {
    free(a);
    return nullptr;
  }
  return a;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG elements) {
  SAFEARRAYBOUND b{elements, lowerBound};
  return SafeArrayCreate(vt, 1, &b);
}

HRESULT SafeArrayDestroy(SAFEARRAY* a) {
  if (a == nullptr) return S_OK;
  if (a->cLocks > 0) return DISP_E_ARRAYISLOCKED;
  if (a->vt == VT_VARIANT) {
    VARIANT* v = static_cast<VARIANT*>(a->pvData);
    for (ULONG i = 0; i < a->rgsabound[0].cElements; ++i) VariantClear(&v[i]);
  }
  free(a->pvData);
  free(a);
  return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* a) { return a == nullptr ? 0 : a->cDims; }
UINT SafeArrayGetElemsize(SAFEARRAY* a) { return a == nullptr ? 0 : a->cbElements; }

HRESULT SafeArrayGetVartype(SAFEARRAY* a, VARTYPE* vt) {
  if (a == nullptr || vt == nullptr) return E_INVALIDARG;
  *vt = a->vt;
  return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* a, UINT dim, LONG* out) {
  if (a == nullptr || out == nullptr) return E_INVALIDARG;
  if (dim != 1) return DISP_E_BADINDEX;
  *out = a->rgsabound[0].lLbound;
  return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* a, UINT dim, LONG* out) {
  if (a == nullptr || out == nullptr) return E_INVALIDARG;
  if (dim != 1) return DISP_E_BADINDEX;
  *out = static_cast<LONG>(static_cast<int64_t>(a->rgsabound[0].lLbound) + a->rgsabound[0].cElements - 1);
  return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* a, void** data) {
  if (a == nullptr || data == nullptr) return E_INVALIDARG;
  ++a->cLocks;
  *data = a->pvData;
  return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* a) {
  if (a == nullptr) return E_INVALIDARG;
  if (a->cLocks == 0) return E_UNEXPECTED;
  --a->cLocks;
  return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* a, LONG* index, void* out) {
  char* at = nullptr;
  HRESULT hr = Locate(a, index, &at);
  if (FAILED(hr)) return hr;
  if (out == nullptr) return E_INVALIDARG;
  if (a->vt == VT_VARIANT) {
    VARIANT* dest = static_cast<VARIANT*>(out);
    VariantInit(dest);
    return VariantCopy(dest, reinterpret_cast<VARIANT*>(at));
  }
  memcpy(out, at, a->cbElements);
  return S_OK;
}

HRESULT SafeArrayPutElement(SAFEARRAY* a, LONG* index, void* value) {
  char* at = nullptr;
  HRESULT hr = Locate(a, index, &at);
  if (FAILED(hr)) return hr;
  if (value == nullptr) return E_INVALIDARG;
  if (a->vt == VT_VARIANT) return VariantCopy(reinterpret_cast<VARIANT*>(at), static_cast<VARIANT*>(value));
  memcpy(at, value, a->cbElements);
  return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* a, SAFEARRAY** out) {
  if (a == nullptr || out == nullptr) return E_INVALIDARG;
  *out = nullptr;
  SAFEARRAY* copy = SafeArrayCreate(a->vt, 1, a->rgsabound);
  if (copy == nullptr) return E_OUTOFMEMORY;
  if (a->vt == VT_VARIANT) {
    VARIANT* from = static_cast<VARIANT*>(a->pvData);
    VARIANT* to = static_cast<VARIANT*>(copy->pvData);
    for (ULONG i = 0; i < a->rgsabound[0].cElements; ++i) {
      HRESULT hr = VariantCopy(&to[i], &from[i]);
      if (FAILED(hr)) {
        SafeArrayDestroy(copy);
        return hr;
      }
    }
  } else {
    memcpy(copy->pvData, a->pvData, static_cast<size_t>(a->cbElements) * a->rgsabound[0].cElements);
  }
  *out = copy;
  return S_OK;
}
