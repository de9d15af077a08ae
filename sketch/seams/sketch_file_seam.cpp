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

namespace {
SketchFileSettingsServices g_settingsServices;
}  // namespace

void SetSketchFileSettingsServices(const SketchFileSettingsServices* services) {
  g_settingsServices = services != nullptr ? *services : SketchFileSettingsServices{};
}

const SketchFileSettingsServices& GetSketchFileSettingsServices() { return g_settingsServices; }

int WriteSettingsBlock() { return g_settingsServices.writeBlock != nullptr ? g_settingsServices.writeBlock() : 0; }

int ReadSettingsBlock() { return g_settingsServices.readBlock != nullptr ? g_settingsServices.readBlock() : 0; }
