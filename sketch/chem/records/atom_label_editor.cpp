// The atom tool and its in-place label editor.
#include "sketch/chem/records/atom_label_editor.h"

#include "core/controls/combo_boxes.h"
#include "core/framework/input_and_timers.h"
#include "core/framework/window_table.h"
#include "core/textedit/text_edit.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/atom_labels.h"
#include "sketch/tools/hover.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/model/tree_utils.h"
#include "sketch/model/undo.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/snapping.h"
#include "sketch/chem/records/label_application.h"
#include "sketch/view/atom_label_drawing.h"
#include "sketch/view/bond_rendering.h"
#include "sketch/view/geometry_ops.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/tools/hit_testing.h"
#include "sketch/tools/select_state.h"
#include "sketch/view/clock_positions.h"
#include "sketch/view/grid.h"
#include "sketch/view/object_bounds.h"
#include "sketch/view/window_stack.h"
#include "sketch/tools/bond_tool_click.h"
#include "sketch/tools/chem_drawing_tools.h"
#include "sketch/tools/edit_objects_frame.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// Runs one in-place label editor and applies its text to atoms. A click opens a combo box seeded
// with the atom's shown label or the last one typed, and events from the box finish or cancel the
// edit. The open edit lives in g_editor, while g_lastLabel outlives it. Finishing reads the field,
// destroys the box, resets g_editor, saves undo and only then changes the sketch. Without a host
// window the same flow runs on the stored text.
constexpr int32_t kLabelListString = 2101;

struct LabelEditor {
  bool open = false;
  QELWindowRecord* combo = nullptr;  // none in a window-less run
  std::string text;
  SkPoint point = {0, 0};
  bool hasInitial = false;
  std::string initial;
  // What the user typed or picked as a label: choosing "More..." from the
  // list puts that entry in the field, but the edit ends with this text.
  std::string typed;
};
// At most one edit exists at a time. Assigning a fresh LabelEditor resets the state but does not
// destroy the box, so code that still has a live box must call QELDestroyComboBox first.
LabelEditor g_editor;
std::string g_lastLabel;

std::string Cut(const std::string& t) { return t.substr(0, kMaxLabelText); }

// The framework record of the current sketch window, when it is one.
QELWindowRecord* HostRecord() {
  QELWindowRecord* r = GetSketchWindow();
  return r && r->window ? r : nullptr;
}

// Returns null without a host window, which the callers accept as an editor without a box. Sizes
// follow the window's font: with the fallback cell of 8 by 16 the corner lies 8 left of and 12
// above the label point, and the requested size is 88 by 208.
QELWindowRecord* CreateEditorBox(SkPoint labelPoint) {
  QELWindowRecord* host = HostRecord();
  if (!host) return nullptr;
  int32_t cw = 8, ch = 16;
  if (HDC dc = GetDC(host->window)) {
    TEXTMETRIC tm;
    if (GetTextMetrics(dc, &tm)) {
      cw = tm.tmAveCharWidth;
      ch = tm.tmHeight;
    }
    ReleaseDC(host->window, dc);
  }
  SkPoint d = VirtualToDevicePoint(labelPoint);
  POINT corner = {d.x - cw, d.y - ch * 3 / 4};
  QELWindowRecord* box = QELCreateComboBox(host, 0, CBS_DROPDOWN, corner, cw * 11, ch * 13);
  if (box && box->window) SendMessageA(box->window, CB_LIMITTEXT, kMaxLabelText, 0);
  return box;
}

HWND BoxWindow() { return g_editor.combo ? g_editor.combo->window : 0; }

std::string FieldText() {
  char buf[kMaxLabelText + 1] = {0};
  if (g_editor.combo) QELComboBoxGetText(g_editor.combo, -1, buf, sizeof buf);
  return buf;
}

// Whether the field shows the list's last entry, "More...".
bool FieldShowsMore() {
  HWND box = BoxWindow();
  if (!box) return false;
  // An error from CB_GETCOUNT (-1) gives -2 here and an empty list gives -1, so the next test
  // rejects both.
  LRESULT last = SendMessageA(box, CB_GETCOUNT, 0, 0) - 1;
  if (last < 0) return false;
  LRESULT length = SendMessageA(box, CB_GETLBTEXTLEN, static_cast<WPARAM>(last), 0);
  // CB_GETLBTEXT takes no buffer size, so the length must be known to fit entry before the copy.
  if (length < 0 || length > kMaxLabelText) return false;
  char entry[kMaxLabelText + 1] = {0};
  SendMessageA(box, CB_GETLBTEXT, static_cast<WPARAM>(last), reinterpret_cast<LPARAM>(entry));
  return FieldText() == entry;
}

// Every item of the tree, depth first.
template <typename F>
void Walk(Sketch* s, F&& visit) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    visit(s, i);
    if (Sketch* c = GetObjChildSketch(s, i)) Walk(c, visit);
  }
}

void MarkAtomsIn(Sketch* s, uint32_t bit) {
  Walk(s, [bit](Sketch* level, int32_t i) {
    if (level->items[i].type == kObjAtom && !(level->items[i].flags & kItemDeleted)) level->items[i].flags |= bit;
  });
}

}  // namespace

void SetLastLabelText(const char* text) { g_lastLabel = Cut(text ? text : ""); }
const char* GetLastLabelTextForTest() { return g_lastLabel.c_str(); }
int IsAtomLabelEditorOpen() { return g_editor.open ? 1 : 0; }

void SetAtomLabelEditorText(const char* text) {
  if (!g_editor.open) return;
  g_editor.text = Cut(text ? text : "");
  g_editor.typed = g_editor.text;
  if (g_editor.combo) QELComboBoxSetText(g_editor.combo, -1, g_editor.text.c_str());
}

int GetAtomLabelEditorText(char* dst, int32_t size) {
  if (!g_editor.open || !dst || size <= 0) return 0;
  if (g_editor.combo) {
    char buf[kMaxLabelText + 1] = {0};
    QELComboBoxGetText(g_editor.combo, -1, buf, sizeof buf);
    g_editor.text = buf;
  }
  std::strncpy(dst, g_editor.text.c_str(), static_cast<size_t>(size - 1));
  dst[size - 1] = 0;
  return 1;
}

int OpenAtomLabelEditor(SkPoint point, const char* text, int32_t listStringId, int keepInitial) {
  if (g_editor.open && g_editor.combo) QELDestroyComboBox(g_editor.combo, -1);
  g_editor.open = true;
  g_editor.point = point;
  g_editor.text = Cut(text ? text : "");
  g_editor.typed = g_editor.text;
  g_editor.combo = CreateEditorBox(point);
  if (g_editor.combo) {
    QELComboBoxLoadList(g_editor.combo, -1, listStringId);
    QELComboBoxSetText(g_editor.combo, -1, g_editor.text.c_str());
    QELComboBoxSetFocus(g_editor.combo, -1);
    QELComboBoxRedraw(g_editor.combo, -1, 1);
  }
  if (keepInitial) {
    g_editor.hasInitial = true;
    g_editor.initial = g_editor.text;
  }
  return 1;
}

void ForgetAtomLabelEditor() { g_editor = LabelEditor{}; }

int CancelAtomLabelEdit() {
  if (!g_editor.open) return 0;
  ClearHoverSuppression();
  if (g_editor.combo) QELDestroyComboBox(g_editor.combo, -1);
  g_editor = LabelEditor{};
  return 1;
}

int AtomLabelEditorEvent(Sketch* s, UINT message, WPARAM wparam, LPARAM lparam) {
  if (!g_editor.open) return 0;
  switch (message) {
    case QELM_TEXTENTER:
      // Enter on the "More..." entry chooses it, as a click on it does.
      if (FieldShowsMore())
        AtomLabelEditorChoseMore(s);
      else
        FinishAtomLabelEdit(s);
      return 1;
    case QELM_TEXTESCAPE:
      return CancelAtomLabelEdit();
    case WM_COMMAND: {
      HWND box = BoxWindow();
      if (!box || static_cast<HWND>(lparam) != box) return 0;
      int32_t code = HIWORD(wparam);
      if (code == CBN_SELENDOK && FieldShowsMore()) {
        // The box is still reporting; it goes when this Enter arrives.
        PostMessageA(GetParent(box), QELM_TEXTENTER, 0, 0);
      } else if (code == CBN_EDITCHANGE || code == CBN_SELENDOK) {
        // Typing, or an entry picked from the dropped list; stepping
        // through the entries with the arrow keys only shows them.
        if (!FieldShowsMore()) g_editor.typed = FieldText();
      }
      return 1;
    }
    default:
      return 0;
  }
}

int FinishAtomLabelEdit(Sketch* s) { return FinishAtomLabelEditEx(s, 0); }

int FinishAtomLabelEditEx(Sketch* s, int defaultCarbon) {
  if (!g_editor.open) return 0;
  ClearHoverSuppression();
  char buf[kMaxLabelText + 1] = {0};
  // Must come before the box is destroyed, because the text is read from it.
  GetAtomLabelEditorText(buf, sizeof buf);
  if (g_editor.combo) QELDestroyComboBox(g_editor.combo, -1);
  // The state is moved out and reset before the sketch is touched, so IsAtomLabelEditorOpen
  // already answers 0 while the label is applied.
  LabelEditor done = std::move(g_editor);
  g_editor = LabelEditor{};
  std::string text = buf;
  if (!text.empty()) g_lastLabel = text;
  // An unchanged label ends here, before the undo snapshot and the modified flag, so pressing
  // Enter on an existing label adds no undo step.
  if (done.hasInitial && text == done.initial) return 1;
  if (!s) return 1;
  QELWaitCursor();
  SaveUndoSnapshot();
  if (text.empty() && defaultCarbon) text = "C";
  if (Sketch* root = GetRootSketch(s)) root->flags |= kSketchModified;
  ApplyLabelText(s, done.point.x, done.point.y, text.c_str(), defaultCarbon);
  QELResetCursor();
  return 1;
}

void AtomLabelEditorChoseMore(Sketch* s) {
  if (!g_editor.open) return;
  // Puts the typed text back over the "More..." entry, since finishing reads the field. If O was
  // typed before "More..." was picked, O is applied.
  SetAtomLabelEditorText(g_editor.typed.c_str());
  FinishAtomLabelEditEx(s, 1);
  OpenEditObjectsDialog();
}

void ApplyLabelText(Sketch* s, int32_t x, int32_t y, const char* text, int defaultCarbon) {
  if (!s) return;
  // Without a bit nothing is applied. From here on no path may return before FreeTempFlagBit.
  uint32_t bit = AllocTempFlagBit();
  if (!bit) return;
  // The bit may carry leftovers from an earlier use, which would turn unselected atoms into
  // targets.
  Walk(s, [bit](Sketch* level, int32_t i) { level->items[i].flags &= ~bit; });
  // The targets are fixed before any label adds or removes items.
  Walk(s, [bit](Sketch* level, int32_t i) {
    // A selected container marks the atoms at every depth beneath it, so selecting a molecule
    // relabels its atoms even when they are not selected themselves.
    uint32_t f = level->items[i].flags;
    if (!(f & kItemSelected) || (f & kItemDeleted)) return;
    if (level->items[i].type == kObjAtom)
      level->items[i].flags |= bit;
    else if (Sketch* c = GetObjChildSketch(level, i))
      MarkAtomsIn(c, bit);
  });
  // The levels and indices gathered here are used after earlier labels have been applied, so the
  // loop depends on both staying valid throughout.
  std::vector<std::pair<Sketch*, int32_t>> targets;
  Walk(s, [&](Sketch* level, int32_t i) {
    if ((level->items[i].flags & bit) && level->items[i].type == kObjAtom) targets.push_back({level, i});
  });
  std::string t = Cut(text ? text : "");
  for (auto& [level, atom] : targets) {
    char buf[kMaxLabelText + 1];
    std::strncpy(buf, t.c_str(), sizeof buf);
    buf[kMaxLabelText] = 0;
    ApplyLabelToAtom(s, atom, level, x, y, buf);
  }
  if (targets.empty()) {
    if (t.empty() && defaultCarbon) t = "C";
    char buf[kMaxLabelText + 1];
    std::strncpy(buf, t.c_str(), sizeof buf);
    buf[kMaxLabelText] = 0;
    ApplyLabelToAtom(s, -1, nullptr, x, y, buf);
  }
  DeselectAll(s);
  Walk(s, [bit](Sketch* level, int32_t i) {
    SkObjSlot& slot = level->items[i];
    bool chem = slot.type == kObjAtom || slot.type == kObjBond;
    // After DeselectAll the selection is rebuilt from kItemChanged, limited to atoms and bonds
    // that are not deleted.
    if (chem && (slot.flags & kItemChanged) && !(slot.flags & kItemDeleted)) {
      slot.flags |= kItemSelected;
      slot.flags &= ~bit;
    }
    if (chem && (slot.flags & bit)) slot.flags &= ~kItemSelected;
    slot.flags &= ~bit;
  });
  FreeTempFlagBit(bit);
}

// Settles any open edit first, then lets TrackNewBond work from the atom hit, then either applies
// the last label at once (ctrl) or opens the editor. Each stage can end the click early.
void AtomToolClick(Sketch* s, SkPoint p, int shift, int ctrl) {
  if (!s) return;
  Sketch* level = nullptr;
  int32_t atom = FindSnapObject(s, 0, kObjAtom, &p, &level);
  if (g_editor.open) {
    // Shift changes the selection that the open edit will be applied to, so the editor stays open
    // and takes the focus back.
    if (shift && atom >= 0) {
      ToggleSelection(level, atom);
      if (g_editor.combo) QELComboBoxSetFocus(g_editor.combo, -1);
      return;
    }
    FinishAtomLabelEdit(s);
    if (atom < 0) return;
    // Applying the label may have added or removed items, so the earlier level and index cannot be
    // reused.
    atom = FindSnapObject(s, 0, kObjAtom, &p, &level);
  }
  DeselectAll(s);
  if (atom >= 0) {
    SkPoint end = p;
    int handled = 0, existingChanged = 0;
    if (TrackNewBond(s, level, atom, &end, 1, 0, &handled, &existingChanged)) {
      Sketch* selLevel = nullptr;
      int32_t selected = FindObjInTree(s, kObjAtom, kItemSelected, &selLevel);
      if (selected >= 0) {
        level = selLevel;
        atom = selected;
      }
    }
    // ApplyLabelText works on the selection, so the atom must be selected before a label is
    // applied or the editor opens.
    SelectSketchObject(level, atom);
    if (existingChanged) return;
  }
  if (ctrl) {
    if (atom < 0) {
      level = NewMoleculeWithAtom(s, p, &atom);
      if (!level) return;
    }
    SuppressHoverFor(level, atom);
    ApplyLabelText(s, p.x, p.y, g_lastLabel.c_str(), 1);
    return;
  }
  SkPoint labelPoint = p;
  std::string text = g_lastLabel;
  // Stays false when the field is only seeded with the last label, so Enter without typing still
  // applies that label. For an atom that shows its own label, keep lets the same Enter leave the
  // atom alone.
  bool keep = false;
  if (atom < 0) {
    Sketch* bondLevel = nullptr;
    int32_t bond = FindBondAtPoint(s, 0, p, &bondLevel);
    // On a bond the click acts as the bond tool and opens no editor.
    if (bond >= 0 && !IsObjExcluded(bondLevel, bond)) {
      ApplyBondToolToBond(bondLevel, bond, 1);
      SelectSketchObject(bondLevel, bond);
      return;
    }
  } else {
    SkAtom* a = SkAtomItem(level, atom);
    labelPoint = {a->xInt, a->yInt};
    if (IsAtomLabelShown(level, atom)) {
      char buf[kMaxLabelText + 1] = {0};
      GetAtomLabelText(level, atom, buf, sizeof buf);
      text = buf;
      keep = true;
    }
    SuppressHoverFor(level, atom);
  }
  OpenAtomLabelEditor(labelPoint, text.c_str(), kLabelListString, keep ? 1 : 0);
}
