// The atom-atom map tools and their undo hooks.
#include "sketch/reactions/atom_map_tool.h"

#include "core/framework/input_and_timers.h"
#include "core/menus/menu_table.h"
#include "core/dialogs/dialog_engine.h"
#include "core/drawing/drawing_layer.h"
#include "sketch/chem/dialogs/inspector_dialog.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/obj_types.h"
#include "sketch/model/tree_utils.h"
#include "sketch/model/undo.h"
#include "sketch/reactions/reaction_chain.h"
#include "sketch/reactions/reaction_scheme.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/snapping.h"
#include "sketch/tools/drag_tracking.h"
#include "sketch/tools/select_picking.h"
#include "sketch/tools/select_state.h"
#include "sketch/tools/sketch_menus.h"
#include "sketch/tools/palette.h"
#include "sketch/tools/select_tool.h"
#include "sketch/tools/shape_rubber_band.h"
#include "sketch/view/page_zoom.h"
#include "sketch/view/rulers.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int32_t kReactionCheck = 7180;
constexpr int32_t kHashDisplay = 3;
constexpr int32_t kCursorShape = 3;
// Button whose tool RestartAtomMapTool selects when the sketch no longer passes the check and the
// map tool cannot start again.
constexpr int32_t kPaletteButtonDefault = 15;

// Held as plain values so that one assignment copies the whole state for undo. The first three
// fields keep the window's display settings from before the tool changed them, and EndAtomMapTool
// puts them back.
struct AtomMapToolState {
  int32_t showAtomMaps;
  int32_t showInvRet;
  int32_t centreDisplay;
  // Index into pendingSketch, or -1 when no first atom waits for its partner. The two fields are
  // set and cleared together, since the index means nothing in another level of the tree.
  int32_t pendingAtom;
  Sketch* pendingSketch;
  // Zero when there was no pending atom to mark or no bit to be had. The value stays here after
  // the bit itself is freed, because SwapMapToolUndoState still needs it to find the marked atom
  // in the restored tree.
  uint32_t flagBit;
  // Filled only for kToolAtomMap. PairAtoms raises it by one for each new pair, and since it is
  // part of the state, an undo brings the old count back too.
  int32_t highestMap;
};

std::unique_ptr<AtomMapToolState> g_state;
// The state that belongs to the undo snapshot. SwapMapToolUndoState exchanges it with g_state, so
// a further swap can go the other way.
std::unique_ptr<AtomMapToolState> g_undo;

bool IsAtom(Sketch* s, int32_t i) { return IsLiveItem(s, i) && s->items[i].type == kObjAtom; }
// The undo hooks ask this first, so a snapshot or undo made under another tool leaves both states
// alone.
bool MapToolCurrent() {
  int32_t t = GetCurrentTool();
  return t == kToolAtomMap || t == kToolDeleteAtomMap;
}

template <typename F>
void ForEachItem(Sketch* s, F&& f) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!IsLiveItem(s, i)) continue;
    f(s, i);
    if (IsContainerType(s->items[i].type)) ForEachItem(GetObjChildSketch(s, i), f);
  }
}

// OK closes the dialog with 0; every other command (Cancel included)
// with 1, which opens the list of problems.
int32_t ShowProblemsProc(QELEvent* event) {
  if (!event || event->message != WM_COMMAND) return 0;
  QELEndDialog(event->record, LOWORD(event->wparam) == IDOK ? 0 : 1);
  return 1;
}

// The pending atom carries the bit inside the sketch that becomes the
// snapshot (or the current sketch).
void MarkPendingWithBit(AtomMapToolState* st, Sketch* root) {
  if (!st || st->pendingAtom < 0 || !st->pendingSketch) {
    if (st) st->flagBit = 0;
    return;
  }
  uint32_t bit = AllocTempFlagBit();
  st->flagBit = bit;
  if (!bit) return;
  // Clears the bit over the whole tree first, as an item that still carried it from an earlier use
  // could be taken for the pending atom when the tree is searched.
  ForEachItem(root, [bit](Sketch* s, int32_t i) { s->items[i].flags &= ~bit; });
  if (SkValidItem(st->pendingSketch, st->pendingAtom)) st->pendingSketch->items[st->pendingAtom].flags |= bit;
}

Sketch* WindowSketch() { return GetWindowSketch(GetSketchWindow()); }

int32_t HighestMapNumber(Sketch* s) {
  int32_t best = 0;
  ForEachItem(s, [&best](Sketch* l, int32_t i) {
    if (l->items[i].type == kObjAtom && SkGetAtomMapNumber(l, i) > best) best = SkGetAtomMapNumber(l, i);
  });
  return best;
}

void Highlight(Sketch* s, int32_t atom) {
  BeginSketchDrawing();
  // Toggles rather than sets, so a second call on the same atom takes the highlight away. Callers
  // must know the present state: ForgetPending tests kItemSelected before it calls, and
  // AtomMapToolClick calls in pairs.
  ToggleSelection(s, atom);
  EndSketchDrawing();
}

// Leaves no pending atom behind, even when the stored index has stopped being valid; the highlight
// is toggled only for an atom that is still there and selected.
void ForgetPending() {
  if (!g_state || g_state->pendingAtom < 0) return;
  if (SkValidItem(g_state->pendingSketch, g_state->pendingAtom) &&
      (g_state->pendingSketch->items[g_state->pendingAtom].flags & kItemSelected))
    Highlight(g_state->pendingSketch, g_state->pendingAtom);
  g_state->pendingAtom = -1;
  g_state->pendingSketch = nullptr;
}

// The atoms of the tree under the sketch holding the group around an
// atom, with map number m.
std::vector<std::pair<Sketch*, int32_t>> AtomsWithMap(Sketch* atomSketch, int32_t m) {
  std::vector<std::pair<Sketch*, int32_t>> out;
  // Goes up one level, because atoms with the same number can sit in sibling groups that a search
  // of the atom's own sketch would miss. Without a parent the search starts at the atom's own
  // sketch.
  Sketch* top = GetParentSketch(atomSketch);
  if (!top) top = atomSketch;
  ForEachItem(top, [&out, m](Sketch* l, int32_t i) {
    if (l->items[i].type == kObjAtom && SkGetAtomMapNumber(l, i) == m) out.push_back({l, i});
  });
  return out;
}

// The atom under a point after snapping, and its sketch; -1 when none.
int32_t AtomAt(Sketch* s, SkPoint p, Sketch** level) {
  *level = nullptr;
  // The point is a copy, so snapping moves only this function's own value and the caller keeps the
  // real pointer position.
  int32_t a = FindSnapObject(s, 0, kObjAtom, &p, level);
  return IsAtom(*level, a) ? a : -1;
}

// Follows the drag from the pressed atom with a dotted line that snaps
// onto atoms near the pointer, scrolling the window toward a point outside
// it and moving the ruler marks along; the atom under the release point
// and its sketch.
int32_t TrackMapLine(Sketch* s, SkPoint start, Sketch** level) {
  SetToolCursor(kCursorShape);
  QELPenSize(0);
  QELPenStyle(PS_DOT);
  BeginDragTracking();
  ForgetSnapMarker();
  TrackRulerCursorPoint(start);
  // The variable last holds the end of the line now on screen. XorLine must be called again with
  // exactly that end to erase the line, so last changes only after the erase at the top of the
  // loop.
  SkPoint p = start, last = start;
  bool drawn = false, scrolled = false;
  while (NextDragPoint(&p)) {
    // The old line goes before a scroll moves what is on screen.
    if (drawn) XorLine(start, last);
    drawn = false;
    if (AutoScrollToPoint(&p)) scrolled = true;
    Sketch* snapLevel = nullptr;
    // Snaps a copy, as p has to stay the true pointer position for the final AtomAt call.
    SkPoint snapped = p;
    int32_t snap = FindSnapObjectWithMarker(s, 0, kObjAtom, &snapped, &snapLevel);
    last = snap >= 0 ? snapped : p;
    XorLine(start, last);
    drawn = true;
    TrackRulerCursorPoint(last);
  }
  if (drawn) XorLine(start, last);
  HideRulerCursor();
  QELPenStyle(0);
  EndDragTracking();
  HideSnapMarker();
  SetToolCursor(0);
  // The highlight drawn before the view moved is shown again whole.
  if (scrolled) InvalidateSketchArea();
  return AtomAt(s, p, level);
}

// Spreads an existing number to the unmapped atom, or gives both a fresh one. With highestMap at
// 6, two unmapped atoms both become 7; if one already has 4, the other becomes 4 and the counter
// stays at 6. A pair that CanPairAtoms refuses is left unchanged.
void PairAtoms(Sketch* sa, int32_t a, Sketch* sb, int32_t b) {
  if (!CanPairAtoms(sa, a, sb, b)) return;
  int32_t ma = SkGetAtomMapNumber(sa, a), mb = SkGetAtomMapNumber(sb, b);
  if (ma > 0 && mb > 0) return;
  if (mb > 0) {
    SkSetAtomMapNumber(sa, a, mb);
    MarkObjChanged(sa, a);
  } else if (ma > 0) {
    SkSetAtomMapNumber(sb, b, ma);
    MarkObjChanged(sb, b);
  } else {
    int32_t m = ++g_state->highestMap;
    SkSetAtomMapNumber(sa, a, m);
    SkSetAtomMapNumber(sb, b, m);
    MarkObjChanged(sa, a);
    MarkObjChanged(sb, b);
  }
}

void SetRxnCentre(Sketch* s, int32_t bond, int32_t v) {
  auto* b = SkRec<SkBond>(s, bond);
  // The status fills bits 27 to 30, and the mask keeps the rest of the word. For v = 12 the value
  // put in is 12 << 27 = 0x60000000.
  b->typeWord = (b->typeWord & ~(0xFu << 27)) | ((static_cast<uint32_t>(v) & 0xF) << 27);
  MarkObjChanged(s, bond);
}

// Removes the marks of one object; the snapshot is taken before the first
// change of a press.
void ClearMapMarks(Sketch* s, int32_t item, bool* snapshotPending) {
  if (!IsLiveItem(s, item)) return;
  auto snapshot = [snapshotPending]() {
    // Runs at most once per press, because the flag is shared through the pointer by all calls of
    // that press. A press that finds nothing to remove takes no snapshot and so keeps the previous
    // undo.
    if (*snapshotPending) {
      SaveUndoSnapshot();
      *snapshotPending = false;
    }
  };
  int32_t t = s->items[item].type;
  if (t == kObjBond) {
    if (SkBondRxnCenter(SkRec<SkBond>(s, item)) == 0) return;
    snapshot();
    SetRxnCentre(s, item, 0);
  } else if (t == kObjAtom) {
    int32_t m = SkGetAtomMapNumber(s, item);
    if (m <= 0) return;
    snapshot();
    SkSetAtomMapNumber(s, item, 0);
    MarkObjChanged(s, item);
    // Collected after the atom's own number is set to 0, so the list holds only the others. If
    // they all have one role, the number no longer links two sides and is removed from them as
    // well. With map 5 on one reactant and one product atom, clearing either clears both; with two
    // product atoms, clearing one of them leaves the other still paired with the reactant. An
    // empty list passes through without effect.
    auto rest = AtomsWithMap(s, m);
    bool sameRole = true;
    for (auto& r : rest)
      if (GetObjRxnRole(r.first, r.second) != GetObjRxnRole(rest[0].first, rest[0].second)) sameRole = false;
    if (sameRole)
      for (auto& r : rest) {
        SkSetAtomMapNumber(r.first, r.second, 0);
        MarkObjChanged(r.first, r.second);
      }
  } else if (t == kObjMolGroup) {
    Sketch* c = GetObjChildSketch(s, item);
    // Recurses with the same flag, so clearing a whole group still takes a single snapshot.
    // Calling it again for an item already cleared changes nothing.
    for (int32_t k = 0; c && k < c->itemCount; ++k) ClearMapMarks(c, k, snapshotPending);
  }
}

}  // namespace

// Refuses hydrogens, residues, R-groups, atom lists that contain hydrogen, atoms with an alias or
// blank alias, and the atom in the first slot of a link node. AtomMapToolClick uses it for the
// pressed atom, and CanPairAtoms for both ends.
int IsMappableAtom(Sketch* s, int32_t a) {
  if (!IsAtom(s, a)) return 0;
  auto* r = SkRec<SkAtom>(s, a);
  if (r->element == kElemHydrogen || r->element == kElemResidue || r->element == kElemRGroup) return 0;
  if (r->element == kElemList || r->element == kElemNotList) {
    int32_t n = SkGetAtomListCount(s, a);
    for (int32_t k = 0; k < n; ++k)
      if (SkGetAtomListElement(s, a, k) == kElemHydrogen) return 0;
  }
  if (r->alias || (r->flags & kAtomBlankAlias)) return 0;
  for (int32_t g = 0; g < s->itemCount; ++g) {
    if (!IsLiveItem(s, g) || !IsLinkNodeSgroup(s, g)) continue;
    auto* sg = SkRec<SkSgroup>(s, g);
    if (sg->natch > 0 && SkSgroupSlots(sg)[0].atom == a) return 0;
  }
  return 1;
}

int CanPairAtoms(Sketch* sa, int32_t a, Sketch* sb, int32_t b) {
  if (!IsMappableAtom(sa, a) || !IsMappableAtom(sb, b)) return 0;
  int32_t ra = GetObjRxnRole(sa, a), rb = GetObjRxnRole(sb, b);
  // Two reactant atoms or two product atoms never pair, whether or not one of them has a number.
  if (ra == rb && (ra == 1 || ra == 2)) return 0;
  bool ma = SkAtomHasMapNumber(sa, a) != 0, mb = SkAtomHasMapNumber(sb, b) != 0;
  if (ma && mb) return 0;
  if (!ma && !mb) return 1;
  Sketch* mappedSketch = ma ? sa : sb;
  int32_t m = SkGetAtomMapNumber(mappedSketch, ma ? a : b);
  int32_t unmappedRole = ma ? rb : ra;
  // One number may cover one atom on one side and several on the other, but not several on both.
  // If map 3 is on one reactant and two product atoms, a third product atom may join since r = 1,
  // while a second reactant atom is refused since p = 2.
  auto atoms = AtomsWithMap(mappedSketch, m);
  if (atoms.empty() || unmappedRole == 0) return 0;
  int32_t r = 0, p = 0;
  for (auto& x : atoms) {
    int32_t role = GetObjRxnRole(x.first, x.second);
    if (role == 1) ++r;
    else if (role == 2) ++p;
  }
  return (unmappedRole == 1 && p < 2) || (unmappedRole == 2 && r < 2) ? 1 : 0;
}

// A bond with no status, or with a value outside the cycle, enters it at 4.
int32_t NextReactingCentreStatus(int32_t v) {
  switch (v) {
    case 4: return 8;
    case 8: return 12;
    case 12: return 15;
    case 15: return 1;
    case 1: return 4;
    default: return 4;
  }
}

int CheckReactionForMapTool(Sketch* s, int32_t tool) {
  int32_t status = AnalyzeReaction(s, 0, 0);
  constexpr int32_t kRefused = kRxnUninterpreted | kRxnMultistep | kRxnNoArrow | kRxnNoReactants | kRxnNoProducts;
  if (!(status & kRefused)) return 1;
  int32_t dlg = tool == kToolDeleteAtomMap ? kDlgDeleteMapToolError : kDlgMapToolError;
  // The answer 1 comes from the dialog procedure for any button but OK. The sketch is refused
  // either way; the answer only decides whether the list of problems opens.
  if (QELDialogBox(GetSketchWindow(), dlg, ShowProblemsProc) == 1) {
    InvalidateSketchArea();
    RunChemInspector(kReactionCheck);
  }
  return 0;
}

int BeginAtomMapTool(Sketch* s, int32_t tool) {
  FreeMapToolUndoState();
  // The check comes before the window is touched, so a refused sketch keeps its display settings
  // and menus.
  if (!s || !CheckReactionForMapTool(s, tool)) return 0;
  g_state.reset(new (std::nothrow) AtomMapToolState{});
  if (!g_state) return 0;
  // The settings must be read before the setters below overwrite them, or EndAtomMapTool would
  // restore the tool's own display.
  g_state->showAtomMaps = GetWindowShowAtomMaps();
  g_state->showInvRet = GetWindowShowInvRetMarks();
  g_state->centreDisplay = GetWindowRxnCenterDisplay();
  g_state->pendingAtom = -1;
  g_state->pendingSketch = nullptr;
  g_state->flagBit = 0;
  SetWindowShowAtomMaps(1);
  SetWindowShowInvRetMarks(1);
  SetWindowRxnCenterDisplay(kHashDisplay);
  if (tool == kToolAtomMap) g_state->highestMap = HighestMapNumber(s);
  DeselectAll(s);
  MarkRxnMarkedObjs(s, 0, 1);
  // The tool owns the window, but Undo, Copy and the rest of Edit stay
  // usable.
  DisableSketchMenus();
  if (QELIsMenuItemDisabled(kEditMenu)) QELEnableMenuItem(kEditMenu);
  QELDrawMenuBar();
  return 1;
}

void EndAtomMapTool(Sketch* s) {
  if (g_state) {
    SetWindowShowAtomMaps(g_state->showAtomMaps);
    SetWindowShowInvRetMarks(g_state->showInvRet);
    SetWindowRxnCenterDisplay(g_state->centreDisplay);
    // Needs g_state, so it has to run before the reset, or the first atom would stay highlighted
    // after the tool has ended.
    ForgetPending();
    g_state.reset();
  }
  if (s) MarkRxnMarkedObjs(s, 0, 1);
  EnableSketchMenus();
}

void RestartAtomMapTool(Sketch* s) {
  int32_t tool = GetCurrentTool();
  if (tool != kToolAtomMap && tool != kToolDeleteAtomMap) return;
  // Ending first restores the user's display settings, so that the new start records those and not
  // the ones the tool had forced.
  EndAtomMapTool(s);
  if (!BeginAtomMapTool(s, tool)) SelectTool(GetSketchWindow(), GetPaletteButtonTool(kPaletteButtonDefault), kPaletteButtonDefault);
}

int32_t GetMapToolPendingAtomForTest(Sketch** level) {
  if (level) *level = g_state ? g_state->pendingSketch : nullptr;
  return g_state ? g_state->pendingAtom : -1;
}

// A bond press steps its status. An atom press either starts a drag to the partner or completes a
// pair begun by an earlier click. With the delete tool a press on an object clears it, and a press
// on empty space draws a selection frame whose contents are cleared.
void AtomMapToolClick(Sketch* s, int32_t tool) {
  if (!s || !g_state) return;
  POINT mouse{};
  QELGetMousePos(&mouse);
  SkPoint p{mouse.x, mouse.y};
  Sketch* level = nullptr;
  int32_t obj = FindObjectAtPoint(s, p, 0, tool, &level);
  if (tool == kToolDeleteAtomMap) {
    bool pending = true;
    if (IsLiveItem(level, obj)) {
      ClearMapMarks(level, obj, &pending);
      return;
    }
    DeselectAll(s);
    SkRect band{};
    if (!TrackMarquee(s, kShapeRect, p, &band, 2, tool)) return;
    ForEachItem(s, [&pending](Sketch* l, int32_t i) {
      if (!(l->items[i].flags & kItemSelected)) return;
      ClearMapMarks(l, i, &pending);
      // The selection served only to pass the frame's contents to this loop, so each item is
      // deselected once handled.
      l->items[i].flags &= ~kItemSelected;
    });
    return;
  }
  if (!IsLiveItem(level, obj)) return;
  if (level->items[obj].type == kObjBond) {
    // Taken while a pending atom is still recorded, so undoing the bond change also brings that
    // atom back; ForgetPending follows only afterwards.
    SaveUndoSnapshot();
    SetRxnCentre(level, obj, NextReactingCentreStatus(SkBondRxnCenter(SkRec<SkBond>(level, obj))));
    ForgetPending();
    return;
  }
  if (!IsMappableAtom(level, obj)) return;
  // Comes before the pending atom changes. Undoing the second click of a pair therefore returns to
  // the state where the first atom is waiting.
  SaveUndoSnapshot();
  Sketch* partnerLevel = nullptr;
  int32_t partner = -1;
  if (g_state->pendingAtom < 0) {
    Highlight(level, obj);
    partner = TrackMapLine(s, p, &partnerLevel);
    // Pressed and released on the same atom: this is a click, not a drag. The atom stays
    // highlighted and waits for the next click to name its partner.
    if (partner == obj && partnerLevel == level) {
      g_state->pendingAtom = obj;
      g_state->pendingSketch = level;
      return;
    }
    Highlight(level, obj);
  } else {
    partner = g_state->pendingAtom;
    partnerLevel = g_state->pendingSketch;
    ForgetPending();
  }
  // Clicking the pending atom a second time ends here, which simply cancels it, as ForgetPending
  // has already run.
  if (!IsAtom(partnerLevel, partner) || (partner == obj && partnerLevel == level)) return;
  PairAtoms(level, obj, partnerLevel, partner);
}

// Groups mapped atoms by number, judges each group as a whole, then marks its atoms. The result
// joins the problem bits of all groups and link nodes, and is 0 when none were found.
int32_t CheckAtomMaps(Sketch* s, int selectedOnly) {
  struct Entry {
    Sketch* s;
    int32_t atom;
  };
  std::vector<std::pair<int32_t, std::vector<Entry>>> groups;
  std::function<void(Sketch*, bool)> collect = [&](Sketch* l, bool inherited) {
    for (int32_t i = 0; l && i < l->itemCount; ++i) {
      if (!IsLiveItem(l, i)) continue;
      // Selecting a container counts as selecting everything inside it, at any depth.
      bool sel = inherited || (l->items[i].flags & kItemSelected);
      if (l->items[i].type == kObjAtom && (!selectedOnly || sel)) {
        int32_t m = SkGetAtomMapNumber(l, i);
        if (m <= 0) continue;
        auto it = groups.begin();
        while (it != groups.end() && it->first != m) ++it;
        if (it == groups.end()) {
          groups.push_back({m, {}});
          it = groups.end() - 1;
        }
        it->second.push_back({l, i});
      }
      if (IsContainerType(l->items[i].type)) collect(GetObjChildSketch(l, i), sel);
    }
  };
  collect(s, false);
  int32_t answer = 0;
  for (auto& g : groups) {
    int32_t bits = 0, r = 0, p = 0;
    int32_t first = SkRec<SkAtom>(g.second[0].s, g.second[0].atom)->element;
    for (auto& e : g.second) {
      if (SkRec<SkAtom>(e.s, e.atom)->element != first) bits |= kMapProblemElements;
      int32_t role = GetObjRxnRole(e.s, e.atom);
      if (role == 1) ++r;
      else if (role == 2) ++p;
    }
    // A number must occur on both sides, with a single atom on at least one of them: 1 to 3
    // passes, 2 to 2 and 2 to 0 do not.
    if (r == 0 || p == 0 || (r > 1 && p > 1)) bits |= kMapProblemSides;
    answer |= bits;
    for (auto& e : g.second) {
      // Element and side problems go to every atom of the group, but the hydrogen bit only to the
      // hydrogens, so it is added to a copy made for each atom.
      uint32_t b = static_cast<uint32_t>(bits);
      if (SkRec<SkAtom>(e.s, e.atom)->element == kElemHydrogen) {
        b |= kMapProblemHydrogen;
        answer |= kMapProblemHydrogen;
      }
      if (b) AddObjCheckFlags(e.s, e.atom, 4, b);
    }
  }
  ForEachItem(s, [&answer](Sketch* l, int32_t i) {
    if (!IsLinkNodeSgroup(l, i)) return;
    auto* sg = SkRec<SkSgroup>(l, i);
    for (int32_t k = 0; k < sg->natch && k < SkSgroupCapacity(sg); ++k) {
      int32_t a = SkSgroupSlots(sg)[k].atom;
      if (IsAtom(l, a) && SkGetAtomMapNumber(l, a) > 0) {
        AddObjCheckFlags(l, i, 4, kMapProblemLinkNode);
        answer |= kMapProblemLinkNode;
        // One mapped atom is enough to mark the link node, so the remaining slots are not looked
        // at.
        return;
      }
    }
  });
  return answer;
}

// ------------------------------------------------------------ undo hooks

void SaveMapToolUndoState() {
  if (!MapToolCurrent() || !g_state) return;
  if (!g_undo) g_undo.reset(new (std::nothrow) AtomMapToolState{});
  if (!g_undo) return;
  *g_undo = *g_state;
  g_undo->flagBit = 0;
  // Marks the live tree just before it is copied, so the copy carries the bit as well. Pointers
  // and indices of the live tree could not identify the atom in the copy.
  MarkPendingWithBit(g_undo.get(), GetRootSketch(g_state->pendingSketch ? g_state->pendingSketch : WindowSketch()));
}

void ReleaseMapToolUndoBit() {
  if (!MapToolCurrent() || !g_state || !g_undo) return;
  // Gives the bit back for other uses but leaves the number in g_undo, where it is the key for the
  // later search.
  if (g_undo->flagBit) FreeTempFlagBit(g_undo->flagBit);
}

void MarkMapToolPendingAtom() {
  if (!MapToolCurrent() || !g_state) return;
  MarkPendingWithBit(g_state.get(), GetRootSketch(g_state->pendingSketch ? g_state->pendingSketch : WindowSketch()));
}

void SwapMapToolUndoState(Sketch* restored) {
  if (!MapToolCurrent() || !g_state || !g_undo) return;
  // This is the bit set by MarkMapToolPendingAtom on the tree being left. Its number stays in the
  // state that moves to g_undo, so swapping back can find the atom again.
  if (g_state->flagBit) FreeTempFlagBit(g_state->flagBit);
  std::swap(g_state, g_undo);
  uint32_t bit = g_state->flagBit;
  // The stored atom and sketch belong to the tree that was copied, not to the restored one, so
  // they are dropped and looked up again by the bit.
  g_state->pendingAtom = -1;
  g_state->pendingSketch = nullptr;
  if (!bit || !restored) return;
  Sketch* level = nullptr;
  int32_t atom = FindObjInTree(restored, kObjAtom, bit, &level);
  if (atom >= 0 && level) {
    g_state->pendingAtom = atom;
    g_state->pendingSketch = level;
    level->items[atom].flags &= ~bit;
  }
}

void FreeMapToolUndoState() {
  if (!MapToolCurrent()) return;
  g_undo.reset();
}
