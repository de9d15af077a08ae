// A font object as automation reaches it (the font dispatch interface of
// controls): Name, Size, Bold, Italic, Underline, Strikethrough, Weight and
// Charset by name or by their standard dispatch ids. Size travels as a
// real number of points (held as a currency value, 1/10000 point). Each
// change made through the interface is reported to the owner.
#pragma once

#include "platform/com.h"
#include "platform/prop_exchange.h"

#include <functional>

// Standard dispatch ids of the font interface.
enum VokaFontDispId : DISPID {
  VOKA_DISPID_FONT_NAME = 0,
  VOKA_DISPID_FONT_SIZE = 2,
  VOKA_DISPID_FONT_BOLD = 3,
  VOKA_DISPID_FONT_ITALIC = 4,
  VOKA_DISPID_FONT_UNDER = 5,
  VOKA_DISPID_FONT_STRIKE = 6,
  VOKA_DISPID_FONT_WEIGHT = 7,
  VOKA_DISPID_FONT_CHARSET = 8,
};

class VokaFontObject final : public IDispatch {
 public:
  // A new object with one reference; changed (may be empty) runs after
  // every property written through the interface.
  static VokaFontObject* Create(const VokaFontDesc& desc, std::function<void()> changed = nullptr);

  const VokaFontDesc& desc() const { return desc_; }
  // Replaces the description without a report (the owner's own change).
  void SetDesc(const VokaFontDesc& desc) { desc_ = desc; }
  // The owner goes away: no more reports.
  void Detach() { changed_ = nullptr; }

  HRESULT QueryInterface(REFIID riid, void** out) override;
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override;
  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** out) override;
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
  HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* excep, UINT* argErr) override;

 private:
  VokaFontObject(const VokaFontDesc& desc, std::function<void()> changed) : desc_(desc), changed_(std::move(changed)) {}
  ~VokaFontObject() = default;
  HRESULT Get(DISPID id, VARIANT* r) const;
  HRESULT Put(DISPID id, const VARIANT& v);

  ULONG refs_ = 1;
  VokaFontDesc desc_;
  std::function<void()> changed_;
};

// Reads a description from any font dispatch object through its named
// properties; false (out unchanged) when one of them cannot be read.
bool VokaFontFromDispatch(IDispatch* font, VokaFontDesc* out);
