// Resource loading, with loaded resources recorded for leak hunting.
#include "core/files/resource_data.h"

#include "core/files/resource_strings.h"
#include "core/memory/handle_tracker.h"
#include "platform/platform.h"

namespace {

// Finds and loads one resource of a module. *size is zeroed before the first check, so a refused
// id, a missing resource or a failed load leaves 0 there, not the value of an earlier call.
HGLOBAL Load(LPCSTR type, int32_t id, HMODULE module, uint32_t* size) {
  if (size != nullptr) *size = 0;
  // MAKEINTRESOURCE keeps the low 16 bits, so without this check id 65536 would ask for resource
  // 0.
  if (type == nullptr || id < 0 || id > 0xFFFF) return 0;
  HRSRC found = FindResource(module, MAKEINTRESOURCE(id), type);
  if (found == 0) return 0;
  HGLOBAL loaded = LoadResource(module, found);
  if (loaded != 0 && size != nullptr) *size = SizeofResource(module, found);
  return loaded;
}

// Hands the handle through so that it can wrap a Load call; a failed load (0) adds no record.
HGLOBAL Tracked(HGLOBAL handle) {
  if (handle != 0) qelTrackHandle(handle, 0, kQelTrackResource);
  return handle;
}

}  // namespace

HGLOBAL QELLoadUserData(int32_t id) {
  return Tracked(Load(RT_RCDATA, id, QELGetResourceModule(), nullptr));
}

const uint8_t* QELLoadLockedUserData(int32_t id, HGLOBAL* handle) {
  *handle = QELLoadUserData(id);
  if (!*handle) return nullptr;
  const void* p = QELLockResource(*handle);
  if (!p) {
    // Freeing also takes the handle out of the tracker. With *handle then 0, a later
    // QELFreeLockedUserData does nothing.
    QELFreeResource(*handle);
    *handle = 0;
  }
  return static_cast<const uint8_t*>(p);
}

void QELFreeLockedUserData(HGLOBAL* handle) {
  if (!*handle) return;
  QELUnlockResource(*handle);
  QELFreeResource(*handle);
  *handle = 0;
}

HGLOBAL QELLoadCustomResource(LPCSTR type, int32_t id, HGLOBAL handle) {
  if (handle != 0) return handle;
  return Load(type, id, QELGetResourceModule(), nullptr);
}

const void* QELLockResource(HGLOBAL handle) {
  if (handle == 0) return nullptr;
  return LockResource(handle);
}

void QELUnlockResource(HGLOBAL) {}

void QELFreeResource(HGLOBAL handle) {
  if (handle == 0) return;
  // The record goes first, while the handle value still stands for this resource.
  qelTrackRelease(handle, kQelTrackResource);
  FreeResource(handle);
}

HGLOBAL QELLoadModuleResource(LPCSTR type, int32_t id, HMODULE module) {
  return Tracked(Load(type, id, module, nullptr));
}

HGLOBAL QELExternalLoadExternalData2(LPCSTR type, int32_t id, HMODULE module, uint32_t* size) {
  return Tracked(Load(type, id, module, size));
}

HGLOBAL QELLoadResourceHandle(HRSRC resource) {
  if (resource == 0) return 0;
  return LoadResource(QELGetResourceModule(), resource);
}
