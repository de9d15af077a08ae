// BSTRs, VARIANTs and the argument conversions of automation calls.
#include "platform/charset.h"
#include "platform/com.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

// A BSTR is preceded by its length in bytes and followed by a terminator.
BSTR AllocBytes(UINT chars) {
  if (chars > 0x3fffffffu) return nullptr;
  auto* base = static_cast<uint8_t*>(malloc(4 + (static_cast<size_t>(chars) + 1) * 2));
  if (base == nullptr) return nullptr;
  uint32_t bytes = chars * 2;
  memcpy(base, &bytes, 4);
  auto* text = reinterpret_cast<OLECHAR*>(base + 4);
  text[chars] = 0;
  return text;
}

// A value read out of a VARIANT, by-reference forms followed.
struct Plain {
  enum Kind { kEmpty, kNumber, kText, kInterface, kBad } kind = kBad;
  double number = 0;
  std::string text;
  IUnknown* unknown = nullptr;
  bool isDispatch = false;
};

Plain Read(const VARIANT* v) {
  Plain p;
  VARTYPE base = v->vt & VT_TYPEMASK;
  bool ref = (v->vt & VT_BYREF) != 0;
  if (ref && v->byref == nullptr) return p;
  switch (base) {
    case VT_EMPTY: if (!ref) p.kind = Plain::kEmpty; return p;
    case VT_UI1: p.kind = Plain::kNumber; p.number = ref ? *v->pbVal : v->bVal; return p;
    case VT_I2: p.kind = Plain::kNumber; p.number = ref ? *v->piVal : v->iVal; return p;
    case VT_I4: p.kind = Plain::kNumber; p.number = ref ? *v->plVal : v->lVal; return p;
    case VT_R4: p.kind = Plain::kNumber; p.number = ref ? *static_cast<float*>(v->byref) : v->fltVal; return p;
    case VT_R8: p.kind = Plain::kNumber; p.number = ref ? *v->pdblVal : v->dblVal; return p;
    case VT_BOOL:
      p.kind = Plain::kNumber;
      p.number = (ref ? *v->pboolVal : v->boolVal) != 0 ? -1 : 0;
      return p;
    case VT_BSTR: {
      BSTR b = ref ? *v->pbstrVal : v->bstrVal;
      p.kind = Plain::kText;
      p.text = VokaFromUtf16(std::u16string_view(b != nullptr ? reinterpret_cast<const char16_t*>(b) : u"",
                                                 SysStringLen(b)));
      return p;
    }
    case VT_DISPATCH:
    case VT_UNKNOWN:
      p.kind = Plain::kInterface;
      p.unknown = ref ? *static_cast<IUnknown**>(v->byref) : v->punkVal;
      p.isDispatch = base == VT_DISPATCH;
      return p;
    default: return p;
  }
}

HRESULT ParseNumber(const std::string& text, double* out) {
  std::string t = text;
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.pop_back();
  if (strcasecmp(t.c_str(), "true") == 0) { *out = -1; return S_OK; }
  if (strcasecmp(t.c_str(), "false") == 0) { *out = 0; return S_OK; }
  if (t.empty()) return DISP_E_TYPEMISMATCH;
  char* end = nullptr;
  double d = strtod(t.c_str(), &end);
  if (end == t.c_str() || *end != '\0' || !std::isfinite(d)) return DISP_E_TYPEMISMATCH;
  *out = d;
  return S_OK;
}

HRESULT ToInteger(double d, double lo, double hi, double* out) {
  double r = std::nearbyint(d);
  if (!(r >= lo && r <= hi)) return DISP_E_OVERFLOW;
  *out = r;
  return S_OK;
}

}  // namespace

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
  BSTR b = AllocBytes(length);
  if (b != nullptr && text != nullptr) memcpy(b, text, static_cast<size_t>(length) * 2);
  else if (b != nullptr) memset(b, 0, static_cast<size_t>(length) * 2);
  return b;
}

BSTR SysAllocString(const OLECHAR* text) {
  if (text == nullptr) return nullptr;
  UINT n = 0;
  while (text[n] != 0) ++n;
  return SysAllocStringLen(text, n);
}

void SysFreeString(BSTR text) {
  if (text != nullptr) free(reinterpret_cast<uint8_t*>(text) - 4);
}

UINT SysStringLen(BSTR text) {
  if (text == nullptr) return 0;
  uint32_t bytes = 0;
  memcpy(&bytes, reinterpret_cast<uint8_t*>(text) - 4, 4);
  return bytes / 2;
}

BSTR VokaSysAllocStringLenA(const char* text, UINT bytes) {
  std::u16string wide = VokaToUtf16(std::string_view(text != nullptr ? text : "", text != nullptr ? bytes : 0));
  return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(wide.data()), static_cast<UINT>(wide.size()));
}

BSTR VokaSysAllocStringA(const char* text) {
  return VokaSysAllocStringLenA(text, text != nullptr ? static_cast<UINT>(strlen(text)) : 0);
}

UINT VokaBstrToAnsi(BSTR text, char* out, UINT size) {
  if (out == nullptr || size == 0) return 0;
  std::string narrow = VokaFromUtf16(
      std::u16string_view(text != nullptr ? reinterpret_cast<const char16_t*>(text) : u"", SysStringLen(text)));
  size_t n = narrow.size() < size - 1 ? narrow.size() : size - 1;
  memcpy(out, narrow.data(), n);
  out[n] = '\0';
  return static_cast<UINT>(n);
}

void VariantInit(VARIANT* v) {
  if (v == nullptr) return;
  memset(v, 0, sizeof *v);
}

HRESULT VariantClear(VARIANT* v) {
  if (v == nullptr) return E_INVALIDARG;
  if (v->vt == VT_BSTR) SysFreeString(v->bstrVal);
  else if ((v->vt & VT_ARRAY) != 0 && (v->vt & VT_BYREF) == 0) SafeArrayDestroy(v->parray);
  else if ((v->vt == VT_DISPATCH || v->vt == VT_UNKNOWN) && v->punkVal != nullptr) v->punkVal->Release();
  VariantInit(v);
  return S_OK;
}

HRESULT VariantCopy(VARIANT* dest, const VARIANT* src) {
  if (dest == nullptr || src == nullptr) return E_INVALIDARG;
  VARIANT copy = *src;
  if (src->vt == VT_BSTR && src->bstrVal != nullptr) {
    copy.bstrVal = SysAllocStringLen(src->bstrVal, SysStringLen(src->bstrVal));
    if (copy.bstrVal == nullptr) return E_OUTOFMEMORY;
  } else if ((src->vt & VT_ARRAY) != 0 && (src->vt & VT_BYREF) == 0 && src->parray != nullptr) {
    HRESULT hr = SafeArrayCopy(src->parray, &copy.parray);
    if (FAILED(hr)) return hr;
  } else if ((src->vt == VT_DISPATCH || src->vt == VT_UNKNOWN) && src->punkVal != nullptr) {
    src->punkVal->AddRef();
  }
  if (dest != src) VariantClear(dest);
  *dest = copy;
  return S_OK;
}

HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, USHORT, VARTYPE vt) {
  if (dest == nullptr || src == nullptr) return E_INVALIDARG;
  Plain p = Read(src);
  if (p.kind == Plain::kBad) return DISP_E_TYPEMISMATCH;
  VARIANT out;
  VariantInit(&out);
  out.vt = vt;
  double n = 0;
  if (vt == VT_BSTR) {
    std::string text;
    if (p.kind == Plain::kText) text = p.text;
    else if (p.kind == Plain::kNumber) {
      char buf[40];
      if (p.number == std::floor(p.number) && std::fabs(p.number) < 1e15)
        snprintf(buf, sizeof buf, "%.0f", p.number);
      else
        snprintf(buf, sizeof buf, "%.15g", p.number);
      text = buf;
    } else if (p.kind == Plain::kInterface) {
      return DISP_E_TYPEMISMATCH;
    }
    std::string ansi = text;
    out.bstrVal = VokaSysAllocStringLenA(ansi.data(), static_cast<UINT>(ansi.size()));
    if (out.bstrVal == nullptr) return E_OUTOFMEMORY;
  } else if (vt == VT_DISPATCH || vt == VT_UNKNOWN) {
    if (p.kind != Plain::kInterface) return DISP_E_TYPEMISMATCH;
    if (p.unknown == nullptr) {
      out.punkVal = nullptr;
    } else if (vt == VT_DISPATCH && !p.isDispatch) {
      void* q = nullptr;
      if (FAILED(p.unknown->QueryInterface(IID_IDispatch, &q))) return DISP_E_TYPEMISMATCH;
      out.pdispVal = static_cast<IDispatch*>(q);
    } else {
      out.punkVal = p.unknown;
      p.unknown->AddRef();
    }
  } else if (vt == VT_EMPTY) {
    // nothing to keep
  } else {
    if (p.kind == Plain::kInterface) return DISP_E_TYPEMISMATCH;
    if (p.kind == Plain::kText) {
      HRESULT hr = ParseNumber(p.text, &n);
      if (FAILED(hr)) return hr;
    } else {
      n = p.number;  // empty is 0
    }
    HRESULT hr = S_OK;
    double r = 0;
    switch (vt) {
      case VT_UI1: hr = ToInteger(n, 0, 255, &r); out.bVal = static_cast<uint8_t>(r); break;
      case VT_I2: hr = ToInteger(n, -32768, 32767, &r); out.iVal = static_cast<SHORT>(r); break;
      case VT_I4: hr = ToInteger(n, -2147483648.0, 2147483647.0, &r); out.lVal = static_cast<LONG>(r); break;
      case VT_R4:
        if (std::fabs(n) > 3.402823466e38) hr = DISP_E_OVERFLOW;
        out.fltVal = static_cast<float>(n);
        break;
      case VT_R8: out.dblVal = n; break;
      case VT_BOOL: out.boolVal = n != 0 ? VARIANT_TRUE : VARIANT_FALSE; break;
      default: hr = DISP_E_BADVARTYPE; break;
    }
    if (FAILED(hr)) return hr;
  }
  VariantClear(dest);
  *dest = out;
  return S_OK;
}

HRESULT DispGetParam(DISPPARAMS* params, UINT position, VARTYPE vt, VARIANT* result, UINT* argErr) {
  if (params == nullptr || result == nullptr) return E_INVALIDARG;
  UINT positional = params->cArgs - params->cNamedArgs;
  if (params->cArgs < params->cNamedArgs || position >= positional) return DISP_E_PARAMNOTFOUND;
  UINT index = params->cArgs - position - 1;
  VariantInit(result);
  HRESULT hr = VariantChangeType(result, &params->rgvarg[index], 0, vt);
  if (FAILED(hr) && argErr != nullptr) *argErr = index;
  return hr;
}
