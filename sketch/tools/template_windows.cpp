// Template windows and the Templates menu's commands.
#include "sketch/tools/template_windows.h"

#include "sketch/tools/palette.h"

#include "core/dialogs/file_dialogs.h"
#include "core/dialogs/message_boxes.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/files/directories.h"
#include "core/files/file_ops.h"
#include "core/framework/framework_messages.h"
#include "core/framework/input_and_timers.h"
#include "core/framework/window_ops.h"
#include "core/framework/window_procs.h"
#include "core/memory/global_handle.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/geometry/transforms.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_copy.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/model/tree_utils.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/snapping.h"
#include "sketch/tools/select_picking.h"
#include "sketch/tools/template_customize.h"
#include "sketch/tools/template_fuse.h"
#include "sketch/tools/template_pages.h"
#include "sketch/tools/tool_choice.h"
#include "sketch/view/object_bounds.h"
#include "sketch/view/page_zoom.h"
#include "sketch/view/object_drawing.h"
#include "sketch/view/window_stack.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kMsgNoWindowMemory = 1010;
constexpr int32_t kMsgReadDrawing = 1007;
constexpr int32_t kMsgNoReadMemory = 1071;
constexpr int32_t kStrLocateTemplates = 1060;
constexpr int32_t kStrSkcFiles = 30;
constexpr uint32_t kTemplateWindowFlags = 15;
constexpr int32_t kSelectTool = 1000;
constexpr int32_t kTenthInch = 72;  // virtual units
constexpr uint32_t kSketchFlagBit15 = 0x8000;

struct OpenWindow {
  QELWindowRecord* window;
  int32_t serial;  // of the page, 0 for a file not in the menu
  // While this is set, Destroy saves normal instead of asking the window, because a minimised
  // window no longer reports its working rectangle.
  bool minimized;
  RECT normal;  // screen rectangle before minimising
};

// Kept in opening order: SetUpWindow appends and Destroy erases in place, so element 0 is the
// oldest window still open.
std::vector<OpenWindow> g_open;
// Cleared when that window is destroyed, and checked against g_open before it is activated.
QELWindowRecord* g_lastUsed = nullptr;

// What OpenTemplateWindow hands to the new window's QELM_CREATED.
struct Pending {
  QELGlobalHandle record = 0;
  int32_t serial = 0;
};
// Filled just before QELCreateWindow and emptied by SetUpWindow. A record still here after
// creation means that no window took it over, so OpenTemplateWindow must free it.
Pending g_pending;

// The result points into g_open, so it must not be used after an entry is added or erased. Null
// means that the window is not, or is no longer, a registered template window.
OpenWindow* Find(QELWindowRecord* w) {
  for (OpenWindow& o : g_open)
    if (o.window == w) return &o;
  return nullptr;
}

// Average width and height of the system font, with 8 by 16 kept when no device context or metrics
// are available.
void SystemFontSize(int32_t* width, int32_t* height) {
  *width = 8;
  *height = 16;
  if (HDC dc = GetDC(0)) {
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    TEXTMETRICA tm{};
    if (GetTextMetricsA(dc, &tm)) {
      if (tm.tmAveCharWidth > 0) *width = tm.tmAveCharWidth;
      if (tm.tmHeight > 0) *height = tm.tmHeight;
    }
    ReleaseDC(0, dc);
  }
}

// Falls back to 96 on each axis. Callers divide by these values, so neither may be zero or
// negative.
void ScreenDpi(int32_t* x, int32_t* y) {
  *x = *y = 96;
  if (HDC dc = GetDC(0)) {
    int cx = GetDeviceCaps(dc, LOGPIXELSX), cy = GetDeviceCaps(dc, LOGPIXELSY);
    if (cx > 0) *x = cx;
    if (cy > 0) *y = cy;
    ReleaseDC(0, dc);
  }
}

// The bare name of a path.
const char* BareName(const char* path) {
  // b moves past each separator found: "C:\set\rings.skc" gives "rings.skc", and a path without
  // separators is returned whole. The result points into the argument.
  const char* b = path;
  for (const char* p = path; *p; ++p)
    if (*p == '/' || *p == '\\' || *p == ':') b = p + 1;
  return b;
}

// The window becomes the current sketch window for one event.
struct EventWindow {
  explicit EventWindow(QELWindowRecord* w) : pushed(PushSketchWindow(w) != 0) {}
  // Pops only what the constructor pushed, so the window stack stays balanced on every return path
  // even when the push failed.
  ~EventWindow() {
    if (pushed) PopSketchWindow();
  }
  bool pushed;
};

bool AnyModalDialog() {
  QELWindowRecord* table = qelWindowTable();
  for (int32_t i = 0; i < 10; ++i)
    if (table[i].window && (table[i].flags & kQELModalDialog)) return true;
  return false;
}

// Makes the picked template from the object under the press: an atom or
// bond marks itself as the attachment and brings its whole molecule.
void CopyPickedTemplate(Sketch* sketch, int32_t item, Sketch* level) {
  // Marks from an earlier pick are cleared first, so that the copy carries one attachment at most.
  ClearFlagsDeep(sketch, kItemScratch20);
  int32_t type = level->items[item].type;
  Sketch* picked = NewSketch(4);
  if (!picked) return;
  int ok = 0;
  if (type == kObjAtom || type == kObjBond) {
    // The mark has to be set before copying so that it travels with the copy. It is taken off
    // again below, leaving the window's own sketch unmarked.
    level->items[item].flags |= kItemScratch20;
    // An atom or bond lies in the sketch inside its molecule's group, so copying the parent's slot
    // brings the whole molecule. With no parent, the items of this level that are not deleted are
    // copied one by one.
    Sketch* parent = GetParentSketch(level);
    int32_t slot = GetParentSlotIndex(level);
    if (parent && slot >= 0)
      ok = CopyObjToSketch(picked, parent, slot) >= 0;
    else
      for (int32_t i = 0; i < level->itemCount; ++i)
        if (!(level->items[i].flags & kItemDeleted)) ok = CopyObjToSketch(picked, level, i) >= 0;
    level->items[item].flags &= ~kItemScratch20;
  } else {
    // Other objects are copied alone, without an attachment mark.
    ok = CopyObjToSketch(picked, level, item) >= 0;
  }
  if (!ok) {
    DisposeSketch(picked);
    return;
  }
  // The copy keeps only the flags a template carries along.
  ClearFlagsDeep(picked, ~kItemKeepMask);
  // SetPickedTemplate receives two separate sketches, the picked one and a duplicate of it.
  // Neither is disposed of here after the call.
  Sketch* source = DuplicateSketch(picked);
  SetPickedTemplate(picked, source);
}

// Runs inside QELCreateWindow, on QELM_CREATED. It attaches the pending record to the window,
// registers the window, and then derives page, mapping and scroll state from the sketch's bounds.
void SetUpWindow(QELWindowRecord* w) {
  QELSetWindowData(w, static_cast<int32_t>(g_pending.record), kSketchWindowSlotData);
  QELSetWindowData(w, 0, kSketchWindowSlotLocks);
  g_open.push_back({w, g_pending.serial, false, RECT{}});
  // Emptied before anything below can return early: the window holds the record from here on, and
  // OpenTemplateWindow must not free it a second time.
  g_pending = Pending{};
  SketchWindowData* d = LockSketchWindowData();
  if (!d) return;
  d->zoomIndex = 1;
  d->toolId = kSelectTool;
  d->toolTemplateNumber = -1;
  SkRect b{};
  if (d->sketch) {
    d->sketch->ownerWindow = w;
    GetMatchedBounds(d->sketch, 0, 1, &b);
  }
  // The page: whole tenths of an inch, with the margin the objects have at
  // the left and top also at the right and bottom.
  int32_t pageW = std::max<int32_t>(1, (b.right + std::max(b.left, 0) + kTenthInch - 1) / kTenthInch);
  // Adding 71 before dividing by 72 rounds up. With top 120 and bottom 1320 the sum is 1440, which
  // gives exactly 20 tenths; one unit more gives 21. The minimum of 1 keeps an empty sketch from
  // producing an empty page.
  int32_t pageH = std::max<int32_t>(1, (b.bottom + std::max(b.top, 0) + kTenthInch - 1) / kTenthInch);
  d->pageWidth = pageW;
  d->pageHeight = pageH;
  d->pageVirtualRect = RECT{0, 0, pageW * kTenthInch, pageH * kTenthInch};
  int32_t dx, dy;
  ScreenDpi(&dx, &dy);
  // The same page in pixels, offset by 2 from the client corner. At 96 dots an inch, 20 tenths
  // become 192 pixels, so the rectangle runs from 2 to 194.
  d->pageDeviceRect = RECT{2, 2, 2 + pageW * dx / 10, 2 + pageH * dy / 10};
  RECT c{};
  // clientRect holds the last pixel inside the client area, hence the subtraction of one;
  // QELM_SIZE stores it the same way.
  if (GetClientRect(w->window, &c)) d->clientRect = RECT{c.left, c.top, c.right - 1, c.bottom - 1};
  // The mapping and origin are set from the page rectangles just computed, before the scroll
  // geometry is updated.
  QELSetVirtualCoords(w, &d->pageDeviceRect, &d->pageVirtualRect);
  QELSetWindowOrigin(w, 0, 0);
  UpdateScrollGeometry(w, d);
  UnlockSketchWindowData();
}

void Paint(QELWindowRecord* w) {
  SketchWindowData* d = LockSketchWindowData();
  RECT area{};
  // Begin and end stay paired even when the window data cannot be locked; only the drawing between
  // them is skipped.
  QELBeginPaint(w, &area);
  if (d) {
    QELSetVirtualOn();
    QELFrameRect(&d->pageVirtualRect);
    SkRect clip{d->drawRect.left, d->drawRect.top, d->drawRect.right, d->drawRect.bottom};
    if (d->sketch) PaintSketch(d->sketch, 3, &clip);
    QELSetVirtualOff();
  }
  QELEndPaint(w);
  if (d) UnlockSketchWindowData();
}

// A press on an object makes it the picked template. A press on empty space changes nothing and
// does not activate the window.
void MouseDown(QELWindowRecord* w) {
  SketchWindowData* d = LockSketchWindowData();
  if (!d) return;
  BeginSketchDrawing();
  POINT m{};
  QELGetMousePos(&m);
  Sketch* level = nullptr;
  int32_t item = d->sketch ? FindObjectAtPoint(d->sketch, SkPoint{m.x, m.y}, 0, kSelectTool, &level) : -1;
  if (item >= 0 && level) CopyPickedTemplate(d->sketch, item, level);
  EndSketchDrawing();
  UnlockSketchWindowData();
  if (item >= 0) EnablePreviousTemplateButtons();
  // While a modal dialog is open the pick still counts, but the window is not brought forward over
  // the dialog.
  if (item >= 0 && !AnyModalDialog()) QELMakeWindowActive(w);
}

// The current window's sketch is freed (closing and destroying a window
// both let it go).
void FreeWindowSketch() {
  if (SketchWindowData* d = LockSketchWindowData()) {
    if (Sketch* s = d->sketch) {
      // The fields are cleared before the sketch is disposed of, so the second call, on WM_DESTROY
      // after QELM_CLOSE, finds nothing left to free.
      d->sketch = nullptr;
      d->sketchHandle = 0;
      DisposeSketch(s);
    }
    UnlockSketchWindowData();
  }
}

// The rectangle is read first, while the window still has one. Then the sketch goes before the
// record that refers to it, and the list entry goes last because o points into it.
void Destroy(QELWindowRecord* w) {
  OpenWindow* o = Find(w);
  RECT keep{};
  if (o && o->minimized)
    keep = o->normal;
  else
    GetWindowRect(w->window, &keep);
  FreeWindowSketch();
  FreeSketchWindowData();
  if (o) {
    // The page is found by serial number, since its index may have changed while the window was
    // open. For a file outside the menu, or a page since removed, the rectangle is dropped.
    int32_t page = o->serial ? FindTemplatePage(o->serial) : -1;
    if (page >= 0) SaveTemplateWindowRect(page, &keep);
    g_open.erase(g_open.begin() + (o - g_open.data()));
  }
  if (g_lastUsed == w) g_lastUsed = nullptr;
}

}  // namespace

int32_t TemplateWindowEvent(QELEvent* event) {
  QELWindowRecord* w = event->record;
  // Handled apart from the other messages because the window enters g_open only in SetUpWindow. It
  // is made current first, as the locking calls there take no window argument.
  if (event->message == QELM_CREATED) {
    EventWindow current(w);
    g_lastUsed = w;
    SetUpWindow(w);
    return 0;
  }
  EventWindow current(w);
  // Unregistered windows are ignored, so a late message cannot put a destroyed window back into
  // g_lastUsed.
  if (Find(w)) g_lastUsed = w;
  switch (event->message) {
    case QELM_MOUSEDOWN:
    case QELM_DBLCLK:
      MouseDown(w);
      return 0;
    case WM_MOUSEMOVE: {
      SketchWindowData* d = LockSketchWindowDataNoSketch();
      POINT m{};
      QELGetMousePos(&m);
      // The drawing area's edges count as inside. Without window data the pointer counts as
      // outside and gets cursor 0.
      bool inside = d && m.x >= d->drawRect.left && m.x <= d->drawRect.right && m.y >= d->drawRect.top &&
                    m.y <= d->drawRect.bottom;
      if (d) UnlockSketchWindowData();
      if (inside) {
        UpdateToolCursor(nullptr, SkPoint{m.x, m.y}, kSelectTool);
      } else {
        SetToolCursor(0);
            }
      return 0;
    }
    case QELM_SIZE: {
      OpenWindow* o = Find(w);
      // Returning here leaves normal, the client rectangle and the scroll geometry as they were
      // before minimising.
      if (event->wparam == SIZE_MINIMIZED) {
        if (o && !o->minimized) o->minimized = true;
        return 0;
      }
      if (o && !o->minimized) GetWindowRect(w->window, &o->normal);
      if (o) o->minimized = false;
      if (SketchWindowData* d = LockSketchWindowDataNoSketch()) {
        RECT c{};
        if (GetClientRect(w->window, &c)) d->clientRect = RECT{c.left, c.top, c.right - 1, c.bottom - 1};
        UpdateScrollGeometry(w, d);
        UnlockSketchWindowData();
      }
      if (o) GetWindowRect(w->window, &o->normal);
      return 0;
    }
    case QELM_CLOSE:
      // The sketch is let go while the window is still current; WM_DESTROY then saves the position
      // and frees the record.
      FreeWindowSketch();
      QELDestroyWindow(w);
      return 1;
    case WM_PAINT:
      Paint(w);
      return 0;
    case WM_DESTROY:
      Destroy(w);
      return 0;
    case WM_HSCROLL:
      ScrollSketchHorizontal(event);
      return 0;
    case WM_VSCROLL:
      ScrollSketchVertical(event);
      return 0;
    default:
      return QELDefaultWindowProc(event);
  }
}

// Reads the file, shifts the sketch to leave a margin, sizes an empty rectangle, and passes the
// record to the new window through g_pending. Until SetUpWindow takes the record, each failure
// path here has to free it.
QELWindowRecord* OpenTemplateWindow(const char* title, const char* file, RECT* rect, int32_t page) {
  QELWindowRecord* owner = GetSketchWindow();
  if (!owner || !file || !rect) return nullptr;
  QELGlobalHandle record = qelGlobalAlloc(static_cast<int32_t>(sizeof(SketchWindowData)));
  if (!record) {
    QELErrorWindow(owner, kMsgNoWindowMemory, nullptr, nullptr);
    return nullptr;
  }
  int32_t dir = page < 0 ? kFileDialogDirCode : kTemplateDirCode;
  // A missing page file brings up the directory chooser again and again until the file is found or
  // the user cancels. For a file outside the menu the search ends at once.
  while (!QELFileExists(file, dir)) {
    if (dir != kTemplateDirCode || !ChooseTemplateDirectory()) {
      qelGlobalFree(record);
      return nullptr;
    }
  }
  BeginSketchDrawing();
  Sketch* s = ReadSketchFileEx(file, dir);
  if (!s) {
    // Drawing is ended before the message box opens, on this path as on the normal one.
    EndSketchDrawing();
    if (GetSketchReadError() == kSkErrNoMemory)
      QELErrorWindow(owner, kMsgNoReadMemory, nullptr, nullptr);
    else
      QELErrorWindow(owner, kMsgReadDrawing, file, nullptr);
    qelGlobalFree(record);
    return nullptr;
  }
  SketchStructureChanged(s, kFormUngrouped);
  CalcSketchBounds(s);
  SkRect b{};
  GetMatchedBounds(s, 0, 1, &b);
  int32_t charW, charH, dx, dy;
  SystemFontSize(&charW, &charH);
  ScreenDpi(&dx, &dy);
  // Device pixels to virtual units at zoom 1 (720 units an inch).
  int32_t mx = 2 * charW * 720 / dx, my = charH * 720 / dy;
  // Puts the top left of the objects at (mx, my). b keeps the old position, but only its width and
  // height are used below. SetUpWindow reads this offset back as the page margin.
  MoveSketchObjs(s, mx - b.left, my - b.top);
  CalcSketchBounds(s);
  s->flags &= ~kSketchFlagBit15;
  // Zero width marks a rectangle still to be sized, as NextTemplateWindowRect supplies it. Objects
  // 1200 units wide with margins of 120 need 1440 * 96 / 720 = 192 pixels before the frame and
  // scroll bar are added.
  if (rect->right == rect->left) {
    RECT area{};
    QELGetDefaultChildWindowSize(&area);
    // The objects with their margins on every side, plus room for the
    // frame, caption and scroll bars.
    int32_t w = (b.right - b.left + 2 * mx) * dx / 720 + GetSystemMetrics(SM_CXVSCROLL) +
                2 * GetSystemMetrics(SM_CXFRAME) + 4;
    int32_t h = (b.bottom - b.top + 2 * my) * dy / 720 + GetSystemMetrics(SM_CYHSCROLL) +
                GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFRAME) + 4;
    // Capped at the default child window size; a larger sketch has to be scrolled.
    rect->right = rect->left + std::min<int32_t>(w, area.right - area.left);
    rect->bottom = rect->top + std::min<int32_t>(h, area.bottom - area.top);
  }
  EndSketchDrawing();

  s->parentSlot = nullptr;
  auto* data = static_cast<SketchWindowData*>(QELGlobalLock(record));
  // From here the sketch is reached through the handle in the record, so whoever frees the record
  // must dispose of the sketch first.
  data->sketchHandle = UnlockSketch(s);
  data->spaceSavedTool = -1;
  QELGlobalUnlock(record);
  TemplatePage* p = page >= 0 ? GetTemplatePage(page) : nullptr;
  g_pending.record = record;
  // The serial number is stored rather than the index, which shifts when pages are inserted or
  // removed.
  g_pending.serial = p ? p->serial : 0;
  QELWindowRecord* w = QELCreateWindow(title, rect, kTemplateWindowFlags, TemplateWindowEvent);
  // Creation also counts as failed when the window exists but holds no record.
  if (!w || QELGetWindowData(w, kSketchWindowSlotData) == 0) {
    // True only if SetUpWindow never ran. Otherwise the record belongs to the window, and
    // destroying the window releases it.
    if (g_pending.record) {
      auto* orphan = static_cast<SketchWindowData*>(QELGlobalLock(g_pending.record));
      QELGlobalHandle h = orphan->sketchHandle;
      QELGlobalUnlock(g_pending.record);
      if (h) DisposeSketch(LockSketch(h));
      qelGlobalFree(g_pending.record);
      g_pending = Pending{};
    }
    if (w) QELDestroyWindow(w);
    QELErrorWindow(owner, kMsgNoWindowMemory, nullptr, nullptr);
    return nullptr;
  }
  return w;
}

int ActivateTemplateWindow() {
  // The last used window is taken only if it is still registered; otherwise the one opened
  // earliest.
  QELWindowRecord* w = g_lastUsed && Find(g_lastUsed) ? g_lastUsed : (g_open.empty() ? nullptr : g_open[0].window);
  if (!w) return 0;
  QELMakeWindowActive(w);
  return 1;
}

int ChooseTemplateDirectory() {
  char dir[260] = "";
  // Returns 0 on Cancel, which is what ends the search loop in OpenTemplateWindow.
  if (!QELGetDirectory(GetSketchWindow(), kStrLocateTemplates, kStrSkcFiles, kTemplateDirCode, dir)) return 0;
  return QELSetDirStr(dir, kTemplateDirCode) ? 1 : 0;
}

int32_t GetTemplateWindowCount() { return static_cast<int32_t>(g_open.size()); }
QELWindowRecord* GetTemplateWindowForTest(int32_t index) {
  return index >= 0 && index < GetTemplateWindowCount() ? g_open[index].window : nullptr;
}

int IsTemplateWindow() {
  QELWindowRecord* w = GetSketchWindow();
  return w && Find(w) ? 1 : 0;
}

int TemplateFileExists(int32_t n) {
  char name[32];
  // For n = 12 this tries "tpl12" first and then "tpl12.skc".
  std::snprintf(name, sizeof name, "tpl%d", static_cast<int>(n));
  if (QELFileExists(name, kTemplateDirCode)) return 1;
  std::snprintf(name, sizeof name, "tpl%d.skc", static_cast<int>(n));
  return QELFileExists(name, kTemplateDirCode) ? 1 : 0;
}

void TemplatesMenuCommand(int32_t code) {
  ToolChangeCleanup(nullptr, 0, 0, 1);
  switch (code) {
    case kTemplatesCustomize:
      CustomizeTemplates();
      return;
    case kTemplatesSetDirectory:
      ChooseTemplateDirectory();
      return;
    case kTemplatesOpenFile: {
      char name[260] = "";
      if (!QELGetFile(GetSketchWindow(), kStrSkcFiles, kTemplateDirCode, name, 0, 0, nullptr)) return;
      RECT r;
      NextTemplateWindowRect(&r);
      OpenTemplateWindow(BareName(name), name, &r, -1);
      return;
    }
    default:
      break;
  }
  // Code 9 is page 0 and code 11 is page 2. Smaller codes without a case above give a null page
  // and do nothing.
  int32_t index = code - kTemplatesFirstPage;
  TemplatePage* page = code >= kTemplatesFirstPage ? GetTemplatePage(index) : nullptr;
  if (!page) return;
  QELWaitCursor();
  // A page has one window at most: choosing it again activates the open one.
  if (page->window) {
    QELMakeWindowActive(page->window);
    return;
  }
  RECT r{page->left, page->top, page->right, page->bottom};
  RECT area{};
  QELGetDefaultChildWindowSize(&area);
  // A saved rectangle larger than the default child area is replaced by an empty one, which
  // OpenTemplateWindow then sizes from the sketch. A page with an empty rectangle is sized the
  // same way.
  if (r.right - r.left > area.right - area.left || r.bottom - r.top > area.bottom - area.top)
    NextTemplateWindowRect(&r);
  // Copied because the page pointer is valid only until the table changes, which can happen while
  // OpenTemplateWindow is running a dialog.
  char title[kTemplatePageTitleChars + 1], file[kTemplatePageFileChars + 1];
  std::memcpy(title, page->title, sizeof title);
  std::memcpy(file, page->file, sizeof file);
  int32_t serial = page->serial;
  QELWindowRecord* w = OpenTemplateWindow(title, file, &r, index);
  // The page is looked up again: the directory chooser may have run.
  int32_t now = FindTemplatePage(serial);
  // A failed open stores null, so the next choice of the page tries again. If the page is gone by
  // now, nothing is stored.
  if (TemplatePage* p = now >= 0 ? GetTemplatePage(now) : nullptr) p->window = w;
}
