// Tables that issue the 32-bit handles of the layer. Windows, device
// contexts, GDI objects, memory blocks, files, modules and DDE objects all
// take their numbers from one process-wide space, so a handle of one kind
// passed where another is expected is refused rather than misread.
//
// A handle is (generation << 24) | slot. Slot 0 and generation 0 are never
// used, so no handle is 0, none looks like a small integer, and every handle
// is positive when read as a signed 32-bit value. Freeing a handle bumps the
// generation of its slot, and freed slots are reused oldest first, so a stale
// handle is refused until its slot has been reissued 127 times.
//
// The space is guarded by a mutex: the UI thread and a worker thread may
// issue and resolve handles at the same time. The objects behind the handles
// are not guarded; their owner decides who may touch them.
#pragma once

#include "platform/win_types.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace voka {

// What a handle stands for. Areas that need more kinds add them here.
enum class HandleKind : uint16_t {
  None = 0,
  Memory,          // global and local memory blocks
  Window,
  DeviceContext,
  Pen,
  Brush,
  Font,
  Bitmap,
  Region,
  Palette,
  Menu,
  Accelerator,
  Icon,
  Cursor,
  Metafile,
  EnhMetafile,
  Module,
  Resource,        // HRSRC of a found resource
  ResourceData,    // HGLOBAL of a loaded resource
  File,
  FindFile,
  RegistryKey,
  DdeConversation,
  DdeString,
  DdeData,
  DdeConvList,
  ImeContext,
  Event,
  Other,
  FileMapping,     // named memory blocks of the process
  UserFirst = 0x100,  // free for an area's private kinds
};

// Issues a new handle for object (which may be null). Returns 0 only when
// the space is exhausted.
HANDLE HandleIssue(HandleKind kind, void* object);

// The object behind h when h is live and of that kind; null otherwise.
void* HandleResolve(HANDLE h, HandleKind kind);

// The object and kind behind a live handle of any kind; null (and kind
// None) for 0, stale or never-issued handles.
void* HandleResolveAny(HANDLE h, HandleKind* kind);

// The kind of a live handle, None when h is not live.
HandleKind HandleKindOf(HANDLE h);

// Whether h is live and of that kind.
bool HandleIsValid(HANDLE h, HandleKind kind);

// Points a live handle at another object. False when h is not live or of
// another kind.
bool HandleReplace(HANDLE h, HandleKind kind, void* object);

// Ends h. Returns the object it stood for through *object (when not null).
// False, and nothing changes, when h is not live or of another kind.
bool HandleRelease(HANDLE h, HandleKind kind, void** object = nullptr);

// Live handles of a kind, oldest issue first.
std::vector<HANDLE> HandlesOfKind(HandleKind kind);

// Number of live handles of a kind (None: of every kind).
size_t HandleCount(HandleKind kind);

// A table of objects owned through their handles: Add hands an object to
// the table, Get finds it, Remove hands it back (or Free destroys it).
// Objects still in the table when it is destroyed are destroyed with it.
// There is one table per kind: the kind is what tells its handles apart.
template <typename T>
class HandleTable {
 public:
  explicit HandleTable(HandleKind kind) : kind_(kind) {}
  ~HandleTable() {
    for (HANDLE h : HandlesOfKind(kind_)) Free(h);
  }
  HandleTable(const HandleTable&) = delete;
  HandleTable& operator=(const HandleTable&) = delete;

  HandleKind kind() const { return kind_; }

  // Takes ownership; 0 (and the object destroyed) when no handle is left.
  HANDLE Add(std::unique_ptr<T> object) {
    HANDLE h = HandleIssue(kind_, object.get());
    if (h != 0) object.release();
    return h;
  }
  T* Get(HANDLE h) const { return static_cast<T*>(HandleResolve(h, kind_)); }
  bool Contains(HANDLE h) const { return HandleIsValid(h, kind_); }
  std::unique_ptr<T> Remove(HANDLE h) {
    void* object = nullptr;
    if (!HandleRelease(h, kind_, &object)) return nullptr;
    return std::unique_ptr<T>(static_cast<T*>(object));
  }
  bool Free(HANDLE h) {
    void* object = nullptr;
    if (!HandleRelease(h, kind_, &object)) return false;
    delete static_cast<T*>(object);
    return true;
  }
  std::vector<HANDLE> Handles() const { return HandlesOfKind(kind_); }
  size_t Count() const { return HandleCount(kind_); }

 private:
  HandleKind kind_;
};

}  // namespace voka
