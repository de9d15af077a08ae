// The font dispatch object and reading a font from another one.
#include "platform/font_object.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <strings.h>
#include <vector>

namespace {

// One property of the font. The type is the variant type its value is converted to, both when set
// through Invoke and when read by VokaFontFromDispatch.
struct Member {
  DISPID id;
  const char* name;
  VARTYPE type;
};

// A type here must agree with the variant field read for that id: VT_R8 with dblVal, VT_I2 with
// iVal. A new row also needs a case in Get, in Put and in VokaFontFromDispatch.
const Member kMembers[] = {
    {VOKA_DISPID_FONT_NAME, "Name", VT_BSTR},         {VOKA_DISPID_FONT_SIZE, "Size", VT_R8},
    {VOKA_DISPID_FONT_BOLD, "Bold", VT_BOOL},         {VOKA_DISPID_FONT_ITALIC, "Italic", VT_BOOL},
    {VOKA_DISPID_FONT_UNDER, "Underline", VT_BOOL},   {VOKA_DISPID_FONT_STRIKE, "Strikethrough", VT_BOOL},
    {VOKA_DISPID_FONT_WEIGHT, "Weight", VT_I2},       {VOKA_DISPID_FONT_CHARSET, "Charset", VT_I2},
};

const Member* Find(DISPID id) {
  for (const Member& m : kMembers)
    if (m.id == id) return &m;
  return nullptr;
}

// Bold is no state of its own but a view of the weight: 700 and above reads as bold, so 600 does
// not.
constexpr int16_t kBoldWeight = 700;
constexpr int16_t kNormalWeight = 400;
// The largest size a currency value of 64 bits holds comfortably.
constexpr double kMaxPoints = 1.0e9;

// The buffer starts zeroed, so the result is empty if nothing is written to it.
std::string Narrow(BSTR s) {
  char text[256] = {};
  VokaBstrToAnsi(s, text, sizeof text);
  return text;
}

}  // namespace

// The object deletes itself in Release, so callers must not delete it. An empty changed function
// is allowed, as Invoke tests it first.
VokaFontObject* VokaFontObject::Create(const VokaFontDesc& desc, std::function<void()> changed) {
  return new VokaFontObject(desc, std::move(changed));
}

HRESULT VokaFontObject::QueryInterface(REFIID riid, void** out) {
  if (out == nullptr) return E_POINTER;
  if (!IsEqualIID(riid, IID_IDispatch) && !IsEqualIID(riid, IID_IUnknown)) {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  *out = static_cast<IDispatch*>(this);
  AddRef();
  return S_OK;
}

ULONG VokaFontObject::Release() {
  // The count is kept in a local because refs_ is gone after the delete.
  const ULONG n = --refs_;
  if (n == 0) delete this;
  return n;
}

HRESULT VokaFontObject::GetTypeInfoCount(UINT* count) {
  if (count != nullptr) *count = 0;
  return S_OK;
}

HRESULT VokaFontObject::GetTypeInfo(UINT, LCID, ITypeInfo** out) {
  if (out != nullptr) *out = nullptr;
  return E_NOTIMPL;
}

// Case is ignored, so "bold" and "BOLD" give the same id.
HRESULT VokaFontObject::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (names == nullptr || ids == nullptr || count == 0) return E_INVALIDARG;
  std::string name;
  for (const OLECHAR* p = names[0]; p != nullptr && *p != 0; ++p) name += static_cast<char>(*p);
  for (const Member& m : kMembers)
    if (strcasecmp(m.name, name.c_str()) == 0) {
      ids[0] = m.id;
      return S_OK;
    }
  ids[0] = DISPID_UNKNOWN;
  return DISP_E_UNKNOWNNAME;
}

// A read wins when the flags hold both get and put, and a plain method call finds no member. Both
// ways go through the member table first, so Get and Put see known ids only.
HRESULT VokaFontObject::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                               UINT* argErr) {
  const Member* m = Find(id);
  if (m == nullptr) return DISP_E_MEMBERNOTFOUND;
  if ((flags & DISPATCH_PROPERTYGET) != 0) {
    if (result == nullptr) return E_INVALIDARG;
    // VariantInit frees nothing, so the caller must pass a result that owns no string or object.
    VariantInit(result);
    return Get(id, result);
  }
  if ((flags & DISPATCH_PROPERTYPUT) != 0) {
    if (params == nullptr || params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
    VARIANT v;
    VariantInit(&v);
    // The value is converted into a variant of its own, which lets Put read a single field: a Size
    // given as the integer 12 arrives as dblVal 12.0. The caller's argument stays as it was.
    if (FAILED(VariantChangeType(&v, &params->rgvarg[0], 0, m->type))) {
      if (argErr != nullptr) *argErr = 0;
      return DISP_E_TYPEMISMATCH;
    }
    HRESULT hr = Put(id, v);
    // Put has copied what it needs, so the converted string can be freed before the callback runs.
    VariantClear(&v);
    // Called only after desc_ holds the new value, and also when that equals the old one.
    if (SUCCEEDED(hr) && changed_) changed_();
    return hr;
  }
  return DISP_E_MEMBERNOTFOUND;
}

HRESULT VokaFontObject::Get(DISPID id, VARIANT* r) const {
  auto flag = [r](bool b) {
    r->vt = VT_BOOL;
    r->boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
  };
  switch (id) {
    case VOKA_DISPID_FONT_NAME:
      r->vt = VT_BSTR;
      // A fresh string that belongs to the caller, who frees it by clearing the variant.
      r->bstrVal = VokaSysAllocStringA(desc_.name.c_str());
      break;
    case VOKA_DISPID_FONT_SIZE:
      r->vt = VT_R8;
      // The size is held in ten-thousandths, the scale of a currency value: 82500 reads as 8.25.
      r->dblVal = static_cast<double>(desc_.size) / 10000.0;
      break;
    case VOKA_DISPID_FONT_BOLD: flag(desc_.weight >= kBoldWeight); break;
    case VOKA_DISPID_FONT_ITALIC: flag(desc_.italic); break;
    case VOKA_DISPID_FONT_UNDER: flag(desc_.underline); break;
    case VOKA_DISPID_FONT_STRIKE: flag(desc_.strikethrough); break;
    case VOKA_DISPID_FONT_WEIGHT:
      r->vt = VT_I2;
      r->iVal = desc_.weight;
      break;
    case VOKA_DISPID_FONT_CHARSET:
      r->vt = VT_I2;
      r->iVal = desc_.charset;
      break;
    default: return DISP_E_MEMBERNOTFOUND;
  }
  return S_OK;
}

// Expects a value already converted to the member's type. Checks come before assignments, so a
// refused value leaves desc_ unchanged.
HRESULT VokaFontObject::Put(DISPID id, const VARIANT& v) {
  switch (id) {
    case VOKA_DISPID_FONT_NAME: {
      std::string name = Narrow(v.bstrVal);
      if (name.empty()) return E_INVALIDARG;
      desc_.name = name;
      break;
    }
    case VOKA_DISPID_FONT_SIZE:
      // Written as a negated comparison so that NaN is refused too. The upper limit becomes 1e13
      // after scaling, well within 64 bits.
      if (!(v.dblVal > 0.0) || v.dblVal > kMaxPoints) return E_INVALIDARG;
      desc_.size = static_cast<int64_t>(std::llround(v.dblVal * 10000.0));
      break;
    // Replaces the exact weight: setting Bold on a font of weight 900 makes it 700, and clearing
    // it gives 400.
    case VOKA_DISPID_FONT_BOLD: desc_.weight = v.boolVal != 0 ? kBoldWeight : kNormalWeight; break;
    case VOKA_DISPID_FONT_ITALIC: desc_.italic = v.boolVal != 0; break;
    case VOKA_DISPID_FONT_UNDER: desc_.underline = v.boolVal != 0; break;
    case VOKA_DISPID_FONT_STRIKE: desc_.strikethrough = v.boolVal != 0; break;
    case VOKA_DISPID_FONT_WEIGHT:
      if (v.iVal < 0 || v.iVal > 1000) return E_INVALIDARG;
      desc_.weight = v.iVal;
      break;
    case VOKA_DISPID_FONT_CHARSET: desc_.charset = v.iVal; break;
    default: return DISP_E_MEMBERNOTFOUND;
  }
  return S_OK;
}

// Works on any dispatch object that has these eight properties, not only on VokaFontObject. One
// missing or unconvertible property fails the whole read, and *out is written only at the very
// end.
bool VokaFontFromDispatch(IDispatch* font, VokaFontDesc* out) {
  if (font == nullptr || out == nullptr) return false;
  VokaFontDesc d;
  for (const Member& m : kMembers) {
    // GetIDsOfNames takes a writable wide string, so the ASCII name is widened, with 1 added for
    // its terminating zero.
    std::vector<OLECHAR> wide(m.name, m.name + std::char_traits<char>::length(m.name) + 1);
    LPOLESTR names[1] = {wide.data()};
    DISPID id = 0;
    // The other object numbers its members itself: its id is used for the call, while the switch
    // below goes by the table's m.id.
    if (FAILED(font->GetIDsOfNames(IID_NULL, names, 1, 0, &id))) return false;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT raw, v;
    VariantInit(&raw);
    VariantInit(&v);
    if (FAILED(font->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &raw, nullptr, nullptr))) return false;
    // Brings the answer to the table's type, so a size delivered as a currency value becomes a
    // double.
    const HRESULT hr = VariantChangeType(&v, &raw, 0, m.type);
    // Cleared before the result is tested, so a string is freed on both paths.
    VariantClear(&raw);
    if (FAILED(hr)) return false;
    switch (m.id) {
      case VOKA_DISPID_FONT_NAME: d.name = Narrow(v.bstrVal); break;
      case VOKA_DISPID_FONT_SIZE:
        // The same limits as in Put, since this value comes from a foreign object.
        if (!(v.dblVal > 0.0) || v.dblVal > kMaxPoints) {
          VariantClear(&v);
          return false;
        }
        d.size = static_cast<int64_t>(std::llround(v.dblVal * 10000.0));
        break;
      case VOKA_DISPID_FONT_BOLD: break;  // the weight says it
      case VOKA_DISPID_FONT_ITALIC: d.italic = v.boolVal != 0; break;
      case VOKA_DISPID_FONT_UNDER: d.underline = v.boolVal != 0; break;
      case VOKA_DISPID_FONT_STRIKE: d.strikethrough = v.boolVal != 0; break;
      case VOKA_DISPID_FONT_WEIGHT: d.weight = v.iVal; break;
      case VOKA_DISPID_FONT_CHARSET: d.charset = v.iVal; break;
      default: break;
    }
    VariantClear(&v);
  }
  if (d.name.empty()) return false;
  *out = d;
  return true;
}
