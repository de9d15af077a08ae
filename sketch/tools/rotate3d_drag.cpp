// Turning the selection in 3D with the rotate tool. The 3D engine decides
// when a mouse step is large enough and how it turns the atoms; this side
// tracks the mouse, keeps the preview and makes the drag one undo step.
#include "sketch/tools/rotate_drag.h"

#include "core/bitmaps/offscreen_bitmaps.h"
#include "core/drawing/drawing_layer.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/chem/records/bracket_layout.h"
#include "sketch/model/model_state.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/model/undo.h"
#include "sketch/query3d/feature3d_object.h"
#include "sketch/query3d/rotation3d.h"
#include "sketch/reactions/reaction_components.h"
#include "sketch/tools/drag_selection.h"
#include "sketch/tools/drag_tracking.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/view/bond_rendering.h"
#include "sketch/view/display_units.h"
#include "sketch/view/object_bounds.h"

#include <optional>

namespace {

constexpr uint32_t kMoving = kItemScratch8;
constexpr int32_t kOutlineMode = 13;
constexpr int32_t kBitmapMode = 12;

// The turning atoms as the user sees them while dragging: an outline drawn
// exclusive-or, or (the first rotation switch on) their picture painted
// into a monochrome off-screen image of the rotation frame and inverted
// onto the screen. Either way showing it twice leaves the screen as it
// was.
class Preview {
 public:
  Preview(Sketch* s, const SkRect& frame) : s_(s) {
    if (!Get3DRotationFlag(0) || frame.right <= frame.left || frame.bottom <= frame.top) return;
    SkPoint a{frame.left, frame.top}, b{frame.right, frame.bottom};
    SnapPointToDevice(&a);
    SnapPointToDevice(&b);
    RECT r{a.x, a.y, b.x, b.y};
    image_ = QELNewOffscreenMask(&r);
    at_ = a;
  }
  ~Preview() {
    if (shown_) Toggle();
    if (image_) QELFreeOffscreen(image_);
  }
  Preview(const Preview&) = delete;
  Preview& operator=(const Preview&) = delete;

  void Show() {
    if (shown_) return;
    if (image_) {
      // The picture is painted plainly; only its copy onto the screen is
      // exclusive-or.
      int wasXor = QELXOR(0);
      QELBeginBitmapPaint(image_);
      COLORREF black = RGB(0, 0, 0);
      QELSetPenColor(&black);
      Draw(kBitmapMode);
      QELInvertOffscreen(image_);
      QELEndBitmapPaint(image_);
      QELXOR(wasXor);
    }
    Toggle();
  }
  void Hide() {
    if (shown_) Toggle();
  }
  bool usedBitmap() const { return image_ != 0; }

 private:
  void Toggle() {
    if (image_) {
      // The mask's set pixels become white and its clear ones black, so
      // that the copy flips exactly the picture's pixels.
      HDC dc = QELGetTargetDC();
      COLORREF bk = SetBkColor(dc, RGB(255, 255, 255));
      COLORREF fg = SetTextColor(dc, RGB(0, 0, 0));
      QELBlitOffscreen(at_.x, at_.y, image_, SRCINVERT);
      SetTextColor(dc, fg);
      SetBkColor(dc, bk);
    } else
      Draw(kOutlineMode);
    shown_ = !shown_;
  }
  // The turning atoms have left their bonds' drawn ends behind: the
  // preview runs bonds between the atoms and shows whole labels.
  void Draw(int32_t mode) {
    Set3DRotateRedraw(1);
    DrawMovingSet(s_, mode);
    Set3DRotateRedraw(0);
  }
  Sketch* s_;
  HGLOBAL image_ = 0;
  SkPoint at_{};
  bool shown_ = false;
};

int MarkChanged(Sketch* s, int32_t i) {
  MarkObjChanged(s, i);
  return 1;
}

// A turned group moved everything it holds: all of it is laid out anew.
void MarkTurnedChanged(Sketch* s) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!s->items[i].rec || (s->items[i].flags & kItemDeleted)) continue;
    Sketch* child = GetObjChildSketch(s, i);
    if (s->items[i].flags & kMoving) {
      MarkObjChanged(s, i);
      if (child) ForEachObjDeep(child, MarkChanged, 0, 1);
    } else if (child) {
      MarkTurnedChanged(child);
    }
  }
}

// After the last step: bonds of the turned atoms pick their double-bond
// sides anew, brackets follow their atoms, the features their basis, and
// a turned model is no longer in its original orientation.
void FinishTurn(Sketch* s) {
  ForEachObjDeep(s, RefreshBondNeighbours, kMoving, 1);
  UpdateBracketsOfTouchedSgroups(s, kMoving, kLayoutDefault);
  MarkTurnedChanged(s);
  Mark3DObjectsChanged(s);
  MarkSelectedModelsRotated(s, kMoving);
}

}  // namespace

int Rotate3DSelectionDrag(Sketch* s, SkPoint press) {
  if (!s) return 0;
  BeginDragTracking();
  SkPoint last = press, p = press;
  bool started = false, usedBitmap = false;
  SkRect frame{};
  Vec3 centre{};
  std::optional<Preview> preview;
  for (int moving = 1; moving;) {
    moving = NextDragPoint(&p);
    if (!started) {
      if (PtInHandle(p, press.x, press.y, 1)) continue;
      started = true;
      SaveUndoSnapshot();
      HideReactionLabels();
      BuildMovingSet(s);
      MarkFlaggedObjsChanged(s, kMoving);
      Get3DRotationFrame(s, &frame, &centre);
      preview.emplace(s, frame);
      usedBitmap = preview->usedBitmap();
      preview->Show();
    }
    uint32_t keys = DragKeyState();
    int inPlane = (keys & kDragCtrl) ? 1 : 0;
    int constrain = (keys & kDragShift) ? 1 : 0;
    if (p.x == last.x && p.y == last.y) continue;
    // A step the engine refuses is not taken: the next one measures from
    // the same point, so a slow drag still reaches the increment.
    if (!Rotation3DStepReached(Get3DSettings().rotationIncrement, last, p, centre, inPlane)) continue;
    preview->Hide();
    Rotate3DDrag(s, last, p, centre, inPlane, constrain);
    if (Get3DRotationFlag(1) && Mark3DObjectsChanged(s)) CalcMarkedBounds(s, kItemChanged);
    preview->Show();
    last = p;
  }
  preview.reset();
  EndDragTracking();
  if (!started) return 0;
  FinishTurn(s);
  // The bitmap covered the whole frame, so every box is brought up to date.
  CalcMarkedBounds(s, usedBitmap ? 0u : kItemChanged);
  ClearMovingSet(s);
  return 1;
}
