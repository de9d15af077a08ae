/*
 * Gives atoms their numbers and R-group attachment points across a tree of sketches. Both jobs
 * walk the tree with ForTreeAtoms, which passes on live atoms together with the sketch level that
 * holds them. Numbering funnels into NumberAtomsFrom, whether the first number is typed or follows
 * the highest unselected one. Attachment points come from a small modal dialog whose typed text is
 * kept in g_attachmentText, and SetAtomAttachmentPoint then applies the answer atom by atom.
 */
#include "sketch/chem/dialogs/renumber_atoms.h"

#include "core/shell/number_prompts.h"
#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/message_boxes.h"
#include "platform/controls.h"
#include "sketch/chem/records/atom.h"
#include "sketch/model/arrow_accessors.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/model/sketch_iter.h"
#include "sketch/model/tree_utils.h"
#include "sketch/model/undo.h"
#include "sketch/reactions/reaction_components.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/view/window_stack.h"

#include <cctype>
#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kAttachmentTemplate = 2067;
constexpr int32_t kAttachmentField = 1368;
constexpr int32_t kAttachmentMessage = 1142;
constexpr int32_t kNumberPrompt = 1077;
// Two bits, one for each attachment point, so an atom can hold both at once.
constexpr uint32_t kAtchMask = 3u << kAtomShiftRGroupAtch;

// Four characters and a terminator; this also keeps the parsed number at 9999 or less, so it
// cannot overflow.
char g_attachmentText[5];

bool Live(Sketch* s, int32_t i) { return s->items[i].rec && !(s->items[i].flags & kItemDeleted); }

// Every live atom of the tree (the selected ones with filterOn) in tree
// order.
template <class F>
void ForTreeAtoms(Sketch* s, int filterOn, F f) {
  SkIterator* it = CreateSkIterator(s, filterOn ? 1 : 0, filterOn ? kItemSelected : 0);
  if (!it) return;
  Sketch* level = nullptr;
  for (int32_t i = SkIterNextDeep(it, &level); i >= 0; i = SkIterNextDeep(it, &level))
    if (Live(level, i) && level->items[i].type == kObjAtom) f(level, i);
  FreeSkIterator(it);
}

}  // namespace

void NumberAtomsFrom(Sketch* s, int32_t* counter, int includeFixed, int includeShown, int filterOn) {
  if (!s || !counter) return;
  ForTreeAtoms(s, filterOn, [&](Sketch* level, int32_t i) {
    SkAtom* a = SkRec<SkAtom>(level, i);
    // A skipped atom uses up no number: from 5, with the middle one of three atoms skipped, the
    // others get 5 and 6 and the counter ends at 7.
    if ((a->flags & kAtomNumberFixed) && !includeFixed) return;
    if ((a->flags & kAtomShowNumber) && !includeShown) return;
    a->number = (*counter)++;
    MarkObjChanged(level, i);
  });
}

void NumberSelectedAtoms(const AtomNumbering* n) {
  if (!n || !n->sketch) return;
  int32_t counter = n->first;
  NumberAtomsFrom(n->sketch, &counter, n->includeFixed, n->includeShown, 1);
}

int32_t GetMaxUnselectedAtomNumber(Sketch* s) {
  // The search starts at the root even when s is a nested sketch, so numbers held elsewhere in the
  // tree count too.
  Sketch* root = s ? GetRootSketch(s) : nullptr;
  int32_t best = 0;
  if (!root) return 0;
  ForTreeAtoms(root, 0, [&](Sketch* level, int32_t i) {
    if (level->items[i].flags & kItemSelected) return;
    int32_t n = SkRec<SkAtom>(level, i)->number;
    if (n > best) best = n;
  });
  return best;
}

void NumberNewAtoms(Sketch* s, int includeFixed, int includeShown) {
  // The highest number is taken before any atom is renumbered; with 12 as the highest, the new
  // atoms start at 13.
  AtomNumbering n{s, GetMaxUnselectedAtomNumber(s) + 1, includeFixed, includeShown};
  NumberSelectedAtoms(&n);
}

int RenumberAtomsCommand(Sketch* s) {
  if (!s) return 0;
  int32_t first = 0;
  if (!PromptNumber(GetSketchWindow(), kNumberPrompt, &first)) return 0;
  // Taken after the prompt, so cancelling leaves no undo step, and before the numbers change.
  SaveUndoSnapshot();
  AtomNumbering n{s, first, 1, 1};
  NumberSelectedAtoms(&n);
  HideReactionLabels();
  return 1;
}

void SetAtomAttachmentPoint(Sketch* s, int32_t atom, int32_t v) {
  if (!s || !SkValidItem(s, atom) || !Live(s, atom) || s->items[atom].type != kObjAtom) return;
  if (v < 0 || v > 2) return;
  SkAtom* a = SkRec<SkAtom>(s, atom);
  if (v == 0) {
    a->flags &= ~kAtchMask;
    MarkObjChanged(s, atom);
    return;
  }
  uint32_t bits = static_cast<uint32_t>(v) << kAtomShiftRGroupAtch;
  // The bit is added to what is there: an atom that holds point 1 and is given 2 keeps both.
  a->flags |= bits;
  if (GetObjArrowStyle(s, atom) == 0) SetDefaultArrowheads(s, atom);
  MarkObjChanged(s, atom);
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (i == atom || !Live(s, i) || s->items[i].type != kObjAtom) continue;
    SkAtom* other = SkRec<SkAtom>(s, i);
    if (!(other->flags & bits)) continue;
    // Takes away just this point; the other atom's second bit stays.
    other->flags &= ~bits;
    MarkObjChanged(s, i);
  }
}

int32_t AttachmentDialogProc(QELEvent* ev) {
  if (!ev || !ev->record) return 0;
  HWND d = ev->record->window;
  if (ev->message == WM_INITDIALOG) {
    g_attachmentText[0] = 0;
    SetDlgItemTextA(d, kAttachmentField, "");
    return 1;
  }
  if (ev->message != WM_COMMAND) return 0;
  int32_t id = LOWORD(ev->wparam);
  // Each notification from the field copies its text again, so OK works from the latest copy.
  if (id == kAttachmentField) {
    char t[64] = {};
    GetDlgItemTextA(d, kAttachmentField, t, sizeof t);
    std::strncpy(g_attachmentText, t, 4);
    g_attachmentText[4] = 0;
    return 1;
  }
  if (id == IDCANCEL) {
    QELEndDialog(ev->record, -1);
    return 1;
  }
  if (id != IDOK) return 0;
  // The leading decimal number of what was typed.
  const char* p = g_attachmentText;
  // Without a leading digit the value would stay 0, which is a valid answer that clears both
  // points. So "x" is refused, while "2a" counts as 2.
  bool digits = std::isdigit(static_cast<unsigned char>(*p)) != 0;
  int32_t value = 0;
  while (std::isdigit(static_cast<unsigned char>(*p))) value = value * 10 + (*p++ - '0');
  if (g_attachmentText[0] && digits && value <= 2) {
    QELEndDialog(ev->record, value);
  } else {
    // The dialog stays open after the message, so another number can be typed.
    QELErrorWindow(ev->record, kAttachmentMessage, nullptr, nullptr);
  }
  return 1;
}

int32_t RunAttachmentDialog(Sketch* s) {
  if (!s) return -1;
  int32_t v = QELDialogBox(GetSketchWindow(), kAttachmentTemplate, AttachmentDialogProc);
  if (v < 0 || v > 2) return -1;
  // The atoms are gathered first, so the walk is over before any of them changes. With 1 or 2 and
  // several selected atoms on one level, each takes the point from the one before, and the last in
  // tree order keeps it.
  std::vector<std::pair<Sketch*, int32_t>> atoms;
  ForTreeAtoms(s, 1, [&](Sketch* level, int32_t i) { atoms.emplace_back(level, i); });
  for (const auto& [level, i] : atoms) SetAtomAttachmentPoint(level, i, v);
  return v;
}
