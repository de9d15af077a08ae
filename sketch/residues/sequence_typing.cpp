// The Sequence tool's typing state and its keys, characters and commands.
#include "sketch/residues/sequence_typing.h"
#include "sketch/residues/sequence_typing_drag.h"

#include "core/dialogs/message_boxes.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/fonts/font_cache.h"
#include "core/memory/global_handle.h"
#include "core/textedit/clipboard_text.h"
#include "platform/charset.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ids.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/tree_utils.h"
#include "sketch/model/undo.h"
#include "sketch/residues/residue_attachments.h"
#include "sketch/residues/residue_library.h"
#include "sketch/residues/residue_list_window.h"
#include "sketch/residues/residue_map.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/sequence_builder.h"
#include "sketch/residues/sequence_files.h"
#include "sketch/residues/sequence_format.h"
#include "sketch/residues/sequence_layout.h"
#include "sketch/residues/sequence_splice.h"
#include "sketch/residues/sequence_steps.h"
#include "sketch/residues/sequence_types.h"
#include "sketch/residues/sequence_walks.h"
#include "sketch/residues/sequence_caret.h"
#include "sketch/residues/sequence_menu.h"
#include "sketch/tools/select_state.h"
#include "sketch/tools/template_windows.h"
#include "sketch/view/atom_label_drawing.h"
#include "sketch/view/default_text_font.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kCodeBytes = 24;     // 23 characters and the NUL
constexpr int32_t kCommitChars = 19;   // what a committed code keeps
constexpr int32_t kCodeLimit = 80;     // a code commits at this length
constexpr int32_t kMsgNotFound = 1004;
constexpr int32_t kMsgNowEditing = 2047;
constexpr int32_t kHitDistance = 120;
constexpr int32_t kMsgMapMissing = 1020;
constexpr int32_t kPreviewMargin = 20;
constexpr int32_t kDefaultCaretHeight = 16;

// A non-null window means that typing is going on. The builder names its residues (insertion,
// first, last) by object ID, but typingStart and typingEnd are item indexes, which deletions can
// make stale.
struct TypingState {
  Sketch* window = nullptr;
  QELWindowRecord* record = nullptr;  // the window typing happens in
  SkRect previewRect{};
  int previewShown = 0;
  SequenceBuilder builder;
  char code[kCodeBytes] = {};
  int32_t length = 0;
  int32_t editPosition = 0;
  int snapshotPending = 0;
};

TypingState g_typing;

// Both 0 and the append position name no object, so they give -1 here.
int32_t Index(Sketch* c, int32_t id) { return c && id > 0 && id < kAppendToSequence ? GetObjIndexFromID(c, id) : -1; }
int32_t IdOf(Sketch* c, int32_t i) { return c && i >= 0 ? GetObjID(c, i) : 0; }

void ClearSelection() { g_typing.builder.typingStart = g_typing.builder.typingEnd = -1; }

// Drawing goes to the current sketch window: only while it is the one
// typing happens in.
bool InTypingWindow() { return g_typing.record && GetSketchWindow() == g_typing.record; }

// The preview frame in exclusive-or; drawn twice it is gone.
void FramePreview() {
  // The second drawing removes the frame only with the same rectangle, so previewRect must not
  // change while the preview is shown. The former drawing mode is put back for other drawing.
  int was = QELXOR(1);
  RECT r{g_typing.previewRect.left, g_typing.previewRect.top, g_typing.previewRect.right,
         g_typing.previewRect.bottom};
  QELFrameRect(&r);
  QELXOR(was);
}

void ErasePreview() {
  if (!g_typing.previewShown) return;
  // Cleared before the window test: if another window is current the frame is forgotten, not drawn
  // into the wrong window.
  g_typing.previewShown = 0;
  if (!InTypingWindow()) return;
  BeginSketchDrawing();
  FramePreview();
  RECT r{g_typing.previewRect.left, g_typing.previewRect.top, g_typing.previewRect.right,
         g_typing.previewRect.bottom};
  // Exclusive-or takes away the frame alone. Invalidating the area lets a repaint remove the
  // code's text and bring back what was under it.
  QELInvalidateRect(&r, 1);
  EndSketchDrawing();
}

// The typed code framed at the next point, in the builder's font, on a
// cleared background.
void ShowPreview() {
  // The old frame has to go first, while previewRect still holds the place where it was drawn.
  ErasePreview();
  if (g_typing.length <= 0 || !InTypingWindow()) return;
  const SequenceBuilder& b = g_typing.builder;
  BeginSketchDrawing();
  SkRect box{};
  MeasureLabelText(b.nextPoint, g_typing.code, b.font, &box);
  g_typing.previewRect = {box.left - kPreviewMargin, box.top - kPreviewMargin, box.right + kPreviewMargin,
                          box.bottom + kPreviewMargin};
  RECT r{g_typing.previewRect.left, g_typing.previewRect.top, g_typing.previewRect.right,
         g_typing.previewRect.bottom};
  QELEraseRect(&r);
  DrawLabelText(b.nextPoint, g_typing.code, &box, b.font, kLabelDraw, 0);
  FramePreview();
  EndSketchDrawing();
  g_typing.previewShown = 1;
}

// Half a character left of and above the next point; inside a typed code
// at the edit position, measured as the code's label would be.
SkPoint CaretPoint() {
  const SequenceBuilder& b = g_typing.builder;
  if (g_typing.length > 0) {
    char part[kCodeBytes] = {};
    int32_t p = g_typing.editPosition;
    // The caret stands at the right edge of the characters before it: in "GLY" at position 2, "GL"
    // is measured. At position 0 the code itself is measured and its left edge is used.
    int32_t n = p > 0 ? p : std::min(g_typing.length, kCommitChars);
    std::memcpy(part, g_typing.code, static_cast<size_t>(n));
    SkRect box{};
    if (InTypingWindow()) BeginSketchDrawing();
    MeasureLabelText(b.nextPoint, part, b.font, &box);
    if (InTypingWindow()) EndSketchDrawing();
    return {p > 0 ? box.right : box.left, box.top};
  }
  int32_t w = 0, h = 0;
  GetDefaultLabelExtent("W", &w, &h);
  return {b.nextPoint.x - w / 2, b.nextPoint.y - h / 2};
}

void PlaceCaret() {
  if (g_typing.record) SetSequenceCaretPos(CaretPoint());
}

void DropCode() {
  // Erasing comes before the code is cleared.
  ErasePreview();
  g_typing.length = g_typing.editPosition = 0;
  std::memset(g_typing.code, 0, sizeof g_typing.code);
}

void TakeSnapshot() {
  // StartSequenceTyping sets the flag and the first edit uses it up, so later edits in the same
  // typing session save no further snapshot here.
  if (!g_typing.snapshotPending) return;
  g_typing.snapshotPending = 0;
  SaveUndoSnapshot();
}

// The residue at the insertion position; the last one after it.
int32_t CurrentResidue() {
  SequenceBuilder& b = g_typing.builder;
  return Index(b.container, b.insertion >= kAppendToSequence ? b.last : b.insertion);
}

// To be called after a change to the insertion position or to the line or column advance. The next
// point comes first because PlaceCaret reads it.
void Reposition() {
  PrepareNextResiduePoint(&g_typing.builder);
  PlaceCaret();
}

// A classed residue atom (or leaving group) of a molecule group of the
// tree near the point; its container through *out.
int32_t HitResidue(Sketch* s, SkPoint p, Sketch** out) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (IsResidueAtom(s, i) && (HasResidueClass(s, i) || IsLeavingGroup(s, i))) {
      SkPoint a = SkGetAtomPoint(s, i);
      // The test is a square around the atom, not a circle, and the first match in tree order wins
      // even if a later atom is nearer. On a miss *out is left as it was.
      if (std::abs(a.x - p.x) <= kHitDistance && std::abs(a.y - p.y) <= kHitDistance) {
        *out = s;
        return i;
      }
    }
    int32_t r = HitResidue(GetObjChildSketch(s, i), p, out);
    if (r >= 0) return r;
  }
  return -1;
}

void Commit(Sketch* s) {
  char code[kCommitChars + 1] = {};
  // The copy is made first because DropCode clears the buffer. A code of 23 characters keeps its
  // first 19, and an empty one commits nothing, so a delimiter typed twice does no harm.
  std::memcpy(code, g_typing.code, static_cast<size_t>(g_typing.length < kCommitChars ? g_typing.length : kCommitChars));
  DropCode();
  if (code[0]) CommitTypedCode(s, code);
}

// The insertion position is the ID of the residue the caret stands at, or kAppendToSequence behind
// the last one. In A C D, Left from the append position goes to D, then C, then A, and stays
// there; Right from D returns to the append position.
void Move(int32_t key, int ctrl) {
  SequenceBuilder& b = g_typing.builder;
  Sketch* c = b.container;
  int32_t first = Index(c, b.first), last = Index(c, b.last);
  int32_t at = b.insertion >= kAppendToSequence ? -1 : Index(c, b.insertion);
  switch (key) {
    case VK_LEFT:
      if (b.insertion >= kAppendToSequence) {
        if (last >= 0) b.insertion = b.last;
      } else if (at >= 0 && at != first) {
        int32_t p = PrevSequenceResidue(c, at);
        if (p >= 0) b.insertion = IdOf(c, p);
      }
      break;
    case VK_RIGHT:
      if (b.insertion >= kAppendToSequence) break;
      // There is no residue behind the last one, so the append position takes that place.
      if (at >= 0 && at == last) {
        b.insertion = kAppendToSequence;
      } else if (at >= 0) {
        int32_t n = NextSequenceResidue(c, at);
        if (n >= 0) b.insertion = IdOf(c, n);
      }
      break;
    case VK_HOME:
      // A sequence without a first residue has no ends to go to, so Home and End do nothing there,
      // while Left and Right still follow the links.
      if (first < 0) break;
      b.insertion = ctrl ? b.first : IdOf(c, GetLineFirst(c, CurrentResidue()));
      break;
    case VK_END:
      if (last < 0) break;
      if (ctrl)
        b.insertion = kAppendToSequence;
      else if (b.insertion < kAppendToSequence)
        b.insertion = IdOf(c, GetLineLast(c, CurrentResidue()));
      break;
    case VK_UP:
    case VK_DOWN: {
      // Nothing lies below the append position, but Up still works from it because CurrentResidue
      // then gives the last residue.
      if (key == VK_DOWN && b.insertion >= kAppendToSequence) break;
      int32_t r = CurrentResidue();
      if (r < 0) break;
      // The neighbouring line: before this line's first or after its last.
      int32_t edge = key == VK_UP ? PrevSequenceResidue(c, GetLineFirst(c, r)) : NextSequenceResidue(c, GetLineLast(c, r));
      if (edge < 0) break;
      // Picks the residue of the neighbouring line that is nearest in x. With the next point at x
      // 500 and residues at 300, 460 and 620, the distances are 200, 40 and 120, so the one at 460
      // wins. On a tie the earlier residue stays.
      int32_t from = GetLineFirst(c, edge), to = GetLineLast(c, edge), best = -1, distance = 30000;
      // The guard ends the walk if the links never reach the line's last residue.
      for (int32_t k = from, guard = 0; k >= 0 && guard <= c->itemCount; k = NextSequenceResidue(c, k), ++guard) {
        SkPoint p = SkGetAtomPoint(c, k);
        // Residues that are not really above (or below) the next point are passed over, and if
        // none is left the caret stays.
        bool side = key == VK_UP ? p.y < b.nextPoint.y : p.y > b.nextPoint.y;
        if (side && std::abs(p.x - b.nextPoint.x) < distance) {
          distance = std::abs(p.x - b.nextPoint.x);
          best = k;
        }
        if (k == to) break;
      }
      if (best >= 0) b.insertion = IdOf(c, best);
      break;
    }
    default:
      return;
  }
  Reposition();
}

void NewLine() {
  SequenceBuilder& b = g_typing.builder;
  b.columnAdvance = 0;
  int32_t r = CurrentResidue();
  if (r < 0) return;
  // Each Return adds a line, and Backspace takes these back one at a time before it deletes a
  // residue.
  ++b.lineAdvance;
  b.nextPoint = NextResiduePoint(b.container, r, b.lineAdvance, 0);
  int32_t w = 0, h = 0;
  GetDefaultLabelExtent("W", &w, &h);
  // Placed here and not through Reposition: the caret goes a whole character width left of the
  // point, where CaretPoint uses half.
  if (g_typing.record) SetSequenceCaretPos({b.nextPoint.x - w, b.nextPoint.y - h / 2});
}

}  // namespace

// Searches depth first and stops at the first hit. A class of 1 or less does not count, and a null
// sketch gives 0.
int HasClassedResidue(Sketch* s) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if ((IsResidueAtom(s, i) || s->items[i].type == kObjSgroup) && GetSgroupClass(s, i) > 1) return 1;
    if (HasClassedResidue(GetObjChildSketch(s, i))) return 1;
  }
  return 0;
}

int PrepareSequenceTool(Sketch*) {
  // The type is applied first because the checks below ask about its map and class. Where a check
  // fails, the user gets one chance to put it right in a dialog and the check is repeated; 0 means
  // the tool cannot start.
  if (!ApplySequenceType(GetCurrentSequenceType())) {
    CustomizeSequenceMenu(GetSketchWindow());
    if (!ApplySequenceType(GetCurrentSequenceType())) return 0;
  }
  if (!ResidueMapExists()) {
    if (!ChooseTemplateDirectory()) return 0;
    if (!ResidueMapExists()) {
      QELErrorWindow(nullptr, kMsgMapMissing, GetCurrentResidueMapPath(), nullptr);
      return 0;
    }
  }
  if (GetCurrentResidueClass() <= 0) return 0;
  // Opened after all checks, so a failed start leaves no list window behind.
  if (GetResidueListFlag()) OpenResidueList(GetSketchWindow());
  return 1;
}

void SetSequenceTypingFocus(Sketch*, int active) {
  if (g_typing.window) {
    // Typing survives a focus change while its own window stays current; if another one is
    // current, it ends.
    if (GetSketchWindow() == g_typing.record)
      SetSequenceCaretMode(active);
    else
      EndSequenceTyping();
  }
  if (active) ShowResidueList(GetSketchWindow(), GetEffectiveTool() == kSequenceTool && GetResidueListFlag());
}

void RedrawSequenceTyping() {
  // Only the window typed in has them; another window's repaint leaves them.
  if (!g_typing.window || !InTypingWindow()) return;
  if (g_typing.length > 0) {
    // The repaint took the old frame with it.
    g_typing.previewShown = 0;
    ShowPreview();
  }
  DrawSequenceCaretLine();
}

void EndSequenceTyping() {
  g_typing.window = nullptr;
  // DropCode needs the record to erase the preview from the right window, so the record is cleared
  // after it. The whole routine can also run when no typing is going on, as StartSequenceTyping
  // does.
  DropCode();
  HideSequenceCaret();
  ReleaseSequenceCaret();
  g_typing.record = nullptr;
  ResetSequenceBuilder(&g_typing.builder);
  ClearSelection();
  g_typing.snapshotPending = 0;
}

void EndSequenceTypingAndList() {
  EndSequenceTyping();
  CloseResidueList();
}

int IsTypingSequence() { return g_typing.window ? 1 : 0; }

int HasTypingSelection() {
  return g_typing.window && g_typing.builder.typingStart >= 0 && g_typing.builder.typingEnd >= 0 ? 1 : 0;
}

void StartSequenceTyping(Sketch* s, SkPoint point) {
  // An earlier session is ended first, so its code, caret and builder do not leak into this one.
  EndSequenceTyping();
  if (!s) return;
  InitSequenceBuilder(&g_typing.builder);
  ClearSelection();
  g_typing.window = s;
  // A press always begins a new selection; the marks shown go with it.
  if (GetSketchWindow()) {
    // When virtual drawing is already on, it is neither opened nor closed here.
    bool open = !IsVirtualDrawing();
    if (open) BeginSketchDrawing();
    DeselectAll(s);
    if (open) EndSketchDrawing();
  }
  // Clears the selected bit through the sketch tree, also when there is no current window and
  // DeselectAll was not called.
  SketchTreeObjOp(s, kOpAndFlags, 0, ~static_cast<intptr_t>(kItemSelected), 1);
  Sketch* c = nullptr;
  int32_t first = -1, last = -1;
  // A drag over residues gives a selection, a press near a residue puts the caret there, and a
  // press elsewhere only sets the point where a new sequence will begin. In that last case the
  // builder gets no container here.
  if (TrackTypingSelection(s, point, &c, &first, &last)) {
    // Typing goes on in front of the run's last residue.
    SetTypingPosition(c, last);
    g_typing.builder.typingStart = first;
    g_typing.builder.typingEnd = last;
  } else if (int32_t r = HitResidue(s, point, &c); r >= 0) {
    SetTypingPosition(c, r);
  } else {
    g_typing.builder.nextPoint = point;
  }
  // Until the record is set PlaceCaret does nothing, so the caret is first placed below, once it
  // has its window and height.
  g_typing.record = GetSketchWindow();
  // One character of the labels high, in the window's pixels (the caret
  // is a window caret; the font metrics are virtual units).
  int32_t w = 0, h = 0;
  GetDefaultLabelExtent("W", &w, &h);
  // Subtracting the device position of the origin leaves a pure height: if h maps to 58 and 0 maps
  // to 40, the caret is 18 pixels high.
  int32_t height = VirtualToDevicePoint({0, h}).y - VirtualToDevicePoint({0, 0}).y;
  SetSequenceCaretWindow(g_typing.record, height > 0 ? height : kDefaultCaretHeight);
  SetSequenceCaretMode(1);
  PlaceCaret();
  ShowSequenceCaret();
  g_typing.snapshotPending = 1;
}

void SetTypingPosition(Sketch* c, int32_t r) {
  SequenceBuilder& b = g_typing.builder;
  if (!c || !IsResidueAtom(c, r)) return;
  b.container = c;
  bool capsLast = false;
  // A leaving group stands for the residue that owns it. If it follows the last residue, the caret
  // goes to the append position, so typing continues the sequence at its end.
  if (IsLeavingGroup(c, r)) {
    int32_t owner = GetLeavingGroupOwner(c, r);
    if (owner < 0) return;
    capsLast = NextSequenceNeighbor(c, owner) == r;
    r = owner;
  }
  int32_t klass = GetSgroupClass(c, r), length = GetResidueLabelLength(c, r);
  // A current code length of 0 takes codes of any length, so then only the class can differ. On a
  // difference the user is told, and a type that fits the residue is selected.
  if (klass != GetCurrentResidueClass() || (GetCurrentCodeLength() > 0 && length != GetCurrentCodeLength())) {
    char count[16], name[80] = "";
    std::snprintf(count, sizeof count, "%d", static_cast<int>(length));
    GetSgroupClassName(c, r, name, sizeof name);
    QELErrorWindow(nullptr, kMsgNowEditing, count, name);
    SelectSequenceTypeOfClass(klass, length);
  }
  int32_t first = GetSequenceFirst(c, r);
  // No first residue was found, so first and last stay 0 and only the insertion position is known.
  // Move, DeleteResidueAtCaret and SelectWholeSequence treat this as a case of its own.
  if (first < 0) {
    b.insertion = IdOf(c, r);
    b.first = b.last = 0;
  } else {
    int32_t last = GetSequenceLast(c, r);
    b.first = IdOf(c, first);
    b.last = IdOf(c, last);
    b.insertion = capsLast && r == last ? kAppendToSequence : IdOf(c, r);
  }
  Reposition();
}

// Gives what AppendResidueSketch returns, or 0 when no typing is going on, the code is empty or no
// residue has that code.
int32_t CommitTypedCode(Sketch* s, const char* code) {
  if (!g_typing.window || !code || !*code) return 0;
  Sketch* residue = MakeResidueFromCode(code);
  if (!residue) {
    QELErrorWindow(nullptr, kMsgNotFound, code, nullptr);
    return 0;
  }
  // Taken once the residue exists, so an unknown code does not use up the snapshot.
  TakeSnapshot();
  SequenceBuilder& b = g_typing.builder;
  // Without a container the next point is still the pressed one and must not be recomputed.
  if (b.container) Reposition();
  // The insertion point moves along with what it names.
  int32_t id = AppendResidueSketch(s ? s : g_typing.window, residue, &b);
  if (id > 0 && b.container) Reposition();
  return id;
}

void TypeSequenceChar(Sketch* s, int32_t ch) {
  if (!g_typing.window || ch < 32) return;
  // A length of 0 means delimited codes. With a fixed length the delimiter has no special role
  // here and is taken like other characters.
  int32_t length = GetCurrentCodeLength();
  int32_t delimiter = GetSequenceShowField(kSeqDelimiter);
  if (length == 0 && ch == delimiter) {
    Commit(s);
    return;
  }
  if (ch == ' ') {
    // The gap is added before the commit, so a code still waiting is placed behind it. Without a
    // code the blank just moves the caret on.
    ++g_typing.builder.columnAdvance;
    Reposition();
    Commit(s);
    return;
  }
  // The buffer keeps 23 characters; later ones of a long delimited code
  // are dropped until a delimiter or a blank commits it.
  if (g_typing.length >= kCodeBytes - 1) return;
  // Makes room at the edit position. In "GY" at position 1, typing L gives "GLY", with position 2
  // and length 3. The NUL is not moved; it is written again below.
  std::memmove(g_typing.code + g_typing.editPosition + 1, g_typing.code + g_typing.editPosition,
               static_cast<size_t>(g_typing.length - g_typing.editPosition));
  g_typing.code[g_typing.editPosition++] = static_cast<char>(ch);
  g_typing.code[++g_typing.length] = 0;
  // With a code length of 3 the third character commits at once; with 1, each character does.
  if ((length > 0 && g_typing.length >= length) || g_typing.length >= kCodeLimit) {
    Commit(s);
    PlaceCaret();
    return;
  }
  ShowPreview();
  PlaceCaret();
}

// Answers 1 when the key was used up. It is 0 when no typing is going on, or when there is neither
// a code nor a container for the key to act on.
int SequenceTypingKey(Sketch* s, int32_t key, int ctrl) {
  if (!g_typing.window) return 0;
  // Esc stops typing: a code typed so far is dropped and the caret goes.
  if (key == VK_ESCAPE) {
    EndSequenceTyping();
    return 1;
  }
  // While a code is being typed, keys edit that code and not the sequence. Keys with no use here
  // are still taken.
  if (g_typing.length > 0) {
    if (key == VK_BACK && g_typing.editPosition > 0) {
      // One byte more than the tail is moved, to bring the NUL along: "GLY" at position 2 moves
      // "Y" and its NUL and becomes "GY".
      std::memmove(g_typing.code + g_typing.editPosition - 1, g_typing.code + g_typing.editPosition,
                   static_cast<size_t>(g_typing.length - g_typing.editPosition + 1));
      --g_typing.editPosition;
      --g_typing.length;
    } else if (key == VK_END) {
      g_typing.editPosition = g_typing.length;
    } else if (key == VK_HOME) {
      g_typing.editPosition = 0;
    } else if (key == VK_LEFT && g_typing.editPosition > 0) {
      --g_typing.editPosition;
    } else if (key == VK_RIGHT && g_typing.editPosition < g_typing.length) {
      ++g_typing.editPosition;
    }
    if (g_typing.length > 0)
      ShowPreview();
    else
      ErasePreview();
    PlaceCaret();
    return 1;
  }
  SequenceBuilder& b = g_typing.builder;
  if (!b.container) return 0;
  // From here on a key drops the typing selection, even if it does nothing else.
  ClearSelection();
  switch (key) {
    case VK_BACK:
      // Blanks are taken back first, then new lines, and a residue is deleted only when neither is
      // left.
      if (b.columnAdvance > 0) {
        --b.columnAdvance;
      } else if (b.lineAdvance > 0) {
        --b.lineAdvance;
      } else {
        TakeSnapshot();
        // DeleteResidueAtCaret removes the residue at the insertion position, so the caret first
        // steps onto the one before it. In A C D with the caret at D, it moves to C, C goes and
        // the caret is at D again.
        Move(VK_LEFT, 0);
        DeleteResidueAtCaret(s);
        return 1;
      }
      Reposition();
      return 1;
    case VK_RETURN:
      NewLine();
      return 1;
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
      Move(key, ctrl);
      return 1;
    default:
      return 1;
  }
}

void DeleteResidueAtCaret(Sketch*) {
  SequenceBuilder& b = g_typing.builder;
  Sketch* c = b.container;
  if (!c || b.insertion >= kAppendToSequence) return;
  int32_t r = Index(c, b.insertion);
  if (r < 0) return;
  // The test for a first ID above 0 keeps out sequences without ends, where first and last are
  // both 0.
  if (b.first > 0 && b.first == b.last) {
    // The only residue: the whole sequence goes.
    Sketch* parent = GetParentSketch(c);
    int32_t slot = GetParentSlotIndex(c);
    // The builder lets go of the container before DeleteObj removes it, so no later step uses it.
    // Callers must expect an empty container after this call.
    ResetSequenceBuilder(&b);
    if (parent && slot >= 0) {
      DeleteObj(parent, slot);
      CompactSketch(parent, 1);
      TidySketchTree(GetRootSketch(parent));
    }
    return;
  }
  int32_t p = PrevSequenceResidue(c, r), n = NextSequenceResidue(c, r);
  // Neighbours are kept as IDs and read before the unlinking, because the links through this
  // residue are gone afterwards.
  int32_t pid = IdOf(c, p), nid = IdOf(c, n);
  bool last = b.insertion == b.last, first = b.insertion == b.first;
  // The following residues close the gap while the links that lead to them still exist.
  ShiftFollowingResidues(c, r, GetResidueAnchorPoint(c, r));
  UnlinkResidue(c, r);
  // Behind a deleted last residue the caret goes to the append position; otherwise it moves on to
  // the next residue. A loop of deletions can therefore clear a run from its start.
  if (last) {
    b.insertion = kAppendToSequence;
    b.last = pid;
  } else if (first) {
    b.first = b.insertion = nid;
  } else if (b.first == 0 && pid == nid) {
    b.first = b.last = b.insertion = pid;
  } else {
    b.insertion = nid;
  }
  Reposition();
}

// Cut runs the copy part and then the delete part; Copy stops after the first and Clear does only
// the second.
void SequenceTypingEditCommand(Sketch* s, int32_t command) {
  if (!g_typing.window) return;
  SequenceBuilder& b = g_typing.builder;
  Sketch* c = b.container;
  if ((command == kTypingCut || command == kTypingCopy) && HasTypingSelection() && c) {
    // The text comes from the run alone; the selection shown stays.
    std::vector<uint32_t> shown(static_cast<size_t>(c->itemCount));
    // The selected bits are saved and cleared, so that BuildSequenceText, which filters on them,
    // sees just the run marked below.
    for (int32_t i = 0; i < c->itemCount; ++i) {
      shown[static_cast<size_t>(i)] = c->items[i].flags & kItemSelected;
      c->items[i].flags &= ~kItemSelected;
    }
    int32_t count = 0;
    // The guard stops the walk if the end is never met; a missing next residue stops it through
    // SkValidItem.
    for (int32_t k = b.typingStart, guard = 0; SkValidItem(c, k) && guard <= c->itemCount;
         k = NextSequenceResidue(c, k), ++guard) {
      c->items[k].flags |= kItemSelected;
      ++count;
      if (k == b.typingEnd) break;
    }
    QELGlobalHandle text = count ? BuildSequenceText(c, kItemSelected) : 0;
    if (text) {
      QELCopyTextToClipboard(text);
      qelGlobalFree(text);
    }
    // Only the selected bit is written back; the other flags keep their present state.
    for (int32_t i = 0; i < c->itemCount; ++i)
      c->items[i].flags = (c->items[i].flags & ~kItemSelected) | shown[static_cast<size_t>(i)];
  }
  if (command != kTypingCut && command != kTypingClear) return;
  // A code being typed goes before the sequence: the character behind the edit position is
  // removed, and at the end of the code nothing happens.
  if (g_typing.length > 0) {
    if (g_typing.editPosition < g_typing.length) {
      std::memmove(g_typing.code + g_typing.editPosition, g_typing.code + g_typing.editPosition + 1,
                   static_cast<size_t>(g_typing.length - g_typing.editPosition));
      --g_typing.length;
    }
    return;
  }
  if (HasTypingSelection() && c) {
    // Counted from the start; an end that cannot be reached deletes nothing.
    int32_t count = 0;
    bool reached = false;
    for (int32_t k = b.typingStart, guard = 0; SkValidItem(c, k) && guard <= c->itemCount;
         k = NextSequenceResidue(c, k), ++guard) {
      ++count;
      if (k == b.typingEnd) {
        reached = true;
        break;
      }
    }
    // Kept before ClearSelection resets it to -1.
    int32_t start = b.typingStart;
    // The stored positions would name other residues once these go.
    ClearSelection();
    if (!reached) return;
    TakeSnapshot();
    // Held as an ID, since indexes need not stay the same through the deletions.
    b.insertion = IdOf(c, start);
    // Each deletion leaves the insertion position at the next residue. In A C D E with C to D
    // selected, the count is 2: C goes, then D, and the caret is at E. The loop also ends when the
    // container is gone or the end of the sequence is reached.
    for (int32_t k = 0; k < count && b.container && b.insertion < kAppendToSequence; ++k) DeleteResidueAtCaret(s);
    return;
  }
  TakeSnapshot();
  DeleteResidueAtCaret(s);
}

void PasteSequenceText(Sketch* s, const char* text) {
  // A paste reads no more than an edit field holds, so that a whole
  // document on the clipboard cannot type without end.
  constexpr int32_t kPastedTextMax = 32000;
  // Counts characters read, not typed, so skipped ones use up the limit too. With a code length of
  // 1, "AC-D" types A, C and D.
  int32_t n = 0;
  for (const char* p = text; p && *p && n < kPastedTextMax; ++p, ++n)
    if (IsCharAlphaNumeric(*p)) TypeSequenceChar(s, static_cast<unsigned char>(*p));
}

void SelectWholeSequence(Sketch*) {
  SequenceBuilder& b = g_typing.builder;
  Sketch* c = b.container;
  if (!g_typing.window || !c) return;
  int32_t first = Index(c, b.first);
  if (first >= 0) {
    // The caret goes to the last residue and not behind it, as after a selection made by dragging.
    b.typingStart = first;
    b.typingEnd = Index(c, b.last);
    b.insertion = b.last;
  } else {
    int32_t at = Index(c, b.insertion);
    if (at < 0) return;
    // Without ends the selection runs once round from the caret: in a ring A B C with the caret at
    // B, it starts at B and ends at A.
    b.typingStart = at;
    b.typingEnd = PrevSequenceResidue(c, at);
  }
  Reposition();
}

void InsertResidueFromMap(int32_t n) {
  if (!g_typing.window || !g_typing.record) return;
  // The list is a window of its own: the residue goes into the typing
  // window, made current with its drawing locked for the insertion.
  PushSketchWindow(g_typing.record);
  SketchWindowData* d = LockSketchWindowData();
  // The residue is made only once there is a sketch to take it.
  if (d && d->sketch) {
    if (Sketch* residue = MakeResidueFromMapEntry(n)) {
      BeginSketchDrawing();
      SequenceBuilder& b = g_typing.builder;
      // As in CommitTypedCode, the point is brought up to date before the insertion and again
      // after it, unless the sequence has no container yet.
      if (b.container) Reposition();
      if (AppendResidueSketch(d->sketch, residue, &b) > 0) {
        if (b.container) Reposition();
        d->sketch->flags |= kSketchModified;
      }
      // The edit is finished while drawing is still open, and the area is invalidated after it has
      // closed.
      FinishSketchEdit();
      EndSketchDrawing();
      InvalidateSketchArea();
    }
  }
  // The lock is released only if it was obtained, but the window is popped in either case to match
  // the push above.
  if (d) UnlockSketchWindowData();
  PopSketchWindow();
}

// Gives 0 while no typing is going on, and setting a font is then ignored.
int32_t GetSequenceTypingFont() { return g_typing.window ? g_typing.builder.font : 0; }

void SetSequenceTypingFont(int32_t font) {
  if (g_typing.window) g_typing.builder.font = font;
}

SequenceTypingView GetSequenceTypingViewForTest() {
  const SequenceBuilder& b = g_typing.builder;
  return {b.container,  b.insertion,   b.first,         b.last,           g_typing.code, g_typing.editPosition,
          b.typingStart, b.typingEnd, b.nextPoint, b.columnAdvance, b.lineAdvance};
}
