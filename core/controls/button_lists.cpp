#include "core/controls/button_lists.h"

#include <cstring>
#include <map>
#include <vector>

namespace {

std::map<uint32_t, std::vector<QELButton>> g_lists;
uint32_t g_next_list = 1;

std::vector<QELButton>* ListOf(uint32_t list) {
  auto it = g_lists.find(list);
  return it != g_lists.end() ? &it->second : nullptr;
}

QELButton* ButtonAt(uint32_t list, int32_t index) {
  std::vector<QELButton>* buttons = ListOf(list);
  if (buttons == nullptr || index < 0 || index >= static_cast<int32_t>(buttons->size())) {
    return nullptr;
  }
  return &(*buttons)[static_cast<size_t>(index)];
}

void Blit(HDC dc, HBITMAP bitmap, int x, int y) {
  BITMAP info{};
  if (bitmap == 0 || GetObjectA(bitmap, sizeof info, &info) == 0) return;
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(dc, x, y, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
}

void Line(HDC dc, int x0, int y0, int x1, int y1, int colour) {
  RECT r{x0 < x1 ? x0 : x1, y0 < y1 ? y0 : y1, (x0 > x1 ? x0 : x1) + 1, (y0 > y1 ? y0 : y1) + 1};
  FillRect(dc, &r, GetSysColorBrush(colour));
}

// The button in its state, or pressed while a press is tracked.
void Draw(QELWindowRecord* record, const QELButton& b, bool pressed) {
  if (record == nullptr || record->window == 0 || b.up == 0) return;
  HDC dc = GetDC(record->window);
  if (dc == 0) return;
  const RECT& r = b.rect;
  int state = pressed ? 1 : b.state;
  HBITMAP own = state == 0 ? b.up : (state == 1 ? b.down : b.disabled);
  if (own != 0) {
    Blit(dc, own, r.left, r.top);
  } else if (state == 1) {
    int depth = pressed ? 2 : 1;
    Blit(dc, b.up, r.left + depth, r.top + depth);
    Line(dc, r.left, r.top, r.right, r.top, COLOR_WINDOWTEXT);
    Line(dc, r.left, r.top, r.left, r.bottom, COLOR_WINDOWTEXT);
    for (int i = 1; i <= depth; ++i) {
      Line(dc, r.left + i, r.top + i, r.right, r.top + i, COLOR_BTNSHADOW);
      Line(dc, r.left + i, r.top + i, r.left + i, r.bottom, COLOR_BTNSHADOW);
    }
  } else {
    Blit(dc, b.up, r.left, r.top);
    // A grey checkerboard over the face marks it disabled.
    for (int y = r.top + 3; y <= r.bottom - 3; ++y) {
      for (int x = r.left + 3 + ((y - r.top) & 1); x <= r.right - 3; x += 2) {
        SetPixel(dc, x, y, RGB(192, 192, 192));
      }
    }
  }
  ReleaseDC(record->window, dc);
}

}  // namespace

uint32_t QELCreateButtonList(int32_t capacity) {
  if (capacity <= 0) return 0;
  uint32_t handle = g_next_list++;
  g_lists[handle].reserve(static_cast<size_t>(capacity));
  return handle;
}

void QELFreeButtonList(uint32_t list) {
  std::vector<QELButton>* buttons = ListOf(list);
  if (buttons == nullptr) return;
  for (QELButton& b : *buttons) {
    if (b.up != 0) DeleteObject(b.up);
    if (b.down != 0) DeleteObject(b.down);
    if (b.disabled != 0) DeleteObject(b.disabled);
  }
  g_lists.erase(list);
}

int32_t qelButtonCount(uint32_t list) {
  std::vector<QELButton>* buttons = ListOf(list);
  return buttons != nullptr ? static_cast<int32_t>(buttons->size()) : 0;
}

uint32_t QELAddBitmapButton(uint32_t list, POINT position, uint32_t placement, int32_t id,
                            int32_t state, int32_t group, int32_t kind, HBITMAP up, HBITMAP down,
                            HBITMAP disabled) {
  std::vector<QELButton>* buttons = ListOf(list);
  if (buttons == nullptr) return list;
  QELButton b{};
  b.id = id;
  BITMAP info{};
  if (up != 0) GetObjectA(up, sizeof info, &info);
  b.rect = RECT{0, 0, info.bmWidth - 1, info.bmHeight - 1};
  int dx = position.x;
  int dy = position.y;
  if (placement != 0) {
    int32_t reference = QELFindButtonNumberFromId(list, static_cast<int32_t>(placement & 0xFFFF));
    if (reference < 0) reference = static_cast<int32_t>(buttons->size()) - 1;
    if (reference >= 0) {
      const RECT& ref = (*buttons)[static_cast<size_t>(reference)].rect;
      dx += (placement & 0x40000) != 0 ? ref.left : ref.right;
      dy += (placement & 0x10000) != 0 ? ref.top : ref.bottom;
    }
  }
  OffsetRect(&b.rect, dx, dy);
  b.up = up;
  b.down = down;
  b.disabled = disabled;
  b.state = static_cast<uint8_t>(state);
  b.group = static_cast<uint8_t>(group);
  b.kind = static_cast<uint8_t>(kind);
  buttons->push_back(b);
  return list;
}

int32_t QELFindButtonNumberFromId(uint32_t list, int32_t id) {
  std::vector<QELButton>* buttons = ListOf(list);
  if (buttons == nullptr) return -1;
  for (size_t i = 0; i < buttons->size(); ++i) {
    if ((*buttons)[i].id == id) return static_cast<int32_t>(i);
  }
  return -1;
}

void QELSetButtonState(uint32_t list, int32_t id, int32_t state) {
  QELButton* b = ButtonAt(list, QELFindButtonNumberFromId(list, id));
  if (b != nullptr) b->state = static_cast<uint8_t>(state);
}

int32_t QELButtonHit(uint32_t list, POINT point) {
  std::vector<QELButton>* buttons = ListOf(list);
  if (buttons == nullptr) return -1;
  for (size_t i = 0; i < buttons->size(); ++i) {
    const QELButton& b = (*buttons)[i];
    if (b.kind != 0 && b.kind <= 11) continue;
    // The right column and bottom row do not hit.
    if (point.x >= b.rect.left && point.x < b.rect.right && point.y >= b.rect.top &&
        point.y < b.rect.bottom) {
      return static_cast<int32_t>(i);
    }
  }
  return -1;
}

int32_t QELGetButtonState(uint32_t list, int32_t index) {
  QELButton* b = ButtonAt(list, index);
  return b != nullptr ? b->state : 0;
}

int32_t QELGetButtonID(uint32_t list, int32_t index) {
  QELButton* b = ButtonAt(list, index);
  return b != nullptr ? b->id : 0;
}

int32_t QELGetButtonKind(uint32_t list, int32_t index) {
  QELButton* b = ButtonAt(list, index);
  return b != nullptr ? b->kind : 0;
}

void QELGetButtonRect(uint32_t list, int32_t index, RECT* rect) {
  QELButton* b = ButtonAt(list, index);
  if (b != nullptr && rect != nullptr) *rect = b->rect;
}

void QELDrawPushedButton(QELWindowRecord* record, uint32_t list, int32_t index) {
  QELButton* b = ButtonAt(list, index);
  if (b != nullptr) Draw(record, *b, true);
}

void QELRedrawButton(QELWindowRecord* record, uint32_t list, int32_t index) {
  QELButton* b = ButtonAt(list, index);
  if (b != nullptr) Draw(record, *b, false);
}

int QELSetActiveRadio(QELWindowRecord* record, uint32_t list, int32_t index) {
  QELButton* b = ButtonAt(list, index);
  if (b == nullptr || b->state != 0) return 0;
  std::vector<QELButton>* buttons = ListOf(list);
  for (size_t i = 0; i < buttons->size(); ++i) {
    QELButton& other = (*buttons)[i];
    if (static_cast<int32_t>(i) != index && other.group == b->group && other.state == 1) {
      other.state = 0;
      Draw(record, other, false);
      break;
    }
  }
  b->state = 1;
  Draw(record, *b, false);
  return 1;
}

int32_t QELGetActiveRadioButton(QELWindowRecord* record, int32_t group) {
  if (record == nullptr) return 0;
  std::vector<QELButton>* buttons = ListOf(record->button_list);
  if (buttons == nullptr) return 0;
  for (const QELButton& b : *buttons) {
    if (b.group == group && b.state == 1) return b.id;
  }
  return 0;
}

void QELClearActiveRadioButton(QELWindowRecord* record, int32_t group) {
  if (record == nullptr) return;
  std::vector<QELButton>* buttons = ListOf(record->button_list);
  if (buttons == nullptr) return;
  for (QELButton& b : *buttons) {
    if (b.group == group && b.state == 1) {
      b.state = 0;
      Draw(record, b, false);
    }
  }
}

int QELToggleListButton(QELWindowRecord* record, uint32_t list, int32_t index) {
  QELButton* b = ButtonAt(list, index);
  if (b == nullptr || b->state == 2) return 0;
  b->state = b->state == 0 ? 1 : 0;
  Draw(record, *b, false);
  return b->state;
}

void QELPaintButtons(QELWindowRecord* record, const RECT* rect) {
  if (record == nullptr) return;
  std::vector<QELButton>* buttons = ListOf(record->button_list);
  if (buttons == nullptr) return;
  for (const QELButton& b : *buttons) {
    RECT overlap{};
    RECT br{b.rect.left, b.rect.top, b.rect.right + 1, b.rect.bottom + 1};
    if (rect == nullptr || IntersectRect(&overlap, &br, rect)) Draw(record, b, false);
  }
}
