// Popup palette buttons: the window classes, making and destroying a
// button and its record, and the operations that set or ask its state.
#include "core/controls/palettes_internal.h"

#include "core/files/resource_strings.h"
#include "core/fonts/font_cache.h"
#include "core/memory/small_alloc.h"
#include "core/strings/string_copy.h"

#include <cstring>

namespace {

// Registers the window classes of the palette buttons, builds a button window together with its
// heap record, and reads or changes that state later. The record pointer lives in the window's
// extra bytes, so operations on a button start by turning the handle back into a record and do
// nothing when there is none. Where it sits depends on the system button's extra size, which
// registration reads first; creation registers on demand. Creation attaches the record last. From
// then on the window owns it, and qelReleasePaletteRecord gives it up, either for
// QELDestroyPaletteButton or when the window dies.
constexpr char kButtonClass[] = "QELPopupPaletteButton";
constexpr char kPaletteClass[] = "QELPopupPaletteWndClass";
constexpr char kHelpClass[] = "QELPopupPaletteHelpWndClass";

WNDPROC g_system_button = nullptr;
int g_record_slot = 0;  // after the system button's own extra bytes
int g_help_on = 1;
int32_t g_delay = 300;
bool g_button_registered = false;
bool g_classes_registered = false;

bool ClassIs(HWND hwnd, const char* name) {
  char cls[40] = {0};
  return hwnd != 0 && GetClassNameA(hwnd, cls, sizeof cls) > 0 && lstrcmpiA(cls, name) == 0;
}

// The system button's procedure and extra size; false when it cannot be read.
bool ReadSystemButton(WNDCLASSA* wc) {
  if (!GetClassInfoA(0, "button", wc)) return false;
  g_system_button = wc->lpfnWndProc;
  g_record_slot = wc->cbWndExtra;
  return true;
}

void EnsureRegistered(HINSTANCE instance) {
  if (!g_button_registered) QELRegisterPaletteButtonClass(instance);
  if (!g_classes_registered) QELRegisterPaletteClasses(instance);
}

void FreeRecord(QELPaletteButton* p) {
  if (p == nullptr) return;
  qelfree(p->text);
  qelfree(p->help_bitmaps);
  qelfree(p->items);
  qelfree(p->index_map);
  qelfree(p);
}

QELPaletteButton* NewRecord(QELWindowRecord* record, const RECT& rect, int32_t mode,
                            int32_t count) {
  auto* p = static_cast<QELPaletteButton*>(qelcalloc(1, sizeof(QELPaletteButton)));
  if (p == nullptr) return nullptr;
  p->rect = rect;
  p->mode = mode;
  p->count = count;
  p->parent = record->window;
  p->previous_look = kQELPaletteNormalLook;
  p->button_proc = g_system_button;
  p->help_bitmaps = static_cast<HBITMAP*>(qelcalloc(count, sizeof(HBITMAP)));
  if (p->help_bitmaps == nullptr) {
    FreeRecord(p);
    return nullptr;
  }
  return p;
}

// The window is made without WS_VISIBLE so that the caller can attach the record before showing
// it. The rectangle is inclusive: left 10 and right 29 give a width of 20. The id becomes the
// control id.
HWND MakeWindow(QELWindowRecord* record, const RECT& rect, int32_t id) {
  HINSTANCE instance = static_cast<HINSTANCE>(GetWindowLongPtrA(record->window, GWLP_HINSTANCE));
  EnsureRegistered(instance);
  return CreateWindowExA(0, kButtonClass, "", WS_CHILD | BS_OWNERDRAW, rect.left, rect.top,
                         rect.right - rect.left + 1, rect.bottom - rect.top + 1, record->window,
                         static_cast<HMENU>(id), instance, nullptr);
}

// An icon belongs to the caller and is merely forgotten. Both fields are cleared, so a second call
// finds nothing to delete.
void DeleteStrip(QELPaletteButton* p) {
  if (p->bitmap_kind == kQELPaletteStrip && p->bitmap != 0) DeleteObject(p->bitmap);
  p->bitmap = 0;
  p->bitmap_kind = 0;
}

}  // namespace

// The class is checked before the extra bytes are read, since in a window of another class they
// would not hold a record. A help window keeps the pointer at offset 0, a button or palette window
// behind the system button's bytes.
QELPaletteButton* qelPaletteRecord(HWND hwnd) {
  if (ClassIs(hwnd, kHelpClass)) {
    return reinterpret_cast<QELPaletteButton*>(GetWindowLongPtrA(hwnd, 0));
  }
  if (ClassIs(hwnd, kButtonClass) || ClassIs(hwnd, kPaletteClass)) {
    return reinterpret_cast<QELPaletteButton*>(GetWindowLongPtrA(hwnd, g_record_slot));
  }
  return nullptr;
}

void qelSetPaletteRecord(HWND hwnd, QELPaletteButton* record) {
  int slot = ClassIs(hwnd, kHelpClass) ? 0 : g_record_slot;
  SetWindowLongPtrA(hwnd, slot, reinterpret_cast<LONG_PTR>(record));
}

// The first match wins when a value occurs twice. With values 10, 20, 30 and an index map 2, 0, 1,
// value 20 is found at i = 1 and gives cell 0; without a map it gives 1. A map entry is returned
// as it stands, so code that indexes with it compares it with count first.
int32_t qelPaletteIndex(const QELPaletteButton* p, int32_t value) {
  if (p == nullptr) return -1;
  for (int32_t i = 0; i < p->count; ++i) {
    if (p->values[i] == value) return p->index_map != nullptr ? p->index_map[i] : i;
  }
  return -1;
}

WNDPROC qelSystemButtonProc() { return g_system_button; }
int qelPaletteHelpOn() { return g_help_on; }
int32_t qelPaletteDelay() { return g_delay; }

int QELRegisterPaletteButtonClass(HINSTANCE instance) {
  WNDCLASSA wc{};
  if (!ReadSystemButton(&wc)) return 0;
  wc.lpfnWndProc = QELPaletteButtonProc;
  // ReadSystemButton has already stored the old size as the slot, so the pointer goes right behind
  // it: 8 bytes of the system's own put the record at offset 8.
  wc.cbWndExtra += static_cast<int>(sizeof(LONG_PTR));
  wc.hInstance = instance;
  wc.lpszClassName = kButtonClass;
  RegisterClassA(&wc);
  g_button_registered = true;
  return 1;
}

int QELRegisterPaletteClasses(HINSTANCE instance) {
  WNDCLASSA wc{};
  if (!ReadSystemButton(&wc)) return 0;
  WNDCLASSA palette{};
  palette.lpfnWndProc = QELPaletteWndProc;
  palette.cbWndExtra = wc.cbWndExtra + static_cast<int>(sizeof(LONG_PTR));
  palette.hInstance = instance;
  palette.hCursor = LoadCursorA(0, IDC_ARROW);
  palette.hbrBackground = static_cast<HBRUSH>(COLOR_BTNFACE + 1);
  palette.lpszClassName = kPaletteClass;
  RegisterClassA(&palette);
  WNDCLASSA help{};
  help.lpfnWndProc = QELPaletteHelpProc;
  help.cbWndExtra = static_cast<int>(sizeof(LONG_PTR));
  help.hInstance = instance;
  help.hCursor = LoadCursorA(0, IDC_ARROW);
  help.lpszClassName = kHelpClass;
  RegisterClassA(&help);
  g_classes_registered = true;
  return 1;
}

// Makes the window first, then the record, and undoes both when a later step fails. The arrays are
// copied, so the caller may drop its own after the call.
HWND QELCreatePaletteButton(QELWindowRecord* record, const RECT* rect, int32_t mode,
                            int32_t count, uint32_t placement, int32_t bitmap_id, int32_t columns,
                            int32_t rows, int32_t initial, const int32_t* values,
                            const int32_t* help_ids, const int32_t* index_map) {
  // The record holds thirty items; a longer list is refused.
  if (record == nullptr || record->window == 0 || rect == nullptr || count < 1 ||
      count > kQELPaletteMaxItems || values == nullptr) {
    return 0;
  }
  HWND button = MakeWindow(record, *rect, initial);
  if (button == 0) return 0;
  QELPaletteButton* p = NewRecord(record, *rect, mode, count);
  if (p == nullptr) {
    DestroyWindow(button);
    return 0;
  }
  p->self = button;
  p->placement = placement;
  // At least one column and row: the items are laid out row by row.
  p->columns = columns > 0 ? columns : 1;
  p->rows = rows > 0 ? rows : 1;
  // A cell is as large as the button: a button from 0 to 19 and three columns give a palette 60
  // wide.
  p->width = p->columns * (rect->right - rect->left + 1);
  p->height = p->rows * (rect->bottom - rect->top + 1);
  p->choice = initial;
  std::memcpy(p->values, values, sizeof(int32_t) * static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) p->help_ids[i] = help_ids != nullptr ? help_ids[i] : 0;
  p->items = static_cast<HWND*>(qelcalloc(count, sizeof(HWND)));
  if (index_map != nullptr) {
    p->index_map = static_cast<int32_t*>(qelcalloc(count, sizeof(int32_t)));
    if (p->index_map != nullptr) {
      std::memcpy(p->index_map, index_map, sizeof(int32_t) * static_cast<size_t>(count));
    }
  }
  p->bitmap = LoadBitmapA(QELGetResourceModule(), MAKEINTRESOURCE(bitmap_id));
  p->bitmap_kind = kQELPaletteStrip;
  // The allocations and the bitmap are checked together. The window has no record yet, so its
  // WM_NCDESTROY frees nothing and FreeRecord below is the one release.
  if (p->bitmap == 0 || p->items == nullptr || (index_map != nullptr && p->index_map == nullptr)) {
    DeleteStrip(p);
    DestroyWindow(button);
    FreeRecord(p);
    return 0;
  }
  qelSetPaletteRecord(button, p);
  ShowWindow(button, SW_SHOW);
  return button;
}

HWND QELCreateTextPaletteButton(QELWindowRecord* record, const RECT* rect, int32_t mode,
                                int32_t help_bitmap_id, const char* text, HFONT font) {
  if (record == nullptr || record->window == 0 || rect == nullptr || text == nullptr) return 0;
  RECT r = *rect;
  // Equal edges stand for a size not given. The font is set first because the measures depend on
  // it, and the - 1 keeps the rectangle inclusive: ascent 12 and descent 3 give bottom = top + 24,
  // a height of 25.
  if (r.right == r.left || r.bottom == r.top) {
    QELSetFont(font);
    if (r.right == r.left) r.right += QELStringWidth(text) + QELXSize(2) + 6 - 1;
    if (r.bottom == r.top) r.bottom += QELAscent() + QELDescent() + 10 - 1;
  }
  HWND button = MakeWindow(record, r, 1);
  if (button == 0) return 0;
  QELPaletteButton* p = NewRecord(record, r, mode, 1);
  size_t length = std::strlen(text);
  char* copy = p != nullptr && length < INT32_MAX
                   ? static_cast<char*>(qelmalloc(static_cast<int32_t>(length + 1)))
                   : nullptr;
  if (copy == nullptr) {
    DestroyWindow(button);
    FreeRecord(p);
    return 0;
  }
  std::memcpy(copy, text, length + 1);
  p->text = copy;
  p->self = button;
  p->placement = kQELPaletteAtLeft | kQELPaletteBelow;
  p->choice = 1;
  p->values[0] = 1;
  p->help_ids[0] = help_bitmap_id;
  p->columns = p->rows = 1;
  p->width = r.right - r.left + 1;
  p->height = r.bottom - r.top + 1;
  // The button stands in for its own item: its control id is 1, like values[0], so the help window
  // finds index 0 through it.
  p->hovered = button;
  qelSetPaletteRecord(button, p);
  ShowWindow(button, SW_SHOW);
  return button;
}

// The self check keeps a palette window, which shares the record, from releasing it.
// QELClosePalette looks the record up again, so the pointer is cleared after that call and before
// the memory goes.
void qelReleasePaletteRecord(HWND button) {
  QELPaletteButton* p = qelPaletteRecord(button);
  if (p == nullptr || p->self != button) return;
  QELClosePalette(button);
  DeleteStrip(p);
  qelSetPaletteRecord(button, nullptr);
  FreeRecord(p);
}

void QELDestroyPaletteButton(HWND button) {
  QELPaletteButton* p = qelPaletteRecord(button);
  if (p == nullptr || p->self != button) return;
  // The record goes first; the WM_NCDESTROY that DestroyWindow causes then finds none and does not
  // free it again.
  qelReleasePaletteRecord(button);
  DestroyWindow(button);
}

int QELSetPaletteBitmap(HWND button, int32_t bitmap_id, HICON icon) {
  QELPaletteButton* p = qelPaletteRecord(button);
  if (p == nullptr) return 0;
  // A bitmap id wins over an icon. The old strip is deleted before the load, so a failed load
  // leaves the button without a picture and returns 0.
  if (bitmap_id > 0) {
    DeleteStrip(p);
    p->bitmap = LoadBitmapA(QELGetResourceModule(), MAKEINTRESOURCE(bitmap_id));
    p->bitmap_kind = kQELPaletteStrip;
  } else if (icon != 0) {
    DeleteStrip(p);
    p->bitmap = icon;
    p->bitmap_kind = kQELPaletteIcon;
  } else {
    return 0;
  }
  InvalidateRect(button, nullptr, FALSE);
  return p->bitmap != 0 ? 1 : 0;
}

int QELSetPaletteButtonState(HWND button, int32_t operation) {
  if (qelPaletteRecord(button) == nullptr) return 0;
  switch (operation) {
    case kQELPaletteShow: ShowWindow(button, SW_SHOW); return 1;
    case kQELPaletteHide: ShowWindow(button, SW_HIDE); return 1;
    case kQELPaletteDisable: EnableWindow(button, FALSE); return 1;
    case kQELPaletteEnable: EnableWindow(button, TRUE); return 1;
    case kQELPalettePushedLook: SendMessageA(button, BM_SETSTATE, 1, 0); return 1;
    case kQELPaletteNormalLook: SendMessageA(button, BM_SETSTATE, 0, 0); return 1;
    default: return 0;
  }
}

int QELGetPaletteButtonState(HWND button, int32_t question, int32_t* answer) {
  if (qelPaletteRecord(button) == nullptr || answer == nullptr || question < 0 ||
      question > kQELPaletteNormalLook) {
    return 0;
  }
  // False as well while the parent is hidden.
  bool visible = IsWindowVisible(button) != 0;
  bool enabled = IsWindowEnabled(button) != 0;
  bool pushed = (SendMessageA(button, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
  // In the order of the state constants 0 to 5, so question indexes it directly: 2,
  // kQELPaletteDisable, answers whether the button is disabled.
  const bool answers[] = {visible, !visible, !enabled, enabled, pushed, !pushed};
  *answer = answers[question] ? 1 : 0;
  return 1;
}

// Item windows exist while the palette is open and carry their value as control id, which is how
// the value is matched. A text button is its own item whatever the value.
int QELSetPaletteItemState(HWND button, int32_t value, int32_t operation) {
  QELPaletteButton* p = qelPaletteRecord(button);
  if (p == nullptr) return 0;
  HWND item = 0;
  if (p->text != nullptr) {
    item = button;
  } else if (p->items != nullptr) {
    for (int32_t i = 0; i < p->count && item == 0; ++i) {
      if (p->items[i] != 0 && GetDlgCtrlID(p->items[i]) == value) item = p->items[i];
    }
  }
  if (item == 0) return 0;
  switch (operation) {
    case kQELPaletteShow: ShowWindow(item, SW_SHOW); return 1;
    case kQELPaletteHide: ShowWindow(item, SW_HIDE); return 1;
    case kQELPaletteDisable: EnableWindow(item, FALSE); return 1;
    case kQELPaletteEnable: EnableWindow(item, TRUE); return 1;
    default: return 0;
  }
}

void QELSelectPaletteItem(HWND button, int32_t value) {
  QELPaletteButton* p = qelPaletteRecord(button);
  if (p != nullptr) QELPaletteSelect(p, value, 1);
}

// Unlike QELSelectPaletteItem, leaves the focus alone and sends the parent no message; the button
// takes the pushed look either way.
void QELSetPaletteChoice(HWND button, int32_t value) {
  QELPaletteButton* p = qelPaletteRecord(button);
  if (p != nullptr) QELPaletteSelect(p, value, 0);
}

int32_t QELGetPaletteChoice(HWND button) {
  QELPaletteButton* p = qelPaletteRecord(button);
  return p != nullptr ? p->choice : 0;
}

void GetPaletteButtonRect(HWND button, RECT* rect) {
  QELPaletteButton* p = qelPaletteRecord(button);
  if (p != nullptr && rect != nullptr) *rect = p->rect;
}

void QELSetPaletteButtonRect(HWND button, const RECT* rect, int repaint) {
  QELPaletteButton* p = qelPaletteRecord(button);
  if (p == nullptr || rect == nullptr) return;
  p->rect = *rect;
  MoveWindow(button, rect->left, rect->top, rect->right - rect->left + 1,
             rect->bottom - rect->top + 1, repaint ? TRUE : FALSE);
}

void QELSetPaletteHelp(int on) { g_help_on = on != 0 ? 1 : 0; }
// Read at the next press, where a negative value counts as 0.
void QELSetPaletteDelay(int32_t milliseconds) { g_delay = milliseconds; }

HWND qelPaletteWindow(HWND button) {
  QELPaletteButton* p = qelPaletteRecord(button);
  return p != nullptr ? p->palette : 0;
}

HWND qelPaletteHelpWindow(HWND button) {
  QELPaletteButton* p = qelPaletteRecord(button);
  return p != nullptr ? p->help : 0;
}
