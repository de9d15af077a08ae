// What a container and a control it hosts say to each other: the client
// site the container gives each control (its container, and the ambient
// properties through the site's IDispatch), the control's object interface
// (site, host names, verbs, closing), and persistence of its property set
// into a stream. Streams are byte streams of our own, in memory.
#pragma once

#include "platform/com.h"
#include "platform/win_types.h"

#include <cstdint>
#include <vector>

extern const IID IID_IOleClientSite;
extern const IID IID_IOleContainer;
extern const IID IID_IOleObject;
extern const IID IID_IPersist;
extern const IID IID_IPersistStreamInit;
extern const IID IID_IStream;
extern const IID IID_IViewObject;
extern const IID IID_IOleControl;
extern const IID IID_IOleInPlaceFrame;
extern const IID IID_IOleInPlaceActiveObject;

// Ambient properties a container answers through its site's IDispatch
// (DISPATCH_PROPERTYGET); DISP_E_MEMBERNOTFOUND for those it does not keep.
#define DISPID_AMBIENT_BACKCOLOR (-701)
#define DISPID_AMBIENT_DISPLAYNAME (-702)
#define DISPID_AMBIENT_FONT (-703)
#define DISPID_AMBIENT_FORECOLOR (-704)
#define DISPID_AMBIENT_USERMODE (-709)

#define OLECLOSE_SAVEIFDIRTY 0
#define OLECLOSE_NOSAVE 1

#define STG_E_READFAULT static_cast<HRESULT>(0x8003001Eu)
#define STG_E_INVALIDFUNCTION static_cast<HRESULT>(0x80030001u)
#define STG_E_MEDIUMFULL static_cast<HRESULT>(0x80030070u)

class IOleContainer : public IUnknown {
 public:
  virtual HRESULT LockContainer(BOOL lock) = 0;

 protected:
  ~IOleContainer() = default;
};

class IOleClientSite : public IUnknown {
 public:
  virtual HRESULT SaveObject() = 0;
  // The container object; its address is the container's identity.
  virtual HRESULT GetContainer(IOleContainer** out) = 0;
  virtual HRESULT ShowObject() = 0;
  virtual HRESULT OnShowWindow(BOOL show) = 0;
  virtual HRESULT RequestNewObjectLayout() = 0;

 protected:
  ~IOleClientSite() = default;
};

class IAdviseSink;

// An object's size in HIMETRIC units (hundredths of a millimetre).
struct SIZEL {
  LONG cx;
  LONG cy;
};

// One verb an object offers its container's object menu: the number
// DoVerb takes and the menu text.
struct OLEVERB {
  LONG lVerb;
  const char* lpszVerbName;
  DWORD fuFlags;
  DWORD grfAttribs;
};

class IOleObject : public IUnknown {
 public:
  // A null site takes the control off its container.
  virtual HRESULT SetClientSite(IOleClientSite* site) = 0;
  virtual HRESULT GetClientSite(IOleClientSite** out) = 0;
  virtual HRESULT SetHostNames(const char* containerApp, const char* containerObject) = 0;
  virtual HRESULT Close(DWORD saveOption) = 0;
  virtual HRESULT DoVerb(LONG verb, IOleClientSite* site, HWND parent, const RECT* position) = 0;
  virtual HRESULT GetMiscStatus(DWORD aspect, DWORD* status) = 0;
  // Notices of an embedded object's changes, saves and closing; objects
  // that send none keep these answers.
  virtual HRESULT Advise(IAdviseSink*, DWORD* connection) {
    if (connection != nullptr) *connection = 0;
    return E_NOTIMPL;
  }
  virtual HRESULT Unadvise(DWORD) { return E_NOTIMPL; }
  // The size the container gives the object (aspect DVASPECT_CONTENT, 1);
  // the object may keep another, which GetExtent then answers.
  virtual HRESULT SetExtent(DWORD, SIZEL*) { return E_NOTIMPL; }
  virtual HRESULT GetExtent(DWORD, SIZEL*) { return E_NOTIMPL; }
  // The verbs the object lists (the object keeps the table); an object
  // that lists none keeps this answer.
  virtual HRESULT EnumVerbs(const OLEVERB** verbs, ULONG* count) {
    if (verbs != nullptr) *verbs = nullptr;
    if (count != nullptr) *count = 0;
    return E_NOTIMPL;
  }

 protected:
  ~IOleObject() = default;
};

// What a container tells a control it hosts: that one of its ambient
// properties (DISPID_AMBIENT_...) changed.
class IOleControl : public IUnknown {
 public:
  virtual HRESULT OnAmbientPropertyChange(DISPID id) = 0;

 protected:
  ~IOleControl() = default;
};

// The container's frame as an object active in place sees it, found
// through the object's client site: the object hands it the menu to show
// while it is active (0 takes it away again); the popups and commands of
// that menu go to the object's window.
class IOleInPlaceFrame : public IUnknown {
 public:
  virtual HRESULT SetMenu(HMENU menu, HWND activeObject) = 0;

 protected:
  ~IOleInPlaceFrame() = default;
};

// An object active in place as its container sees it: the container
// turns the object's own windows off while it shows a modal dialog of its
// own (false) and on again after it (true).
class IOleInPlaceActiveObject : public IUnknown {
 public:
  virtual HRESULT EnableModeless(BOOL enable) = 0;

 protected:
  ~IOleInPlaceActiveObject() = default;
};

// Drawing an object into a device context of the container's: a printer,
// or a metafile for the container's picture cache.
class IViewObject : public IUnknown {
 public:
  virtual HRESULT Draw(DWORD aspect, HDC dc, const RECT* bounds) = 0;
  // The container's sink for notices that the drawing changed
  // (OnViewChange); null ends them. Objects that send none keep this answer.
  virtual HRESULT SetAdvise(DWORD, IAdviseSink*) { return E_NOTIMPL; }

 protected:
  ~IViewObject() = default;
};

#define STREAM_SEEK_SET 0
#define STREAM_SEEK_CUR 1
#define STREAM_SEEK_END 2

class IStream : public IUnknown {
 public:
  // Reads up to size bytes; *done says how many (fewer at the end).
  virtual HRESULT Read(void* data, ULONG size, ULONG* done) = 0;
  virtual HRESULT Write(const void* data, ULONG size, ULONG* done) = 0;
  virtual HRESULT Seek(int64_t move, DWORD origin, uint64_t* position) = 0;
  virtual HRESULT SetSize(uint64_t size) = 0;

 protected:
  ~IStream() = default;
};

class IPersist : public IUnknown {
 public:
  virtual HRESULT GetClassID(CLSID* out) = 0;

 protected:
  ~IPersist() = default;
};

class IPersistStreamInit : public IPersist {
 public:
  // S_OK when changed since the last save with clearDirty, else S_FALSE.
  virtual HRESULT IsDirty() = 0;
  virtual HRESULT Load(IStream* stream) = 0;
  virtual HRESULT Save(IStream* stream, BOOL clearDirty) = 0;
  virtual HRESULT GetSizeMax(uint64_t* size) = 0;
  virtual HRESULT InitNew() = 0;

 protected:
  ~IPersistStreamInit() = default;
};

// Colours of control properties: an RGB value (0x00bbggrr), or 0x800000nn
// for system colour nn (COLOR_WINDOW ...). OleTranslateColor gives the RGB
// value; E_INVALIDARG for a system colour beyond the table or any other
// high byte. The palette is not used.
typedef DWORD OLE_COLOR;
HRESULT OleTranslateColor(OLE_COLOR color, HANDLE palette, COLORREF* out);

// A stream over memory of its own (growing as it is written), starting with
// a copy of the first size bytes of data (none when data is null), at
// position 0. The bytes are limited to 256 MiB.
HRESULT VokaCreateMemoryStream(const void* data, size_t size, IStream** out);
// The whole content of such a stream (any stream: read from position 0,
// the position restored); false when it cannot be read.
bool VokaStreamContent(IStream* stream, std::vector<uint8_t>* out);
