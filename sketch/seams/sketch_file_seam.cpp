// Stand-ins for the drawing settings, molfile header, messages and
// external objects the sketch file meets. Objects are kept as their bytes:
// a handle of n + 1 bytes holds n.
#include "sketch/seams/sketch_file_seam.h"

#include "platform/byte_order.h"

#include <climits>
#include <cstring>

namespace {
int32_t g_lastMessage = 0;
int32_t g_messageCount = 0;

int32_t HandleBytes(QELGlobalHandle h) {
  if (!h) return 0;
  int32_t n = QELGlobalSize(h);
  return n > 0 ? n - 1 : 0;
}

}  // namespace


void ShowSketchFileMessage(int32_t id) {
  g_lastMessage = id;
  ++g_messageCount;
}
int32_t StubLastSketchFileMessage() { return g_lastMessage; }
int32_t StubSketchFileMessageCount() { return g_messageCount; }

// An object block: a 32-bit byte count, then the bytes.
int32_t ExtObjectByteCount(QELGlobalHandle object) {
  if (!object || HandleBytes(object) < 4) return 0;
  int32_t n = voka::GetLE32s(QELGlobalLock(object));
  QELGlobalUnlock(object);
  return n >= 0 && n <= HandleBytes(object) - 4 ? n : 0;
}
int ExtObjectWriteToBuffer(QELGlobalHandle object, void* buffer, int32_t size) {
  if (size != ExtObjectByteCount(object) || !buffer) return 0;
  std::memcpy(buffer, static_cast<const uint8_t*>(QELGlobalLock(object)) + 4, static_cast<size_t>(size));
  QELGlobalUnlock(object);
  return 1;
}
QELGlobalHandle ExtObjectFromBytes(const void* buffer, int32_t size, int) {
  if (size <= 0 || size > INT32_MAX - 4) return 0;
  QELGlobalHandle h = qelGlobalAlloc(size + 4);
  if (!h) return 0;
  auto* p = static_cast<uint8_t*>(QELGlobalLock(h));
  voka::PutLE32(p, static_cast<uint32_t>(size));
  std::memcpy(p + 4, buffer, static_cast<size_t>(size));
  QELGlobalUnlock(h);
  return h;
}

namespace {
SketchFileSettingsServices g_settingsServices;
}  // namespace

void SetSketchFileSettingsServices(const SketchFileSettingsServices* services) {
  g_settingsServices = services != nullptr ? *services : SketchFileSettingsServices{};
}

const SketchFileSettingsServices& GetSketchFileSettingsServices() { return g_settingsServices; }

int WriteSettingsBlock() { return g_settingsServices.writeBlock != nullptr ? g_settingsServices.writeBlock() : 0; }

int ReadSettingsBlock() { return g_settingsServices.readBlock != nullptr ? g_settingsServices.readBlock() : 0; }
