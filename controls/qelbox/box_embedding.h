// What the box hands the drawing program's embedded object: its client
// site (through which each save there brings the structure back) and its
// advise sink. Both live exactly as long as the box and only count their
// references, so the object's references never keep the box alive.
#pragma once

#include "platform/drag_drop.h"
#include "platform/ole_embedding.h"

class CVOKACtrl;

class CBoxEmbedSite final : public IOleClientSite {
 public:
  explicit CBoxEmbedSite(CVOKACtrl* box) : box_(box) {}
  HRESULT QueryInterface(REFIID riid, void** out) override;
  ULONG AddRef() override { return ++refs_; }
  // The count before the decrement; nothing is freed.
  ULONG Release() override { return refs_ > 0 ? refs_-- : 0; }
  HRESULT SaveObject() override;
  HRESULT GetContainer(IOleContainer** out) override;
  HRESULT ShowObject() override { return S_OK; }
  HRESULT OnShowWindow(BOOL) override { return S_OK; }
  HRESULT RequestNewObjectLayout() override { return E_NOTIMPL; }
  ULONG refs() const { return refs_; }

 private:
  CVOKACtrl* box_;
  ULONG refs_ = 0;
};

class CBoxAdviseSink final : public IAdviseSink {
 public:
  explicit CBoxAdviseSink(CVOKACtrl* box) : box_(box) {}
  HRESULT QueryInterface(REFIID riid, void** out) override;
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override { return refs_ > 0 ? refs_-- : 0; }
  void OnDataChange(FORMATETC*, STGMEDIUM*) override;
  void OnViewChange(DWORD, LONG) override;
  void OnRename(void*) override;
  void OnSave() override;
  void OnClose() override;

 private:
  CVOKACtrl* box_;
  ULONG refs_ = 0;
};

// The box's own drags: what it tells the system loop about the keys.
class CBoxDropSource final : public IDropSource {
 public:
  explicit CBoxDropSource(CVOKACtrl* box) : box_(box) {}
  HRESULT QueryInterface(REFIID riid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT QueryContinueDrag(BOOL escapePressed, DWORD keyState) override;
  HRESULT GiveFeedback(DWORD effect) override;

 private:
  CVOKACtrl* box_;
};
