// The zoom window of a box. It keeps copies of what it shows (the box's
// field display block, its text or its sketch), so that a box that changes
// or goes away under it never leaves it pointing at freed data; every path
// that closes it frees the copies.
#include "base/shell/zoom_window.h"

#include "base/forms/box_display.h"
#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "base/forms/sketch_handles.h"
#include "base/formedit/form_fonts.h"
#include "base/formedit/form_helpers.h"
#include "base/formedit/form_rulers.h"
#include "base/formedit/form_undo.h"
#include "base/formedit/object_commands.h"
#include "base/forms/current_object.h"
#include "base/forms/data_transfer.h"
#include "base/forms/form_drawing.h"
#include "base/forms/table_screen.h"
#include "base/settings/settings_dialogs.h"
#include "base/settings/window_settings.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "base/triggers/object_triggers.h"
#include "core/controls/scroll_bars.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/fonts/font_cache.h"
#include "core/framework/input_and_timers.h"
#include "core/framework/window_ops.h"
#include "core/framework/window_procs.h"
#include "vokalib/ds/ds_fields.h"

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// A child of the frame like the form windows, so that it becomes the
// active window whose menus and clicks the frame serves.
constexpr uint32_t kStructureFlags = 12 | kQELMDIChild;
// A text is broken only where it breaks, so a line may be wider than the
// window: the text window scrolls across as well as down.
constexpr uint32_t kTextFlags = 13 | kQELHScroll | kQELMDIChild;
// The displayClass that selects the sketch view; a box of any other class is shown as text.
constexpr int32_t kStructureDisplay = 3;
constexpr int32_t kScrollStep = 720;  // one inch
// Virtual units left free on each side of the sketch, a sixteenth of an inch at 720 to the inch.
constexpr int32_t kTargetInset = 45;
constexpr int32_t kClickEvent = 17;
constexpr int32_t kDoubleClickEvent = 20;
constexpr char kSoftBreak = 1;

// The one state that the functions here share. The structure flag decides which half is in use:
// sketch, drawn and the two rectangles, or text and the line figures. The handles belong to this
// state and are released by FreeCopies; the font in display is released separately with
// DeleteDisplayFont.
struct ZoomState {
  QELWindowRecord* window = nullptr;
  FieldDisplay display{};
  // An id and not a pointer, so a click can still name the box without touching its record.
  int32_t objectId = 0;
  char trigger[kTriggerNameMax + 1] = "";
  bool structure = false;
  QELGlobalHandle sketch = 0;  // a copy of the box's structure
  RECT structureRect{};        // virtual units
  RECT pixelRect{};
  QELGlobalHandle drawn = 0;  // the copy drawn at the last paint
  QELGlobalHandle text = 0;
  // Byte offsets into the text, one for each indexed line. They fit only the text that was last
  // indexed.
  std::vector<int32_t> lineStarts;
  int32_t lines = 0;
  int32_t widest = 0;
  int32_t visibleLines = 0;
  int32_t lineHeight = 1;
  // Pixels for a text, virtual units for a structure.
  int32_t horizontal = 0;
  // The index of the top line for a text, virtual units for a structure.
  int32_t vertical = 0;
};

ZoomState& Zoom() {
  static ZoomState state;
  return state;
}

// Zeroes each handle after freeing it, so overlapping close paths may call this twice. It leaves
// the font in display alone.
void FreeCopies(ZoomState& z) {
  if (z.drawn != 0) DeleteSketchHandle(z.drawn);
  if (z.sketch != 0) DeleteSketchHandle(z.sketch);
  if (z.text != 0) qelGlobalFree(z.text);
  z.drawn = z.sketch = z.text = 0;
  z.lineStarts.clear();
  z.lines = z.widest = z.visibleLines = 0;
}

// The line is the half-open range from start to the returned offset, which is that of a break or
// of the terminator.
int32_t LineEnd(const char* text, int32_t start) {
  int32_t i = start;
  while (text[i] != '\0' && text[i] != kSoftBreak && text[i] != '\n' && text[i] != '\r') ++i;
  return i;
}

// The next line's start after the break at end: CR LF and LF CR are one
// break.
int32_t NextLine(const char* text, int32_t end) {
  char c = text[end];
  // -1 means that the text ends here. A break at the very end still returns an offset, that of the
  // terminator, so "x\r\n" gives an empty last line at 3.
  if (c == '\0') return -1;
  int32_t next = end + 1;
  // Reading text[next] stays inside the string, because c is not the terminator. Two equal
  // characters, such as LF LF, stay two breaks.
  if ((c == '\r' && text[next] == '\n') || (c == '\n' && text[next] == '\r')) ++next;
  return next;
}

int32_t WorkHeight(QELWindowRecord* window) {
  RECT work{};
  QELWorkSize(window, &work);
  return work.bottom - work.top;
}

int32_t WorkWidth(QELWindowRecord* window) {
  RECT work{};
  QELWorkSize(window, &work);
  return work.right - work.left;
}

// Runs on QELM_CREATED and relies on OpenZoomWindow having filled the state already. It records
// the window first, so CloseZoomWindow can find it even when the push fails.
void SetUp(QELWindowRecord* window) {
  ZoomState& z = Zoom();
  z.window = window;
  if (!QELPushWindow(window)) return;
  if (z.structure) {
    z.horizontal = z.structureRect.left;
    z.vertical = z.structureRect.top;
    QELSetVirtualCoords(window, &z.structureRect, &z.pixelRect);
    QELSetWindowOrigin(window, z.horizontal, z.vertical);
    QELSetVirtualOn();
  } else {
    QELWaitCursor();
    // The font has to be selected before indexing, which measures line widths with it.
    SelectDisplayFont(&z.display);
    const char* text = z.text != 0 ? static_cast<const char*>(QELGlobalLock(z.text)) : "";
    IndexZoomTextLines(text);
    if (z.text != 0) QELGlobalUnlock(z.text);
    // Counts whole lines: a height of 205 with lines of 20 gives 10. The lower bound of 1 prevents
    // a division by zero.
    z.visibleLines = WorkHeight(window) / std::max(1, z.lineHeight);
    z.horizontal = z.vertical = 0;
    QELResetCursor();
  }
  UpdateZoomScrollBars(window);
  QELPopWindow();
}

void PaintStructure(QELWindowRecord* window, ZoomState& z) {
  QELSetVirtualOn();
  QELSetWindowOrigin(window, z.horizontal, z.vertical);
  RECT target{};
  GetZoomStructureRect(window, &target);
  // Each paint fits and draws a fresh copy, so z.sketch itself is never handed to the fitting. The
  // copy from the last paint is freed here, which keeps one at most.
  if (z.drawn != 0) DeleteSketchHandle(z.drawn);
  z.drawn = CopySketchHandle(z.sketch);
  WindowSettingsCallback();
  DrawZoomStructure(z.drawn, &target);
}

void Paint(QELWindowRecord* window) {
  ZoomState& z = Zoom();
  RECT paint{};
  QELBeginPaint(window, &paint);
  if (z.structure) {
    PaintStructure(window, z);
  } else {
    SelectDisplayFont(&z.display);
    const char* text = z.text != 0 ? static_cast<const char*>(QELGlobalLock(z.text)) : "";
    DrawZoomText(text, &paint);
    if (z.text != 0) QELGlobalUnlock(z.text);
    QELSetFont(QELSystemFont());
  }
  QELEndPaint(window);
}

// The zoom window has no table cells, so row and column are passed as -1, and the mouse position
// plays no part.
void Click(bool doubleClick) {
  ZoomState& z = Zoom();
  int32_t event = doubleClick ? kDoubleClickEvent : kClickEvent;
  FireNamedObjTrigger(z.trigger, -1, -1, z.objectId, event);
}

void Size(QELWindowRecord* window, WPARAM how) {
  ZoomState& z = Zoom();
  // For other values the layout and the scroll bars stay as they are.
  if (how != 0 && how != 2) return;
  if (!QELPushWindow(window)) return;
  if (z.structure) {
    RECT work{};
    QELWorkSize(window, &work);
    QELLocalToVirtualRect(&work);
    // The sketch is fitted to the window's size, so all of it moves and the whole area must be
    // painted again.
    QELInvalidateRect(&work, 1);
  } else {
    QELWaitCursor();
    SelectDisplayFont(&z.display);
    const char* text = z.text != 0 ? static_cast<const char*>(QELGlobalLock(z.text)) : "";
    // Text and font are the same as before, so the index comes out the same and z.vertical still
    // names the same top line. The number of visible lines is what changes.
    IndexZoomTextLines(text);
    if (z.text != 0) QELGlobalUnlock(z.text);
    z.visibleLines = WorkHeight(window) / std::max(1, z.lineHeight);
    UpdateZoomScrollBars(window);
    QELInvalidateRect(nullptr, 1);
    QELResetCursor();
  }
  if (how == 2) QELClearWindow(window);
  QELPopWindow();
}

// Works in three units: virtual units for a structure, pixels for a text moved across, and lines
// for a text moved down. Each branch scrolls the pixels already drawn and then stores the new
// position.
void Scroll(QELEvent* event) {
  ZoomState& z = Zoom();
  QELWindowRecord* window = event->record;
  bool across = event->message == WM_HSCROLL;
  if (!QELPushWindow(window)) return;
  if (z.structure) {
    RECT work{};
    QELWorkSize(window, &work);
    QELLocalToVirtualRect(&work);
    int32_t extent = across ? work.right - work.left : work.bottom - work.top;
    // A page keeps one step of the old view: an extent of 3600 moves 2880. A small extent of 1000
    // moves 720 instead of 280.
    int32_t page = std::max(extent - kScrollStep, kScrollStep);
    int32_t minimum = across ? z.structureRect.left : z.structureRect.top;
    int32_t maximum = across ? z.structureRect.right : z.structureRect.bottom;
    int32_t& position = across ? z.horizontal : z.vertical;
    int32_t moved = QELAdjustScroll(event, position, 0, kScrollStep, page, minimum, maximum);
    if (moved != position) {
      // The picture moves against the position: going from 0 to 720 shifts it by -720.
      QELScrollRect(&work, across ? position - moved : 0, across ? 0 : position - moved);
      position = moved;
      QELSetWindowOrigin(window, z.horizontal, z.vertical);
    }
  } else if (across) {
    int32_t width = WorkWidth(window);
    int32_t page = std::max(width - z.lineHeight, z.lineHeight);
    // The furthest position puts the end of the widest line at the window's right edge; it is 0
    // when every line fits.
    int32_t moved = QELAdjustScroll(event, z.horizontal, z.lineHeight, z.lineHeight, page, 0,
                                    std::max(0, z.widest - width));
    if (moved != z.horizontal) {
      RECT work{};
      QELWorkSize(window, &work);
      QELScrollRect(&work, z.horizontal - moved, 0);
      z.horizontal = moved;
    }
  } else {
    // One line of the old page stays in view, so 10 visible lines page by 9.
    int32_t page = std::max(z.visibleLines - 1, 1);
    int32_t moved = QELAdjustScroll(event, z.vertical, 1, 1, page, 0, std::max(0, z.lines - 1));
    if (moved != z.vertical) {
      RECT work{};
      QELWorkSize(window, &work);
      QELScrollRect(&work, 0, (z.vertical - moved) * z.lineHeight);
      z.vertical = moved;
    }
  }
  UpdateZoomScrollBars(window);
  QELSetFont(QELSystemFont());
  QELPopWindow();
}

}  // namespace

// Steps through the text with LineEnd and NextLine in turn. The start is stored before the end is
// tested, so an empty or null text still has one line. Widths come from the font selected at the
// time, so callers select it first.
int32_t IndexZoomTextLines(const char* text) {
  ZoomState& z = Zoom();
  z.lineStarts.clear();
  z.lines = 0;
  z.widest = 0;
  if (text == nullptr) text = "";
  // Text beyond kZoomMaxLines is left out of the index, and so it is neither drawn nor reached by
  // scrolling.
  for (int32_t start = 0; z.lines < kZoomMaxLines;) {
    int32_t end = LineEnd(text, start);
    z.lineStarts.push_back(start);
    ++z.lines;
    z.widest = std::max(z.widest, QELTextWidth(text, start, end));
    start = NextLine(text, end);
    if (start < 0) break;
  }
  return z.lines;
}

const int32_t* GetZoomLineStartsForTest() { return Zoom().lineStarts.data(); }

void DrawZoomText(const char* text, const RECT* paint) {
  ZoomState& z = Zoom();
  if (text == nullptr || z.vertical >= z.lines) return;
  int32_t height = std::max(1, z.lineHeight);
  int32_t line = z.vertical + std::max(0, static_cast<int32_t>(paint->top)) / height;
  QELTextAlign(TA_LEFT | TA_TOP);
  std::vector<char> buffer;
  for (; line < z.lines; ++line) {
    int32_t y = (line - z.vertical) * height;
    if (y >= paint->bottom) break;
    int32_t start = z.lineStarts[static_cast<size_t>(line)];
    // Only starts are stored, so the end is searched again; text must therefore be the one last
    // indexed.
    int32_t end = LineEnd(text, start);
    // A line in the text ends with a break character and not a terminator, so it is copied out and
    // terminated for drawing.
    buffer.assign(text + start, text + end);
    buffer.push_back('\0');
    QELDrawText(2 - z.horizontal, y, buffer.data(), 1);
  }
}

void SetZoomScrollBar(QELWindowRecord* window, int32_t bar, int32_t visible, int32_t total, int32_t minimum,
                      int32_t maximum, int32_t position) {
  // The bar also stays enabled when everything fits but the position is off its minimum, so that
  // the user can scroll back.
  if (visible < total || position != minimum) {
    QELSetScrollRange(window, bar, minimum, std::max(minimum, maximum), 1);
  } else {
    QELDisableScrollBar(window, bar);
  }
  QELSetScrollPos(window, bar, position, 1);
  QELSetScrollThumbPercent(window, bar, visible, std::max(1, total));
}

void UpdateZoomScrollBars(QELWindowRecord* window) {
  ZoomState& z = Zoom();
  if (z.structure) return;
  // Range and position are in lines, with the same last position, lines - 1, that Scroll allows.
  SetZoomScrollBar(window, SB_VERT, z.visibleLines, z.lines, 0, z.lines - 1, z.vertical);
  // Lines break only where the text breaks: a line wider than the window
  // is read by scrolling across.
  int32_t width = WorkWidth(window);
  // The range must match the limit in Scroll, or the thumb would not show the real position.
  SetZoomScrollBar(window, SB_HORZ, width, z.widest, 0, std::max(0, z.widest - width), z.horizontal);
}

// The conversion uses the mapping in force, so PaintStructure turns virtual coordinates on and
// sets the origin before calling this.
void GetZoomStructureRect(QELWindowRecord* window, RECT* rect) {
  QELWorkSize(window, rect);
  QELLocalToVirtualRect(rect);
  InflateRect(rect, -kTargetInset, -kTargetInset);
}

void OpenZoomWindow(FormObject* box, int32_t set) {
  if (box == nullptr || box->kind != kObjBox) return;
  // There is one state only, so the old window has to go before its fields are filled again.
  CloseZoomWindow();
  if (!LockFormObj(box)) return;
  auto* record = static_cast<BoxRecord*>(QELGlobalLock(box->data));
  if (record == nullptr) {
    UnlockFormObj(box);
    return;
  }
  ZoomState& z = Zoom();
  FreeCopies(z);
  CopyFieldDisplay(&z.display, &record->display);
  // Without this the copy would hold the box's own font, and DeleteDisplayFont on z.display would
  // then be given it.
  z.display.font = 0;
  z.objectId = box->id;
  std::strncpy(z.trigger, record->trigger, kTriggerNameMax);
  // strncpy writes no terminator when the name fills the whole length.
  z.trigger[kTriggerNameMax] = '\0';
  char title[64] = "";
  // A box bound to a field is titled with the field's name, any other with its own name.
  if (record->display.field >= 0) {
    DSGetFieldName(title, record->display.field);
  } else {
    std::strncpy(title, record->name, sizeof title - 1);
  }
  z.structure = record->display.displayClass == kStructureDisplay;
  // A set with neither a data handle nor a string index is empty, and no window opens for it.
  bool valid = record->sets[set].entry.data != 0 || record->sets[set].entry.stringIndex != 0;
  RECT size{};
  QELGetDefaultChildWindowSize(&size);
  if (valid && z.structure) {
    z.sketch = CopyBoxSetData(box, set, 0);
    RECT drawn = record->sets[set].rect;
    z.structureRect = drawn;
    // The margin is two pixels turned into virtual units.
    int32_t dx = QELXVirtual(2), dy = QELYVirtual(2);
    InflateRect(&z.structureRect, dx, dy);
    z.pixelRect = RECT{0, 0, QELYLocal(z.structureRect.right - z.structureRect.left),
                       QELYLocal(z.structureRect.bottom - z.structureRect.top)};
  } else if (valid) {
    // The box makes its font again when it next draws; the copy draws in
    // the zoom window's pixels, so its size is a pixel height there.
    DeleteDisplayFont(&record->display);
    z.display.fontSize = std::max(1, QELYLocal(z.display.fontSize));
    z.lineHeight = z.display.fontSize;
    z.text = CopyBoxSetData(box, set, 0);
    // The box's text carries the soft breaks of its own width; the zoom
    // window shows the value, broken only where the value breaks.
    if (char* copy = z.text != 0 ? static_cast<char*>(QELGlobalLock(z.text)) : nullptr) {
      StripMarkChars(copy);
      QELGlobalUnlock(z.text);
    }
  }
  QELGlobalUnlock(box->data);
  UnlockFormObj(box);
  // A failed copy leaves a zero handle and opens nothing. The state is complete by now, as SetUp
  // reads it once the window is created.
  if ((z.structure && z.sketch != 0) || (!z.structure && z.text != 0)) {
    QELWindowRecord* window =
        QELCreateWindow(title, &size, z.structure ? kStructureFlags : kTextFlags, ZoomWindowProc);
    if (window == nullptr) {
      FreeCopies(z);
      DeleteDisplayFont(&z.display);
    }
  }
}

void CloseZoomWindow() {
  ZoomState& z = Zoom();
  if (z.window == nullptr) {
    FreeCopies(z);
    return;
  }
  QELWindowRecord* window = z.window;
  // Cleared before the destroy call, so that a CloseZoomWindow reached from inside it finds no
  // window and does not destroy it twice.
  z.window = nullptr;
  QELDestroyWindow(window);
  FreeCopies(z);
  DeleteDisplayFont(&z.display);
}

int32_t IsZoomWindowActive() {
  ZoomState& z = Zoom();
  // The null test matters when no window is active: two null pointers would otherwise compare
  // equal.
  return z.window != nullptr && QELGetActiveWindow() == z.window ? 1 : 0;
}

QELWindowRecord* GetZoomWindowForTest() { return Zoom().window; }

int32_t ZoomWindowProc(QELEvent* event) {
  switch (event->message) {
    case QELM_CREATED:
      SetUp(event->record);
      return 0;
    case WM_PAINT:
      Paint(event->record);
      return 0;
    case QELM_MOUSEDOWN:
      // A press can itself be the second of a double click, so it is tested before the event
      // number is chosen.
      Click(QELTestDblClick() != 0);
      return 0;
    case QELM_DBLCLK:
      Click(true);
      return 0;
    case QELM_SIZE:
      Size(event->record, event->wparam);
      return 0;
    case QELM_CLOSE: {
      // The framework destroys the window on this answer.
      ZoomState& z = Zoom();
      // Forgetting the window here keeps a later CloseZoomWindow from destroying it a second time.
      z.window = nullptr;
      FreeCopies(z);
      DeleteDisplayFont(&z.display);
      return 1;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
      Scroll(event);
      return 0;
    default:
      return QELDefaultWindowProc(event);
  }
}
