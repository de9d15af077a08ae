// Value lists for ScaleType, Hydrogens, AtomNumbers, RxnCenter, Alignment
// and NavigationButtons; every other property is the framework's (none).
#include "controls/qelbox/box_browsing.h"

#include "controls/qelbox/box_control.h"

// Lets a property browser list and show the values of some box properties. Identity and reference
// counting go straight to the box, so this object shares the box's lifetime. Each of the three
// browsing calls first checks BrowsingEntries for the property and answers E_NOTIMPL when there is
// no table. A browser gets texts and cookies from GetPredefinedStrings, then turns the chosen
// cookie into a value with GetPredefinedValue.
HRESULT CBoxBrowsing::QueryInterface(REFIID riid, void** out) { return box_->QueryInterface(riid, out); }
ULONG CBoxBrowsing::AddRef() { return box_->AddRef(); }
ULONG CBoxBrowsing::Release() { return box_->Release(); }

HRESULT CBoxBrowsing::GetDisplayString(DISPID id, BSTR* out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (BrowsingEntries(id) == nullptr) return E_NOTIMPL;
  VARIANT v;
  VariantInit(&v);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  // Reading through the box's own Invoke gives the same value that any automation client would
  // see.
  if (FAILED(box_->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &v, nullptr, nullptr))) return E_FAIL;
  VARIANT n;
  VariantInit(&n);
  const bool number = SUCCEEDED(VariantChangeType(&n, &v, 0, VT_I4));
  VariantClear(&v);
  const char* text = nullptr;
  // n.lVal counts only after a successful conversion; S_FALSE leaves the caller a null string.
  if (!number || !BrowsingDisplayString(id, n.lVal, &text)) return S_FALSE;
  *out = VokaSysAllocStringA(text);
  return S_OK;
}

HRESULT CBoxBrowsing::GetPredefinedStrings(DISPID id, CALPOLESTR* strings, CADWORD* cookies) {
  if (strings == nullptr || cookies == nullptr) return E_POINTER;
  *strings = CALPOLESTR{0, nullptr};
  *cookies = CADWORD{0, nullptr};
  const BrowsingEntry* entries = BrowsingEntries(id);
  if (entries == nullptr) return E_NOTIMPL;
  // The table ends at an entry whose value is -999, so that number can't be offered as a choice.
  ULONG count = 0;
  while (entries[count].value != -999) ++count;
  strings->pElems = static_cast<LPOLESTR*>(CoTaskMemAlloc(count * sizeof(LPOLESTR)));
  cookies->pElems = static_cast<DWORD*>(CoTaskMemAlloc(count * sizeof(DWORD)));
  // One allocation may have succeeded alone, so both are freed; CoTaskMemFree accepts null.
  if (strings->pElems == nullptr || cookies->pElems == nullptr) {
    CoTaskMemFree(strings->pElems);
    CoTaskMemFree(cookies->pElems);
    *strings = CALPOLESTR{0, nullptr};
    *cookies = CADWORD{0, nullptr};
    return E_OUTOFMEMORY;
  }
  for (ULONG i = 0; i < count; ++i) {
    strings->pElems[i] = VokaCoTaskStringA(entries[i].text);
    cookies->pElems[i] = static_cast<DWORD>(entries[i].value);
  }
  strings->cElems = cookies->cElems = count;
  return S_OK;
}

HRESULT CBoxBrowsing::GetPredefinedValue(DISPID id, DWORD cookie, VARIANT* out) {
  if (out == nullptr) return E_POINTER;
  VariantInit(out);
  if (BrowsingEntries(id) == nullptr) return E_NOTIMPL;
  out->vt = VT_I4;
  // The cookie is the table value itself, so a negative one survives the round trip: -1 travels as
  // 0xFFFFFFFF and comes back as -1.
  out->lVal = static_cast<LONG>(cookie);
  return S_OK;
}
