// Opening, updating and closing residue edit windows.
#include "sketch/residues/residue_edit_window.h"

#include "core/dialogs/message_boxes.h"
#include "core/files/resource_strings.h"
#include "core/framework/framework_messages.h"
#include "core/framework/window_ops.h"
#include "core/menus/menu_table.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/chem/records/sgroup_create.h"
#include "sketch/geometry/transforms.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/undo.h"
#include "sketch/residues/residue_attachment_choice.h"
#include "sketch/residues/residue_attachments.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/residue_windows.h"
#include "sketch/seams/shell_window_seam.h"
#include "sketch/tools/palette.h"
#include "sketch/view/pl_window_table.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t kMenuClose = 517;
constexpr int32_t kMenuSave = 519;
constexpr int32_t kMenuSaveAs = 520;
constexpr int32_t kCloseAndReturn = 2052;
constexpr int32_t kUpdateOwner = 2053;
constexpr int32_t kPlainClose = 2054;
constexpr int32_t kPlainSave = 2055;
constexpr int32_t kMsgResidueGone = 2056;
constexpr int32_t kMsgIllegalConnection = 1096;
constexpr int32_t kMsgSplitFragments = 1054;
constexpr int32_t kStructureFormMolecules = 1003;
constexpr int32_t kTitleChars = 260;
constexpr int32_t kOwnedWindowSlots = 6;

// The owner of the window (0 for an ordinary sketch window).
QELWindowRecord* OwnerOf(QELWindowRecord* window) {
  // The owner is read from the current window, so the window is made current just for the query.
  if (!window || !PushSketchWindow(window)) return nullptr;
  QELWindowRecord* owner = GetResidueEditOwner();
  PopSketchWindow();
  return owner;
}

void Title(QELWindowRecord* window, char* out) { QELGetWindowTitle(window, out, kTitleChars + 1); }

// The residue's code with "*" appended when it holds none.
void ProposedName(Sketch* s, int32_t r, char* name) {
  name[0] = 0;
  GetResidueLabel(s, r, name, kResidueNameChars + 1);
  size_t n = std::strlen(name);
  // The star is added only while the name is below its limit, which keeps the NUL inside the
  // caller's buffer.
  if (!std::strchr(name, '*') && n < static_cast<size_t>(kResidueNameChars)) std::strcat(name, "*");
}

void FinishOwnerEdit() {
  BeginSketchDrawing();
  FinishSketchEdit();
  EndSketchDrawing();
}

// The owner window current with its sketch locked: the residue of the
// window and the sketch level holding it.
struct OwnerScope {
  explicit OwnerScope(QELWindowRecord* owner) {
    if (!owner || !PushSketchWindow(owner)) return;
    pushed = true;
    if (SketchWindowData* d = LockSketchWindowData()) {
      locked = true;
      root = d->sketch;
    }
  }
  ~OwnerScope() {
    // The lock was taken with the owner current, so it is released before the previous window
    // returns.
    if (locked) UnlockSketchWindowData();
    if (pushed) PopSketchWindow();
  }
  OwnerScope(const OwnerScope&) = delete;
  OwnerScope& operator=(const OwnerScope&) = delete;
  int32_t Find(QELWindowRecord* window) {
    // The search starts at the root and moves level to the sketch that holds the residue; the
    // index returned counts in that level, not in the root.
    level = root;
    return root ? FindResidueOfWindow(&level, window) : -1;
  }
  bool pushed = false, locked = false;
  Sketch* root = nullptr;
  Sketch* level = nullptr;
};

void StoreCopy(Sketch* level, int32_t r, Sketch* edited) {
  // The residue gets a duplicate because the edit window goes on using its own sketch.
  if (Sketch* copy = DuplicateSketch(edited)) StoreEditedResidue(level, r, copy);
}

}  // namespace

QELWindowRecord* OpenResidueEditWindow(QELWindowRecord* owner, const char* code, SkRect view, Sketch* copy) {
  if (!copy) return nullptr;
  char ownerTitle[kTitleChars + 1] = "";
  Title(owner, ownerTitle);
  // Room for the code, the joining " in " and the owner's title with its NUL.
  char title[2 * kTitleChars + 8];
  std::snprintf(title, sizeof title, "%s in %s", code ? code : "", ownerTitle);
  QELWindowRecord* w = OpenEmptySketchWindow(title);
  if (!w) return nullptr;
  if (!PushSketchWindow(w)) return nullptr;
  // The new window has to be current here, as the owner is recorded for the current window; it
  // stays current until the pop at the end.
  SetResidueEditOwner(owner);
  if (SketchWindowData* d = LockSketchWindowDataNoSketch()) {
    LayoutTopButtonBar(w, d, d->transferWindow != 0);
    UnlockSketchWindowData();
  }
  SkRect area;
  GetVisibleSketchRect(&area);
  // The sums are formed in 64 bits, since two large 32-bit coordinates could overflow when added.
  int64_t cx = (static_cast<int64_t>(area.left) + area.right) / 2, cy = (static_cast<int64_t>(area.top) + area.bottom) / 2;
  int64_t halfW = (static_cast<int64_t>(view.right) - view.left) / 2, halfH = (static_cast<int64_t>(view.bottom) - view.top) / 2;
  // Nothing may land left of or above the page.
  if (cx - halfW < 0) cx = halfW;
  if (cy - halfH < 0) cy = halfH;
  int64_t vx = (static_cast<int64_t>(view.left) + view.right) / 2, vy = (static_cast<int64_t>(view.top) + view.bottom) / 2;
  // The shift carries the middle of the view to the chosen centre, and is made before the window
  // takes the sketch over.
  MoveSketchObjs(copy, static_cast<int32_t>(cx - vx), static_cast<int32_t>(cy - vy));
  AttachSketchToWindow(copy, nullptr);
  SetSketchWindowFileName(code ? code : "");
  QELSetWindowTitle(w, title);
  PopSketchWindow();
  return w;
}

// Sets the File items for the current window: a residue window names its owner in Close and Save
// and has no Save As, while other windows get the plain texts back.
void UpdateResidueWindowMenus() {
  QELWindowRecord* owner = GetResidueEditOwner();
  if (owner) {
    char ownerTitle[kTitleChars + 1] = "", format[256] = "", text[kTitleChars + 256];
    Title(owner, ownerTitle);
    QELLoadString(kCloseAndReturn, format, sizeof format);
    std::snprintf(text, sizeof text, format, ownerTitle);
    QELSetMenuItemStrWithCharPtr(kMenuClose, text);
    QELLoadString(kUpdateOwner, format, sizeof format);
    std::snprintf(text, sizeof text, format, ownerTitle);
    QELSetMenuItemStrWithCharPtr(kMenuSave, text);
    int modified = 0;
    if (SketchWindowData* d = LockSketchWindowData()) {
      // Save, here the update of the owner, is offered according to whether the sketch has been
      // modified.
      modified = d->sketch && (d->sketch->flags & kSketchModified) ? 1 : 0;
      UnlockSketchWindowData();
    }
    QELToggleMenuItem(kMenuSave, modified);
    QELDisableMenuItem(kMenuSaveAs);
    return;
  }
  QELSetMenuItemString(kMenuClose, kPlainClose);
  int linked = 0;
  if (SketchWindowData* d = LockSketchWindowDataNoSketch()) {
    linked = d->transferWindow != 0;
    UnlockSketchWindowData();
  }
  // A window linked to the database program keeps the texts its link set.
  if (!linked) {
    QELSetMenuItemString(kMenuSave, kPlainSave);
    QELEnableMenuItem(kMenuSaveAs);
  }
}

int CloseOwnedResidueWindows(Sketch*) {
  QELWindowRecord* current = GetSketchWindow();
  if (!current) return 1;
  for (int32_t slot = 0; slot < kOwnedWindowSlots; ++slot) {
    QELWindowRecord* w = PLIDToWindow(kPLFirstWindowID + slot);
    // Empty slots, the current window itself and windows with another owner or none are passed
    // over.
    if (!w || w == current || OwnerOf(w) != current) continue;
    QELMakeWindowActive(w);
    // A reply of 0 means the window refused to close. The loop then stops and reports 0; windows
    // closed before it stay closed.
    if (QELSendMessage(w, QELM_CLOSE, 0, 0) == 0) return 0;
  }
  return 1;
}

int32_t CloseResidueEditWindow(QELWindowRecord* window, Sketch* e) {
  // An unmodified window keeps this answer: the user is not asked, and the residue merely loses
  // its open mark.
  int32_t answer = kResidueCloseNotSaved;
  if (!e) return answer;
  // The selection is dropped first, so the copy stored in the residue carries none.
  for (int32_t i = 0; i < e->itemCount; ++i) e->items[i].flags &= ~kItemSelected;
  bool modified = (e->flags & kSketchModified) != 0;
  QELWindowRecord* owner = OwnerOf(window);
  {
    // The block ends the scope, and with it the lock on the owner, before the owner is activated
    // below.
    OwnerScope scope(owner);
    int32_t r = scope.Find(window);
    if (r >= 0) {
      char name[kResidueNameChars + 1] = "";
      if (modified) {
        ProposedName(scope.level, r, name);
        answer = AskSaveResidueChanges(window, name);
        // A failed check turns the answer into a cancel: nothing is stored, the open mark stays
        // and the user can correct the structure.
        if (answer == kResidueCloseSaved && !CheckResidueUpdate(e, window, scope.level, r))
          answer = kResidueCloseCancelled;
      }
      if (answer == kResidueCloseSaved) {
        SkAtomItem(scope.level, r)->editWindow = nullptr;
        StoreCopy(scope.level, r, e);
        // The buffer was handed to the question, so its content afterwards is the name to use; an
        // empty one leaves the old name.
        if (name[0]) SkSetAtomAlias(scope.level, r, name);
      } else if (answer == kResidueCloseNotSaved) {
        // Only the open mark goes: nothing the owner would have to save.
        SkAtomItem(scope.level, r)->editWindow = nullptr;
        RepaintObjArea(scope.level, r);
      }
      if (answer != kResidueCloseCancelled) FinishOwnerEdit();
    } else if (modified) {
      QELErrorWindow(window, kMsgResidueGone, nullptr, nullptr);
    }
  }
  if (answer != kResidueCloseCancelled && owner) QELMakeWindowActive(owner);
  return answer;
}

// Stores the edits without closing: unlike the close, it leaves the residue's link to the window
// in place, so further updates can follow.
void UpdateResidueFromWindow(QELWindowRecord* window, Sketch* e) {
  if (!e || !(e->flags & kSketchModified)) return;
  QELWindowRecord* owner = OwnerOf(window);
  char name[kResidueNameChars + 1] = "";
  {
    OwnerScope scope(owner);
    int32_t r = scope.Find(window);
    if (r < 0) {
      QELErrorWindow(window, kMsgResidueGone, nullptr, nullptr);
      return;
    }
    ProposedName(scope.level, r, name);
    // Here the check precedes the question, so the user is asked only about a structure that can
    // be stored.
    if (CheckResidueUpdate(e, window, scope.level, r) && AskSaveResidueChanges(window, name) == kResidueCloseSaved) {
      StoreCopy(scope.level, r, e);
      if (name[0]) SkSetAtomAlias(scope.level, r, name);
      FinishOwnerEdit();
      // With the edits stored, the window counts as unmodified and closing it will not ask again.
      e->flags &= ~kSketchModified;
      MarkUndoSnapshotUnsaved(window);
    }
  }
  // The name is set once the owner scope has ended, because it applies to the current window,
  // which must be the edit window.
  if (name[0] && PushSketchWindow(window)) {
    SetSketchWindowFileName(name);
    PopSketchWindow();
  }
}

// Tests whether the edited structure can replace the residue; only the first failure is reported.
int CheckResidueUpdate(Sketch* e, QELWindowRecord* window, Sketch* owner, int32_t r) {
  CheckEditedResidue(e);
  int32_t g = FindEditedResidueSgroup(e);
  int32_t message = 0;
  // The owner's bonds need one crossing bond each: a residue with two bonds whose edited S-group
  // has one crossing bond left is refused. The test for a missing S-group comes first so that -1
  // is not used as an index.
  if (g < 0 || SkGetSgroupXBondCount(e, g) != GetResidueAttachCount(owner, r)) message = kMsgIllegalConnection;
  else if (XBondsSplitFragments(e, g)) message = kMsgSplitFragments;
  else if (XBondsShareOuterAtom(e, g)) message = kMsgIllegalConnection;
  if (!message) return 1;
  QELErrorWindow(window, message, nullptr, nullptr);
  SetSketchStructureForm(e, kStructureFormMolecules);
  return 0;
}
