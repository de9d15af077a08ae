// The blink state of the program and of each sketch window, the two XOR
// layers, the timer over the registered windows and the undo interplay.
#include "sketch/view/highlight_blink.h"

#include "core/drawing/drawing_layer.h"
#include "core/framework/window_table.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/model/undo.h"
#include "sketch/chem/records/atom_labels.h"
#include "sketch/tools/attributes_common.h"
#include "sketch/tools/nostruct_drawing.h"
#include "sketch/view/arrow_drawing.h"
#include "sketch/view/atom_label_drawing.h"
#include "sketch/view/chiral_flag.h"
#include "sketch/view/circ_arc_drawing.h"
#include "sketch/view/font_description.h"
#include "sketch/view/object_drawing.h"
#include "sketch/view/rlogic_drawing.h"
#include "sketch/seams/pl_seam.h"
#include "sketch/tools/current_attributes.h"
#include "sketch/view/window_stack.h"

namespace {

constexpr int32_t kBlinkDrawMode = 20;

// Shared by all windows: 0 means no bit is held, and then nothing is drawn, started or ticked.
uint32_t g_bit = 0;
int32_t g_phase = 0;
bool g_timer = false;
UINT_PTR g_timerId = 0;
HWND g_timerWindow = 0;
// The current window's blink state as NoteBlinkForUndo last saw it; SwapBlinkForUndo exchanges it
// with the live one.
int g_blinkAtSnapshot = 0;
// Set only while SaveUndoSnapshotKeepBlink has switched blinkOn off for a moment, so that
// NoteBlinkForUndo does not take this for a real stop.
int g_snapshotInProgress = 0;

QELWindowRecord* RegisteredWindow(int32_t n) {
  return static_cast<QELWindowRecord*>(PLIDToWindow(kPLFirstWindowID + n));
}

// One layer over the blinking objects of a sketch: dotted or solid.
void DrawBlinkLayer(Sketch* s, bool dotted) {
  // Drawing is in exclusive-or, so a second call with the same arguments removes what the first
  // one drew. Drawing is opened here only when the caller has not done so.
  if (!s || !g_bit) return;
  bool open = !IsVirtualDrawing();
  if (open) BeginSketchDrawing();
  int was = QELXOR(1);
  uint32_t colour = 0;
  GetCurrentPenColor(&colour);
  COLORREF c = colour;
  QELPenAttribute(0, &c, dotted ? PS_DOT : PS_SOLID);
  QELSetOpaque(0);
  DrawMatchingObjects(s, g_bit, kBlinkDrawMode, nullptr, 0);
  QELXOR(was);
  QELPenStyle(PS_SOLID);
  if (open) EndSketchDrawing();
}

void CALLBACK BlinkTimerProc(HWND, UINT, UINT_PTR, DWORD) { BlinkTimerTick(); }

// 1 when one of the registered windows other than the current one blinks.
bool OtherWindowBlinks() {
  QELWindowRecord* current = GetSketchWindow();
  for (int32_t n = 0; n < kBlinkWindows; ++n) {
    QELWindowRecord* w = RegisteredWindow(n);
    if (!w || w == current) continue;
    // The window data lock works on the current window, so each window is pushed to read its flag;
    // the result is returned only after the pop, which keeps the stack balanced.
    PushSketchWindow(w);
    SketchWindowData* d = LockSketchWindowDataNoSketch();
    bool on = d && d->blinkOn;
    if (d) UnlockSketchWindowData();
    PopSketchWindow();
    if (on) return true;
  }
  return false;
}

void StopBlinkEx(bool release) {
  if (!g_timer) {
    // A bit taken for a highlight that never came to blink goes back too.
    if (release) KillBlinkTimer();
    return;
  }
  SketchWindowData* d = LockSketchWindowData();
  if (!d) return;
  if (d->blinkOn) {
    bool open = !IsVirtualDrawing();
    if (open) BeginSketchDrawing();
    // The solid layer is on screen only in phase 2; drawing it in phase 1 would add it instead of
    // erasing it.
    if (g_phase == 2) DrawBlinkLayer(d->sketch, false);
    DrawBlinkLayer(d->sketch, true);
    if (open) EndSketchDrawing();
    d->blinkOn = 0;
  }
  if (release) KillBlinkTimer();
  UnlockSketchWindowData();
}

}  // namespace

uint32_t GetBlinkBit(Sketch* s, int wholeTree) {
  if (!g_bit) g_bit = AllocTempFlagBit();
  if (s && g_bit) {
    if (wholeTree)
      ForEachObjDeepWithArg(
          s, [](Sketch* sk, int32_t i, int32_t bit) {
            sk->items[i].flags &= ~static_cast<uint32_t>(bit);
            return 0;
          },
          0, static_cast<int32_t>(g_bit));
    else
      SketchFlagsOp(s, kOpAndFlags, 0, ~g_bit);
  }
  return g_bit;
}

int StartBlink() {
  if (!g_bit) return 0;
  SketchWindowData* d = LockSketchWindowData();
  if (!d) return 0;
  d->blinkOn = 1;
  // When another window already blinks, its phase is kept, so the first drawing below falls in
  // step with the shared timer.
  if (g_phase == 0) g_phase = 1;
  if (!g_timer) {
    g_timerWindow = qelFramework().frame;
    UINT_PTR id = SetTimer(g_timerWindow, kBlinkTimerId, kBlinkPeriodMs, BlinkTimerProc);
    // Without a window, SetTimer ignores the requested id and returns one of its own, which
    // KillTimer needs later.
    g_timerId = g_timerWindow ? kBlinkTimerId : id;
    g_timer = true;
  }
  DrawBlinkHighlight();
  UnlockSketchWindowData();
  return 1;
}

void EndBlink() { StopBlinkEx(true); }
void StopWindowBlink() { StopBlinkEx(false); }

// The bit may be held for another window; this gives 0 unless the current one blinks.
uint32_t GetBlinkFlag() { return IsWindowBlinking() ? g_bit : 0; }

int IsWindowBlinking() {
  SketchWindowData* d = LockSketchWindowDataNoSketch();
  if (!d) return 0;
  int on = d->blinkOn;
  UnlockSketchWindowData();
  return on;
}

void DrawBlinkHighlight() {
  SketchWindowData* d = LockSketchWindowData();
  if (!d) return;
  if (d->blinkOn) {
    DrawBlinkLayer(d->sketch, true);
    if (g_phase == 2) DrawBlinkLayer(d->sketch, false);
  }
  UnlockSketchWindowData();
}

int32_t GetBlinkPhase() { return g_phase; }
int IsBlinkTimerRunningForTest() { return g_timer ? 1 : 0; }

void BlinkTimerTick() {
  if (!g_bit || g_phase == 0) return;
  for (int32_t n = 0; n < kBlinkWindows; ++n) {
    QELWindowRecord* w = RegisteredWindow(n);
    if (!w) continue;
    PushSketchWindow(w);
    if (SketchWindowData* d = LockSketchWindowData()) {
      if (d->blinkOn) {
        BeginSketchDrawing();
        // Pending painting is done while g_phase still describes the screen, before the solid
        // layer is toggled.
        if (w->window) UpdateWindow(w->window);
        DrawBlinkLayer(d->sketch, false);
        EndSketchDrawing();
      }
      UnlockSketchWindowData();
    }
    PopSketchWindow();
  }
  // The phase flips once, after all windows, because they share it: 1 becomes 2 after 200 ms and 1
  // again after 400 ms.
  g_phase = g_phase == 1 ? 2 : 1;
}

void KillBlinkTimer() {
  // The current window is not looked at, so callers clear its blinkOn themselves. Items may still
  // carry the bit when it is freed; GetBlinkBit clears it on the sketch it is given.
  if (OtherWindowBlinks()) return;
  if (g_timer) KillTimer(g_timerWindow, g_timerId);
  g_timer = false;
  g_timerId = 0;
  if (g_bit) FreeTempFlagBit(g_bit);
  g_bit = 0;
  g_phase = 0;
}

void ForgetWindowBlink() {
  SketchWindowData* d = LockSketchWindowDataNoSketch();
  if (!d) return;
  bool on = d->blinkOn != 0;
  d->blinkOn = 0;
  UnlockSketchWindowData();
  if (on) KillBlinkTimer();
}

int NoteBlinkForUndo() {
  int on = IsWindowBlinking();
  // Noted 1 and now 0 means the blink ended between two notes, so the timer and the bit are
  // released unless another window blinks.
  if (g_blinkAtSnapshot && !on && !g_snapshotInProgress) KillBlinkTimer();
  g_blinkAtSnapshot = on;
  return on;
}

void SaveUndoSnapshotKeepBlink() {
  SketchWindowData* d = LockSketchWindowDataNoSketch();
  bool on = d && d->blinkOn;
  if (on) {
    d->blinkOn = 0;
    g_snapshotInProgress = 1;
  }
  if (d) UnlockSketchWindowData();
  SaveUndoSnapshot();
  if (!on) return;
  g_snapshotInProgress = 0;
  // The data was unlocked during the snapshot, so it is locked afresh and may be null.
  if ((d = LockSketchWindowDataNoSketch()) != nullptr) {
    d->blinkOn = 1;
    UnlockSketchWindowData();
  }
}

// Only the flags change places: nothing is drawn and the timer is left alone. A second call
// restores both values.
void SwapBlinkForUndo() {
  SketchWindowData* d = LockSketchWindowDataNoSketch();
  if (!d) return;
  int was = d->blinkOn;
  d->blinkOn = g_blinkAtSnapshot;
  g_blinkAtSnapshot = was;
  UnlockSketchWindowData();
}
