// The in-process data source.
#include "platform/drag_drop.h"

#include <cstring>

// Keeps a reference-counted list of clipboard formats and hands their data out through
// IDataObject. An entry holds either a ready memory block or a callback that makes one on request.
// QueryGetData and GetData search the entries in the order they were added, so the first match
// wins when a format was added twice.
const IID IID_IDataObject = {0x0000010E, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IDropTarget = {0x00000122, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

void ReleaseStgMedium(STGMEDIUM* medium) {
  if (medium == nullptr) return;
  // With a release object set, that object is responsible for the memory, so the block is not
  // freed here. The fields are cleared afterwards, which makes a second call harmless.
  if (medium->pUnkForRelease != nullptr) medium->pUnkForRelease->Release();
  else if (medium->hGlobal != 0) GlobalFree(medium->hGlobal);
  medium->hGlobal = 0;
  medium->pUnkForRelease = nullptr;
  medium->tymed = TYMED_NULL;
}

VokaDataSource* VokaDataSource::Create() { return new VokaDataSource; }

VokaDataSource::~VokaDataSource() {
  for (Entry& e : entries_)
    if (e.block != 0) GlobalFree(e.block);
}

// The source owns the block from here on and frees it in its destructor.
void VokaDataSource::CacheGlobal(UINT format, HGLOBAL block, DWORD tymed) {
  entries_.push_back(Entry{format, tymed, block, nullptr});
}

void VokaDataSource::DelayRender(UINT format, Render render, DWORD tymed) {
  entries_.push_back(Entry{format, tymed, 0, std::move(render)});
}

HRESULT VokaDataSource::QueryInterface(REFIID riid, void** out) {
  if (out == nullptr) return E_POINTER;
  if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IDataObject)) {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  *out = static_cast<IDataObject*>(this);
  AddRef();
  return S_OK;
}

ULONG VokaDataSource::AddRef() { return ++refs_; }

ULONG VokaDataSource::Release() {
  // The count is kept in a local because the members are gone after delete.
  ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

HRESULT VokaDataSource::QueryGetData(FORMATETC* format) {
  if (format == nullptr) return E_POINTER;
  // tymed is a set of bits: one shared medium is enough. Nothing is rendered to answer.
  for (const Entry& e : entries_)
    if (e.format == format->cfFormat && (format->tymed & e.tymed) != 0) return S_OK;
  return DV_E_FORMATETC;
}

HRESULT VokaDataSource::GetData(FORMATETC* format, STGMEDIUM* medium) {
  if (format == nullptr || medium == nullptr) return E_POINTER;
  *medium = STGMEDIUM{TYMED_NULL, 0, nullptr};
  for (Entry& e : entries_) {
    if (e.format != format->cfFormat || (format->tymed & e.tymed) == 0) continue;
    // A rendered block is not stored, so the callback runs again for each request.
    HGLOBAL block = e.block != 0 ? e.block : (e.render ? e.render(e.format) : HGLOBAL(0));
    if (block == 0) return E_OUTOFMEMORY;
    if (e.block == 0) {  // rendered now: the caller's
      *medium = STGMEDIUM{e.tymed, block, nullptr};
      return S_OK;
    }
    // The receiver frees what it gets, so a cached block is copied and stays valid for later
    // requests.
    const SIZE_T size = GlobalSize(block);
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
    if (copy == 0) return E_OUTOFMEMORY;
    void* to = GlobalLock(copy);
    const void* from = GlobalLock(block);
    if (to != nullptr && from != nullptr && size > 0) memcpy(to, from, size);
    GlobalUnlock(block);
    GlobalUnlock(copy);
    *medium = STGMEDIUM{e.tymed, copy, nullptr};
    return S_OK;
  }
  return DV_E_FORMATETC;
}

bool VokaDataOffers(IDataObject* data, UINT format, DWORD tymed) {
  if (data == nullptr) return false;
  FORMATETC f{format, nullptr, 1, -1, tymed};
  return data->QueryGetData(&f) == S_OK;
}
