// Data objects and drop targets inside one process: the formats a data
// object offers (clipboard formats on global memory or metafile pictures),
// and the drop target a window answers for. A data object made here keeps
// its data as blocks it owns, or renders a format on demand through a
// callback (delayed rendering).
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
