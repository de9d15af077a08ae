// Embedded objects of OLE 1 server classes: the storage in memory, and the
// object that stands for the OLE 1 client object towards its container (its
// object and persistence interfaces, the container's notices).
#include "platform/ole_embedding.h"

#include "ole1_client_object.h"

#include "platform/byte_order.h"
#include "platform/clipboard.h"
#include "platform/com_activation.h"
#include "platform/memory.h"
#include "platform/ole1.h"
#include "platform/ole_storage.h"
#include "platform/registry.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Lets a container hold an OLE 1 server's document as an object with OLE 2 interfaces. OleCreate
// has the server start a new document, while OleLoad rebuilds an object from native data kept in a
// storage; both end in an EmbeddedObject that passes calls on to the OLE 1 client functions. In
// the other direction, the server's notices arrive in its callback and go out to the client site
// and the advise sinks. OleSave writes the class id and then the data, and OleLoad needs both to
// find its way back.
const IID IID_IStorage = {0x0000000B, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IPersistStorage = {0x0000010A, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IAdviseSink = {0x0000010F, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

namespace {

// Native data larger than this is not taken from a storage.
constexpr uint32_t kMaxNative = 64u << 20;

// ---- storage

class MemoryStorage;

// A stream of a storage: its bytes live in the storage, so what is written
// is there for the next opening.
class StorageStream final : public IStream {
 public:
  // Takes a reference on the owner, which is given back when the stream's last reference goes. The
  // position belongs to the stream, the bytes are shared with the storage.
  StorageStream(MemoryStorage* owner, std::shared_ptr<std::vector<uint8_t>> bytes);
  HRESULT QueryInterface(REFIID riid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IStream)) return E_NOINTERFACE;
    *out = static_cast<IStream*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override;
  HRESULT Read(void* data, ULONG size, ULONG* done) override {
    // A position at or past the end reads nothing and still returns S_OK, so callers must compare
    // the count in done with what they asked for.
    size_t n = pos_ < bytes_->size() ? std::min<size_t>(size, bytes_->size() - pos_) : 0;
    if (n > 0) std::memcpy(data, bytes_->data() + pos_, n);
    pos_ += n;
    if (done != nullptr) *done = static_cast<ULONG>(n);
    return S_OK;
  }
  HRESULT Write(const void* data, ULONG size, ULONG* done) override {
    if (done != nullptr) *done = 0;
    if (size > 0 && data == nullptr) return E_POINTER;
    // The 4 extra bytes leave room for the length in front of the native data, so data of exactly
    // kMaxNative bytes still fits.
    if (pos_ + size > kMaxNative + 4u) return STG_E_MEDIUMFULL;
    // Grows the stream only when the write passes its end. If the position was beyond the end, the
    // gap is filled with zeros.
    if (bytes_->size() < pos_ + size) bytes_->resize(pos_ + size);
    if (size > 0) std::memcpy(bytes_->data() + pos_, data, size);
    pos_ += size;
    if (done != nullptr) *done = size;
    return S_OK;
  }
  HRESULT Seek(int64_t move, DWORD origin, uint64_t* position) override {
    // The move is relative to the start, the current position or the end: with 10 bytes, a move of
    // -4 from the end lands on 6. An unknown origin is turned away on the next line, before the
    // base is used to set the position.
    int64_t base = origin == STREAM_SEEK_SET ? 0 : origin == STREAM_SEEK_CUR ? int64_t(pos_) : int64_t(bytes_->size());
    if (origin > STREAM_SEEK_END || base + move < 0) return STG_E_INVALIDFUNCTION;
    pos_ = size_t(base + move);
    if (position != nullptr) *position = pos_;
    return S_OK;
  }
  HRESULT SetSize(uint64_t size) override {
    if (size > kMaxNative + 4u) return STG_E_MEDIUMFULL;
    // The position is left alone even if the stream shrinks below it; Read then finds nothing
    // until the position moves back.
    bytes_->resize(size_t(size));
    return S_OK;
  }

 private:
  ~StorageStream() = default;
  ULONG refs_ = 1;
  MemoryStorage* owner_;
  std::shared_ptr<std::vector<uint8_t>> bytes_;
  size_t pos_ = 0;
};

class MemoryStorage final : public IStorage {
 public:
  HRESULT QueryInterface(REFIID riid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IStorage)) return E_NOINTERFACE;
    *out = static_cast<IStorage*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT CreateStream(const char* name, DWORD mode, IStream** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (name == nullptr || name[0] == '\0' || std::strlen(name) > 31) return STG_E_INVALIDFUNCTION;
    auto it = streams_.find(name);
    // An existing name is replaced only when STGM_CREATE is given; without it the call fails and
    // the old stream stays.
    if (it != streams_.end() && (mode & STGM_CREATE) == 0) return STG_E_FILEALREADYEXISTS;
    auto bytes = std::make_shared<std::vector<uint8_t>>();
    // The name gets a fresh buffer instead of the old one being cleared. A stream still open on
    // the old buffer keeps it alive, but what it writes no longer shows up in the storage.
    streams_[name] = bytes;
    *out = new StorageStream(this, bytes);
    return S_OK;
  }
  // Streams opened on the same name share one buffer and see each other's writes, yet each starts
  // at position 0. The mode is not looked at.
  HRESULT OpenStream(const char* name, DWORD, IStream** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    auto it = name != nullptr ? streams_.find(name) : streams_.end();
    if (it == streams_.end()) return STG_E_FILENOTFOUND;
    *out = new StorageStream(this, it->second);
    return S_OK;
  }
  // Writes go straight into the shared buffers, so there is nothing left to commit.
  HRESULT Commit(DWORD) override { return S_OK; }
  HRESULT SetClass(REFCLSID clsid) override {
    clsid_ = clsid;
    return S_OK;
  }
  HRESULT GetClass(CLSID* out) override {
    if (out == nullptr) return E_POINTER;
    *out = clsid_;
    return S_OK;
  }

 private:
  ~MemoryStorage() = default;
  ULONG refs_ = 1;
  CLSID clsid_{};
  std::map<std::string, std::shared_ptr<std::vector<uint8_t>>> streams_;
};

// A stream keeps its storage alive.
StorageStream::StorageStream(MemoryStorage* owner, std::shared_ptr<std::vector<uint8_t>> bytes)
    : owner_(owner), bytes_(std::move(bytes)) {
  owner_->AddRef();
}

ULONG StorageStream::Release() {
  ULONG left = --refs_;
  if (left == 0) {
    // The owner is copied out first because deleting the stream destroys owner_. Its Release comes
    // last, as it may delete the storage too.
    MemoryStorage* owner = owner_;
    delete this;
    owner->Release();
  }
  return left;
}

// ---- class names

bool ClassesRootText(const std::string& key, std::string* out) {
  // A value that does not fit the buffer makes the query fail and so counts as missing.
  char buf[256] = {};
  LONG size = sizeof buf;
  if (RegQueryValue(HKEY_CLASSES_ROOT, key.c_str(), buf, &size) != ERROR_SUCCESS) return false;
  *out = buf;
  return true;
}

// The OLE 1 class name of a class id: its ProgID, when that is a server
// class of the OLE 1 protocol.
bool Ole1ClassName(REFCLSID clsid, std::string* out) {
  // A class id in text form is 38 characters with its braces, plus the terminating zero.
  char name[40];
  StringFromGUID2A(clsid, name, sizeof name);
  std::string progId, server;
  if (!ClassesRootText(std::string("CLSID\\") + name + "\\ProgID", &progId) || progId.empty()) return false;
  // Only the presence of the server entry matters here; its text is read and dropped.
  if (!ClassesRootText(progId + "\\protocol\\StdFileEditing\\server", &server)) return false;
  *out = progId;
  return true;
}

UINT NativeFormat() { return RegisterClipboardFormatA("Native"); }

// ---- the embedded object

class EmbeddedObject final : public IOleObject, public IPersistStorage {
 public:
  // Returns an object with one reference, owned by the caller, or null when the client document
  // cannot be registered. It has no OLE 1 object yet: CreateNew or Adopt must follow before it is
  // of use.
  static EmbeddedObject* Make(const std::string& cls) {
    auto* o = new EmbeddedObject(cls);
    char doc[64];
    // The counter gives each object its own document name: Embedding 1, Embedding 2 and so on.
    std::snprintf(doc, sizeof doc, "Embedding %u", ++counter_);
    o->docName_ = doc;
    if (OleRegisterClientDoc(cls.c_str(), doc, 0, &o->doc_) != OLE_OK) {
      // Zero tells the destructor that there is no document to revoke.
      o->doc_ = 0;
      o->Release();
      return nullptr;
    }
    return o;
  }
  // A new object: the server opens a new document for it.
  OLESTATUS CreateNew() {
    // This is the OLE 1 function with eight parameters, told apart by its arguments from the
    // seven-parameter OleCreate defined below. The client address given here is what CallBack
    // later receives.
    return ::OleCreate("StdFileEditing", &client_.base, cls_.c_str(), doc_, docName_.c_str(), &object_,
                       olerender_none, 0);
  }
  // An object of this data that its server will be given when it is edited.
  void Adopt(const std::string& native) {
    // Builds the client object directly, without OleCreate, so class, type and data have to be
    // filled in by hand. From then on object_ is used and deleted just like one that CreateNew
    // obtained.
    voka::ole1::ClientObject* o = voka::ole1::NewObject(&client_.base, doc_, docName_.c_str());
    o->type = OT_EMBEDDED;
    o->link.cls = cls_;
    o->native = native;
    object_ = o;
  }
  void SetSite(IOleClientSite* site) {
    // The new site is referenced before the old one is released, so setting the same site again
    // cannot drop its last reference in between.
    if (site != nullptr) site->AddRef();
    if (site_ != nullptr) site_->Release();
    site_ = site;
  }

  HRESULT QueryInterface(REFIID riid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    // The class inherits IUnknown through both interfaces, so one must be picked. It has to be the
    // same pointer each time, since COM compares IUnknown pointers to tell whether two interfaces
    // belong to one object.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IOleObject)) *out = static_cast<IOleObject*>(this);
    else if (IsEqualIID(riid, IID_IPersistStorage) || IsEqualIID(riid, IID_IPersist))
      *out = static_cast<IPersistStorage*>(this);
    else return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  // IOleObject.
  HRESULT SetClientSite(IOleClientSite* site) override {
    SetSite(site);
    return S_OK;
  }
  HRESULT GetClientSite(IOleClientSite** out) override {
    if (out == nullptr) return E_POINTER;
    *out = site_;
    if (site_ != nullptr) site_->AddRef();
    return S_OK;
  }
  HRESULT SetHostNames(const char* app, const char* name) override {
    return Result(OleSetHostNames(object_, app != nullptr ? app : "", name != nullptr ? name : ""));
  }
  HRESULT Close(DWORD) override { return Result(OleClose(object_)); }
  HRESULT DoVerb(LONG verb, IOleClientSite*, HWND parent, const RECT* position) override {
    if (verb < 0) return S_OK;  // the server's window is its own: nothing to show in place
    return Result(OleActivate(object_, static_cast<UINT>(verb), TRUE, TRUE, parent, position));
  }
  HRESULT GetMiscStatus(DWORD, DWORD* status) override {
    if (status != nullptr) *status = 0;
    return S_OK;
  }
  HRESULT Advise(IAdviseSink* sink, DWORD* connection) override {
    if (connection != nullptr) *connection = 0;
    if (sink == nullptr || connection == nullptr) return E_INVALIDARG;
    sink->AddRef();
    // Cookies count up from 1, which leaves 0 free to mean no connection. The list owns one
    // reference to the sink until Unadvise or the destructor gives it back.
    sinks_.push_back({++nextCookie_, sink});
    *connection = nextCookie_;
    return S_OK;
  }
  HRESULT Unadvise(DWORD connection) override {
    for (auto it = sinks_.begin(); it != sinks_.end(); ++it) {
      if (it->first != connection) continue;
      IAdviseSink* sink = it->second;
      // The entry leaves the list before the sink is released, because the release may run code
      // that calls back in and changes the list.
      sinks_.erase(it);
      sink->Release();
      return S_OK;
    }
    return OLE_E_NOCONNECTION;
  }

  // IPersistStorage.
  HRESULT GetClassID(CLSID* out) override {
    if (out == nullptr) return E_POINTER;
    // Goes from ProgID to class id, the reverse of the lookup in Ole1ClassName.
    return CLSIDFromProgIDA(cls_.c_str(), out);
  }
  // S_OK means changed, so a container that asks before saving will save each time.
  HRESULT IsDirty() override { return S_OK; }
  HRESULT InitNew(IStorage*) override { return S_OK; }
  // Loading goes through the OleLoad function, which reads the stream itself and hands the data to
  // Adopt.
  HRESULT Load(IStorage*) override { return E_NOTIMPL; }
  // The object's native data as the server last gave it.
  HRESULT Save(IStorage* storage, BOOL) override {
    if (storage == nullptr) return E_INVALIDARG;
    HANDLE block = 0;
    // Fetching the data comes before the stream is created, so a failure here leaves an earlier
    // save in the storage as it was.
    OLESTATUS st = OleGetData(object_, NativeFormat(), &block);
    if (st != OLE_WARN_DELETE_DATA && st != OLE_OK) return Result(st);
    voka::ole1::ClientObject* o = voka::ole1::Lookup(object_);
    // The block may be longer than the data; the object knows the length.
    std::string native = o != nullptr ? o->native : std::string();
    if (block != 0) GlobalFree(block);
    IStream* stream = nullptr;
    // STGM_CREATE replaces the stream of an earlier save, so no tail of longer old data remains.
    HRESULT hr = storage->CreateStream(kOle10NativeStream, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, &stream);
    if (FAILED(hr)) return hr;
    uint8_t length[4];
    // The stream is a little-endian length followed by the data: 5 bytes are stored as 05 00 00 00
    // and then the 5 bytes. Empty data leaves just the length, which OleLoad accepts.
    voka::PutLE32(length, static_cast<uint32_t>(native.size()));
    ULONG done = 0;
    hr = stream->Write(length, 4, &done);
    if (SUCCEEDED(hr) && !native.empty()) hr = stream->Write(native.data(), static_cast<ULONG>(native.size()), &done);
    stream->Release();
    return hr;
  }
  // No storage pointer is kept between calls, so there is nothing to take up again or let go of.
  HRESULT SaveCompleted(IStorage*) override { return S_OK; }
  HRESULT HandsOffStorage() override { return S_OK; }

 private:
  struct Client {
    // Must stay the first member: the library passes back a pointer to base, and CallBack casts it
    // to Client to reach self.
    OLECLIENT base;
    EmbeddedObject* self;
  };
  explicit EmbeddedObject(std::string cls) : cls_(std::move(cls)) {
    client_.base.lpvtbl = &table_;
    client_.self = this;
  }
  ~EmbeddedObject() {
    // Closing the server's document sends notices of its own: none reaches
    // an object that is going.
    client_.self = nullptr;
    while (!sinks_.empty()) Unadvise(sinks_.front().first);
    // The object goes before the client document it was made under, and the site is released last.
    if (object_ != nullptr) OleDelete(object_);
    if (doc_ != 0) OleRevokeClientDoc(doc_);
    SetSite(nullptr);
  }
  // Turns an OLE 1 status into an HRESULT. Without an object the answer is OLE_E_NOTRUNNING
  // whatever the status says; OLE_WARN_DELETE_DATA counts as success, since it only tells who
  // frees the data.
  HRESULT Result(OLESTATUS st) const {
    if (object_ == nullptr) return OLE_E_NOTRUNNING;
    return st == OLE_OK || st == OLE_WARN_DELETE_DATA ? S_OK : VokaOle1StatusResult(st);
  }
  // The server's notices as an embedded object's container hears them: a
  // save brings the data back through the client site.
  static int CallBack(LPOLECLIENT client, OLE_NOTIFICATION notice, LPOLEOBJECT) {
    EmbeddedObject* self = reinterpret_cast<Client*>(client)->self;
    if (self == nullptr) return 1;
    self->AddRef();  // a notice may release the container's last reference
    // The container saves before the sinks hear OnSave, so they are told when the site has already
    // had its turn.
    if (notice == OLE_SAVED && self->site_ != nullptr) self->site_->SaveObject();
    // Works on a copy that holds its own references, so a sink may call Advise or Unadvise, or
    // drop another sink, while the notices go round.
    std::vector<IAdviseSink*> sinks;
    for (auto& s : self->sinks_) {
      s.second->AddRef();
      sinks.push_back(s.second);
    }
    for (IAdviseSink* sink : sinks) {
      if (notice == OLE_CHANGED) {
        // No format or data is passed along; a sink that wants the new contents has to ask for
        // them. The -1 stands for the whole view.
        sink->OnDataChange(nullptr, nullptr);
        sink->OnViewChange(DVASPECT_CONTENT, -1);
      } else if (notice == OLE_SAVED) {
        sink->OnSave();
      } else if (notice == OLE_CLOSED) {
        sink->OnClose();
      } else if (notice == OLE_RENAMED) {
        sink->OnRename(nullptr);
      }
      sink->Release();
    }
    // This may delete the object, so nothing after it may touch self.
    self->Release();
    return 1;
  }
  static inline OLECLIENTVTBL table_ = {&EmbeddedObject::CallBack};
  static inline unsigned counter_ = 0;

  ULONG refs_ = 1;
  std::string cls_, docName_;
  Client client_{};
  LHCLIENTDOC doc_ = 0;
  LPOLEOBJECT object_ = nullptr;
  IOleClientSite* site_ = nullptr;
  std::vector<std::pair<DWORD, IAdviseSink*>> sinks_;
  DWORD nextCookie_ = 0;
};

// Passes the creator's reference on to the caller. QueryInterface adds one and Release drops the
// first; if the interface is not supported, that Release drops the creator's reference and the
// caller gets null.
HRESULT HandOut(EmbeddedObject* o, REFIID iid, void** out) {
  HRESULT hr = o->QueryInterface(iid, out);
  o->Release();
  return hr;
}

}  // namespace

// Only unnamed storages are supported, and they live in memory until the last reference goes; a
// name is refused. The mode is ignored.
HRESULT StgCreateDocfile(const char* name, DWORD, DWORD, IStorage** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (name != nullptr) return STG_E_INVALIDFUNCTION;
  *out = new MemoryStorage();
  return S_OK;
}

HRESULT WriteClassStg(IStorage* storage, REFCLSID clsid) {
  return storage != nullptr ? storage->SetClass(clsid) : E_INVALIDARG;
}

HRESULT ReadClassStg(IStorage* storage, CLSID* out) {
  return storage != nullptr ? storage->GetClass(out) : E_INVALIDARG;
}

HRESULT OleLoad(IStorage* storage, REFIID iid, IOleClientSite* site, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  CLSID clsid{};
  std::string cls;
  if (storage == nullptr || FAILED(ReadClassStg(storage, &clsid))) return E_INVALIDARG;
  // The class is checked before any stream is opened, so a class without an OLE 1 server entry
  // ends here.
  if (!Ole1ClassName(clsid, &cls)) return REGDB_E_CLASSNOTREG;
  IStream* stream = nullptr;
  HRESULT hr = storage->OpenStream(kOle10NativeStream, STGM_READ | STGM_SHARE_EXCLUSIVE, &stream);
  if (FAILED(hr)) return hr;
  uint8_t length[4] = {};
  ULONG got = 0;
  std::string native;
  stream->Read(length, 4, &got);
  uint32_t n = voka::GetLE32(length);
  // The length is checked before the resize, so a damaged prefix cannot ask for more than
  // kMaxNative bytes.
  if (got != 4 || n > kMaxNative) {
    stream->Release();
    return STG_E_READFAULT;
  }
  native.resize(n);
  stream->Read(native.data(), n, &got);
  stream->Release();
  // A stream shorter than its prefix claims is refused: a length of 100 with 60 bytes behind it
  // gives STG_E_READFAULT.
  if (got != n) return STG_E_READFAULT;
  // Made only once the data has been read in full, so the failures above have no client document
  // to clean up.
  EmbeddedObject* o = EmbeddedObject::Make(cls);
  if (o == nullptr) return E_OUTOFMEMORY;
  o->SetSite(site);
  o->Adopt(native);
  return HandOut(o, iid, out);
}

HRESULT OleCreate(REFCLSID clsid, REFIID iid, DWORD, FORMATETC*, IOleClientSite* site, IStorage* storage,
                  void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  std::string cls;
  if (!Ole1ClassName(clsid, &cls)) return REGDB_E_CLASSNOTREG;
  // Marks the storage with the class at once; the native data follows only when the object is
  // saved. A failure to write the class does not stop the creation.
  if (storage != nullptr) WriteClassStg(storage, clsid);
  EmbeddedObject* o = EmbeddedObject::Make(cls);
  if (o == nullptr) return E_OUTOFMEMORY;
  // The site is set before the server is started, so a save notice that arrives during creation
  // can already reach the container.
  o->SetSite(site);
  OLESTATUS st = o->CreateNew();
  if (st != OLE_OK) {
    o->Release();
    return VokaOle1StatusResult(st);
  }
  return HandOut(o, iid, out);
}

// The class id goes in before the data and the first failure ends the save, so an error can leave
// a storage with a class but no new data.
HRESULT OleSave(IPersistStorage* object, IStorage* storage, BOOL sameAsLoad) {
  if (object == nullptr || storage == nullptr) return E_INVALIDARG;
  CLSID clsid{};
  HRESULT hr = object->GetClassID(&clsid);
  if (SUCCEEDED(hr)) hr = WriteClassStg(storage, clsid);
  if (SUCCEEDED(hr)) hr = object->Save(storage, sameAsLoad);
  return hr;
}

// The object is not told that it is contained; the call only checks for null.
HRESULT OleSetContainedObject(IUnknown* object, BOOL) { return object != nullptr ? S_OK : E_INVALIDARG; }
