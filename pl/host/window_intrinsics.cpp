// Group 1000: sketch windows by PL window id.
#include "pl/host/window_intrinsics.h"

#include "core/dialogs/message_boxes.h"
#include "core/framework/window_ops.h"
#include "core/framework/window_utils.h"
#include "pl/host/intrinsic_args.h"
#include "pl/host/intrinsic_locks.h"
#include "pl/host/object_handles.h"
#include "pl/host/pl_shell_services.h"
#include "sketch/chem/perception/inspector_checks.h"
#include "platform/platform.h"
#include "sketch/chem/records/bracket_edit_steps.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/grouping.h"
#include "sketch/model/sketch.h"
#include "sketch/model/tree_utils.h"
#include "sketch/tools/select_state.h"
#include "sketch/view/object_bounds.h"
#include "sketch/view/page_zoom.h"
#include "sketch/view/pl_window_table.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

namespace pl {
namespace {

// Message shown when no more sketch windows may open.
constexpr int32_t kMsgNoWindowsLeft = 1087;
// Directory of settings files named without a directory: the Windows
// directory.
constexpr int32_t kSettingsDirectory = 92;
// Flag-word bits a new window sketch starts without.
constexpr uint32_t kSketchRepaintPending = 0x10000;

// The window of an id, made the current sketch window with its document
// record locked for the length of the call.
class WindowScope {
 public:
  // An unknown id reports the argument error here, so callers just leave when window() or sketch()
  // is null. If the push fails, window() is still set while data() and sketch() are null.
  explicit WindowScope(int32_t id) : window_(PLIDToWindow(id)) {
    if (window_ == nullptr) {
      PLArgError(kArgErrWindowId);
      return;
    }
    pushed_ = PushSketchWindow(window_) != 0;
    if (pushed_) data_ = LockSketchWindowData();
  }
  // Undone in reverse: the unlock takes no window argument, so it has to run while this window is
  // still the current one.
  ~WindowScope() {
    if (data_ != nullptr) UnlockSketchWindowData();
    if (pushed_) PopSketchWindow();
  }
  // A copy would unlock and pop a second time.
  WindowScope(const WindowScope&) = delete;
  WindowScope& operator=(const WindowScope&) = delete;

  QELWindowRecord* window() const { return window_; }
  SketchWindowData* data() const { return data_; }
  // Read from the document record at each call, so it follows a sketch that was replaced during
  // the scope.
  Sketch* sketch() const { return data_ != nullptr ? data_->sketch : nullptr; }

 private:
  QELWindowRecord* window_;
  bool pushed_ = false;
  SketchWindowData* data_ = nullptr;
};

// Counts by trying each id of the slot range, so the result follows the window table and needs no
// counter of its own.
int OpenSketchWindowCount() {
  int n = 0;
  for (int32_t id = kPLFirstWindowID; id < kPLFirstWindowID + kPLWindowSlots; ++id)
    if (PLIDToWindow(id) != nullptr) ++n;
  return n;
}

// Compares the self values instead of the addresses. Null matches nothing, not even another null.
bool SameSketch(const Sketch* a, const Sketch* b) {
  return a != nullptr && b != nullptr && a->self == b->self;
}

void NewSketchWindow(const HostArgs& a) {
  QELWindowRecord* w = PLOpenSketchWindow(nullptr, a.Str(0));
  int32_t id = PLWindowToID(w);
  // An id of 0 means no window was opened or registered; the program gets the 0 as well as the
  // error.
  if (id == 0) PLArgError(kArgErrFailed);
  a.SetInt(id);
}

// The inner block ends the scope before the window is destroyed, so that the unlock and pop never
// touch a window that is already gone. The plain pointer is kept for the destroy call.
void CloseSketchWindow(const HostArgs& a) {
  bool close = false;
  QELWindowRecord* window = nullptr;
  {
    WindowScope scope(a.Int(0));
    window = scope.window();
    if (window == nullptr) return a.SetBool(false);
    // The query names no window and so needs the scope's push. A refusal leaves the window open
    // and answers false.
    close = PLQueryCloseDocument(1) != 0;
  }
  if (!close) return a.SetBool(false);
  QELDestroyWindow(window);
  // Closing the document empties the slot; a window that went without its
  // document close must not stay reachable by its id either.
  UnregisterPLWindow(window);
  a.SetBool(true);
}

// Without copy, the program gets the id of the document's own sketch and its edits act on the
// window. With copy, it gets an independent duplicate.
void GetWindowSketch(const HostArgs& a, bool copy) {
  WindowScope scope(a.Int(0));
  if (scope.sketch() == nullptr) return a.SetInt(0);
  UpdateDocumentBrackets(0);
  // Fetched after the bracket update, so the id or the copy reflects the updated document.
  Sketch* s = scope.sketch();
  if (!copy) return a.SetInt(PLSketchID(s));
  Sketch* c = MakePLCopyOfSketch(s);
  if (c == nullptr) {
    PLArgError(kArgErrFailed);
    return a.SetInt(0);
  }
  // The copy arrives locked. Its id is taken while the lock is held, then the lock is dropped and
  // the sketch lives on under that id.
  int32_t id = PLSketchID(c);
  UnlockSketch(c);
  a.SetInt(id);
}

void GetActiveWindowId(const HostArgs& a) {
  QELWindowRecord* active = QELGetActiveWindow();
  // The frame window is no sketch window, so it counts as having none active.
  if (active == nullptr || active == QELMasterWindow()) {
    PLArgError(kArgErrNoActiveWindow);
    return a.SetInt(0);
  }
  a.SetInt(PLWindowToID(active));
}

// Merges a PL sketch into the window's document. Both locks are released by their destructors on
// every return.
void AddSketchToWindow(const HostArgs& a) {
  WindowScope scope(a.Int(0));
  if (scope.window() == nullptr) return;
  PLSketchLock pl(a.Int(1));
  Sketch* source = pl.get();
  Sketch* target = scope.sketch();
  // Merging a sketch with itself must be stopped here, since emptying the source afterwards would
  // empty the document.
  if (source == nullptr || target == nullptr || SameSketch(source, target)) return;
  BeginSketchDrawing();
  DeselectAll(target);
  // The source takes the form of the window's current tool before the merge, so the objects arrive
  // already matching the document.
  SetSketchStructureForm(source, scope.data()->toolId);
  CalcSketchBounds(source);
  // The objects move: the merge copies them, and the PL sketch is emptied
  // (its id stays valid).
  if (MergeSketch(target, source, 0)) {
    // The source is emptied only after a successful merge, so a failure loses nothing. The forward
    // loop relies on DeleteObj leaving the other objects at their indexes; CompactSketch follows
    // once all are deleted.
    for (int32_t i = 0; i < source->itemCount; ++i) DeleteObj(source, i);
    CompactSketch(source, 1);
  }
  CalcSketchBounds(target);
  target->flags |= kSketchModified;
  PLUpdateEditMenu();
  PLUpdateFileMenu();
  FinishSketchEdit();
  EndSketchDrawing();
}

// Replaces the document's sketch with a copy, so the PL sketch and its id remain the program's
// own. Setting the window's own sketch again does nothing.
void SetWindowSketch(const HostArgs& a) {
  WindowScope scope(a.Int(0));
  if (scope.window() == nullptr) return;
  PLSketchLock pl(a.Int(1));
  SketchWindowData* d = scope.data();
  if (pl.get() == nullptr || d == nullptr || SameSketch(pl.get(), d->sketch)) return;
  // Made before the old sketch is disposed of, so a failed copy leaves the window as it was.
  Sketch* copy = MakePLCopyOfSketch(pl.get());
  if (copy == nullptr) return PLArgError(kArgErrFailed);
  if (d->sketch != nullptr) DisposeSketch(d->sketch);
  d->sketch = copy;
  // Pointer and handle have to change together, or the record would still refer to the disposed
  // sketch.
  d->sketchHandle = copy->self;
  // MakePLCopyOfSketch clears the owner, so it is set here.
  copy->ownerWindow = scope.window();
  SetSketchStructureForm(copy, d->toolId);
  CalcSketchBounds(copy);
  // The new content starts as unmodified, unlike in AddSketchToWindow, which sets the modified
  // flag.
  copy->flags &= ~(kSketchModified | kSketchRepaintPending);
  FinishSketchEdit();
  InvalidateSketchArea();
}

// Leaves the drawing bracket to the caller: UpdateSketchWindow puts one around it,
// ActivateSketchWindow does not.
void RefreshWindowSketch(WindowScope& scope) {
  Sketch* s = scope.sketch();
  if (s == nullptr) return;
  SetSketchStructureForm(s, scope.data()->toolId);
  FinishSketchEdit();
}

void UpdateSketchWindow(const HostArgs& a) {
  WindowScope scope(a.Int(0));
  if (scope.sketch() == nullptr) return;
  BeginSketchDrawing();
  RefreshWindowSketch(scope);
  EndSketchDrawing();
  // Called after the drawing bracket has ended, while the scope still keeps the window current.
  QELUpdateWindow(scope.window());
}

// Takes a sketch id, not a window id: the sketch is printed with the page of the current sketch
// window, and nothing happens when that window has no document record.
void PrintSketch(const HostArgs& a) {
  PLSketchLock pl(a.Int(0));
  if (pl.get() == nullptr) return;
  SketchWindowData* d = LockSketchWindowDataNoSketch();
  if (d == nullptr) return;
  // Page values are copied out so that the document record is not locked while printing runs.
  RECT page = d->pageVirtualRect;
  int32_t width = d->pageWidth, height = d->pageHeight;
  UnlockSketchWindowData();
  ::PrintSketch(pl.get(), &page, width, height);
}

void ReadSettingsFile(const HostArgs& a) {
  PLReadDrawSettingsFile(a.Str(0), kSettingsDirectory);
  // The settings are read even with no sketch window; just the repaint needs one.
  if (GetSketchWindow() != nullptr) InvalidateSketchArea();
}

void OpenSketchFileWindow(const HostArgs& a) {
  // Checked before the file is touched: with six windows open, a seventh request shows the message
  // and answers 0.
  if (OpenSketchWindowCount() >= kMaxSketchWindows) {
    QELErrorWindow(QELGetActiveWindow(), kMsgNoWindowsLeft, nullptr, nullptr);
    PLArgError(kArgErrFailed);
    return a.SetInt(0);
  }
  HCURSOR old = SetCursor(LoadCursorA(0, IDC_WAIT));
  QELWindowRecord* w = PLOpenSketchFile(a.Str(0));
  SetCursor(old);
  int32_t id = PLWindowToID(w);
  if (id == 0) PLArgError(kArgErrFailed);
  a.SetInt(id);
}

void SetWindowModified(const HostArgs& a) {
  WindowScope scope(a.Int(0));
  Sketch* s = scope.sketch();
  if (s == nullptr) return;
  if (a.Bool(1)) {
    s->flags |= kSketchModified;
  } else {
    s->flags &= ~kSketchModified;
  }
}

// The window is activated first, then looked up again by its id for the refresh. If it has no
// sketch the answer is false, though the activation has already happened.
void ActivateSketchWindow(const HostArgs& a) {
  QELWindowRecord* w = PLIDToWindow(a.Int(0));
  if (w == nullptr) {
    PLArgError(kArgErrWindowId);
    return a.SetBool(false);
  }
  QELMakeWindowActive(w);
  WindowScope scope(a.Int(0));
  if (scope.sketch() == nullptr) return a.SetBool(false);
  RefreshWindowSketch(scope);
  a.SetBool(true);
}

}  // namespace

// The result has no owner window; whoever puts it into one must set that. The caller must also
// unlock it or keep it.
Sketch* MakePLCopyOfSketch(Sketch* sketch) {
  Sketch* copy = DuplicateSketch(sketch);
  if (copy == nullptr) return nullptr;
  // The inspector and perception state stays with the source.
  copy->perceptionData = 0;
  copy->atomOrderData = nullptr;
  copy->matchData = nullptr;
  copy->ownerWindow = nullptr;
  return copy;
}

// Every handler reads its arguments from, and writes its answer to, the same record. An unknown
// number leaves the record untouched.
void PLDispatchGroup1000(XILArgs* record, int localNumber) {
  HostArgs a{{record}};
  switch (localNumber) {
    case 0: return NewSketchWindow(a);
    case 1: return CloseSketchWindow(a);
    case 2: return a.SetBool(PLIDToWindow(a.Int(0)) != nullptr);
    case 3: return GetWindowSketch(a, false);
    case 4: return GetActiveWindowId(a);
    case 5: return GetWindowSketch(a, true);
    case 6: return AddSketchToWindow(a);
    case 7: return SetWindowSketch(a);
    case 8: return UpdateSketchWindow(a);
    case 9: return PrintSketch(a);
    case 10: return ReadSettingsFile(a);
    case 11: return OpenSketchFileWindow(a);
    // The chemistry inspector ANDs its error rules with the mask.
    case 12: return SetErrorRuleMask(static_cast<uint32_t>(a.Int(0)));
    case 13: return SetWindowModified(a);
    case 14: return ActivateSketchWindow(a);
    default: break;
  }
}

}  // namespace pl
