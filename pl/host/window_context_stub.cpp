// Stand-in for the framework's drawing targets behind the PL window context.
#include "pl/host/window_context.h"

namespace pl {
namespace {
int g_pushes = 0;
bool g_printing = false;
}  // namespace

void PLPushWindowContext() {
  if (PLIsPrintingOn()) return;
  ++g_pushes;
}

void PLPopWindowContext() {
  if (g_pushes > 0) --g_pushes;
}

int PLWindowContextDepth() { return g_pushes; }
bool PLIsPrintingOn() { return g_printing; }
bool PLIsVirtualDrawing() { return false; }
void PLPushActiveSketchWindow() {}
void PLPopActiveSketchWindow() {}
void PLSetPrintingForTest(bool on) { g_printing = on; }

}  // namespace pl
