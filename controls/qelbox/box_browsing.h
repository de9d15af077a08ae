// The box's answers to a property browser (its value lists).
#pragma once

#include "platform/property_browsing.h"

// Serves property browsing for a box through a plain pointer. The pointer holds no reference of
// its own, because counting on this object already counts on the box.
class CVOKACtrl;

class CBoxBrowsing final : public IPerPropertyBrowsing {
 public:
  explicit CBoxBrowsing(CVOKACtrl* box) : box_(box) {}
  HRESULT QueryInterface(REFIID riid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetDisplayString(DISPID id, BSTR* out) override;
  HRESULT GetPredefinedStrings(DISPID id, CALPOLESTR* strings, CADWORD* cookies) override;
  HRESULT GetPredefinedValue(DISPID id, DWORD cookie, VARIANT* out) override;

 private:
  CVOKACtrl* box_;
};
