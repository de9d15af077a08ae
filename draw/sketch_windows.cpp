/*
 * Opens sketch windows, takes over existing ones for structures from partner programs, and holds
 * the state that window creation shares with the window events. A transfer first tries the windows
 * that exist and falls back to creating one. Creation captures the current window's view settings,
 * prepares a document record in the shared state, and then has the framework make the window. The
 * functions that lock window data take no window argument, so a window is pushed first to make it
 * current and popped afterwards. Each successful lock is paired with an unlock on every path.
 */
#include "draw/sketch_windows.h"

#include "sketch/tools/template_windows.h"
#include "draw/transfer_bar.h"

#include "core/dialogs/message_boxes.h"
#include "core/framework/window_ops.h"
#include "core/memory/global_handle.h"
#include "draw/sketch_tool_tips.h"
#include "sketch/chem/dialogs/inspector_dialog.h"
#include "sketch/model/change_tracking.h"
#include "sketch/tools/palette.h"
#include "sketch/view/pl_window_table.h"
#include "draw/file_commands.h"
#include "draw/sketch_window_events.h"
#include "sketch/seams/shell_window_seam.h"
#include "core/drawing/drawing_layer.h"
#include "sketch/model/sketch.h"
#include "sketch/view/page_zoom.h"
#include "sketch/seams/pl_seam.h"
#include "sketch/view/window_stack.h"

#include <cstring>
#include <strings.h>

namespace {

// Copies at most max characters and then writes the terminator at to[max], so the buffer needs max
// + 1 bytes. Null gives an empty string.
void CopyCut(char* to, const char* from, size_t max) {
  std::strncpy(to, from != nullptr ? from : "", max);
  to[max] = '\0';
}

}  // namespace

SketchWindowState& DrawWindowState() {
  static SketchWindowState state = [] {
    SketchWindowState s{};
    s.firstInitialisation = 1;
    return s;
  }();
  return state;
}

// Assigns into the existing object, so references obtained earlier from DrawWindowState stay
// valid.
void ResetSketchWindowStateForTest() {
  DrawWindowState() = SketchWindowState{};
  DrawWindowState().firstInitialisation = 1;
  DrawWindowState().firstTransfer = 1;
  ForgetCustomToolTipNames();
}

int32_t GetSketchWindowCount() { return DrawWindowState().count; }

int IsSketchWindowActive() {
  return DrawWindowState().frameActive != 0 && DrawWindowState().count > 0 ? 1 : 0;
}

void SetSketchWindowJustCreated(int32_t flag) { DrawWindowState().justCreated = flag; }
int32_t GetSketchWindowJustCreated() { return DrawWindowState().justCreated; }

// Fills the caller's array, which must have room for kMaxSketchWindows entries, and returns how
// many were stored. Ids belonging to other kinds of window are skipped by comparing the event
// procedure.
int32_t ListSketchWindows(QELWindowRecord** windows) {
  int32_t n = 0;
  for (int32_t id = kPLFirstWindowID; id < kPLFirstWindowID + 10 && n < kMaxSketchWindows; ++id) {
    auto* window = static_cast<QELWindowRecord*>(PLIDToWindow(id));
    if (window != nullptr && window->window != 0 && window->callback == SketchWindowEventProc) {
      windows[n++] = window;
    }
  }
  return n;
}

// The window travels as a pointer in the message's last parameter. Without an open inspector
// nothing is sent.
void TellInspectorWindow(QELWindowRecord* window, int unlessSame) {
  InspectorState* inspector = GetInspectorState();
  if (inspector == nullptr || !IsChemInspectorOpen(inspector)) return;
  if (QELWindowRecord* dialog = GetInspectorDialog(inspector))
    QELSendMessage(dialog, kInspectorWindowMessage, unlessSame ? 1 : 0, reinterpret_cast<LPARAM>(window));
}

namespace {

// A partner other than the database program.
bool IsOtherPartner(const char* partner) {
  return partner != nullptr && partner[0] != '\0' && strcasecmp(partner, "VOKABase") != 0;
}

// Takes the window for a transfer when the rules allow; 1 when taken.
bool TakeForTransfer(QELWindowRecord* window, const char* partner) {
  // Works on the current window's data, so the caller must have pushed this same window
  // beforehand.
  SketchWindowState& st = DrawWindowState();
  SketchWindowData* d = LockSketchWindowData();
  if (d == nullptr) return false;
  bool empty = d->sketch == nullptr || IsSketchEmpty(d->sketch);
  // A window still linked to a box of the partner's form keeps it: taking
  // it over would drop that link and its structure.
  bool linked = d->baseLinked != 0 || d->transferItem[0] != '\0';
  // A title or a link refuses the window outright. Otherwise, with firstTransfer 1 a window
  // containing a drawing is still taken; with firstTransfer 0 the same window is refused and just
  // an empty one passes.
  if (d->title[0] != '\0' || linked || !(st.firstTransfer || empty)) {
    UnlockSketchWindowData();
    return false;
  }
  if (st.firstTransfer) st.mergeOnLoad = 1;
  d->transferWindow = 1;
  CopyCut(d->partnerService, partner, 64);
  d->notBasePartner = IsOtherPartner(partner) ? 1 : 0;
  if (partner != nullptr && strcasecmp(partner, "Vesko") == 0) CompactTopButtonBar(d);
  LayoutTopButtonBar(window, d, 1);
  UnlockSketchWindowData();
  RegisterSketchToolTips(window);
  return true;
}

}  // namespace

// The sketch and title are used when a new window is created; a window taken over keeps its own
// sketch here. A refused window is popped before the next is tried, so the window stack stays
// balanced through the search.
QELWindowRecord* OpenTransferWindow(Sketch* sketch, const char* title, const char* partner) {
  SketchWindowState& st = DrawWindowState();
  // Cleared before the search, so that a merge request from an earlier transfer cannot carry over
  // to this one.
  st.mergeOnLoad = 0;
  for (int32_t id = kPLFirstWindowID; id < kPLFirstWindowID + kMaxSketchWindows; ++id) {
    QELWindowRecord* window = PLIDToWindow(id);
    if (window == nullptr || !PushSketchWindow(window)) continue;
    // A window taken stays current for the caller.
    if (TakeForTransfer(window, partner)) return window;
    PopSketchWindow();
  }
  if (GetSketchWindowCount() < kMaxSketchWindows) return CreateSketchWindow(sketch, title, 1, partner);
  QELErrorWindow(GetSketchWindow(), kMsgNoWindowsLeft, nullptr, nullptr);
  return nullptr;
}

QELWindowRecord* OpenSketchWindow(Sketch* sketch, const char* title) {
  return CreateSketchWindow(sketch, title, 0, nullptr);
}

QELWindowRecord* CreateSketchWindow(Sketch* sketch, const char* title, int32_t transfer,
                                    const char* partner) {
  SketchWindowState& st = DrawWindowState();
  st.transferOfNew = transfer;
  // The new window inherits the view settings of the current one.
  bool pushed = false;
  // With no current window, the first listed sketch window is pushed temporarily to supply the
  // settings; pushed records that it must be popped again.
  SketchWindowData* current = LockSketchWindowDataNoSketch();
  if (current == nullptr && st.count > 0) {
    QELWindowRecord* windows[kMaxSketchWindows];
    if (ListSketchWindows(windows) > 0 && PushSketchWindow(windows[0])) {
      pushed = true;
      current = LockSketchWindowDataNoSketch();
    }
  }
  st.captured = current != nullptr ? 1 : 0;
  if (current != nullptr) {
    // A template page window's grid belongs to its page.
    st.grid = current->grid;
    // The grid is copied in either case; this flag tells whether it may be used for the new
    // window.
    st.gridCaptured = IsTemplateWindow() ? 0 : 1;
    st.ruler = current->ruler;
    st.measure3D = current->measure3D;
    st.rotate3D = current->rotate3D;
    st.inspectorUse = current->inspectorUse;
    st.paletteCaptured = 0;
    if (auto* table = static_cast<PaletteTable*>(QELGlobalLock(current->paletteButtons))) {
      st.palette = *table;
      st.paletteCaptured = 1;
      QELGlobalUnlock(current->paletteButtons);
    }
    UnlockSketchWindowData();
  }
  if (pushed) PopSketchWindow();

  // The record waits in the shared state until a window takes it. If newRecord is still nonzero
  // after a failed creation, this function still owns the record and must free it.
  st.newRecord = qelGlobalAlloc(static_cast<int32_t>(sizeof(SketchWindowData)));
  // Remembers who supplied the sketch, because a failure may dispose of one made here but must
  // leave the caller's intact.
  bool ownSketch = sketch == nullptr;
  if (st.newRecord != 0 && sketch == nullptr) sketch = NewSketch(10);
  if (st.newRecord == 0 || sketch == nullptr) {
    if (st.newRecord != 0) qelGlobalFree(st.newRecord);
    st.newRecord = 0;
    QELErrorWindow(GetSketchWindow(), kMsgNoWindowMemory, nullptr, nullptr);
    return nullptr;
  }
  sketch->parentSlot = nullptr;
  auto* data = static_cast<SketchWindowData*>(QELGlobalLock(st.newRecord));
  // From here on the sketch is reached through its handle; the failure path locks it again to get
  // a usable pointer.
  data->sketchHandle = UnlockSketch(sketch);
  data->spaceSavedTool = -1;
  data->transferWindow = transfer;
  CopyCut(data->partnerService, partner, 64);
  data->notBasePartner = IsOtherPartner(partner) ? 1 : 0;
  QELGlobalUnlock(st.newRecord);

  RECT rect{};
  QELGetDefaultChildWindowSize(&rect);
  st.creating = 1;
  QELWindowRecord* window = QELCreateWindow(nullptr, &rect, kSketchWindowFlags, SketchWindowEventProc);
  // A window that exists but has no data in its slot counts as a failure too, and is destroyed
  // below.
  if (window == nullptr || QELGetWindowData(window, kSketchWindowSlotData) == 0) {
    st.creating = 0;
    // The record (and the sketch in it) was never taken by a window.
    if (st.newRecord != 0) {
      auto* orphan = static_cast<SketchWindowData*>(QELGlobalLock(st.newRecord));
      QELGlobalHandle handle = orphan->sketchHandle;
      QELGlobalUnlock(st.newRecord);
      // The caller's sketch goes back locked, as it was given.
      Sketch* back = handle != 0 ? LockSketch(handle) : nullptr;
      if (back != nullptr && ownSketch) DisposeSketch(back);
      qelGlobalFree(st.newRecord);
      st.newRecord = 0;
    }
    if (window != nullptr) QELDestroyWindow(window);
    QELErrorWindow(GetSketchWindow(), kMsgNoWindowMemory, nullptr, nullptr);
    return nullptr;
  }
  RegisterPLWindow(window);
  // Pushed just long enough to finish the data through the current-window lock; the caller gets
  // the window back without it being left current by this push.
  PushSketchWindow(window);
  if (SketchWindowData* d = LockSketchWindowData()) {
    // A sketch passed in may already carry the modified flag; clearing it makes the new window
    // start as unchanged.
    if (d->sketch != nullptr) d->sketch->flags &= ~kSketchModified;
    if (title != nullptr && title[0] != '\0') {
      CopyCut(d->title, title, kSketchWindowFileNameMax);
      QELSetWindowTitle(window, d->title);
    }
    UnlockSketchWindowData();
  }
  PopSketchWindow();
  return window;
}

// Brings the geometry up to date before comparing the rectangles. When the area does not reach
// past the page on either side, it returns without drawing the edges either.
void DrawPageMargin(SketchWindowData* d) {
  if (d == nullptr) return;
  UpdateViewGeometry(d);
  const RECT& page = d->pageVirtualRect;
  const RECT& area = d->drawRect;
  if (area.right <= page.right && area.bottom <= page.bottom) return;
  COLORREF previous{};
  QELGetFillColor(&previous);
  COLORREF work = GetSysColor(COLOR_APPWORKSPACE);
  QELFillAttribute(1, &work);
  // The six-point area right of and below the page, as two rectangles.
  if (area.right > page.right) {
    // The right strip takes the full height and so owns the corner. With a page of 600 by 800 and
    // an area of 700 by 900, both from 0, it spans x 600 to 700 and y 0 to 900, and the lower
    // strip spans x 0 to 600 and y 800 to 900.
    RECT right{page.right, area.top, area.right, area.bottom};
    QELFillRect(&right);
  }
  if (area.bottom > page.bottom) {
    // Where the area is narrower than the page, the strip stops at the area's right edge instead.
    RECT below{area.left, page.bottom, page.right < area.right ? page.right : area.right, area.bottom};
    QELFillRect(&below);
  }
  QELFillAttribute(0, &previous);
  QELPenSize(1);
  QELPenStyle(PS_SOLID);
  QELMoveTo(page.right, page.top);
  QELLineTo(page.right, page.bottom);
  QELLineTo(page.left, page.bottom);
}

namespace {

// The limit is checked here because CreateSketchWindow does not check it itself.
QELWindowRecord* OpenEmptyDrawWindow(const char* title) {
  if (GetSketchWindowCount() >= kMaxSketchWindows) {
    QELErrorWindow(GetSketchWindow(), kMsgNoWindowsLeft, nullptr, nullptr);
    return nullptr;
  }
  return OpenSketchWindow(nullptr, title);
}

}  // namespace

void InstallShellWindowOps() {
  // Static because its address is handed over and must remain valid after this function returns.
  static const ShellWindowOps ops{OpenEmptyDrawWindow, ReplaceWindowSketch};
  SetShellWindowOps(&ops);
}
