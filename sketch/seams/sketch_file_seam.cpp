// Stand-ins for the drawing settings, molfile header and messages the
// sketch file meets.
#include "sketch/seams/sketch_file_seam.h"

namespace {
int32_t g_lastMessage = 0;
int32_t g_messageCount = 0;
}  // namespace

void ShowSketchFileMessage(int32_t id) {
  g_lastMessage = id;
  ++g_messageCount;
}
int32_t StubLastSketchFileMessage() { return g_lastMessage; }
int32_t StubSketchFileMessageCount() { return g_messageCount; }

int SettingsTravelWithFile() { return 0; }
int WriteSettingsBlock() { return 0; }
int ReadSettingsBlock() { return 0; }
