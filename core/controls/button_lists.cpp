// Button lists: the list table, adding, finding and deleting buttons, their
// fields and tooltips, hit testing and the radio and toggle logic.
#include "core/controls/button_lists_internal.h"

#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/files/resource_strings.h"
#include "core/framework/window_ops.h"
#include "core/strings/string_copy.h"
#include "platform/test_agent.h"

#include <cstring>
#include <exception>
#include <map>

namespace {

// The lists by handle. A map keeps its elements in place, so a pointer to a list's data stays
// valid while other lists come and go, until that list itself is erased.
std::map<uint32_t, QELButtonListData> g_lists;
// Starts at 1 because handle 0 means no list.
uint32_t g_next_list = 1;
// Searched before the resource module when a button picture is loaded; 0 while none is set.
HMODULE g_secondary_module = 0;
// No tool bar comes near this; a larger request is refused rather than
// tried.
constexpr int64_t kMaxButtons = 65536;

// Null for an unknown list or id: the search then gives -1, which qelButtonAt rejects.
QELButton* ById(uint32_t list, int32_t id) {
  return qelButtonAt(list, QELFindButtonNumberFromId(list, id));
}

void DeleteBitmaps(QELButton& b) {
  if (b.up != 0) DeleteObject(b.up);
  if (b.down != 0) DeleteObject(b.down);
  if (b.disabled != 0) DeleteObject(b.disabled);
  // Zeroed so that a second call on the same button deletes nothing twice.
  b.up = b.down = b.disabled = 0;
}

HBITMAP LoadOptional(int32_t id) { return id > 0 ? QELLoadButtonBitmap(id) : 0; }

void DeleteIf(HBITMAP bitmap) {
  if (bitmap != 0) DeleteObject(bitmap);
}

// Redraws a button of the window's list in its state, the window being the
// target for the call.
void Redraw(QELWindowRecord* record, const QELButton& b) {
  if (!QELPushWindow(record)) return;
  RECT clip{};
  // The clip is read before it is narrowed to the button, and put back before the window is
  // popped, so later drawing is not confined to this button.
  QELGetClipBox(&clip);
  QELClipRect(&b.rect);
  qelDrawButtonLook(b, 0);
  QELClipRect(&clip);
  QELPopWindow();
}

}  // namespace

QELButtonListData* qelButtonListOf(uint32_t list) {
  auto it = g_lists.find(list);
  return it != g_lists.end() ? &it->second : nullptr;
}

// The pointer leads into the list's vector: adding or deleting a button may move the elements, so
// it must not be kept across such a call. With three buttons, indices -1 and 3 both give null.
QELButton* qelButtonAt(uint32_t list, int32_t index) {
  QELButtonListData* data = qelButtonListOf(list);
  if (data == nullptr || index < 0 || index >= static_cast<int32_t>(data->buttons.size())) {
    return nullptr;
  }
  return &data->buttons[static_cast<size_t>(index)];
}

// Returns 0 for a capacity of zero or less. The capacity is only a first reservation;
// QELAddBitmapButton raises it as needed.
uint32_t QELCreateButtonList(int32_t capacity) {
  if (capacity <= 0) return 0;
  uint32_t handle = g_next_list++;
  QELButtonListData& data = g_lists[handle];
  data.capacity = capacity;
  data.buttons.reserve(static_cast<size_t>(capacity));
  return handle;
}

void QELFreeButtonList(uint32_t list) {
  QELButtonListData* data = qelButtonListOf(list);
  if (data == nullptr) return;
  // Destroying an embedded window may run code that looks at the list:
  // take the buttons out first.
  std::vector<QELButton> buttons;
  buttons.swap(data->buttons);
  g_lists.erase(list);
  for (QELButton& b : buttons) {
    // Buttons of kinds 6 to 11 hold an embedded window, which is destroyed in place of bitmaps.
    if (b.kind >= 6 && b.kind <= 11) {
      if (b.window != nullptr) QELDestroyWindow(b.window);
    } else {
      DeleteBitmaps(b);
    }
  }
}

uint32_t QELGrowButtonList(uint32_t list, int32_t n) {
  QELButtonListData* data = qelButtonListOf(list);
  if (data == nullptr || n <= 0) return list;
  // Added in 64 bits, so a huge n cannot overflow before it is compared with the limit.
  int64_t wanted = static_cast<int64_t>(data->buttons.size()) + n;
  // With capacity 5 and five buttons, asking for one more gives 6 and reserves 6. The same handle
  // is returned whether or not the list grew.
  if (wanted >= data->capacity && wanted <= kMaxButtons) {
    // Memory that cannot be had leaves the list as it was.
    try {
      data->buttons.reserve(static_cast<size_t>(wanted));
      data->capacity = static_cast<int32_t>(wanted);
    } catch (const std::exception&) {
    }
  }
  return list;
}

int32_t qelButtonCount(uint32_t list) {
  QELButtonListData* data = qelButtonListOf(list);
  return data != nullptr ? static_cast<int32_t>(data->buttons.size()) : 0;
}

// Adds a button sized by its up picture and moves it to its place. A placement of 0 makes the
// position absolute; otherwise the position is an offset from a reference button. The handle is
// returned even when nothing was added, so success shows only in the button count.
uint32_t QELAddBitmapButton(uint32_t list, POINT position, uint32_t placement, int32_t id,
                            int32_t state, int32_t group, int32_t kind, HBITMAP up, HBITMAP down,
                            HBITMAP disabled) {
  list = QELGrowButtonList(list, 1);
  QELButtonListData* data = qelButtonListOf(list);
  if (data == nullptr) return list;
  QELButton b{};
  b.id = id;
  BITMAP info{};
  if (up != 0) GetObjectA(up, sizeof info, &info);
  // Without an up picture the BITMAP stays zeroed and the rectangle starts from zero width and
  // height.
  b.rect = RECT{0, 0, info.bmWidth, info.bmHeight};
  MSToQELRect(&b.rect);
  if (data->buttons.size() >= static_cast<size_t>(kMaxButtons)) return list;
  try {
    data->buttons.push_back(b);
  } catch (const std::exception&) {
    return list;
  }
  int32_t count = static_cast<int32_t>(data->buttons.size());
  // Taken after push_back, since growing the vector may move its elements.
  QELButton& added = data->buttons.back();
  int32_t dx = position.x;
  int32_t dy = position.y;
  if (placement != 0) {
    // The low 16 bits of placement name the reference button by its id.
    int32_t reference = QELFindButtonNumberFromId(list, static_cast<int32_t>(placement & 0xFFFF));
    // Without a named reference, the button added before (the new button
    // itself, not yet moved, when it is the first).
    if (reference < 0) reference = count >= 2 ? count - 2 : 0;
    const RECT ref = data->buttons[static_cast<size_t>(reference)].rect;
    // With a reference at 10, 5, 30, 25, a position of (4, 0) and only the same-row flag, the
    // offset is 34 across and 5 down: to the right of the reference, level with its top.
    dx += (placement & kQELButtonSameColumn) != 0 ? ref.left : ref.right;
    dy += (placement & kQELButtonSameRow) != 0 ? ref.top : ref.bottom;
  }
  OffsetRect(&added.rect, dx, dy);
  added.up = up;
  added.down = down;
  added.disabled = disabled;
  added.state = static_cast<uint8_t>(state);
  added.group = static_cast<uint8_t>(group);
  added.kind = static_cast<uint8_t>(kind);
  added.tooltip[0] = '\0';
  return list;
}

uint32_t QELAddResBitmapButton(uint32_t list, POINT position, uint32_t placement, int32_t id,
                               int32_t state, int32_t group, int32_t kind, int32_t up_id,
                               int32_t down_id, int32_t disabled_id) {
  HBITMAP up = LoadOptional(up_id);
  // The up picture is required. Without it, or without the list, the other two pictures are not
  // loaded at all.
  if (up == 0 || qelButtonListOf(list) == nullptr) {
    DeleteIf(up);
    return list;
  }
  return QELAddBitmapButton(list, position, placement, id, state, group, kind, up,
                            LoadOptional(down_id), LoadOptional(disabled_id));
}

void QELDeleteButtonFromList(uint32_t list, int32_t id) {
  QELButtonListData* data = qelButtonListOf(list);
  int32_t index = QELFindButtonNumberFromId(list, id);
  if (data == nullptr || index < 0) return;
  DeleteBitmaps(data->buttons[static_cast<size_t>(index)]);
  // Buttons behind the deleted one move down by one, so indices held by a caller have to be looked
  // up again.
  data->buttons.erase(data->buttons.begin() + index);
}

// Searches in list order, so if two buttons share an id the earlier one is found. Returns -1 for
// an unknown id or list.
int32_t QELFindButtonNumberFromId(uint32_t list, int32_t id) {
  QELButtonListData* data = qelButtonListOf(list);
  if (data == nullptr) return -1;
  for (size_t i = 0; i < data->buttons.size(); ++i) {
    if (data->buttons[i].id == id) return static_cast<int32_t>(i);
  }
  return -1;
}

// Changes only the stored state; the button has to be redrawn separately for it to show.
void QELSetButtonState(uint32_t list, int32_t id, int32_t state) {
  QELButton* b = ById(list, id);
  if (b != nullptr) b->state = static_cast<uint8_t>(state);
}

// Kind 0 is a real kind as well as the answer for an unknown button.
int32_t QELGetButtonType(uint32_t list, int32_t id) {
  QELButton* b = ById(list, id);
  return b != nullptr ? b->kind : 0;
}

void QELSetButtonType(uint32_t list, int32_t id, int32_t kind) {
  QELButton* b = ById(list, id);
  if (b != nullptr) b->kind = static_cast<uint8_t>(kind);
}

int32_t QELGetButtonGroup(uint32_t list, int32_t id) {
  QELButton* b = ById(list, id);
  return b != nullptr ? b->group : 0;
}

int QELSetButtonId(uint32_t list, int32_t id, int32_t new_id) {
  QELButton* b = ById(list, id);
  if (b == nullptr) return 0;
  b->id = new_id;
  return 1;
}

int QELSetButtonBitmaps(uint32_t list, int32_t id, int32_t up_id, int32_t down_id,
                        int32_t disabled_id) {
  QELButton* b = ById(list, id);
  if (b == nullptr) return 0;
  // All three are loaded before the old ones are deleted, so a failed up picture leaves the button
  // as it was. The rectangle keeps its size even if the new pictures differ.
  HBITMAP up = LoadOptional(up_id);
  HBITMAP down = LoadOptional(down_id);
  HBITMAP disabled = LoadOptional(disabled_id);
  if (up == 0) {
    DeleteIf(down);
    DeleteIf(disabled);
    return 0;
  }
  DeleteBitmaps(*b);
  b->up = up;
  b->down = down;
  b->disabled = disabled;
  return 1;
}

int QELGetTooltipText(uint32_t list, int32_t id, char* buffer, int32_t size) {
  QELButton* b = ById(list, id);
  // An empty tooltip counts as none, and the buffer is then left untouched.
  if (b == nullptr || b->tooltip[0] == '\0' || buffer == nullptr || size <= 0) return 0;
  QELstrncpy(buffer, b->tooltip, size - 1);
  return 1;
}

int QELSetTooltipText(uint32_t list, int32_t id, const char* text) {
  QELButton* b = ById(list, id);
  if (b == nullptr) return 0;
  QELstrncpy(b->tooltip, text, kQELTooltipLength);
  return 1;
}

void QELSetButtonTooltipText(QELEvent* event, const char* text) {
  if (event == nullptr || event->lparam == 0) return;
  // Notifications begin with an NMHDR, so the code can be read before the rest is known to be a
  // tooltip request; lparam must point to such a structure.
  auto* request = reinterpret_cast<NMTTDISPINFOA*>(event->lparam);
  if (request->hdr.code != TTN_NEEDTEXT) return;
  QELstrncpy(request->szText, text, kQELTooltipLength);
  // Points at the request's own buffer, so the caller's text need not outlive the call. The zero
  // hinst marks it as a string and not a resource id.
  request->lpszText = request->szText;
  request->hinst = 0;
}

int32_t QELGetButtonState(uint32_t list, int32_t index) {
  QELButton* b = qelButtonAt(list, index);
  return b != nullptr ? b->state : 0;
}

int32_t QELGetButtonID(uint32_t list, int32_t index) {
  QELButton* b = qelButtonAt(list, index);
  return b != nullptr ? b->id : 0;
}

int32_t QELGetButtonKind(uint32_t list, int32_t index) {
  QELButton* b = qelButtonAt(list, index);
  return b != nullptr ? b->kind : 0;
}

void QELGetButtonRect(uint32_t list, int32_t index, RECT* rect) {
  QELButton* b = qelButtonAt(list, index);
  // The caller's rectangle keeps its old value when there is no such button, so it should be set
  // beforehand.
  if (b != nullptr && rect != nullptr) *rect = b->rect;
}

uint32_t QELGetWindowsButtonList(const QELWindowRecord* record) {
  return record != nullptr ? record->button_list : 0;
}

void QELSetWindowsButtonList(QELWindowRecord* record, uint32_t list) {
  if (record != nullptr) record->button_list = list;
}

HWND QELGetWindowTooltip(const QELWindowRecord* record) {
  return record != nullptr ? record->tooltip : 0;
}

void QELSetWindowTooltip(QELWindowRecord* record, HWND tooltip) {
  if (record != nullptr) record->tooltip = tooltip;
}

void QELDescribeButtonsToCheckers() {
  // Registers the describer once for the process, however often this is called.
  static bool added = false;
  if (added) return;
  added = true;
  VokaAgentAddPartDescriber([](HWND hwnd, std::vector<VokaDrawnPart>* parts) {
    QELWindowRecord* record = qelRecordOfWindow(hwnd);
    uint32_t list = QELGetWindowsButtonList(record);
    QELButtonListData* data = list != 0 ? qelButtonListOf(list) : nullptr;
    if (data == nullptr) return;
    for (const QELButton& b : data->buttons) {
      // Kinds 1 to 11 are never pressed (frames, embedded windows).
      if (b.kind >= 1 && b.kind <= 11) continue;
      // The stored rectangle includes its right column and bottom row, while the reported one ends
      // past them: a right edge of 25 is passed on as 26.
      POINT a{b.rect.left, b.rect.top}, z{b.rect.right + 1, b.rect.bottom + 1};
      ClientToScreen(hwnd, &a);
      ClientToScreen(hwnd, &z);
      parts->push_back(VokaDrawnPart{"button", b.id, RECT{a.x, a.y, z.x, z.y}, b.state, b.tooltip});
    }
  });
}

void QELSetSecondaryButtonInstModule(HMODULE module) { g_secondary_module = module; }

HBITMAP QELLoadButtonBitmap(int32_t id) {
  // MAKEINTRESOURCE carries only 16 bits, so a larger id would load some other picture.
  if (id <= 0 || id > 0xFFFF) return 0;
  HBITMAP bitmap = 0;
  if (g_secondary_module != 0) bitmap = LoadBitmapA(g_secondary_module, MAKEINTRESOURCE(id));
  if (bitmap == 0) bitmap = LoadBitmapA(QELGetResourceModule(), MAKEINTRESOURCE(id));
  return bitmap;
}

int32_t QELButtonHit(uint32_t list, POINT point) { return QELButtonHit(list, point, nullptr, nullptr); }

// The first button in list order that contains the point wins, so with overlapping buttons the
// earlier one is hit. On a miss the result is -1 and id and kind are not written.
int32_t QELButtonHit(uint32_t list, POINT point, int32_t* id, int32_t* kind) {
  QELButtonListData* data = qelButtonListOf(list);
  if (data == nullptr) return -1;
  for (size_t i = 0; i < data->buttons.size(); ++i) {
    const QELButton& b = data->buttons[i];
    // Passes over the same kinds 1 to 11 that are left out when buttons are described to checkers.
    if (b.kind != 0 && b.kind <= 11) continue;
    // The right column and bottom row do not hit.
    if (point.x >= b.rect.left && point.x < b.rect.right && point.y >= b.rect.top &&
        point.y < b.rect.bottom) {
      if (id != nullptr) *id = b.id;
      if (kind != nullptr) *kind = b.kind;
      return static_cast<int32_t>(i);
    }
  }
  return -1;
}

int QELSetActiveRadio(QELWindowRecord* record, uint32_t list, int32_t index) {
  QELButtonListData* data = qelButtonListOf(list);
  QELButton* b = qelButtonAt(list, index);
  // Only a button in state 0 can be made active; one already in state 1, or in any other state, is
  // refused with 0. A button that was found also proves that data is not null.
  if (b == nullptr || b->state != 0) return 0;
  QELButton* old = nullptr;
  for (QELButton& other : data->buttons) {
    if (other.group == b->group && other.state == 1) {
      old = &other;
      break;
    }
  }
  // Held over both redraws, each of which pushes the window again for itself. The result is
  // remembered so that the pop happens only after a successful push.
  bool pushed = QELPushWindow(record) != 0;
  if (old != nullptr && old != b) {
    old->state = 0;
    // The old button is switched off before the new one goes on, so the group never has two in
    // state 1.
    Redraw(record, *old);
  }
  b->state = 1;
  Redraw(record, *b);
  if (pushed) QELPopWindow();
  return 1;
}

int QELSetActiveRadioButton(QELWindowRecord* record, int32_t id) {
  if (record == nullptr) return 0;
  uint32_t list = record->button_list;
  return QELSetActiveRadio(record, list, QELFindButtonNumberFromId(list, id));
}

// Returns an id, with 0 when the group has no active button or the window has no list.
int32_t QELGetActiveRadioButton(QELWindowRecord* record, int32_t group) {
  QELButtonListData* data = record != nullptr ? qelButtonListOf(record->button_list) : nullptr;
  if (data == nullptr) return 0;
  for (const QELButton& b : data->buttons) {
    if (b.group == group && b.state == 1) return b.id;
  }
  return 0;
}

void QELClearActiveRadioButton(QELWindowRecord* record, int32_t group) {
  QELButtonListData* data = record != nullptr ? qelButtonListOf(record->button_list) : nullptr;
  if (data == nullptr) return;
  bool pushed = QELPushWindow(record) != 0;
  // Goes on after the first match, so the whole group ends without an active button.
  for (QELButton& b : data->buttons) {
    if (b.group == group && b.state == 1) {
      b.state = 0;
      Redraw(record, b);
    }
  }
  if (pushed) QELPopWindow();
}

int QELToggleListButton(QELWindowRecord* record, uint32_t list, int32_t index) {
  QELButton* b = qelButtonAt(list, index);
  // State 2 cannot be toggled. The 0 returned then is the same as for a button just switched off.
  if (b == nullptr || b->state == 2) return 0;
  b->state = b->state == 0 ? 1 : 0;
  Redraw(record, *b);
  return b->state;
}

void QELDrawButton(QELWindowRecord* record, int32_t id) {
  if (record == nullptr) return;
  // An unknown id becomes index -1, for which QELRedrawButton draws nothing.
  QELRedrawButton(record, record->button_list,
                  QELFindButtonNumberFromId(record->button_list, id));
}

void QELRedrawButton(QELWindowRecord* record, uint32_t list, int32_t index) {
  QELButton* b = qelButtonAt(list, index);
  if (b != nullptr) Redraw(record, *b);
}

// Draws the pressed look without changing the stored state, so a later QELRedrawButton brings the
// button back as it was.
void QELDrawPushedButton(QELWindowRecord* record, uint32_t list, int32_t index) {
  QELButton* b = qelButtonAt(list, index);
  if (b == nullptr || !QELPushWindow(record)) return;
  qelDrawButtonLook(*b, 1);
  QELPopWindow();
}
