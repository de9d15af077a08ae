// Accessors of the current sketch window's record.
#include "sketch/view/window_data_access.h"

#include "core/controls/button_lists.h"
#include "core/dialogs/dialog_engine.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "sketch/chem/perception/implicit_hydrogens.h"
#include "sketch/chem/perception/valence_check.h"
#include "sketch/chem/records/atom.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/model/undo.h"
#include "sketch/tools/palette.h"
#include "sketch/view/object_bounds.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/view/window_stack.h"

#include <cstring>

namespace {

// The template sketch between LockToolTemplateSketch and UnlockToolTemplateSketch; there is one
// slot for the program, so the pairs must not nest.
Sketch* g_toolTemplate = nullptr;

constexpr int32_t kDialogValenceWarning = 2027;
constexpr int32_t kDialogValenceReducible = 2034;
// These three are both the command ids ValenceWarningCallback accepts and the answers
// CheckValenceAfterEdit acts on.
constexpr int32_t kValenceOk = 1;
constexpr int32_t kValenceUndo = 2;
constexpr int32_t kValenceReduce = 3;

// Reads a field of the record, or answers the default.
template <typename F>
auto Read(F field, decltype(field(*static_cast<SketchWindowData*>(nullptr))) fallback) {
  SketchWindowData* d = LockSketchWindowDataNoSketch();
  if (!d) return fallback;
  // Copied out before the unlock, because the block may move once its last lock is gone.
  auto value = field(*d);
  UnlockSketchWindowData();
  return value;
}
// Without a record the change never runs, so whatever it would have filled in keeps its earlier
// value.
template <typename F>
void Write(F change) {
  SketchWindowData* d = LockSketchWindowDataNoSketch();
  if (!d) return;
  change(*d);
  UnlockSketchWindowData();
}

// The drawing area of the window in device units.
bool DrawingAreaDevice(RECT* out) {
  SketchWindowData* d = LockSketchWindowDataNoSketch();
  if (!d) return false;
  *out = d->clientRect;
  UnlockSketchWindowData();
  // Only left and top move; right and bottom stay those of the client rectangle. A palette 40 wide
  // gives left = 41.
  out->left = GetPaletteWidth() + 1;
  out->top = GetTopBarHeight() + 1;
  return true;
}

}  // namespace

int32_t GetZoomIndex() {
  return Read([](SketchWindowData& d) { return d.zoomIndex; }, 1);
}
int32_t GetCurrentTool() {
  return Read([](SketchWindowData& d) { return d.toolId; }, kToolNone);
}
int32_t GetEffectiveTool() {
  // The mapping to select runs only on a record; without one the answer is kToolNone itself.
  return Read(
      [](SketchWindowData& d) {
        if (d.toolId == kToolNone) return kToolSelect;
        if (d.toolId == kToolRotate2D && d.rotate3D) return kToolRotate3D;
        return d.toolId;
      },
      kToolNone);
}
// Without a record *out is left untouched, so a caller should set it beforehand.
void GetGridSettings(GridSettings* out) {
  if (out) Write([out](SketchWindowData& d) { *out = d.grid; });
}
void SetGridSettings(const GridSettings* grid) {
  if (grid) Write([grid](SketchWindowData& d) { d.grid = *grid; });
}
void SetSketchWindowFileName(const char* name) {
  Write([name](SketchWindowData& d) {
    // A longer name is cut at kSketchWindowFileNameMax bytes and a null one stored as empty. The
    // terminator goes after the copied bytes, so filePath needs room for one more than the
    // maximum.
    size_t n = name ? strnlen(name, kSketchWindowFileNameMax) : 0;
    std::memcpy(d.filePath, name ? name : "", n);
    d.filePath[n] = 0;
  });
}
int32_t GetToolTemplateNumber() {
  return Read([](SketchWindowData& d) { return d.toolTemplateNumber; }, -1);
}
void SetToolTemplate(Sketch* sketch, int32_t number) {
  Write([sketch, number](SketchWindowData& d) {
    // The handle held before is overwritten, not disposed of; FreeToolTemplate does that. Without
    // a record this line never runs and the sketch stays locked.
    d.toolTemplate = UnlockSketch(sketch);
    d.toolTemplateNumber = number;
  });
}
void FreeToolTemplate() {
  Write([](SketchWindowData& d) {
    if (!d.toolTemplate) return;
    // The record holds only a handle, so the sketch is locked again to get the pointer
    // DisposeSketch takes.
    DisposeSketch(LockSketch(d.toolTemplate));
    d.toolTemplate = 0;
    d.toolTemplateNumber = 0;
  });
}
Sketch* LockToolTemplateSketch() {
  // Cleared first because the write may not run; otherwise the pointer of an earlier lock would be
  // returned.
  g_toolTemplate = nullptr;
  Write([](SketchWindowData& d) { g_toolTemplate = LockSketch(d.toolTemplate); });
  return g_toolTemplate;
}
void UnlockToolTemplateSketch() {
  // Works from the saved pointer, not the record, so it still unlocks the right sketch if another
  // window has become current. A second call does nothing.
  if (g_toolTemplate) UnlockSketch(g_toolTemplate);
  g_toolTemplate = nullptr;
}
void SetResidueEditOwner(QELWindowRecord* owner) {
  Write([owner](SketchWindowData& d) { d.residueEditOwner = owner; });
}
QELWindowRecord* GetResidueEditOwner() {
  return Read([](SketchWindowData& d) { return d.residueEditOwner; }, nullptr);
}
int IsResidueEditWindow() { return GetResidueEditOwner() ? 1 : 0; }
void SetSketchWindowInUse(int32_t flag) {
  // The flag is kept in the record's documentWindow field.
  Write([flag](SketchWindowData& d) { d.documentWindow = flag; });
}
void SetWindowShowAtomMaps(int32_t flag) {
  Write([flag](SketchWindowData& d) { d.showAtomMaps = flag; });
}
int32_t GetWindowShowAtomMaps() {
  return Read([](SketchWindowData& d) { return d.showAtomMaps; }, 0);
}
void SetWindowShowInvRetMarks(int32_t flag) {
  Write([flag](SketchWindowData& d) { d.showInvRetMarks = flag; });
}
int32_t GetWindowShowInvRetMarks() {
  return Read([](SketchWindowData& d) { return d.showInvRetMarks; }, 0);
}
void SetWindowRxnCenterDisplay(int32_t mode) {
  Write([mode](SketchWindowData& d) { d.rxnCenterDisplay = mode; });
}
int32_t GetWindowRxnCenterDisplay() {
  return Read([](SketchWindowData& d) { return d.rxnCenterDisplay; }, 0);
}
void SetBracketUpdateFlag(int32_t flag) {
  Write([flag](SketchWindowData& d) { d.bracketUpdate = flag; });
}
int GetBracketUpdateFlag() {
  return Read([](SketchWindowData& d) { return d.bracketUpdate; }, 0);
}
void ReleaseSketchWindowButtons() {
  QELWindowRecord* w = GetSketchWindow();
  Write([w](SketchWindowData& d) {
    // The window lets go of the list before it is freed, so it never refers to a freed one.
    QELSetWindowsButtonList(w, 0);
    if (d.buttonList) QELFreeButtonList(d.buttonList);
    d.buttonList = 0;
    QELSetWindowsButtonList(w, 0);
  });
}

void InvalidateSketchArea() {
  RECT r;
  if (!DrawingAreaDevice(&r)) return;
  QELWindowRecord* w = GetSketchWindow();
  // A failed push leaves nothing to pop, hence the return before QELPopWindow.
  if (!QELPushWindow(w)) return;
  QELInvalidateRect(&r, 1);
  QELPopWindow();
}

void GetVisibleSketchRect(SkRect* out) {
  if (!out) return;
  *out = {0, 0, 0, 0};
  RECT r;
  if (!DrawingAreaDevice(&r)) return;
  RECT page = Read([](SketchWindowData& d) { return d.pageVirtualRect; }, RECT{0, 0, 0, 0});
  // The conversion needs the window's mapping.
  const bool open = !IsVirtualDrawing();
  // A bracket is opened only when none is open, and only that one is closed, so a caller's own
  // bracket survives.
  if (open) BeginSketchDrawing();
  QELLocalToVirtualRect(&r);
  if (open) EndSketchDrawing();
  // Left and top stay and the far edges are pulled in: a view from 100 to 900 on a page 600 wide
  // ends at 700.
  if (r.right - r.left > page.right - page.left) r.right = r.left + (page.right - page.left);
  if (r.bottom - r.top > page.bottom - page.top) r.bottom = r.top + (page.bottom - page.top);
  *out = {r.left, r.top, r.right, r.bottom};
}

void FinishSketchEdit() {
  // This lock spans all the steps, so d stays valid and d->sketch can be read again after the
  // check.
  SketchWindowData* d = LockSketchWindowData();
  if (!d) return;
  if (Sketch* s = d->sketch) {
    CalcMarkedBounds(s, kItemBoundsDirty);
    CheckValenceAfterEdit(s);
    // The valence check may have swapped the window's sketch for the undo
    // snapshot.
    if (d->sketch) RefreshSketch(d->sketch);
  }
  UnlockSketchWindowData();
}

int32_t ValenceWarningCallback(QELEvent* event) {
  // Answering 0 leaves the message unhandled; only the three known ids close the dialog.
  if (!event || event->message != WM_COMMAND) return 0;
  int32_t id = static_cast<int32_t>(LOWORD(event->wparam));
  if (id != kValenceOk && id != kValenceUndo && id != kValenceReduce) return 0;
  QELEndDialog(event->record, id);
  return 1;
}

void CheckValenceAfterEdit(Sketch* s) {
  if (!s || !(s->flags & kSketchValenceExceeded)) return;
  // With the check switched off in the settings no dialog opens, and this answer means the marks
  // are just cleared.
  int32_t answer = kValenceOk;
  const SkDrawSettings* settings = GetDrawSettings();
  if (settings && settings->valenceCheck) {
    int32_t dialog = CanReduceBondOrders(s) ? kDialogValenceReducible : kDialogValenceWarning;
    answer = QELDialogBox(GetSketchWindow(), dialog, ValenceWarningCallback);
  }
  // The cure reads the marks; an undo swaps this sketch out, so the marks
  // are cleared before it.
  if (answer == kValenceReduce) ReduceBondOrders(s);
  ClearValenceWarning(s);
  // The sketch may be replaced here, so s must not be used after this call.
  if (answer == kValenceUndo) RestoreUndoSnapshot();
}

int32_t GetItemImplicitHCount(Sketch* s, int32_t item) {
  // The order matters: the index is checked before items is read, and the record before its type.
  if (!SkValidItem(s, item) || !s->items[item].rec || SkType(s, item) != kObjAtom) return 0;
  return GetImplicitHydrogens(SkRec<SkAtom>(s, item));
}
