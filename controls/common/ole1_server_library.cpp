#include "controls/common/ole1_server_library.h"

#include "platform/files.h"
#include "platform/modules.h"

namespace voka_controls {
namespace {

// Module-wide (each control module links its own copy). The library handle
// is never freed: the load holds it for the rest of the process.
bool g_done = false;

}  // namespace

void RunOle1ServerLibraryStep() {
  if (g_done) return;
  g_done = true;
  OSVERSIONINFO version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (GetVersionEx(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT) LoadLibraryA("olesvr32.dll");
}

bool Ole1ServerLibraryStepDoneForTest() { return g_done; }

}  // namespace voka_controls
