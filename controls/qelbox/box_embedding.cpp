// Editing a structure in the drawing program, embedded in the box: the
// structure goes out as the native data of the drawing program's object in
// a storage of the box's own, and each save there brings it back from that
// storage into the box (or to the container, without AutoPaste).
#include "controls/qelbox/box_embedding.h"

#include "controls/qelbox/box_control.h"
#include "platform/byte_order.h"
#include "platform/com_activation.h"
#include "platform/files.h"
#include "platform/ole_storage.h"
#include "platform/windows.h"

#include <cstdio>
#include <string>
#include <vector>

using voka_controls::ClientTraceLine;

namespace {

constexpr char kServerProgId[] = "vokaserver";
constexpr DISPID kEventDataFromStructureEdit = 7;

// A new, empty file of a unique name in the private temporary folder (made
// exclusively, readable by this user only); false when none can be made.
bool MakeTempFile(std::string* name) {
  char folder[MAX_PATH] = {};
  char path[MAX_PATH] = {};
  if (GetTempPath(sizeof folder, folder) == 0) return false;
  if (GetTempFileName(folder, "ocx", 0, path) == 0) return false;
  *name = path;
  return true;
}

// Keeps the wait cursor up for the length of a scope.
class WaitCursor {
 public:
  WaitCursor() : old_(SetCursor(LoadCursorA(0, IDC_WAIT))) {}
  ~WaitCursor() { SetCursor(old_); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  HCURSOR old_;
};

// Deletes a temporary file on every way out.
class TempFile {
 public:
  ~TempFile() {
    if (!name.empty()) DeleteFile(name.c_str());
  }
  std::string name;
};

}  // namespace

HRESULT CBoxEmbedSite::QueryInterface(REFIID riid, void** out) {
  if (out == nullptr) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IOleClientSite)) {
    *out = static_cast<IOleClientSite*>(this);
    AddRef();
    return S_OK;
  }
  return box_->QueryInterface(riid, out);
}

HRESULT CBoxEmbedSite::SaveObject() { return box_->SaveEmbeddedStructure(); }

HRESULT CBoxEmbedSite::GetContainer(IOleContainer** out) {
  if (out != nullptr) *out = nullptr;
  return E_NOTIMPL;
}

HRESULT CBoxAdviseSink::QueryInterface(REFIID riid, void** out) {
  if (out == nullptr) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IAdviseSink)) {
    *out = static_cast<IAdviseSink*>(this);
    AddRef();
    return S_OK;
  }
  return box_->QueryInterface(riid, out);
}

void CBoxAdviseSink::OnDataChange(FORMATETC*, STGMEDIUM*) { ClientTraceLine("Advise - OnDataChange\n"); }
void CBoxAdviseSink::OnViewChange(DWORD, LONG) { ClientTraceLine("Advise - OnViewChange\n"); }
void CBoxAdviseSink::OnRename(void*) { ClientTraceLine("Advise - OnRename\n"); }
void CBoxAdviseSink::OnSave() { ClientTraceLine("Advise - OnSave\n"); }
void CBoxAdviseSink::OnClose() {
  ClientTraceLine("Advise - OnClose\n");
  box_->EmbeddedObjectClosed();
}

void CVOKACtrl::EmbeddedObjectClosed() {
  if (embedded_ != nullptr && adviseCookie_ != 0) embedded_->Unadvise(adviseCookie_);
  adviseCookie_ = 0;
}

BOOL CVOKACtrl::EditStructure(int32_t sketch) {
  // While the drawing program still shows an earlier edit, a second one
  // would lose track of it: refused. One it has closed is let go first.
  if (embedded_ != nullptr && adviseCookie_ != 0) {
    ClientTraceLine("BOX:  A structure edit is open already\n");
    return FALSE;
  }
  CancelStructureEdit();
  if (client_ == nullptr) return FALSE;
  WaitCursor wait;
  auto fail = [this](HRESULT hr) {
    client_->SetLastResult(hr);
    CancelStructureEdit();
    return FALSE;
  };
  CLSID clsid{};
  HRESULT hr = CLSIDFromProgIDA(kServerProgId, &clsid);
  if (FAILED(hr)) return fail(hr);
  hr = StgCreateDocfile(nullptr, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE | STGM_DELETEONRELEASE, 0,
                        &storage_);
  if (FAILED(hr)) return fail(hr);
  IUnknown* object = nullptr;
  if (sketch != 0) {
    TempFile file;
    if (!MakeTempFile(&file.name) || !client_->WriteSketchFile(file.name.c_str(), sketch)) {
      CancelStructureEdit();
      return FALSE;
    }
    WriteClassStg(storage_, clsid);
    IStream* stream = nullptr;
    hr = storage_->CreateStream(kOle10NativeStream, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, &stream);
    if (FAILED(hr)) return fail(hr);
    FILE* in = std::fopen(file.name.c_str(), "rb");
    if (in == nullptr) {
      stream->Release();
      CancelStructureEdit();
      return FALSE;
    }
    std::fseek(in, 0, SEEK_END);
    long size = std::ftell(in);
    std::fseek(in, 0, SEEK_SET);
    uint8_t length[4];
    voka::PutLE32(length, static_cast<uint32_t>(size > 0 ? size : 0));
    ULONG done = 0;
    HRESULT written = stream->Write(length, 4, &done);
    long left = size;
    std::vector<char> chunk(2000);
    while (SUCCEEDED(written) && left > 0) {
      size_t got = std::fread(chunk.data(), 1, chunk.size(), in);
      if (got == 0) break;  // the file ended early
      stream->Write(chunk.data(), static_cast<ULONG>(got), &done);
      left -= static_cast<long>(got);
    }
    std::fclose(in);
    stream->Release();
    if (FAILED(written)) return fail(written);
    hr = OleLoad(storage_, IID_IUnknown, &embedSite_, reinterpret_cast<void**>(&object));
  } else {
    hr = OleCreate(clsid, IID_IUnknown, OLERENDER_NONE, nullptr, &embedSite_, storage_, reinterpret_cast<void**>(&object));
  }
  if (FAILED(hr)) return fail(hr);
  hr = object->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&embedded_));
  object->Release();
  if (FAILED(hr)) return fail(hr);
  embedded_->Advise(&adviseSink_, &adviseCookie_);
  OleSetContainedObject(embedded_, TRUE);
  embedded_->SetHostNames(state_.applicationName.c_str(), "Untitled");
  RECT rect{0, 0, 200, 200};
  hr = embedded_->DoVerb(0, &embedSite_, hwnd_, &rect);
  // An object whose program never ran is let go: kept, it would stand for
  // an open edit and refuse every later one.
  if (FAILED(hr)) return fail(hr);
  return TRUE;
}

HRESULT CVOKACtrl::SaveEmbeddedStructure() {
  ClientTraceLine("OleClientSite -- SaveObject(Begin)\n");
  IPersistStorage* persist = nullptr;
  HRESULT hr = embedded_ != nullptr ? embedded_->QueryInterface(IID_IPersistStorage, reinterpret_cast<void**>(&persist))
                                    : E_UNEXPECTED;
  if (SUCCEEDED(hr) && storage_ != nullptr) {
    OleSave(persist, storage_, FALSE);
    persist->SaveCompleted(nullptr);
    persist->Release();
    storage_->Commit(STGC_DEFAULT);
    IStream* stream = nullptr;
    hr = storage_->OpenStream(kOle10NativeStream, STGM_READ | STGM_SHARE_EXCLUSIVE, &stream);
    if (SUCCEEDED(hr)) {
      ReadBackStructure(stream);
      stream->Release();
    }
  } else if (persist != nullptr) {
    persist->Release();
  }
  ClientTraceLine("OleClientSite -- SaveObject(End)\n");
  return hr;
}

void CVOKACtrl::ReadBackStructure(IStream* stream) {
  uint8_t length[4] = {};
  ULONG got = 0;
  stream->Read(length, 4, &got);
  const uint32_t n = voka::GetLE32(length);
  if (got != 4 || n == 0 || client_ == nullptr) return;
  TempFile file;
  if (!MakeTempFile(&file.name)) return;
  FILE* out = std::fopen(file.name.c_str(), "wb");
  if (out == nullptr) return;
  std::vector<char> chunk(1000);
  uint32_t left = n;
  while (left > 0) {
    ULONG want = left < chunk.size() ? left : static_cast<ULONG>(chunk.size());
    ULONG read = 0;
    stream->Read(chunk.data(), want, &read);
    if (read == 0) break;  // the stream holds fewer bytes than it said
    std::fwrite(chunk.data(), 1, read, out);
    left -= read;
  }
  std::fclose(out);
  const int32_t sketch = client_->ReadSketchFile(file.name.c_str());
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = sketch;
  if (state_.autoPaste) SetCurrentValue(v);
  else FireEvent(kEventDataFromStructureEdit, &v, 1);
  // The id given with the event is good only while the event runs.
  if (sketch != 0) client_->DeleteSketch(sketch);
}

void CVOKACtrl::CancelStructureEdit() {
  if (embedded_ != nullptr) {
    if (adviseCookie_ != 0) embedded_->Unadvise(adviseCookie_);
    embedded_->Release();
  }
  adviseCookie_ = 0;
  embedded_ = nullptr;
  if (storage_ != nullptr) storage_->Release();
  storage_ = nullptr;
}
