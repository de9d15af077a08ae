// The Alignment Options dialog and the press that finishes an alignment
// to a point.
#include "sketch/tools/align_objects.h"
#include "sketch/tools/shape_rubber_band.h"

#include "core/controls/dialog_controls.h"
#include "core/dialogs/dialog_engine.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/framework/framework_messages.h"
#include "core/framework/input_and_timers.h"
#include "platform/platform.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/sketch.h"
#include "sketch/model/undo.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/preview_frame.h"
#include "sketch/tools/snapping.h"
#include "sketch/tools/tool_choice.h"
#include "sketch/view/object_bounds.h"
#include "sketch/view/object_drawing.h"
#include "sketch/view/window_stack.h"

#include <vector>

namespace {

constexpr int32_t kAlignDialog = 2003;
constexpr int32_t kAlignToLineText = 1002;
constexpr int32_t kAlignToPointText = 1003;

bool IsHorizontalRadio(int32_t id) { return id == kAlignHNone || id == kAlignLeft || id == kAlignHCentre || id == kAlignRight; }
bool IsVerticalRadio(int32_t id) { return id == kAlignVNone || id == kAlignTop || id == kAlignVCentre || id == kAlignBottom; }

// The preview: three selected boxes in a 4 by 1 inch area, aligned with
// the dialog's current choices each time it is drawn.
constexpr RECT kPreviewArea = {0, 0, 2880, 720};
constexpr int32_t kPreviewInset = 2;
// Squares with sides of 45, 90 and 180 units that share no edge or centre line, so the effect of
// each alignment choice can be seen.
constexpr SkRect kPreviewBoxes[] = {{214, 556, 259, 601}, {371, 331, 461, 421}, {753, 114, 933, 294}};
// Owned here: built when the dialog opens and freed on OK or Cancel. While it is null, DrawPreview
// does nothing.
Sketch* g_preview = nullptr;

void FreePreview() {
  if (g_preview) DisposeSketch(g_preview);
  g_preview = nullptr;
}

void BuildPreview() {
  FreePreview();
  g_preview = NewSketch(4);
  if (!g_preview) return;
  for (SkRect r : kPreviewBoxes) {
    // The loop variable is a copy, so the table keeps its values; the first box becomes {216, 558,
    // 261, 603}.
    r = {r.left + kPreviewInset, r.top + kPreviewInset, r.right + kPreviewInset, r.bottom + kPreviewInset};
    int32_t i = AddRectObj(g_preview, r);
    if (i >= 0) g_preview->items[i].flags |= kItemSelected;
  }
}

// Draws a copy of the preview aligned as chosen into the preview control,
// on the control's own surface, which lies over the dialog's.
void DrawPreview(QELWindowRecord* d) {
  HWND control = g_preview && d && d->window ? GetDlgItem(d->window, kAlignPreview) : 0;
  if (control == 0) return;
  RECT r{};
  GetClientRect(control, &r);
  if (r.right <= 0 || r.bottom <= 0) return;
  MSToQELRect(&r);
  // Aligning moves the boxes, so it is done on a copy. Otherwise each redraw would start from the
  // previous result instead of the original layout.
  Sketch* copy = DuplicateSketch(g_preview);
  if (!copy) return;
  // From here on, each early exit must undo what was already taken: the copy is disposed of, and
  // once the push has succeeded the window is popped too.
  if (!QELPushWindow(d)) {
    DisposeSketch(copy);
    return;
  }
  HDC dc = GetDC(control);
  if (dc == 0) {
    QELPopWindow();
    DisposeSketch(copy);
    return;
  }
  QELSwapTargetDC(dc);
  int wasVirtual = QELIsVirtualOn();
  // The erase and the frame use the control's client rectangle, so virtual coordinates stay off
  // until the preview area has been mapped onto it.
  QELSetVirtualOff();
  QELEraseRect(&r);
  QELFrameRect(&r);
  RECT area = kPreviewArea;
  QELSetVirtualCoords(d, &r, &area);
  QELSetVirtualOn();
  CalcSketchBounds(copy);
  RECT clip = {area.left + kPreviewInset, area.top + kPreviewInset, area.right - kPreviewInset,
               area.bottom - kPreviewInset};
  QELClipRect(&clip);
  AlignMarkedObjects(copy);
  DrawSketchObjects(copy, 3, nullptr);
  if (wasVirtual)
    QELSetVirtualOn();
  else
    QELSetVirtualOff();
  // The drawing target is switched back before the DC is released, so no later drawing goes to a
  // released handle.
  QELSwapTargetDC(0);
  ReleaseDC(control, dc);
  QELPopWindow();
  DisposeSketch(copy);
}

void EnableItem(HWND d, int32_t id, bool on) { EnableWindow(GetDlgItem(d, id), on ? TRUE : FALSE); }

// The states that follow from the chosen directions.
void UpdateControls(HWND d) {
  AlignOptions* o = GetAlignOptions();
  bool hNone = o->horizontal == kAlignHNone, vNone = o->vertical == kAlignVNone;
  // With no direction chosen there is nothing to align to a point or line, so the option is
  // cleared as well as disabled.
  if (hNone && vNone) {
    EnableItem(d, kAlignToLineBox, false);
    CheckDlgButton(d, kAlignToLineBox, 0);
    o->toLine = 0;
    o->pickMode = 0;
  } else {
    EnableItem(d, kAlignToLineBox, true);
    bool both = !hNone && !vNone;
    // Mode 1 takes a point and needs both directions, such as Left with Top; mode 2 takes a line
    // and serves a single direction, such as Left alone. AlignToLineToolClick acts on this value.
    o->pickMode = both ? 1 : 2;
    char text[64] = "";
    LoadStringA(0, both ? kAlignToPointText : kAlignToLineText, text, sizeof text);
    SetDlgItemTextA(d, kAlignToLineBox, text);
  }
  // Even spacing is offered only when exactly one direction is set and no line is to be picked.
  // Left with Top, or neither, switches it off.
  if (hNone != vNone && !o->toLine) {
    EnableItem(d, kAlignSpaceEvenlyBox, true);
  } else {
    EnableItem(d, kAlignSpaceEvenlyBox, false);
    CheckDlgButton(d, kAlignSpaceEvenlyBox, 0);
    o->spaceEvenly = 0;
  }
}

}  // namespace

// Choices are written straight into the shared options as they are clicked, so UpdateControls, the
// preview and the code that runs after the dialog all work from one record. Answers 1 for a
// handled message and 0 for others.
int32_t AlignDialogProc(QELEvent* event) {
  if (!event || !event->record) return 0;
  HWND d = event->record->window;
  AlignOptions* o = GetAlignOptions();
  switch (event->message) {
    case WM_PAINT: {
      RECT area{};
      QELBeginPaint(event->record, &area);
      DrawPreview(event->record);
      QELEndPaint(event->record);
      return 1;
    }
    case QELM_INITDIALOG:
      BuildPreview();
      // The preview frame paints over whatever was drawn in it before:
      // the preview is drawn again each time it paints.
      DrawPreviewWhenFramePaints(event->record, kAlignPreview, DrawPreview);
      CheckRadioButton(d, kAlignHNone, kAlignRight, o->horizontal);
      CheckRadioButton(d, kAlignVNone, kAlignBottom, o->vertical);
      CheckDlgButton(d, kAlignToLineBox, o->toLine ? 1 : 0);
      // Even spacing starts off each time the dialog opens, while the directions and the line
      // option carry over from the options record.
      o->spaceEvenly = 0;
      CheckDlgButton(d, kAlignSpaceEvenlyBox, 0);
      UpdateControls(d);
      return 1;
    case WM_COMMAND: {
      int32_t id = LOWORD(event->wparam);
      if (IsHorizontalRadio(id)) {
        o->horizontal = id;
        CheckRadioButton(d, kAlignHNone, kAlignRight, id);
      } else if (IsVerticalRadio(id)) {
        o->vertical = id;
        CheckRadioButton(d, kAlignVNone, kAlignBottom, id);
      } else if (id == kAlignSpaceEvenlyBox) {
        o->spaceEvenly = !o->spaceEvenly;
        CheckDlgButton(d, kAlignSpaceEvenlyBox, o->spaceEvenly ? 1 : 0);
      } else if (id == kAlignToLineBox) {
        o->toLine = !o->toLine;
        CheckDlgButton(d, kAlignToLineBox, o->toLine ? 1 : 0);
      } else if (id == IDOK || id == IDCANCEL) {
        // UpdateControls sets a pick mode whenever a direction is chosen, even with the box
        // unticked, so it is cleared here unless a point or line is really wanted.
        if (!o->toLine) o->pickMode = 0;
        FreePreview();
        QELEndDialog(event->record, id == IDOK ? 1 : 0);
        return 1;
      } else {
        return 0;
      }
      // The controls are updated before the preview is drawn, because the update can clear
      // options.
      UpdateControls(d);
      DrawPreview(event->record);
      return 1;
    }
    default:
      return 0;
  }
}

void AlignDialogCommand(Sketch* sketch) {
  if (!sketch) return;
  if (QELDialogBox(GetSketchWindow(), kAlignDialog, AlignDialogProc) != 1) return;
  // The snapshot is taken before anything moves and serves both branches; AlignToLineToolClick
  // takes none of its own when the press comes later.
  SaveUndoSnapshot();
  AlignOptions* o = GetAlignOptions();
  if (o->toLine && o->pickMode) {
    // The next press in the window finishes the alignment.
    SetModalTool(kAlignToLineTool);
  } else {
    SetModalTool(0);
    AlignMarkedObjects(sketch);
  }
  RecalcMarkedBounds(sketch, kAlignTarget, kAlignAnchored);
}

void AlignToLineToolClick(Sketch* sketch) {
  if (!sketch) return;
  // Targets are marked at the press, from the sketch as it stands then, not as it was when the
  // dialog closed.
  MarkAlignTargets(sketch, kAlignTarget, kAlignAnchored);
  AlignOptions* o = GetAlignOptions();
  POINT mouse{};
  QELGetMousePos(&mouse);
  SkPoint p{mouse.x, mouse.y};
  if (o->pickMode == 1) {
    for (int32_t i = 0; i < sketch->itemCount; ++i) {
      if ((sketch->items[i].flags & kItemDeleted) || !(sketch->items[i].flags & kItemSelected)) continue;
      // A rectangle of no size puts its edges and centre at one place: a press at (500, 300) gives
      // {500, 300, 500, 300}, so left, centre and right all mean x 500.
      SkRect at = {p.x, p.y, p.x, p.y};
      AlignObject(sketch, i, &at);
    }
  } else if (o->pickMode == 2) {
    // A line dragged from the press; a click without a line aligns nothing.
    SkRect line{};
    if (TrackShapeRubberBandSimple(sketch, kShapeLine, p, &line, PS_SOLID))
      AlignAlongLine(sketch, line.left, line.top, line.right, line.bottom);
  }
  RecalcMarkedBounds(sketch, kAlignTarget, kAlignAnchored);
  // The tool serves one press: it is dropped even when no line was drawn and nothing moved.
  SetModalTool(0);
}
