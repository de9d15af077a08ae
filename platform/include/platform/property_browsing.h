// Per-property browsing: the value lists a control offers a container's
// property browser for its enumerated properties, and the text shown for a
// property's current value.
#pragma once

#include "platform/com.h"

#include <cstddef>

// Memory handed between objects and their callers.
void* CoTaskMemAlloc(size_t size);
void CoTaskMemFree(void* block);

// Counted arrays the caller frees (each string, then the array, with
// CoTaskMemFree).
typedef struct tagCALPOLESTR {
  ULONG cElems;
  LPOLESTR* pElems;
} CALPOLESTR;
typedef struct tagCADWORD {
  ULONG cElems;
  DWORD* pElems;
} CADWORD;

extern const IID IID_IPerPropertyBrowsing;

class IPerPropertyBrowsing : public IUnknown {
 public:
  // The text of the property's current value (a BSTR the caller frees);
  // S_FALSE when the object shows none of its own.
  virtual HRESULT GetDisplayString(DISPID id, BSTR* out) = 0;
  virtual HRESULT GetPredefinedStrings(DISPID id, CALPOLESTR* strings, CADWORD* cookies) = 0;
  virtual HRESULT GetPredefinedValue(DISPID id, DWORD cookie, VARIANT* out) = 0;

 protected:
  ~IPerPropertyBrowsing() = default;
};

// A copy of text as a string a CALPOLESTR holds.
LPOLESTR VokaCoTaskStringA(const char* text);
