// Data objects and drag and drop inside one process: the formats a data
// object offers (clipboard formats on global memory or metafile pictures),
// the drop target a window answers for, and the drag loop that carries a
// data object from its source to the target under the mouse. A data object
// made here keeps its data as blocks it owns, or renders a format on
// demand through a callback (delayed rendering).
#pragma once

#include "platform/com.h"
#include "platform/memory.h"

#include <functional>
#include <vector>

#define TYMED_NULL 0
#define TYMED_HGLOBAL 1
#define TYMED_MFPICT 32

#define DROPEFFECT_NONE 0
#define DROPEFFECT_COPY 1
#define DROPEFFECT_MOVE 2

#define DV_E_FORMATETC ((HRESULT)0x80040064L)

#define DRAGDROP_S_DROP ((HRESULT)0x00040100L)
#define DRAGDROP_S_CANCEL ((HRESULT)0x00040101L)
#define DRAGDROP_S_USEDEFAULTCURSORS ((HRESULT)0x00040102L)
#define DRAGDROP_E_NOTREGISTERED ((HRESULT)0x80040100L)
#define DRAGDROP_E_ALREADYREGISTERED ((HRESULT)0x80040101L)

typedef struct tagFORMATETC {
  UINT cfFormat;
  void* ptd;
  DWORD dwAspect;
  LONG lindex;
  DWORD tymed;
} FORMATETC;

typedef struct tagSTGMEDIUM {
  DWORD tymed;
  HGLOBAL hGlobal;  // TYMED_HGLOBAL and TYMED_MFPICT (a METAFILEPICT block)
  IUnknown* pUnkForRelease;
} STGMEDIUM;

// Frees the medium's memory (unless someone else releases it).
void ReleaseStgMedium(STGMEDIUM* medium);

extern const IID IID_IDataObject;
extern const IID IID_IDropTarget;
extern const IID IID_IDropSource;

class IDataObject : public IUnknown {
 public:
  // A copy of the data the caller frees with ReleaseStgMedium.
  virtual HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) = 0;
  virtual HRESULT QueryGetData(FORMATETC* format) = 0;

 protected:
  ~IDataObject() = default;
};

class IDropTarget : public IUnknown {
 public:
  virtual HRESULT DragEnter(IDataObject* data, DWORD keyState, POINT pt, DWORD* effect) = 0;
  virtual HRESULT DragOver(DWORD keyState, POINT pt, DWORD* effect) = 0;
  virtual HRESULT DragLeave() = 0;
  virtual HRESULT Drop(IDataObject* data, DWORD keyState, POINT pt, DWORD* effect) = 0;

 protected:
  ~IDropTarget() = default;
};

class IDropSource : public IUnknown {
 public:
  // S_OK to go on, DRAGDROP_S_DROP to drop, DRAGDROP_S_CANCEL to stop.
  virtual HRESULT QueryContinueDrag(BOOL escapePressed, DWORD keyState) = 0;
  virtual HRESULT GiveFeedback(DWORD effect) = 0;

 protected:
  ~IDropSource() = default;
};

// The drop target of a window (and of its children that have none of their
// own); the window holds a reference until it is revoked or destroyed.
HRESULT RegisterDragDrop(HWND window, IDropTarget* target);
HRESULT RevokeDragDrop(HWND window);
// The drag loop: from the mouse and keys of the queue it asks the source
// whether to go on, and tells the target under the mouse what enters,
// moves over, leaves or drops; effects are limited to those allowed.
// DRAGDROP_S_DROP with the target's effect, or DRAGDROP_S_CANCEL (effect
// none). Headless, a drag that nobody can end is cancelled.
HRESULT DoDragDrop(IDataObject* data, IDropSource* source, DWORD allowed, DWORD* effect);

// A data object of this process: formats with their blocks, or rendered
// when asked for. Counted; made with one reference.
class VokaDataSource final : public IDataObject {
 public:
  using Render = std::function<HGLOBAL(UINT format)>;
  static VokaDataSource* Create();
  // The block becomes the source's; GetData hands out copies.
  void CacheGlobal(UINT format, HGLOBAL block, DWORD tymed = TYMED_HGLOBAL);
  void DelayRender(UINT format, Render render, DWORD tymed = TYMED_HGLOBAL);

  HRESULT QueryInterface(REFIID riid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override;
  HRESULT QueryGetData(FORMATETC* format) override;

 private:
  struct Entry {
    UINT format;
    DWORD tymed;
    HGLOBAL block;
    Render render;
  };
  VokaDataSource() = default;
  ~VokaDataSource();
  ULONG refs_ = 1;
  std::vector<Entry> entries_;
};

// Whether a data object offers a format (on global memory).
bool VokaDataOffers(IDataObject* data, UINT format, DWORD tymed = TYMED_HGLOBAL);
