// Starting, typing into and committing the in-place text edit.
#include "sketch/tools/text_tool_edit.h"

#include "core/drawing/drawing_layer.h"
#include "core/fonts/font_cache.h"
#include "core/framework/input_and_timers.h"
#include "core/locale/country.h"
#include "core/textedit/in_place_edit.h"
#include "sketch/chem/dialogs/attach_data_dialog.h"
#include "sketch/chem/dialogs/attach_selection.h"
#include "sketch/chem/dialogs/sgroup_attributes.h"
#include "sketch/chem/records/atom_text_edit.h"
#include "sketch/chem/records/data_sgroup_ops.h"
#include "sketch/chem/records/data_value_text.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/model/tree_utils.h"
#include "sketch/model/undo.h"
#include "sketch/reactions/reaction_components.h"
#include "sketch/residues/sequence_typing.h"
#include "sketch/reactions/reaction_scheme.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/snapping.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/model/item_texts.h"
#include "sketch/tools/current_attributes.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/drag_selection.h"
#include "sketch/tools/hit_testing.h"
#include "sketch/tools/select_state.h"
#include "sketch/view/default_text_font.h"
#include "sketch/view/highlight_blink.h"
#include "sketch/view/sketch_window_data.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

namespace {

constexpr int32_t kEnter = 13;
constexpr int32_t kSequenceToolId = 1110;

// The one edit of the program.
struct TextEdit {
  // Holds the result of the last attempt to open the window. It can lag behind the window, so
  // IsTextEditOpen also asks QELEditTextActive, and EndTextEdit resets it when no edit is active.
  bool open = false;
  // For a new text this is the sketch it was started in, and for a data value the sketch holding
  // the S-group.
  Sketch* level = nullptr;  // the sketch holding the edited text object
  int32_t item = -1;        // the edited text object; -1 new text or data value
  // The unclipped box in virtual units. The commit stores this one, not the clipped copy the
  // window was opened with.
  SkRect box{0, 0, 0, 0};
  // Read again at commit, where it decides whether the box is measured anew from the typed text.
  uint32_t flags = 0;
  // 0 means that no reduction is pending.
  int32_t savedFontSize = 0;
};
TextEdit g_edit;

SkPoint MousePoint() {
  POINT m{};
  QELGetMousePos(&m);
  return {m.x, m.y};
}

bool Live(Sketch* s, int32_t i) { return s && SkValidItem(s, i) && !(s->items[i].flags & kItemDeleted); }

// The box inside the window's drawing rectangle.
RECT ClippedBox(const SkRect& r) {
  RECT box{r.left, r.top, r.right, r.bottom};
  // Without window data to lock, the box is returned unclipped.
  if (SketchWindowData* d = LockSketchWindowDataNoSketch()) {
    const RECT& a = d->drawRect;
    if (box.left < a.left) box.left = a.left;
    if (box.top < a.top) box.top = a.top;
    if (box.right > a.right) box.right = a.right;
    if (box.bottom > a.bottom) box.bottom = a.bottom;
    UnlockSketchWindowData();
  }
  return box;
}

// Clipping works on a local copy, so g_edit.box keeps the full extent for the commit. Without a
// sketch window nothing is created and the result is false.
bool OpenEditWindow(const SkRect& r, EditTextHandle text, uint32_t align, uint32_t flags) {
  RECT box = ClippedBox(r);
  QELWindowRecord* w = GetSketchWindow();
  HWND edit = w ? CreateInPlaceTextEdit(w, &box, text, align, flags) : HWND(0);
  g_edit.open = edit != 0;
  return g_edit.open;
}

// The Attach Data mode in this sketch: the dialog works on it and objects
// carry the blink highlight.
bool AttachModeIn(Sketch* s) {
  AttachDataState* st = GetAttachDataState();
  return st && s && GetAttachTargetSketch() == s && GetBlinkFlag() && HasAttachTargets(s);
}

bool HighlightLastDrawn() {
  const SkDrawSettings* d = GetDrawSettings();
  return d && d->highlightLastDrawn;
}

// The committed object stays selected only with the setting on and the
// caller asking for it.
void SetCommittedSelection(Sketch* s, int32_t item, int keepSelected) {
  if (!Live(s, item)) return;
  if (HighlightLastDrawn() && keepSelected)
    s->items[item].flags |= kItemSelected;
  else
    s->items[item].flags &= ~kItemSelected;
}

// The edit window's text size added to the box's top-left corner. The
// window reports device units; the box is in virtual units (the caller
// draws in the sketch's mapping).
void MeasureBox(SkRect* box) {
  int32_t size[2] = {0, 0};
  // When no size can be had, the box stays as it was when the edit opened.
  if (!QELEditTextSize(size)) return;
  box->right = box->left + QELXVirtual(size[0]);
  box->bottom = box->top + QELYVirtual(size[1]);
}

void CloseEdit() {
  EndInPlaceTextEdit();
  g_edit.open = false;
  g_edit.item = -1;
  g_edit.level = nullptr;
}

void StopBlinkAndClear(Sketch* s) {
  // The bit is read before the blink ends because it is still needed to clear the items.
  uint32_t bit = GetBlinkFlag();
  if (!bit) return;
  EndBlink();
  ClearItemFlagsDeep(s, bit);
}

// Opens an edit with no text behind it, one character wide and centred vertically on the point.
// With a line height of 120 and p.y at 500 the box runs from 440 to 560. The sizes 60 and 120
// stand in when the font reports none.
void StartNewText(Sketch* s, SkPoint p, uint32_t align) {
  int32_t cw = QELXSize(1), lh = QELYSize(1);
  if (cw <= 0) cw = 60;
  if (lh <= 0) lh = 120;
  g_edit.item = -1;
  g_edit.level = s;
  g_edit.box = {p.x, p.y - lh / 2, p.x + cw, p.y - lh / 2 + lh};
  g_edit.flags = kTextGrowsBothWays;
  bool attach = AttachModeIn(s);
  // In attach mode the typed text becomes a data value, so it gets the one-line layout and a
  // reduced default size, set before the window opens. Each way through CommitDataTextEdit puts
  // the size back.
  if (attach) {
    g_edit.flags = kTextOneLineEntry;
    ReduceDefaultFontSize();
    SetAttachTargetSketch(s);
  }
  // The window is opened in both cases. The record's query operator goes into the edit buffer, so
  // it has to wait until the window is up.
  if (OpenEditWindow(g_edit.box, 0, align, g_edit.flags) && attach) {
    SgroupAttributes rec{};
    GetAttachRecord(&rec);
    SetQueryOpOfValueText(QELEditTextBuffer(), rec.data.queryOp);
  }
}

}  // namespace

int IsTextEditOpen() { return g_edit.open && QELEditTextActive() ? 1 : 0; }
int32_t GetEditedTextItemForTest() { return g_edit.item; }

int IsTypableChar(int32_t c) {
  if (c == kEnter) return 1;
  if (QELGetCountry() == 81) return c >= 32;
  return c >= 32 && c <= 126;
}

// A second call before the restore shrinks the size again but keeps the first remembered one: 100
// becomes 75 and then 56, and the restore still gives 100.
void ReduceDefaultFontSize() {
  int32_t size = GetDefaultTextSize();
  if (!g_edit.savedFontSize) g_edit.savedFontSize = size;
  SetDefaultTextSize(size * 3 / 4);
}

// Does nothing unless a reduction is pending, so the commits can call it whether or not the edit
// was a data value.
void RestoreDefaultFontSize() {
  if (!g_edit.savedFontSize) return;
  SetDefaultTextSize(g_edit.savedFontSize);
  g_edit.savedFontSize = 0;
}

// Looks for something to edit under the mouse, records it in g_edit and opens the window over it.
// What is recorded here, together with the current data S-group, later steers EndTextEdit. Cursor
// changes are held off and the drawing bracket is open meanwhile; both exits have to undo the two.
void StartTextEdit(Sketch* s) {
  if (!s) return;
  SkPoint p = MousePoint();
  uint32_t align = static_cast<uint32_t>(GetCurrentTextAlign());
  FontSpec font{};
  GetDefaultFontSpec(&font);
  SetDefaultFontSpec(&font);
  SetToolCursor(kCursorIBeam);
  QELAllowCursorChanges(0);
  BeginSketchDrawing();

  Sketch* level = nullptr;
  int32_t text = FindObjOfKindAtPoint(s, 0, kObjText, p, &level);
  Sketch* dataLevel = nullptr;
  int32_t data = -1;
  // A text object under the point wins over a data S-group, so the second search runs just when
  // the first fails.
  if (text < 0) {
    data = FindObjOfKindAtPoint(s, 0, kObjDataSgroup, p, &dataLevel);
    if (data < 0 && GetBlinkFlag()) data = OnlyItemOfKind(s, kObjDataSgroup, GetBlinkFlag(), &dataLevel);
  }
  if (text < 0 && data < 0) {
    StartNewText(s, p, align);
    EndSketchDrawing();
    QELAllowCursorChanges(1);
    SetToolCursor(kCursorCrossHair);
    return;
  }

  EditTextHandle edited = 0;
  // Taken before the highlight or the text changes. CommitTextEdit relies on it and takes no
  // snapshot of its own for an existing text.
  SaveUndoSnapshotKeepBlink();
  if (data >= 0) {
    // The highlight moves from whatever carried it to the members of this S-group, at most 256 of
    // them, using the bit read before the blink ended.
    if (uint32_t bit = GetBlinkFlag()) {
      EndBlink();
      ClearItemFlagsDeep(s, bit);
      int32_t members[256];
      int32_t n = GetDataSgroupMembers(dataLevel, data, members, 256);
      for (int32_t k = 0; k < n; ++k)
        if (Live(dataLevel, members[k])) dataLevel->items[members[k]].flags |= bit;
      StartBlink();
    }
    SgroupAttributes rec{};
    // The S-group's data attributes are laid over the current record and stored back before the
    // dialog gets its message, so the record already describes this S-group by then.
    GetAttachRecord(&rec);
    GetSgroupAttributes(dataLevel, data, &rec, kAttrData);
    StoreAttachRecord(&rec);
    SetAttachTargetSketch(s);
    SendAttachDataMessage(kAttachDataMessage, 1, 0);
    SkGetDataSgroupDisplayRect(dataLevel, data, &g_edit.box);
    SkGetDataSgroupValueText(dataLevel, data, &edited);
    if (edited) SaveEditedValueText(EditTextCopyBuffer(edited));
    // This makes EndTextEdit choose CommitDataTextEdit. The item stays -1 because it names text
    // objects alone.
    SetCurrentDataSgroup(dataLevel, data);
    g_edit.item = -1;
    g_edit.level = dataLevel;
  } else {
    // A plain text edit attaches nothing, so the attach dialog is told and the highlight is taken
    // off the whole tree.
    AttachDataToolChanged(1010, 0);
    StopBlinkAndClear(s);
    GetObjBounds(level, text, &g_edit.box);
    edited = GetTextObjText(level, text);
    g_edit.item = text;
    g_edit.level = level;
  }
  // These flags are kept for the commit; the window itself is opened with 0. A text that does not
  // grow both ways therefore keeps its box when committed.
  g_edit.flags = edited ? QELEditTextGetFlags(edited) : kTextGrowsBothWays;
  OpenEditWindow(g_edit.box, edited, 0, 0);
  HideReactionLabels();
  EndSketchDrawing();
  QELAllowCursorChanges(1);
  SetToolCursor(kCursorCrossHair);
}

// Walks the tree in item order and enters molecule groups whether or not they are selected
// themselves. The level is null when the result is -1, so callers must test the result before
// using it.
int32_t FindTypingTarget(Sketch* s, Sketch** level, int32_t* atomCount) {
  if (atomCount) *atomCount = 0;
  if (level) *level = nullptr;
  if (!s) return -1;
  int32_t firstAtom = -1, count = 0;
  Sketch* atomLevel = nullptr;
  int32_t rect = -1;
  Sketch* rectLevel = nullptr;
  struct Walk {
    static void Run(Sketch* s, int32_t& atom, Sketch*& atomLevel, int32_t& count, int32_t& rect, Sketch*& rectLevel) {
      // The count is shared by all recursion levels, so the second selected atom ends the whole
      // walk. Three selected atoms are reported as 2, meaning two or more.
      for (int32_t i = 0; i < s->itemCount && count < 2; ++i) {
        uint32_t f = s->items[i].flags;
        if (f & kItemDeleted) continue;
        int32_t t = s->items[i].type;
        if (t == kObjMolGroup) {
          if (Sketch* c = GetObjChildSketch(s, i)) Run(c, atom, atomLevel, count, rect, rectLevel);
          continue;
        }
        if (!(f & kItemSelected)) continue;
        if (t == kObjAtom) {
          if (atom < 0) {
            atom = i;
            atomLevel = s;
          }
          ++count;
        } else if (t == kObjRect && rect < 0) {
          rect = i;
          rectLevel = s;
        }
      }
    }
  };
  Walk::Run(s, firstAtom, atomLevel, count, rect, rectLevel);
  if (atomCount) *atomCount = count;
  if (firstAtom >= 0) {
    if (level) *level = atomLevel;
    return firstAtom;
  }
  if (level) *level = rectLevel;
  return rect;
}

// Turns a typed character into the edit that suits the selection: one atom, several atoms, a
// rectangle to write in, or a new atom.
void TypeOnCanvas(Sketch* s, int32_t c) {
  if (!s) return;
  // Sequence typing gets the character before the IsTypableChar test and so also sees codes that
  // test would refuse.
  if (GetCurrentTool() == kSequenceToolId) {
    TypeSequenceChar(s, c);
    return;
  }
  if (!IsTypableChar(c)) return;
  g_edit.item = -1;
  EndTextEdit(s, 0);
  Sketch* level = nullptr;
  int32_t atoms = 0;
  int32_t target = FindTypingTarget(s, &level, &atoms);
  // With no atom or rectangle selected, the character starts a new atom under these three tools
  // and is dropped under any other.
  if (target < 0) {
    int32_t tool = GetCurrentTool();
    if (tool == 1000 || tool == 1114 || tool == 1128) StartAtomTextEdit(s, kTextEditNewAtom, nullptr, c);
    return;
  }
  if (level->items[target].type == kObjRect) {
    SkRect r{};
    GetObjBounds(level, target, &r);
    DeselectAll(s);
    BeginSketchDrawing();
    // The text box is 2 device units larger than the rectangle on each side, converted to virtual
    // units. With both gaps at 10, a left edge of 100 becomes 90.
    int32_t gx = QELXVirtual(2), gy = QELYVirtual(2);
    g_edit.box = {r.left - gx, r.top - gy, r.right + gx, r.bottom + gy};
    g_edit.flags = kTextWrapsInBox;
    g_edit.item = -1;
    g_edit.level = s;
    // The window opens on an empty text, and the character that started the edit is put in
    // afterwards, so it is lost if the window cannot be created.
    if (OpenEditWindow(g_edit.box, 0, static_cast<uint32_t>(GetCurrentTextAlign()), kTextWrapsInBox))
      QELEditTextPokeChar(c);
    EndSketchDrawing();
    return;
  }
  if (level->items[target].type != kObjAtom) return;
  // The walk stops at 2, so anything but 1 means that the edit applies to the whole selection.
  if (atoms == 1)
    StartAtomTextEdit(s, target, level, c);
  else
    StartAtomTextEdit(s, kTextEditSelection, level, c);
}

int EndTextEdit(Sketch* s, int keepSelected) {
  if (!QELEditTextActive()) {
    g_edit.open = false;
    return 0;
  }
  // A data value is committed with keepSelected 0, so the S-group ends up deselected whatever the
  // caller asked for.
  if (HasCurrentDataSgroup() || AttachModeIn(s)) return CommitDataTextEdit(s, 0);
  return CommitTextEdit(s, keepSelected);
}

int CommitTextEdit(Sketch* s, int keepSelected) {
  // Atom text edits use the same edit window and get the first chance to finish. If one did, there
  // is nothing left to commit here.
  if (FinishAtomTextEdit(s)) return 1;
  if (!s || !QELEditTextActive()) return 0;
  EditTextHandle text = QELEditTextBuffer();
  // If the edited object was deleted meanwhile or is no longer a text, the typed text is treated
  // as new and added to s.
  bool existing = Live(g_edit.level, g_edit.item) && g_edit.level->items[g_edit.item].type == kObjText;
  // Nothing takes over the handle of an empty new text, so it is deleted here. An existing text
  // that was emptied does not come this way but goes on to SetTextObjText.
  if (!existing && (!text || QELEditTextIsEmpty(text))) {
    BeginSketchDrawing();
    FinishSketchEdit();
    EndSketchDrawing();
    CloseEdit();
    if (text) QELEditTextDelete(text);
    RestoreDefaultFontSize();
    return 1;
  }
  BeginSketchDrawing();
  // Must happen before CloseEdit, while the window can still report its size, and inside the
  // drawing bracket, whose mapping the conversion needs. A text that wraps in its box keeps the
  // box.
  if (g_edit.flags == kTextGrowsBothWays) MeasureBox(&g_edit.box);
  Sketch* level = existing ? g_edit.level : s;
  int32_t item = g_edit.item;
  if (!existing) {
    // Needed for new texts alone, since StartTextEdit already took a snapshot for an existing one.
    SaveUndoSnapshot();
    item = AddTextObj(s, g_edit.box, text);
  } else {
    // Asked before the text is replaced, because the arrow's components are updated when a plus
    // sign stops being one, for example when "+" becomes "A".
    int wasPlus = IsTextPlusSign(level, item);
    SetTextObjText(level, item, text);
    if (g_edit.flags == kTextGrowsBothWays) SkHeader(level, item)->bounds = g_edit.box;
    if (wasPlus && !IsTextPlusSign(level, item)) UpdateReactionArrowComponents(level, item);
  }
  HideReactionLabels();
  if (Live(level, item)) {
    level->flags |= kSketchModified;
    MarkObjChanged(level, item);
    SetCommittedSelection(level, item, keepSelected);
  }
  FinishSketchEdit();
  EndSketchDrawing();
  CloseEdit();
  RestoreDefaultFontSize();
  return 1;
}

// The current data S-group decides the outcome: with a live one its value is rewritten, without
// one the text is attached to the highlighted objects as a new S-group. Returns 0 when there was
// nothing to attach to, else 1.
int CommitDataTextEdit(Sketch* s, int keepSelected) {
  if (FinishAtomTextEdit(s) || !QELEditTextActive() || !s) {
    RestoreDefaultFontSize();
    return 1;
  }
  SgroupAttributes rec{};
  GetAttachRecord(&rec);
  DataSgroupRef* ref = GetCurrentDataSgroupRef(GetAttachDataState());
  Sketch* level = ref ? ref->sketch : nullptr;
  // The reference can name an item that has since been deleted; that counts as no S-group.
  int32_t group = ref && Live(ref->sketch, ref->item) ? ref->item : -1;
  EditTextHandle text = QELEditTextBuffer();
  if (!text || QELEditTextIsEmpty(text)) {
    BeginSketchDrawing();
    if (group >= 0) {
      // The value is the data S-group's own text: it goes with the item.
      DeleteObjDeferred(level, group);
      CompactSketch(level, 1);
      // The reference is cleared because its item was just deleted and the sketch compacted.
      SetCurrentDataSgroup(nullptr, -1);
    }
    FinishSketchEdit();
    EndSketchDrawing();
    // The handle belongs to the S-group when one was being edited and must then not be deleted a
    // second time.
    bool own = group < 0;
    CloseEdit();
    if (own && text) QELEditTextDelete(text);
    RestoreDefaultFontSize();
    return 1;
  }
  BeginSketchDrawing();
  if (g_edit.flags == kTextGrowsBothWays || g_edit.flags == kTextOneLineEntry) MeasureBox(&g_edit.box);
  // The window closes after its size was read; the box and the text handle stay usable below.
  CloseEdit();
  if (group < 0) {
    // The blink stops but its bit stays on the targets for the attachment.
    // The snapshot is taken while the targets still blink: taken after the
    // blink stopped, it would count as the next edit after a blinking one
    // and give the bit back, and the S-group would get no members.
    uint32_t bit = GetBlinkFlag();
    SaveUndoSnapshotKeepBlink();
    StopWindowBlink();
    Sketch* out = nullptr;
    group = bit ? AttachDataSgroup(s, bit, rec.data.fieldName, rec.data.fieldType, "", text, g_edit.box,
                                   rec.data.tagPosition, &out, 0)
                : -1;
    if (group < 0) {
      // Nothing to attach to: the typed value is dropped.
      QELEditTextDelete(text);
      FinishSketchEdit();
      EndSketchDrawing();
      RestoreDefaultFontSize();
      return 0;
    }
    // The new S-group may lie in another sketch of the tree than s, and its item number is valid
    // in that one.
    level = out ? out : s;
    level->items[group].flags &= ~kItemSelected;
    SetCurrentDataSgroup(level, group);
    HideReactionLabels();
    // While the dialog still works on this window, the new S-group's
    // members go on blinking as the entry it has pending; else the
    // attachment is done and nothing stays highlighted.
    ClearItemFlagsDeep(s, bit);
    QELWindowRecord* served = GetAttachDataDialog() ? GetAttachDataWindow() : nullptr;
    if (served && HasCurrentDataSgroup()) {
      int32_t members[256];
      int32_t n = GetDataSgroupMembers(level, group, members, 256);
      for (int32_t k = 0; k < n; ++k)
        if (Live(level, members[k])) level->items[members[k]].flags |= bit;
      // The blink has to start in the window the dialog serves, which is made current just for
      // that call.
      PushSketchWindow(served);
      StartBlink();
      PopSketchWindow();
    } else {
      EndBlink();
    }
  } else {
    SkSetDataSgroupValueText(level, group, text);
    // The measured box goes into the record as well as the S-group, so the record stored below
    // agrees with it.
    rec.data.displayRect = g_edit.box;
    SetSgroupAttributes(level, group, &rec, kAttrData);
    SkSetDataSgroupDisplayRect(level, group, g_edit.box);
  }
  StoreAttachRecord(&rec);
  MarkObjChanged(level, group);
  SetCommittedSelection(level, group, keepSelected);
  FinishSketchEdit();
  EndSketchDrawing();
  RestoreDefaultFontSize();
  return 1;
}

void RestyleTextObj(Sketch* s, int32_t item, const FontSpec* font) {
  if (!Live(s, item) || !font || s->items[item].type != kObjText) return;
  EditTextHandle text = GetTextObjText(s, item);
  if (!text) return;
  // Restyling measures with the fonts of the virtual mapping.
  bool bracket = !IsVirtualDrawing() && GetSketchWindow();
  if (bracket) BeginSketchDrawing();
  QELEditTextRestyleFromHdl(text, font->faceName, font->fontSize, static_cast<uint8_t>(font->fontStyleMask),
                            static_cast<uint8_t>(font->fontStyle));
  QELEditTextSetAlign(text, static_cast<uint32_t>(font->fontAlign));
  if (bracket) EndSketchDrawing();
  MarkObjChanged(s, item);
}
