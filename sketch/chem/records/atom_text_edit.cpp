/*
 * Runs the in-place editor in which an atom label is typed and hands the finished text to the
 * label code. A single edit is kept in file-wide state: starting one records the sketches, target
 * and point and opens the box, and finishing or cancelling reads that state and closes it.
 * Finishing takes an undo snapshot before the label changes anything, then applies the text to the
 * selected atoms, to one atom, or to a new atom at the recorded point. Enter can bypass the editor
 * and apply the remembered label at once.
 */
#include "sketch/chem/records/atom_text_edit.h"

#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/fonts/font_cache.h"
#include "core/framework/input_and_timers.h"
#include "core/textedit/in_place_edit.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_label_editor.h"
#include "sketch/chem/records/label_application.h"
#include "sketch/clipboard/clipboard_commands.h"
#include "sketch/model/sketch.h"
#include "sketch/model/sketch_iter.h"
#include "sketch/model/undo.h"
#include "sketch/reactions/reaction_components.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/model/item_texts.h"
#include "sketch/tools/select_state.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

#include <cstring>

namespace {

constexpr int32_t kEnter = 13;
constexpr int32_t kEditFlags = 0xC800;
// Equal to kMaxLabelText, the longest text the label grammar reads.
constexpr int32_t kMaxEditText = 79;

struct TextEditState {
  bool open = false;
  Sketch* top = nullptr;
  Sketch* holding = nullptr;
  int32_t target = kTextEditNewAtom;
  SkPoint point{0, 0};
  RECT box{0, 0, 0, 0};
};
TextEditState g_edit;

bool LiveAtom(Sketch* s, int32_t i) {
  return s && SkValidItem(s, i) && s->items[i].rec && !(s->items[i].flags & kItemDeleted) &&
         s->items[i].type == kObjAtom;
}

// Where a label for the selected atoms is typed: near the top-left corner
// of the visible part of the page.
SkPoint SelectionLabelPoint() {
  SkPoint p{0, 0};
  SketchWindowData* d = LockSketchWindowDataNoSketch();
  if (!d) return p;
  const RECT& r = d->drawRect;
  p = SkPoint{r.left + 200, r.top + 90};
  UnlockSketchWindowData();
  return p;
}

// The changed atoms and bonds met before the target in a walk over the
// tree come out selected: the ones the label drew.
void SelectDrawnBefore(Sketch* s, Sketch* holding, int32_t target) {
  SkIterator* it = CreateSkIterator(s, 0, 0);
  if (!it) return;
  Sketch* level = nullptr;
  for (int32_t i = SkIterNextDeep(it, &level); i >= 0; i = SkIterNextDeep(it, &level)) {
    // Both sketch and index are compared, because the same index can occur in another sketch of
    // the tree. The target and whatever follows it are not selected here.
    if (level == holding && i == target) break;
    uint32_t f = level->items[i].flags;
    int32_t t = level->items[i].type;
    if ((f & kItemDeleted) || !(f & kItemChanged) || (t != kObjAtom && t != kObjBond)) continue;
    level->items[i].flags |= kItemSelected;
  }
  FreeSkIterator(it);
}

}  // namespace

int IsAtomTextEditOpen() { return g_edit.open ? 1 : 0; }

void StartAtomTextEdit(Sketch* top, int32_t atom, Sketch* holding, int32_t ch) {
  if (ch == kEnter && (!GetLastTextToolLabel()[0] || holding)) {
    char text[kLastLabelSize + 1];
    std::strcpy(text, GetLastTextToolLabel());
    if (holding && LiveAtom(holding, atom)) {
      const SkAtom* a = SkRec<SkAtom>(holding, atom);
      g_edit.point = SkPoint{a->xInt, a->yInt};
    }
    ApplyLabelToAtom(top, LiveAtom(holding, atom) ? atom : kTextEditNewAtom, holding, g_edit.point.x, g_edit.point.y,
                     text);
    return;
  }
  g_edit.top = top;
  g_edit.holding = holding;
  g_edit.target = atom;
  if (atom >= 0 && LiveAtom(holding, atom)) {
    const SkAtom* a = SkRec<SkAtom>(holding, atom);
    g_edit.point = SkPoint{a->xInt, a->yInt};
  } else {
    // An index that names no live atom is treated as a request for a new atom.
    g_edit.target = atom == kTextEditSelection ? kTextEditSelection : kTextEditNewAtom;
    if (g_edit.target == kTextEditNewAtom) {
      // The point of the last click on empty canvas, else the middle of
      // the view: a label typed after a click goes where the click was.
      GetPastePoint(&g_edit.point);
    } else {
      g_edit.point = SelectionLabelPoint();
    }
  }
  // Three average characters by one line of the default font, centred on
  // the point and moved one character right and one line down.
  QELWindowRecord* w = GetSketchWindow();
  BeginSketchDrawing();
  int32_t cw = QELXSize(1), ch1 = QELYSize(1);
  // Fallback sizes keep the box from collapsing when the font measures as nothing.
  if (cw <= 0) cw = 60;
  if (ch1 <= 0) ch1 = 120;
  // With cw 60, ch1 120 and the point at (1000, 1000), the box runs from (970, 1060) to (1150,
  // 1180): 180 wide and 120 high.
  RECT box{g_edit.point.x - 3 * cw / 2 + cw, g_edit.point.y - ch1 / 2 + ch1, g_edit.point.x + 3 * cw / 2 + cw,
           g_edit.point.y + ch1 / 2 + ch1};
  g_edit.box = box;
  HWND edit = w ? CreateInPlaceTextEdit(w, &box, 0, 0, kEditFlags) : HWND(0);
  EndSketchDrawing();
  // Without a window or an editor the edit counts as not open, and a later finish or cancel does
  // nothing.
  g_edit.open = edit != 0;
  // Other codes, Enter among them, open the editor without typing anything into it.
  if (g_edit.open && ch >= 1 && ch <= 126 && ch != kEnter) QELEditTextPokeChar(ch);
}

int CancelAtomTextEdit() {
  if (!g_edit.open) return 0;
  g_edit.open = false;
  if (!QELEditTextActive()) return 0;
  EndInPlaceTextEdit();
  InvalidateSketchArea();
  return 1;
}

int FinishAtomTextEdit(Sketch* s) {
  if (!g_edit.open) return 0;
  g_edit.open = false;
  if (!QELEditTextActive()) return 0;
  char text[kMaxEditText + 1] = {};
  EditTextHandle styled = QELEditTextBuffer();
  // The text must be taken out before the editor is ended. With no buffer it stays empty, and the
  // empty text is still applied.
  if (styled) EditTextToStr(styled, text, kMaxEditText + 1);
  EndInPlaceTextEdit();
  InvalidateSketchArea();
  QELWaitCursor();
  SaveUndoSnapshot();
  if (g_edit.target == kTextEditSelection) {
    SetLastTextToolLabel(text);
    ApplyLabelText(s, g_edit.point.x, g_edit.point.y, text, 0);
  } else {
    Sketch* holding = g_edit.holding ? g_edit.holding : s;
    // The atom is checked again, since it may have been deleted while the editor was open; the
    // label then goes to a new atom at the recorded point.
    int32_t target = LiveAtom(holding, g_edit.target) ? g_edit.target : kTextEditNewAtom;
    ApplyLabelToAtom(g_edit.top ? g_edit.top : s, target, holding, g_edit.point.x, g_edit.point.y, text);
    if (target >= 0) SelectDrawnBefore(g_edit.top ? g_edit.top : s, holding, target);
  }
  HideReactionLabels();
  SkDrawSettings* settings = GetDrawSettings();
  // The selection survives only when the settings exist and ask for drawn items to stay selected.
  if (!settings || !settings->selectDrawn) DeselectAll(s);
  QELResetCursor();
  return 1;
}
