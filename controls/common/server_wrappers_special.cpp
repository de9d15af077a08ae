// Wrappers that do more than one call: interface arguments carry a reference
// of their own, empty names make no call, and a PL buffer comes back as a
// global memory block copied from the named block the core fills.
#include "controls/common/vokadispatch.h"

#include "platform/byte_order.h"
#include "platform/clipboard.h"
#include "platform/file_mapping.h"
#include "platform/metafile.h"
#include "platform/memory.h"

#include <cstring>

void CVOKADispatch::SetIDispatchCallback(IDispatch* callback) {
  static int slot = 0;
  if (callback == nullptr) return;
  // A core without the method takes no argument, so none is made.
  const DISPID id = GetServerDispID(&slot, "SetIDispatchCallback");
  if (id <= 0) return;
  callback->AddRef();  // released when the argument is cleared after the call
  if (InvokeServerMethod(id, 0, nullptr, 1, "\x66", callback) == 0 && m_pDispatch == nullptr)
    callback->Release();  // no call was made, so no argument took it
}

void CVOKADispatch::SetOCXNameAndPointer(const char* name, IDispatch* ocx) {
  static int slot = 0;
  if (ocx == nullptr || name == nullptr || name[0] == '\0') return;
  DISPID id = GetServerDispID(&slot, "SetOCXNameAndPointer");
  if (id <= 0 || m_pDispatch == nullptr) return;
  ocx->AddRef();
  InvokeServerMethod(id, 0, nullptr, 2, "\x05\x66", name, ocx);
}

IDispatch* CVOKADispatch::GetOCXPointerFromName(const char* name) {
  static int slot = 0;
  if (name == nullptr || name[0] == '\0') return nullptr;
  IDispatch* result = nullptr;
  InvokeServerMethod(GetServerDispID(&slot, "GetOCXPointerFromName"), 102, &result, 1, "\x05", name);
  return result;
}

int32_t CVOKADispatch::GetCursorMaxIndex() {
  static int slot = 0;
  int32_t result = 0;
  InvokeServerMethod(GetServerDispID(&slot, "GetCursorMaxIndex"), 3, &result, 0, "");
  return m_hResult != S_OK ? -1 : result;
}

HGLOBAL CVOKADispatch::PLBuffIDToHandle(int32_t buffID, int32_t* bufflen, const char* mmappedName) {
  static int slot = 0;
  int32_t size = 0;
  int32_t made = 0;
  InvokeServerMethod(GetServerDispID(&slot, "PLBuffIDToHandle"), 3, &made, 3, "\x03\x09\x05", buffID, &size,
                     mmappedName);
  if (bufflen != nullptr) *bufflen = size;
  if (mmappedName == nullptr || size <= 0) return 0;
  HANDLE block = OpenFileMappingA(FILE_MAP_READ, FALSE, mmappedName);
  if (block == 0) return 0;
  HGLOBAL copy = 0;
  // The core's count is trusted only as far as the block reaches.
  SIZE_T available = VokaFileMappingSize(block);
  const void* view = MapViewOfFile(block, FILE_MAP_READ, 0, 0, 0);
  if (view != nullptr && static_cast<SIZE_T>(size) <= available) {
    copy = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(size));
    void* to = copy != 0 ? GlobalLock(copy) : nullptr;
    if (to != nullptr) {
      memcpy(to, view, static_cast<size_t>(size));
      GlobalUnlock(copy);
    } else if (copy != 0) {
      GlobalFree(copy);
      copy = 0;
    }
  }
  if (view != nullptr) UnmapViewOfFile(view);
  CloseHandle(block);
  return copy;
}

int32_t CVOKADispatch::GetSketchFromMSMetaFileHandle(HGLOBAL metafilePicture) {
  static int slot = 0;
  if (metafilePicture == 0) return 0;
  UINT bits = 0;
  HANDLE block = 0;
  if (GlobalSize(metafilePicture) >= sizeof(METAFILEPICT)) {
    const auto* picture = static_cast<const METAFILEPICT*>(GlobalLock(metafilePicture));
    if (picture != nullptr) {
      bits = GetMetaFileBitsEx(picture->hMF, 0, nullptr);
      // The core reads the block by name while this handle keeps it.
      block = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, bits + 16u, "QELMeta");
      void* view = block != 0 ? MapViewOfFile(block, FILE_MAP_WRITE, 0, 0, 0) : nullptr;
      if (view != nullptr) {
        auto* out = static_cast<uint8_t*>(view);
        voka::PutLE32(out, static_cast<uint32_t>(picture->mm));
        voka::PutLE32(out + 4, static_cast<uint32_t>(picture->xExt));
        voka::PutLE32(out + 8, static_cast<uint32_t>(picture->yExt));
        voka::PutLE32(out + 12, static_cast<uint32_t>(picture->hMF));
        GetMetaFileBitsEx(picture->hMF, bits, out + 16);
        UnmapViewOfFile(view);
      }
      GlobalUnlock(metafilePicture);
    }
  }
  int32_t sketch = 0;
  InvokeServerMethod(GetServerDispID(&slot, "GetSketchFromMSMetaFileHandle"), 3, &sketch, 1, "\x03",
                     static_cast<int32_t>(bits));
  if (block != 0) CloseHandle(block);
  return sketch;
}
