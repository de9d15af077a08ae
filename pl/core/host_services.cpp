// The switch of host services. Shared mappings are made and opened only
// under per-user private names with mode 0600, and a mapping is used only
// when its real size covers what the caller says it holds.
#include "pl/core/host_services.h"

#include "pl/core/pl_buffers.h"
#include "pl/core/pl_errors.h"
#include "pl/core/pl_files.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace pl {
namespace {

struct SharedMapping {
  int fd = -1;
  void* view = nullptr;
  size_t size = 0;
  std::string name;
};

SharedMapping g_mapping;
PLHostSketchServices g_sketchServices{};
PLAutomationHostServices g_automation{};
int32_t (*g_userDialogWindow)() = nullptr;

int32_t ArgInt(XILArgs* r, int i) {
  return r->args[i] != nullptr ? *static_cast<int32_t*>(r->args[i]) : 0;
}
void SetArgInt(XILArgs* r, int i, int32_t v) {
  if (r->args[i] != nullptr) *static_cast<int32_t*>(r->args[i]) = v;
}
void SetResultInt(XILArgs* r, int32_t v) {
  if (r->result != nullptr) *static_cast<int32_t*>(r->result) = v;
}
void SetResultByte(XILArgs* r, uint8_t v) {
  if (r->result != nullptr) *static_cast<uint8_t*>(r->result) = v;
}
void SetResultPtr(XILArgs* r, void* p) {
  if (r->result != nullptr) *static_cast<void**>(r->result) = p;
}

bool OwnedPrivately(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

// 11900: a copy of a buffer in a new named mapping.
int32_t BufferToMapping(int32_t id, const char* name, int32_t* sizeOut) {
  ClosePLSharedMapping();
  uint32_t size = 0;
  uint8_t* data = PLGetPtrFromBufID(id, &size);
  if (data == nullptr || name == nullptr || size == 0) return 0;
  char privateName[300];
  PLPrivateMappingName(name, privateName, sizeof privateName);
  int fd = shm_open(privateName, O_CREAT | O_RDWR, 0600);
  if (fd < 0) return 0;
  if (!OwnedPrivately(fd) || ftruncate(fd, static_cast<off_t>(size)) != 0) {
    close(fd);
    return 0;
  }
  void* view = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (view == MAP_FAILED) {
    close(fd);
    return 0;
  }
  memcpy(view, data, size);
  g_mapping = {fd, view, size, privateName};
  *sizeOut = static_cast<int32_t>(size);
  return 1;
}

// 11902: the metafile picture in the mapping "QELMeta". The drawing program
// makes no sketch of it, but the mapping is still checked before it is read.
int32_t SketchFromMetafileMapping(int32_t bitsSize) {
  if (bitsSize < 0) return 0;
  char privateName[300];
  PLPrivateMappingName("QELMeta", privateName, sizeof privateName);
  int fd = shm_open(privateName, O_RDONLY, 0);
  if (fd < 0) return 0;
  struct stat st;
  bool ok = OwnedPrivately(fd) && fstat(fd, &st) == 0 &&
            static_cast<uint64_t>(st.st_size) >= 16u + static_cast<uint64_t>(bitsSize);
  close(fd);
  (void)ok;
  return 0;
}

}  // namespace

const char* PLPrivateMappingName(const char* name, char* buffer, size_t size) {
  std::string clean;
  for (const char* p = name; p != nullptr && *p != '\0' && clean.size() < 200; ++p)
    clean += (*p == '/' || *p == '\\') ? '_' : *p;
  snprintf(buffer, size, "/voka-%u-%s", static_cast<unsigned>(getuid()), clean.c_str());
  return buffer;
}

void ClosePLSharedMapping() {
  if (g_mapping.view != nullptr) munmap(g_mapping.view, g_mapping.size);
  if (g_mapping.fd >= 0) {
    close(g_mapping.fd);
    shm_unlink(g_mapping.name.c_str());
  }
  g_mapping = SharedMapping();
}

void PLSetHostSketchServices(const PLHostSketchServices* services) {
  g_sketchServices = services != nullptr ? *services : PLHostSketchServices{};
}

void PLSetAutomationHostServices(const PLAutomationHostServices* services) {
  g_automation = services != nullptr ? *services : PLAutomationHostServices{};
}

const PLAutomationHostServices& PLAutomationServices() { return g_automation; }

void PLSetUserDialogWindowService(int32_t (*window)()) { g_userDialogWindow = window; }

void CallHostService(XILArgs* r, int32_t n) {
  switch (n) {
    case -1: {
      int32_t id = ArgInt(r, 0);
      SetResultPtr(r, GetFilePtrFromPLFileID(id));
      SetArgInt(r, 1, (IsPLFileWritable(id) ? 1 : 0) + (IsPLFileReadable(id) ? 2 : 0));
      return;
    }
    case -2: {
      uint32_t size = 0;
      SetResultPtr(r, PLGetPtrFromBufID(ArgInt(r, 0), &size));
      SetArgInt(r, 1, static_cast<int32_t>(size));
      return;
    }
    case -3: {
      int32_t id = ArgInt(r, 0);
      uint32_t capacity = 0;
      SetResultPtr(r, GetPLFileBufferPtr(id, &capacity));
      SetArgInt(r, 1, static_cast<int32_t>(capacity));
      SetArgInt(r, 2, (IsPLFileWritable(id) ? 1 : 0) + (IsPLFileReadable(id) ? 2 : 0));
      return;
    }
    case -4:
    case -7:
      SetResultInt(r, AddPLBuffer(static_cast<uint8_t*>(r->args[0]),
                                  static_cast<uint32_t>(ArgInt(r, 1))));
      return;
    case -5: FreePLBuffer(ArgInt(r, 0), false); return;
    case -6: {
      uint32_t size = 0;
      uint8_t* data = PLGetPtrFromBufID(ArgInt(r, 0), &size);
      SetArgInt(r, 1, static_cast<int32_t>(size));
      r->result = data;
      return;
    }
    case 11900: {
      int32_t size = 0;
      int32_t ok = BufferToMapping(ArgInt(r, 0), static_cast<const char*>(r->args[2]), &size);
      SetArgInt(r, 1, size);
      SetResultInt(r, ok);
      return;
    }
    case 11901: SetResultInt(r, g_userDialogWindow != nullptr ? g_userDialogWindow() : 0); return;
    case 11902: SetResultInt(r, SketchFromMetafileMapping(ArgInt(r, 0))); return;
    case 11903:
      SetResultInt(r, g_automation.set_trace_flags != nullptr ? g_automation.set_trace_flags(ArgInt(r, 0)) : 0);
      return;
    case 11904:
      if (g_automation.set_client_callback != nullptr) g_automation.set_client_callback(r->args[0]);
      return;
    case 11905:
      if (g_automation.enable_client_callback != nullptr) g_automation.enable_client_callback(ArgInt(r, 0) & 0xff);
      return;
    case 11909: return;
    case 11906:
      if (r->args[0] != nullptr && g_automation.store_named_interface != nullptr)
        g_automation.store_named_interface(static_cast<const char*>(r->args[0]), r->args[1]);
      return;
    case 11907: {
      void* found = nullptr;
      if (r->args[0] != nullptr && g_automation.find_named_interface != nullptr)
        found = g_automation.find_named_interface(static_cast<const char*>(r->args[0]));
      SetResultPtr(r, found);
      return;
    }
    case 11908:
      if (r->args[0] != nullptr && g_automation.delete_named_interface != nullptr)
        g_automation.delete_named_interface(static_cast<const char*>(r->args[0]));
      return;
    case 11910: {
      int32_t length = ArgInt(r, 1);
      const auto* bytes = static_cast<const uint8_t*>(r->args[0]);
      bool unpack = g_sketchServices.sketch_from_packed != nullptr && bytes != nullptr && length > 0;
      SetResultInt(r, unpack ? g_sketchServices.sketch_from_packed(bytes, length) : 0);
      return;
    }
    case 11911: {
      int32_t size = 0;
      int32_t id = g_sketchServices.pack_sketch != nullptr ? g_sketchServices.pack_sketch(ArgInt(r, 0), &size)
                                                           : 0;
      SetArgInt(r, 1, id != 0 ? size : 0);
      SetResultInt(r, id);
      return;
    }
    case 11912:
    case 11913:
    case 11914: SetResultByte(r, 0); return;
    default:
      if ((n >= -100 && n <= -1) || (n >= 11900 && n <= 11999)) {
        PLRunErrorNumber(kErrXilCallback, n);
        return;
      }
      // Numbers below -100 belong to the application's own service
      // routine, which has nothing to do in the drawing program.
      return;
  }
}

}  // namespace pl
