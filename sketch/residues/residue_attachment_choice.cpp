// The working copy of a residue and the Click on Attachment Atom dialog.
#include "sketch/residues/residue_attachment_choice.h"

#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/message_boxes.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/controls/dialog_controls.h"
#include "core/framework/framework_messages.h"
#include "core/files/resource_strings.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/obj_ops.h"
#include "sketch/residues/residue_attachments.h"
#include "sketch/tools/preview_frame.h"
#include "sketch/residues/residue_parts.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/residue_windows.h"
#include "sketch/tools/hover.h"
#include "sketch/view/object_drawing.h"
#include "sketch/view/window_stack.h"
#include "sketch/view/zoom_animation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace {

constexpr int32_t kDialog = 2033;
constexpr int32_t kPreview = 1355;
constexpr int32_t kText = 1356;
constexpr int32_t kTextFrom = 2044;
constexpr int32_t kTextTo = 2045;
constexpr int32_t kMsgBeingEdited = 2057;
constexpr int32_t kMsgCannotAttach = 2067;
constexpr double kWorkingStub = 3000;
constexpr double kNewStub = 300;
constexpr double kViewReach = 200;
// Half the side of the pick square and of the hover mark, in pixels of the preview. Dividing by
// the scale turns it into sketch units.
constexpr int32_t kPickPixels = 8;
constexpr int32_t kZoomReach = 400;

// A valid index is not enough: the item must also have a record and must not carry the deleted
// flag.
bool Live(Sketch* s, int32_t i) {
  return SkValidItem(s, i) && s->items[i].rec && !(s->items[i].flags & kItemDeleted);
}

// State of the one running dialog, through which ChooseResidueAttachmentAtom and the event
// procedure share their data. It owns copy until the dialog has ended. chosen is an index in copy,
// while highlighted is an index in highlightedLevel and means nothing without it.
struct ChoiceState {
  Sketch* copy = nullptr;
  int32_t sgroup = -1;
  SkRect view = {0, 0, 0, 0};
  int from = 0;
  int32_t chosen = -1;
  // The atom with the hover mark and the level holding it (the copy or a
  // molecule group inside it).
  int32_t highlighted = -1;
  Sketch* highlightedLevel = nullptr;
};
ChoiceState g_choice;

// Device point in the dialog to sketch units of the copy: the view
// rectangle's centre sits on the preview's centre, shrunk to fit.
double Scale(const RECT& r) {
  double vw = g_choice.view.right - g_choice.view.left, vh = g_choice.view.bottom - g_choice.view.top;
  double pw = r.right - r.left, ph = r.bottom - r.top;
  // The picture is never enlarged: a view that fits, or a preview without area, gives 1. A view of
  // 400 by 100 in a preview of 200 by 100 gives min(0.5, 1) = 0.5.
  if ((vw <= pw && vh <= ph) || pw <= 0 || ph <= 0) return 1;
  return std::min(vw > 0 ? pw / vw : 1.0, vh > 0 ? ph / vh : 1.0);
}

// The rectangle is in the dialog's client coordinates, like the mouse points it is compared with.
// Without the control it stays empty, and PickAtom then takes every point as outside.
RECT PreviewRect(HWND dialog) {
  RECT r = {0, 0, 0, 0};
  HWND preview = GetDlgItem(dialog, kPreview);
  if (!preview) return r;
  GetWindowRect(preview, &r);
  // A null source window stands for screen coordinates, and the count of 2 converts both corners
  // of the rectangle.
  MapWindowPoints(HWND{}, dialog, reinterpret_cast<LPPOINT>(&r), 2);
  return r;
}

// The atom nearest (sx, sy) within best of the level or of the molecule
// groups inside it; best shrinks to its distance.
int32_t NearestAtom(Sketch* s, double sx, double sy, double* best, Sketch** level) {
  int32_t found = -1;
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!Live(s, i)) continue;
    if (s->items[i].type == kObjMolGroup) {
      // The recursion shares best, so an atom found in a group is at least as near as the one
      // found before and may replace it.
      int32_t inner = NearestAtom(GetObjChildSketch(s, i), sx, sy, best, level);
      if (inner >= 0) found = inner;
      continue;
    }
    if (s->items[i].type != kObjAtom) continue;
    SkPoint p = SkGetAtomPoint(s, i);
    // The distance is the larger of the two axis offsets, which makes the pick area a square.
    // Because equality is accepted below, the later of two equally near atoms wins.
    double d = std::max(std::fabs(p.x - sx), std::fabs(p.y - sy));
    if (d <= *best) {
      *best = d;
      *level = s;
      found = i;
    }
  }
  return found;
}

// The atom of the copy under the dialog point and its level; -1 none, -2
// outside the preview.
int32_t PickAtom(HWND dialog, int x, int y, Sketch** level) {
  RECT r = PreviewRect(dialog);
  *level = nullptr;
  if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) return -2;
  double k = Scale(r);
  double cx = (g_choice.view.left + g_choice.view.right) / 2.0, cy = (g_choice.view.top + g_choice.view.bottom) / 2.0;
  // Reverses the drawing's mapping around the two centres. With the view centre at 1000, the
  // preview centre at 100 and a scale of 0.5, x = 110 gives 1000 + 10 / 0.5 = 1020.
  double sx = cx + (x - (r.left + r.right) / 2.0) / k, sy = cy + (y - (r.top + r.bottom) / 2.0) / k;
  // The reach stays the same on screen at any scale: at 0.5 the 8 pixels are 16 sketch units.
  double best = kPickPixels / k;
  Sketch* found = nullptr;
  int32_t atom = NearestAtom(g_choice.copy, sx, sy, &best, &found);
  if (atom >= 0) *level = found;
  return atom >= 0 ? atom : -1;
}

// Runs draw with the preview control's own window as the drawing target
// (it lies above the dialog and would cover a drawing made beneath it),
// sketch units of the copy mapped onto the preview as PickAtom reads them
// and clipped to it.
template <class Draw>
void InPreview(QELWindowRecord* d, Draw draw) {
  HWND frame = d && g_choice.copy && d->window ? GetDlgItem(d->window, kPreview) : HWND{};
  if (!frame) return;
  RECT r{};
  GetClientRect(frame, &r);
  if (r.right <= 0 || r.bottom <= 0) return;
  if (!QELPushWindow(d)) return;
  HDC dc = GetDC(frame);
  if (!dc) {
    QELPopWindow();
    return;
  }
  QELSwapTargetDC(dc);
  double k = Scale(r);
  double cx = (g_choice.view.left + g_choice.view.right) / 2.0, cy = (g_choice.view.top + g_choice.view.bottom) / 2.0;
  // Half the extent that the whole preview shows at this scale, which can be more than the view
  // rectangle. A preview 200 pixels wide at scale 0.5 shows 400 units, so hw is 200.
  double hw = (r.right - r.left) / 2.0 / k, hh = (r.bottom - r.top) / 2.0 / k;
  RECT v{static_cast<LONG>(std::lround(cx - hw)), static_cast<LONG>(std::lround(cy - hh)),
         static_cast<LONG>(std::lround(cx + hw)), static_cast<LONG>(std::lround(cy + hh))};
  draw(r, v, k);
  // Undone in the reverse order of the setup: the device context must no longer be the drawing
  // target when it is released.
  QELSetVirtualOff();
  QELSwapTargetDC(0);
  ReleaseDC(frame, dc);
  QELPopWindow();
}

void DrawHighlight(QELWindowRecord* d, Sketch* level, int32_t atom) {
  if (atom < 0 || !Live(level, atom)) return;
  InPreview(d, [d, level, atom](const RECT& r, const RECT& v, double k) {
    QELSetVirtualCoords(d, &r, &v);
    QELSetVirtualOn();
    RECT clip = v;
    QELClipRect(&clip);
    SkPoint p = SkGetAtomPoint(level, atom);
    // Dividing by the scale keeps the mark at about 8 pixels to each side of the atom, however far
    // the view is shrunk.
    auto reach = static_cast<int32_t>(std::lround(kPickPixels / k));
    DrawGreyRect(SkRect{p.x - reach, p.y - reach, p.x + reach, p.y + reach});
  });
}

// Runs for the dialog's own WM_PAINT and also as the function handed over for the frame's paints.
// The mark comes last, as erasing the background would wipe it out.
void PaintPreview(QELWindowRecord* d) {
  InPreview(d, [d](const RECT& r, const RECT& v, double) {
    // Erasing and framing use the client rectangle in pixels, so they come before the switch to
    // sketch units.
    QELEraseRect(&r);
    QELFrameRect(&r);
    QELSetVirtualCoords(d, &r, &v);
    QELSetVirtualOn();
    RECT clip = v;
    QELClipRect(&clip);
    DrawSketchObjects(g_choice.copy, 3, nullptr);
  });
  DrawHighlight(d, g_choice.highlightedLevel, g_choice.highlighted);
}

// The hover mark follows the atom under the pointer, also inside the
// copy's molecule groups.
void Hover(QELWindowRecord* d, int x, int y) {
  Sketch* level = nullptr;
  // Outside the preview (-2) counts as no atom (-1). PickAtom leaves level null in both cases, so
  // moving between the two draws nothing.
  int32_t atom = std::max<int32_t>(PickAtom(d->window, x, y, &level), -1);
  // Both index and level are compared, because the same index can name different atoms in the copy
  // and in a group. The early return also keeps movement over one atom from drawing the mark
  // again.
  if (atom == g_choice.highlighted && level == g_choice.highlightedLevel) return;
  DrawHighlight(d, g_choice.highlightedLevel, g_choice.highlighted);
  g_choice.highlighted = atom;
  g_choice.highlightedLevel = level;
  DrawHighlight(d, level, atom);
}

// Event procedure of the dialog. Its result says only IDOK or IDCANCEL; the atom itself goes back
// through g_choice.chosen. OK is disabled at the start and enabled only while a chosen atom
// exists.
int32_t ChoiceEvent(QELEvent* event) {
  HWND dialog = event->record ? event->record->window : HWND{};
  switch (event->message) {
    case QELM_INITDIALOG: {
      char text[256] = "";
      QELLoadString(g_choice.from ? kTextFrom : kTextTo, text, sizeof text);
      SetDlgItemTextA(dialog, kText, text);
      EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
      DrawPreviewWhenFramePaints(GetDlgItem(dialog, kPreview), PaintPreview);
      return 1;
    }
    case WM_PAINT:
      PaintPreview(event->record);
      return 0;
    case WM_MOUSEMOVE:
      Hover(event->record, GET_X_LPARAM(event->lparam), GET_Y_LPARAM(event->lparam));
      return 0;
    case QELM_MOUSEDOWN:
    case QELM_DBLCLK: {
      Sketch* level = nullptr;
      int32_t atom = PickAtom(dialog, GET_X_LPARAM(event->lparam), GET_Y_LPARAM(event->lparam), &level);
      // A click outside the preview keeps the earlier choice, whereas a click on an empty spot
      // inside it clears the choice without a message.
      if (atom == -2) return 0;
      Sketch* c = g_choice.copy;
      for (int32_t i = 0; i < c->itemCount; ++i) c->items[i].flags &= ~kItemSelected;
      // Only an atom of the top level, the fragment with the crossing
      // bonds, outside any bracket but the residue's own can take the bond.
      bool top = atom >= 0 && level == c;
      int32_t owner = top ? SkAtomItem(c, atom)->sgroupIndex : -1;
      bool stub = false;
      // The outer atoms of the crossing bonds are ordinary atoms of the top level too, but they
      // stand for neighbours outside the residue, so they are refused.
      for (int32_t k = 0, n = SkGetSgroupXBondCount(c, g_choice.sgroup); k < n && top; ++k)
        stub = stub || SkGetSgroupEntryOuterAtom(c, g_choice.sgroup, k) == atom;
      if (top && (owner < 0 || owner == g_choice.sgroup) && !stub) {
        c->items[atom].flags |= kItemSelected;
        g_choice.chosen = atom;
      } else {
        g_choice.chosen = -1;
        if (atom >= 0) QELErrorWindow(nullptr, kMsgCannotAttach, nullptr, nullptr);
      }
      EnableWindow(GetDlgItem(dialog, IDOK), g_choice.chosen >= 0);
      // The double click picks again by itself and closes the dialog only when that pick was
      // accepted.
      if (event->message == QELM_DBLCLK && g_choice.chosen >= 0) QELEndDialog(event->record, IDOK);
      return 1;
    }
    case WM_COMMAND: {
      int id = LOWORD(event->wparam);
      if (id == IDOK || id == IDCANCEL) {
        QELEndDialog(event->record, id);
        return 1;
      }
      return 0;
    }
    default:
      return 0;
  }
}

// A residue without bonds keeps its S-group's fragments in tied molecule
// groups; before a bond can name one of their atoms they go back to the top
// level. 1 when there was such a group.
bool UngroupTiedGroups(Sketch* owner, int32_t residueAtom, Sketch* fragment) {
  // The count comes from the residue atom in owner, not from the fragment, so the working copy and
  // the real fragment get the same answer while the atom's bonds are unchanged.
  if (SkAtomItem(owner, residueAtom)->bondCount != 0) return false;
  bool tied = false;
  for (int32_t i = 0; i < fragment->itemCount && !tied; ++i)
    tied = Live(fragment, i) && fragment->items[i].type == kObjMolGroup && GetMolType(fragment, i) == kMolTypeSgroupMember;
  if (tied) DissolveSgroupMolGroups(fragment);
  return tied;
}

// 1 when b is reached from a through bonds.
bool InFragmentOf(Sketch* f, int32_t a, int32_t b) {
  if (a == b) return true;
  // Borrows a temporary flag bit to mark what is reached from a. The bit is taken off the items
  // again before it is given back, and when no bit can be had the answer is no.
  uint32_t bit = AllocClearedTempFlag(f, 0);
  if (!bit) return false;
  MarkPartBeyondBond(f, a, -1, bit);
  bool found = Live(f, b) && (f->items[b].flags & bit);
  for (int32_t i = 0; i < f->itemCount; ++i) f->items[i].flags &= ~bit;
  FreeTempFlagBit(bit);
  return found;
}

}  // namespace

// The fragment stays locked only while it is duplicated; everything after that changes the copy
// alone. The caller owns the returned sketch and has to dispose of it.
Sketch* MakeResidueWorkingCopy(Sketch* s, int32_t r, SkRect* view) {
  if (!IsResidueAtom(s, r)) return nullptr;
  Sketch* f = SkLockAtomSubSketch(s, r);
  if (!f) return nullptr;
  Sketch* copy = DuplicateSketch(f);
  SkUnlockAtomSubSketch(s, r, f);
  if (!copy) return nullptr;
  int32_t g = FindFragmentResidueSgroup(copy);
  for (int32_t i = 0; i < copy->itemCount; ++i)
    if (Live(copy, i)) copy->items[i].flags |= kItemSelected;
  SkPoint at = SkGetAtomPoint(s, r);
  // The box starts inside out, so the first point sets all four sides. If left is still greater
  // than right at the end, nothing was added.
  SkRect box = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  auto grow = [&box](double x, double y) {
    // Rounding goes outwards, so fractional points still lie within the integer box.
    box = {std::min(box.left, static_cast<int32_t>(std::floor(x))), std::min(box.top, static_cast<int32_t>(std::floor(y))),
           std::max(box.right, static_cast<int32_t>(std::ceil(x))), std::max(box.bottom, static_cast<int32_t>(std::ceil(y)))};
  };
  int32_t xb = g >= 0 ? SkGetSgroupXBondCount(copy, g) : 0;
  if (g >= 0) {
    copy->items[g].flags &= ~kItemSelected;
    SkSetSgroupBeingEdited(copy, g, 1);
  }
  for (int32_t k = 0; k < xb; ++k) {
    int32_t b = SkGetSgroupEntryBond(copy, g, k), inner = SkGetSgroupEntryAtom(copy, g, k);
    int32_t stub = SkGetSgroupEntryOuterAtom(copy, g, k);
    if (!Live(copy, b) || !Live(copy, inner) || !Live(copy, stub)) continue;
    copy->items[b].flags &= ~kItemSelected;
    copy->items[stub].flags &= ~kItemSelected;
    SkRec<SkBond>(copy, b)->displayWord |= kBondStubFlag;
    // Towards the real neighbour, as the residue atom sees it.
    int32_t outside = GetResidueAttachAtom(s, r, k);
    // The stub's present direction is the fallback; it is replaced by the direction from the
    // residue atom to its neighbour when that neighbour exists.
    SkPoint ip = SkGetAtomPoint(copy, inner), sp = SkGetAtomPoint(copy, stub);
    double dx = sp.x - ip.x, dy = sp.y - ip.y;
    if (Live(s, outside)) {
      SkPoint n = SkGetAtomPoint(s, outside);
      dx = n.x - at.x;
      dy = n.y - at.y;
    }
    double len = std::hypot(dx, dy);
    // Without a length there is no direction: the stub then stays where it is and adds nothing to
    // the bounds.
    if (len > 0) {
      // For an inner atom at (100, 100) and a direction of (30, 40), the length is 50 and the stub
      // goes to (1900, 2500). The bounds grow only to (220, 260), since taking in the whole stub
      // would make Scale shrink the residue itself.
      SkSetAtomPoint(copy, stub, {ip.x + static_cast<int32_t>(std::lround(dx / len * kWorkingStub)),
                                  ip.y + static_cast<int32_t>(std::lround(dy / len * kWorkingStub))});
      grow(ip.x + dx / len * kViewReach, ip.y + dy / len * kViewReach);
    }
  }
  // A std::function, because it calls itself for molecule groups. At the top level only selected
  // items count, which leaves out the stubs; inside a group everything counts, as the selection
  // above was set on the top level alone.
  std::function<void(Sketch*, bool)> reach = [&](Sketch* level, bool all) {
    for (int32_t i = 0; level && i < level->itemCount; ++i) {
      if (!Live(level, i) || !(all || (level->items[i].flags & kItemSelected))) continue;
      if (level->items[i].type == kObjMolGroup) reach(GetObjChildSketch(level, i), true);
      if (level->items[i].type != kObjAtom) continue;
      SkPoint p = SkGetAtomPoint(level, i);
      grow(p.x, p.y);
    }
  };
  reach(copy, false);
  // With nothing to show, the view shrinks to the residue atom's position, and Scale answers 1 for
  // it.
  if (view) *view = box.left <= box.right ? box : SkRect{at.x, at.y, at.x, at.y};
  return copy;
}

// Runs the dialog on a working copy and returns only an index, so the residue is not changed here.
// That index also holds for the real fragment, provided AddResidueAttachment ungroups it in the
// same way first.
int32_t ChooseResidueAttachmentAtom(Sketch* s, int32_t r, SkPoint, SkPoint, int32_t* existing, int from) {
  if (existing) *existing = -1;
  if (IsResidueOpenInWindow(s, r)) {
    QELErrorWindow(nullptr, kMsgBeingEdited, nullptr, nullptr);
    return -1;
  }
  g_choice = ChoiceState{};
  g_choice.copy = MakeResidueWorkingCopy(s, r, &g_choice.view);
  if (!g_choice.copy) return -1;
  UngroupTiedGroups(s, r, g_choice.copy);
  // Looked up after the ungrouping, because that can change the items and their indexes.
  g_choice.sgroup = FindFragmentResidueSgroup(g_choice.copy);
  g_choice.from = from;
  SkPoint at = SkGetAtomPoint(s, r);
  SkRect zoom{at.x - kZoomReach, at.y - kZoomReach, at.x + kZoomReach, at.y + kZoomReach};
  ZoomRectAnimation(zoom, 1);
  int32_t answer = QELDialogBox(GetSketchWindow(), kDialog, ChoiceEvent);
  // Read before the state is reset below. After a cancel the answer is -1 even if an atom had been
  // picked.
  int32_t chosen = answer == IDOK ? g_choice.chosen : -1;
  if (answer == IDOK) ZoomRectAnimation(zoom, 0);
  DisposeSketch(g_choice.copy);
  g_choice = ChoiceState{};
  return chosen;
}

// Outside a running dialog the state is reset, so the answer is -1 and inGroup is 0.
int32_t GetAttachmentHoverAtomForTest(int* inGroup) {
  if (inGroup) *inGroup = g_choice.highlighted >= 0 && g_choice.highlightedLevel != g_choice.copy;
  return g_choice.highlighted;
}

// Works on the real fragment under its lock. Once locked, success and failure run through the same
// end, which restores the grouping and unlocks; only a success marks the residue atom as changed.
int AddResidueAttachment(Sketch* s, int32_t r, int32_t inner, SkPoint p1, SkPoint p2) {
  if (!IsResidueAtom(s, r)) return 0;
  Sketch* f = SkLockAtomSubSketch(s, r);
  if (!f) return 0;
  // The same ungrouping as the copy the atom was chosen in, so its index
  // names the same atom here.
  bool ungrouped = UngroupTiedGroups(s, r, f);
  int32_t g = FindFragmentResidueSgroup(f);
  int ok = 0;
  if (g >= 0 && Live(f, inner) && f->items[inner].type == kObjAtom) {
    // The y difference is negated because y grows downwards: from (0, 0) to (0, -100) this is
    // atan2(100, 0), a quarter turn, which points up.
    double angle = std::atan2(-(p2.y - p1.y), p2.x - p1.x);
    int32_t stub = AddAtomObj(f, PolarPoint(SkGetAtomPoint(f, inner), kNewStub, angle));
    // A failed step leaves -1 and the next one is skipped, so the branch below can tell which of
    // the stub and the bond must be removed.
    int32_t bond = stub >= 0 ? AddBondObj(f, 1, inner, stub) : -1;
    if (bond >= 0 && SkAddSgroupEntry(f, g, bond, inner) >= 0) {
      f->items[stub].flags &= ~kItemSelected;
      f->items[bond].flags &= ~kItemSelected;
      // One plain member entry of the inner atom's fragment makes way; an
      // open attachment point (lettered or directed) stays.
      int32_t n = SkGetSgroupEntryCount(f, g);
      // Entries without a crossing bond follow those that have one, so the search starts behind
      // the latter.
      for (int32_t k = SkGetSgroupXBondCount(f, g); k < n; ++k) {
        const SkSgroupSlot& e = SkSgroupSlots(SkSgroupItem(f, g))[k];
        if (SkIsSgroupMemberEntry(f, g, k) && !e.attachLabel && !e.attachSide && InFragmentOf(f, inner, e.atom)) {
          SkDeleteSgroupEntry(f, g, k);
          // The loop has to end here: n still counts the deleted entry, and only one entry may
          // make way for the new bond.
          break;
        }
      }
      ok = 1;
    } else {
      if (bond >= 0) DeleteObj(f, bond);
      if (stub >= 0) DeleteObj(f, stub);
      CompactSketch(f, 1);
    }
  }
  // Restores the molecule groups after a failure as well, but only if this call dissolved them.
  if (ungrouped) GroupSgroupFragments(f, 0);
  SkUnlockAtomSubSketch(s, r, f);
  if (ok) MarkObjChanged(s, r);
  return ok;
}

// One bond can cross the brackets of several S-groups, so neither loop stops at the first match.
void ReplaceSgroupCrossingBond(Sketch* s, int32_t oldBond, int32_t newBond) {
  if (!s || !(s->flags & kSketchHasSgroups)) return;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!Live(s, i) || s->items[i].type != kObjSgroup) continue;
    for (int32_t k = 0, n = SkGetSgroupXBondCount(s, i); k < n; ++k)
      if (SkGetSgroupEntryBond(s, i, k) == oldBond) SkSetSgroupEntryBond(s, i, k, newBond);
  }
}

// With more than one crossing bond the outputs are left untouched. With one they are written even
// when the far end no longer exists, so the return value must be tested before outer is used.
int GetSingleAttachment(Sketch* s, int32_t g, int32_t* inner, int32_t* outer) {
  if (!SkSgroupItem(s, g)) return 0;
  int32_t xb = SkGetSgroupXBondCount(s, g);
  if (xb > 1) return 0;
  if (xb == 0) {
    if (inner) *inner = SkGetSgroupEntryAtom(s, g, 0);
    if (outer) *outer = -1;
    return 1;
  }
  int32_t o = SkGetSgroupEntryOuterAtom(s, g, 0);
  if (inner) *inner = SkGetSgroupEntryAtom(s, g, 0);
  if (outer) *outer = o;
  return Live(s, o) ? 1 : 0;
}

int32_t FindEditedResidueSgroup(Sketch* s) {
  for (int32_t i = 0; s && i < s->itemCount; ++i)
    if (Live(s, i) && s->items[i].type == kObjSgroup && SkIsSgroupBeingEdited(s, i)) return i;
  return -1;
}

int32_t AskResidueAttachment(Sketch* s, int32_t residueAtom, int fromResidue) {
  int32_t existing = -1;
  SkPoint at = SkGetAtomPoint(s, residueAtom);
  return ChooseResidueAttachmentAtom(s, residueAtom, at, at, &existing, fromResidue);
}

// Here attachment is the atom inside the fragment, while innerAtom is an item of s that merely
// gives the direction. If it is no atom, a point one unit to the right stands in, which gives
// angle 0.
void AddResidueAttachment(Sketch* s, int32_t residueAtom, int32_t attachment, int32_t innerAtom) {
  SkPoint from = SkGetAtomPoint(s, residueAtom);
  SkPoint to = SkValidItem(s, innerAtom) && s->items[innerAtom].type == kObjAtom ? SkGetAtomPoint(s, innerAtom)
                                                                                 : SkPoint{from.x + 1, from.y};
  AddResidueAttachment(s, residueAtom, attachment, from, to);
}
