// Embedding another program's object in a control: a storage held in
// memory (named streams and a class id), the object's persistence into it,
// and objects of OLE 1 server classes reached through the OLE 1 client
// library. Such an object keeps its native data in the storage's
// "\1Ole10Native" stream (a 4-byte little-endian length, then the data);
// loading hands that data to the server when the object is edited, and a
// save in the server comes back to the container as its client site's
// SaveObject. No compound file is written: the storage lives as long as its
// last reference.
#pragma once

#include "platform/drag_drop.h"
#include "platform/ole_control.h"

#include <cstdint>
#include <string>
#include <vector>

extern const IID IID_IStorage;
extern const IID IID_IPersistStorage;
extern const IID IID_IAdviseSink;

#define STGM_READ 0x00000000u
#define STGM_WRITE 0x00000001u
#define STGM_READWRITE 0x00000002u
#define STGM_SHARE_EXCLUSIVE 0x00000010u
#define STGM_CREATE 0x00001000u
#define STGM_DELETEONRELEASE 0x04000000u

#define STGC_DEFAULT 0u

#define STG_E_FILENOTFOUND static_cast<HRESULT>(0x80030002u)
#define STG_E_FILEALREADYEXISTS static_cast<HRESULT>(0x80030050u)
#define OLE_E_NOTRUNNING static_cast<HRESULT>(0x80040005u)
#define OLE_E_CANT_BINDTOSOURCE static_cast<HRESULT>(0x8004000Au)
#define OLE_E_STATIC static_cast<HRESULT>(0x8004000Bu)
#define OLE_E_ADVISENOTSUPPORTED static_cast<HRESULT>(0x80040003u)
#define OLE_E_NOCONNECTION static_cast<HRESULT>(0x80040004u)

#define OLERENDER_NONE 0u
#define OLERENDER_DRAW 1u

#define DVASPECT_CONTENT 1u

class IStorage : public IUnknown {
 public:
  // A new stream; with STGM_CREATE an existing one of the name is emptied,
  // without it STG_E_FILEALREADYEXISTS.
  virtual HRESULT CreateStream(const char* name, DWORD mode, IStream** out) = 0;
  // STG_E_FILENOTFOUND when the stream does not exist.
  virtual HRESULT OpenStream(const char* name, DWORD mode, IStream** out) = 0;
  virtual HRESULT Commit(DWORD flags) = 0;
  virtual HRESULT SetClass(REFCLSID clsid) = 0;
  virtual HRESULT GetClass(CLSID* out) = 0;

 protected:
  ~IStorage() = default;
};

// The storage of an embedded object. A name is refused (a file of that name
// is never made); null gives a temporary storage in memory.
HRESULT StgCreateDocfile(const char* name, DWORD mode, DWORD reserved, IStorage** out);
HRESULT WriteClassStg(IStorage* storage, REFCLSID clsid);
HRESULT ReadClassStg(IStorage* storage, CLSID* out);

class IAdviseSink : public IUnknown {
 public:
  virtual void OnDataChange(FORMATETC* format, STGMEDIUM* medium) = 0;
  virtual void OnViewChange(DWORD aspect, LONG index) = 0;
  virtual void OnRename(void* moniker) = 0;
  virtual void OnSave() = 0;
  virtual void OnClose() = 0;

 protected:
  ~IAdviseSink() = default;
};

class IPersistStorage : public IPersist {
 public:
  virtual HRESULT IsDirty() = 0;
  virtual HRESULT InitNew(IStorage* storage) = 0;
  virtual HRESULT Load(IStorage* storage) = 0;
  virtual HRESULT Save(IStorage* storage, BOOL sameAsLoad) = 0;
  virtual HRESULT SaveCompleted(IStorage* storage) = 0;
  virtual HRESULT HandsOffStorage() = 0;

 protected:
  ~IPersistStorage() = default;
};

// The embedded object of the class the storage names, with the native data
// of its "\1Ole10Native" stream, under the site. The class must be an OLE 1
// server class (registered with its "protocol\StdFileEditing\server").
HRESULT OleLoad(IStorage* storage, REFIID iid, IOleClientSite* site, void** out);
// A new, empty object of the class; the server opens a new document.
HRESULT OleCreate(REFCLSID clsid, REFIID iid, DWORD render, FORMATETC* format, IOleClientSite* site,
                  IStorage* storage, void** out);
// The class id, then the object's own data, into the storage.
HRESULT OleSave(IPersistStorage* object, IStorage* storage, BOOL sameAsLoad);
// Recorded only: a contained object's server does not keep the container
// running here.
HRESULT OleSetContainedObject(IUnknown* object, BOOL contained);

// The OLE 1 status of the last failed call on an object, as the HRESULT
// these calls return (0x8004F000 + status).
inline HRESULT VokaOle1StatusResult(UINT status) { return static_cast<HRESULT>(0x8004F000u + (status & 0xFFFu)); }
