// The switch of host services. Named blocks (services 11900 and 11902) are
// the platform's process-private ones, which nothing outside the process
// can make, read or replace; a block is used only when its real size covers
// what the caller says it holds.
#include "pl/core/host_services.h"

#include "pl/core/pl_buffers.h"
#include "pl/core/pl_errors.h"
#include "pl/core/pl_files.h"

#include "core/memory/global_handle.h"
#include "core/metafile_pictures/metafile_pictures.h"
#include "platform/file_mapping.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>

namespace pl {
namespace {

constexpr int32_t kDescriptionChars = 255;
constexpr int32_t kNativeSketchFormat = 0;  // data format of packed sketches

// The block of the last 11900, kept open until the next one.
HANDLE g_mapping = 0;
PLHostSketchServices g_sketchServices{};
PLAutomationHostServices g_automation{};
int32_t (*g_userDialogWindow)() = nullptr;
void (*g_defaultMolFont)(const char*, int32_t, int32_t) = nullptr;
void (*g_applicationServices)(XILArgs*, int32_t) = nullptr;
PLApplicationObjectServices g_objectServices{};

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

// 11900: a copy of a buffer in a new named block.
int32_t BufferToMapping(int32_t id, const char* name, int32_t* sizeOut) {
  ClosePLSharedMapping();
  uint32_t size = 0;
  uint8_t* data = PLGetPtrFromBufID(id, &size);
  if (data == nullptr || name == nullptr || name[0] == '\0' || size == 0) return 0;
  HANDLE block = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, name);
  if (block == 0) return 0;
  // A block of that name that someone still holds is not written into: its
  // reader would take old bytes for new ones.
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(block);
    return 0;
  }
  void* view = MapViewOfFile(block, FILE_MAP_WRITE, 0, 0, 0);
  if (view == nullptr) {
    CloseHandle(block);
    return 0;
  }
  memcpy(view, data, size);
  UnmapViewOfFile(view);
  g_mapping = block;
  *sizeOut = static_cast<int32_t>(size);
  return 1;
}

// 11902: the metafile picture in the block "QELMeta" (a 16-byte picture
// header, then the bits). The sketch packed in its comments goes to the
// host's unpacking, which registers it; the drawing program registers
// nothing and the answer is 0 there.
int32_t SketchFromMetafileMapping(int32_t bitsSize) {
  if (bitsSize < 0 || g_sketchServices.sketch_from_packed == nullptr) return 0;
  HANDLE block = OpenFileMappingA(FILE_MAP_READ, FALSE, "QELMeta");
  if (block == 0) return 0;
  uint64_t size = 16u + static_cast<uint64_t>(bitsSize);
  int32_t id = 0;
  const void* view = VokaFileMappingSize(block) >= size ? MapViewOfFile(block, FILE_MAP_READ, 0, 0, 0) : nullptr;
  if (view != nullptr) {
    QELGlobalHandle picture = QELBufToMetafile(view, static_cast<int32_t>(size));
    UnmapViewOfFile(view);
    int32_t length = 0;
    QELGlobalHandle packed = picture ? QELGetMetafileCommentData(picture, kNativeSketchFormat, &length) : 0;
    if (packed && length > 0) {
      id = g_sketchServices.sketch_from_packed(static_cast<const uint8_t*>(QELGlobalLock(packed)), length);
      QELGlobalUnlock(packed);
    }
    if (packed) qelGlobalFree(packed);
    if (picture) QELDeleteMetafile(picture);
  }
  CloseHandle(block);
  return id;
}

// Copies text into the caller's buffer of the given capacity, cut to fit.
void CopyText(void* buffer, int32_t capacity, const std::string& text) {
  if (buffer == nullptr || capacity <= 0) return;
  size_t n = std::min(text.size(), static_cast<size_t>(capacity) - 1);
  memcpy(buffer, text.data(), n);
  static_cast<char*>(buffer)[n] = '\0';
}

// 11912: args[2] and args[4] take the date and time texts, each after the
// capacity of its string (args[1], args[3]); args[6] the description, a
// buffer of 255 characters.
bool DescribeObject(XILArgs* r) {
  if (g_objectServices.describe_object == nullptr) return false;
  std::string date, time;
  char description[kDescriptionChars + 1] = "";
  if (!g_objectServices.describe_object(ArgInt(r, 0), &date, &time, description, sizeof description))
    return false;
  CopyText(r->args[2], ArgInt(r, 1), date);
  CopyText(r->args[4], ArgInt(r, 3), time);
  CopyText(r->args[6], kDescriptionChars + 1, description);
  return true;
}

// 11913 and 11914: args[0] the file name, args[1] the sketch id.
bool WriteSketchFile(XILArgs* r, bool (*write)(const char*, int32_t)) {
  const char* name = static_cast<const char*>(r->args[0]);
  return write != nullptr && name != nullptr && name[0] != '\0' && write(name, ArgInt(r, 1));
}

}  // namespace

void PLSetApplicationObjectServices(const PLApplicationObjectServices* services) {
  g_objectServices = services != nullptr ? *services : PLApplicationObjectServices{};
}

void ClosePLSharedMapping() {
  if (g_mapping != 0) CloseHandle(g_mapping);
  g_mapping = 0;
}

void PLSetHostSketchServices(const PLHostSketchServices* services) {
  g_sketchServices = services != nullptr ? *services : PLHostSketchServices{};
}

void PLSetAutomationHostServices(const PLAutomationHostServices* services) {
  g_automation = services != nullptr ? *services : PLAutomationHostServices{};
}

const PLAutomationHostServices& PLAutomationServices() { return g_automation; }

void PLSetUserDialogWindowService(int32_t (*window)()) { g_userDialogWindow = window; }

void PLSetApplicationHostServices(void (*serve)(XILArgs*, int32_t)) { g_applicationServices = serve; }

void PLSetDefaultMolFontService(void (*set)(const char*, int32_t, int32_t)) { g_defaultMolFont = set; }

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
    case 11909:
      if (g_defaultMolFont != nullptr && r->args[0] != nullptr)
        g_defaultMolFont(static_cast<const char*>(r->args[0]), ArgInt(r, 1), ArgInt(r, 2));
      return;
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
    case 11912: SetResultByte(r, DescribeObject(r) ? 1 : 0); return;
    case 11913: SetResultByte(r, WriteSketchFile(r, g_objectServices.write_molfile) ? 1 : 0); return;
    case 11914: SetResultByte(r, WriteSketchFile(r, g_objectServices.write_rxnfile) ? 1 : 0); return;
    default:
      if ((n >= -100 && n <= -1) || (n >= 11900 && n <= 11999)) {
        PLRunErrorNumber(kErrXilCallback, n);
        return;
      }
      // Numbers below -100 belong to the application's own service
      // routine; the drawing program has none.
      if (n < -100 && g_applicationServices != nullptr) g_applicationServices(r, n);
      return;
  }
}

}  // namespace pl
