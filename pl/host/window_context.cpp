// The PL window context: intrinsics and triggers measure and draw as in the
// active document window, or, when there is none, as on a printer page of
// the frame window.
#include "pl/host/window_context.h"

#include "core/drawing/drawing_targets.h"
#include "core/framework/window_ops.h"
#include "core/printing/printing.h"
#include "sketch/seams/pl_seam.h"
#include "sketch/view/window_stack.h"

#include <vector>

namespace pl {
namespace {

// Whether each push made a drawing target current; a pop undoes only what
// its own push did.
std::vector<bool> g_contextPushes;
int g_pushes = 0;
bool g_printingForTest = false;
// Whether each PLPushActiveSketchWindow pushed a window.
std::vector<bool> g_sketchWindowPushes;

constexpr int32_t kMaxPageTenths = 444;

// Gives the frame window the printer page's mapping: virtual units of
// 1/720 inch, device units at the screen's resolution.
void MapFrameToPrinterPage(QELWindowRecord* frame) {
  int32_t width = 0, height = 0;
  QELGetPaperSize(&width, &height);
  if (width > kMaxPageTenths) width = kMaxPageTenths;
  if (height > kMaxPageTenths) height = kMaxPageTenths;
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  int32_t ppiX = 96, ppiY = 96;
  HDC screen = GetDC(0);
  if (screen != 0) {
    ppiX = GetDeviceCaps(screen, LOGPIXELSX);
    ppiY = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(0, screen);
  }
  RECT virtualRect{0, 0, width * 72, height * 72};
  RECT local{0, 0, width * ppiX / 10, height * ppiY / 10};
  QELSetVirtualCoords(frame, &local, &virtualRect);
  QELSetWindowOrigin(frame, 0, 0);
}

}  // namespace

namespace {
bool PushTarget() {
  if (PLIsPrintingOn()) return false;
  QELWindowRecord* frame = QELMasterWindow();
  QELWindowRecord* target = QELGetActiveWindow();
  if (target == nullptr || target == frame || target->window == 0) {
    target = frame;
    if (target == nullptr || target->window == 0) return false;
    MapFrameToPrinterPage(target);
  }
  if (QELPushWindow(target) == 0) return false;
  QELSetVirtualOn();
  return true;
}
}  // namespace

void PLPushWindowContext() {
  bool pushed = PushTarget();
  g_contextPushes.push_back(pushed);
  if (pushed) ++g_pushes;
}

void PLPopWindowContext() {
  if (g_contextPushes.empty()) return;
  if (g_contextPushes.back()) {
    QELPopWindow();
    --g_pushes;
  }
  g_contextPushes.pop_back();
}

int PLWindowContextDepthForTest() { return g_pushes; }

void InstallPLDrawTarget() {
  static const PLDrawTargetOps kOps{PLPushWindowContext, PLPopWindowContext};
  SetPLDrawTargetOps(&kOps);
}
bool PLIsPrintingOn() { return g_printingForTest || QELIsPrintingOn() != 0; }
bool PLIsVirtualDrawing() { return IsVirtualDrawing() != 0; }

void PLPushActiveSketchWindow() {
  QELWindowRecord* active = QELGetActiveWindow();
  bool pushed = active != nullptr && active != QELMasterWindow() && PushSketchWindow(active) != 0;
  g_sketchWindowPushes.push_back(pushed);
}

void PLPopActiveSketchWindow() {
  if (g_sketchWindowPushes.empty()) return;
  if (g_sketchWindowPushes.back()) PopSketchWindow();
  g_sketchWindowPushes.pop_back();
}

void PLSetPrintingForTest(bool on) { g_printingForTest = on; }

}  // namespace pl
