/*
 * Measures a host sketch and draws it into a dialog control. DrawSketchInDialogItem finds the
 * control and hands DrawSketchPreview the BoxStep callback, which gets the picture's box from
 * GetSketchBounds.
 */
#include "addins/vokaaim/sketch_picture.h"

#include "addins/common/host_call.h"
#include "addins/common/sketch_preview.h"
#include "platform/dialogs.h"
#include "platform/windows.h"

namespace vokaaim {
namespace {

constexpr int32_t kSelectAllSkObj = 2035;
constexpr int32_t kGroupSelectedSkObj = 2039;
constexpr int32_t kUngroupSelectedSkObj = 2040;
constexpr int32_t kGetSkObjBox = 3002;

// Fits GetSketchBounds to a callback without a result; its false is dropped, and the box then
// keeps its earlier values.
void BoxStep(XILCallbackProc host, int32_t sketch, double* left, double* top, double* right, double* bottom) {
  GetSketchBounds(host, sketch, left, top, right, bottom);
}

}  // namespace

bool GetSketchBounds(XILCallbackProc host, int32_t sketch, double* left, double* top, double* right,
                     double* bottom) {
  CallHostInt(host, kSelectAllSkObj, -1, {sketch});
  int32_t group = CallHostInt(host, kGroupSelectedSkObj, -1, {sketch});
  // 0 is the host's "nothing grouped"; -1 an unanswered call.
  if (group == 0 || group == -1) return false;
  HostCall box;
  box.Int(0, group);
  box.Ref(1, left);
  box.Ref(2, top);
  box.Ref(3, right);
  box.Ref(4, bottom);
  box.IntResult(0);
  box.Make(host, kGetSkObjBox);
  // The group was made just for measuring; without this call the sketch's objects would stay
  // grouped.
  CallHostInt(host, kUngroupSelectedSkObj, -1, {sketch});
  return true;
}

bool DrawSketchInDialogItem(XILCallbackProc host, int32_t control, int32_t sketch, bool fit, int32_t align) {
  HWND active = GetActiveWindow();
  HWND window = active != 0 ? GetDlgItem(active, control) : 0;
  if (window == 0) return false;
  bool written = false;
  DrawSketchPreview(host, window, sketch, fit, align, BoxStep, &written);
  // Sketch 0 has no picture to write, so it counts as success.
  return sketch == 0 || written;
}

}  // namespace vokaaim
