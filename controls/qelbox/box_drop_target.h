// The box as a drop target: text dropped on a text box becomes its value
// (or goes to the container when AutoPaste is off). It holds the data of
// the drag in progress.
#pragma once

#include "platform/drag_drop.h"

class CVOKACtrl;

class CBoxDropTarget final : public IDropTarget {
 public:
  explicit CBoxDropTarget(CVOKACtrl* box) : box_(box) {}
  ~CBoxDropTarget() { Forget(); }
  HRESULT QueryInterface(REFIID riid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT DragEnter(IDataObject* data, DWORD keyState, POINT pt, DWORD* effect) override;
  HRESULT DragOver(DWORD keyState, POINT pt, DWORD* effect) override;
  HRESULT DragLeave() override;
  HRESULT Drop(IDataObject* data, DWORD keyState, POINT pt, DWORD* effect) override;

 private:
  // The effect a drop of the held data would have: none unless the box
  // would store it, so a source never deletes data nobody took.
  DWORD Effect(DWORD keyState) const;
  void Forget();
  CVOKACtrl* box_;
  IDataObject* held_ = nullptr;
};
