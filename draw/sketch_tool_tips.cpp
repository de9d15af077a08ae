/*
 * Builds the tool-tip control of a sketch window and answers its requests for text. Registration
 * hands the control the places of the buttons; the words are looked up when the control asks, from
 * where the mouse then is. Palette buttons are tried first, by tool number, then buttons added to
 * the window's own list. Both paths work on the current sketch window, so it has to be pushed
 * before a lookup. Custom template names are kept between requests until they are forgotten.
 */
#include "draw/sketch_tool_tips.h"

#include "core/controls/button_lists.h"
#include "core/files/resource_strings.h"
#include "core/framework/window_ops.h"
#include "core/ole/ole1_server.h"
#include "draw/draw_settings.h"
#include "draw/sketch_windows.h"
#include "platform/controls.h"
#include "sketch/model/sketch.h"
#include "sketch/molfile/molfile_io_state.h"
#include "sketch/tools/palette.h"
#include "sketch/tools/tool_choice.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int32_t kReturnToClient = 1023;
constexpr int32_t kPreviousTemplate = 1026;
constexpr int32_t kFirstCustom = 1067;
constexpr int32_t kLastCustom = 1076;
// Custom k lives in template file 40 + k.
constexpr int32_t kCustomTemplateBase = 40;
// A tool's name is the string with its number plus this base: tool 1026 has string 3026.
constexpr int32_t kToolNameBase = 2000;
constexpr int32_t kTipMax = 50;
// Button kinds 1 to 11 are pictures and embedded windows, never pressed.
constexpr int32_t kLastPassiveKind = 11;

// One slot per custom tool, 1067 to 1076; an empty slot means the name has not been read yet.
char g_customNames[10][kTipMax + 1] = {};

// Cuts the text to size - 1 characters and ends it with a zero; a size of 0 or less writes
// nothing.
void Copy(char* out, int32_t size, const char* text) {
  if (size <= 0) return;
  std::snprintf(out, static_cast<size_t>(size), "%s", text);
}

void LoadTipString(int32_t id, char* out, int32_t size) {
  char text[256] = {};
  QELLoadString(id, text, sizeof text);
  Copy(out, size, text);
}

// The tool must lie in the custom range, as it indexes the cache unchecked. Tool 1067 uses slot 0
// and template file 41, tool 1076 slot 9 and file 50.
void CustomName(int32_t tool, char* out, int32_t size) {
  char* cached = g_customNames[tool - kFirstCustom];
  if (cached[0] == '\0') {
    // The reader sets the program's molfile name: the user's stays.
    std::string kept = GetMolfileName();
    if (Sketch* sketch = LoadTemplateToolSketch(kCustomTemplateBase + tool - kFirstCustom + 1)) {
      Copy(cached, kTipMax + 1, GetMolfileName());
      DisposeSketch(sketch);
    }
    SetMolfileName(kept.c_str());
    // A file that did not load or gave no name falls back to the tool's string, which is cached
    // too, so the file is not tried again at each tip.
    if (cached[0] == '\0') LoadTipString(tool + kToolNameBase, cached, kTipMax + 1);
  }
  Copy(out, size, cached);
}

void ReturnTip(char* out, int32_t size) {
  SketchWindowData* d = LockSketchWindowDataNoSketch();
  bool modeControl = d != nullptr && d->transferMenu != 0;
  std::string partner = d != nullptr ? d->partnerService : "";
  UnlockSketchWindowData();
  // The container of an embedded object is named before a link partner.
  const char* client = GetOle1ClientName(GetSketchWindow());
  if (client != nullptr && client[0] != '\0') partner = client;
  if (modeControl) {
    LoadTipString(3024, out, size);
  } else if (!partner.empty()) {
    char start[64] = {};
    QELLoadString(3124, start, sizeof start);
    // Prefix and partner together are cut to 50 characters, even when the caller's buffer is
    // larger.
    Copy(out, size < kTipMax + 1 ? size : kTipMax + 1, (std::string(start) + partner).c_str());
  } else {
    LoadTipString(3023, out, size);
  }
}

// Gives the button's place in the window's client coordinates; false for a missing button or an
// empty rectangle.
bool ButtonRect(QELWindowRecord* window, HWND button, RECT* out) {
  if (button == 0 || !IsWindow(button)) return false;
  GetWindowRect(button, out);
  POINT a{out->left, out->top}, b{out->right, out->bottom};
  ScreenToClient(window->window, &a);
  ScreenToClient(window->window, &b);
  *out = RECT{a.x, a.y, b.x, b.y};
  return out->right > out->left && out->bottom > out->top;
}

}  // namespace

void ForgetCustomToolTipNames() { std::memset(g_customNames, 0, sizeof g_customNames); }

void GetToolTipTextOfTool(int32_t tool, char* buffer, int32_t size) {
  if (tool == kReturnToClient) {
    ReturnTip(buffer, size);
  } else if (tool >= kFirstCustom && tool <= kLastCustom) {
    CustomName(tool, buffer, size);
  } else {
    LoadTipString(tool + kToolNameBase, buffer, size);
  }
}

void RegisterSketchToolTips(QELWindowRecord* window) {
  if (window == nullptr || !PushSketchWindow(window)) return;
  // Activating a window registers again, so the earlier control goes first; otherwise each
  // activation would leave one more behind.
  if (window->tooltip != 0 && IsWindow(window->tooltip)) DestroyWindow(window->tooltip);
  window->tooltip = 0;
  if (QELInitTooltips(window)) {
    for (int32_t i = 0; i < kPaletteButtonCount; ++i) {
      HWND button = GetPaletteButtonWindow(i);
      RECT r{};
      if (!ButtonRect(window, button, &r)) continue;
      QELAddToolTipWindow(window, button, &r, 0);
      if (FindPaletteButtonByTool(kPreviousTemplate) == i) QELAddToolTipRect(window, 3026, &r, 0);
    }
    SketchWindowData* d = LockSketchWindowDataNoSketch();
    HWND mode = d != nullptr ? d->transferMenu : 0;
    UnlockSketchWindowData();
    if (mode != 0) QELAddToolTipWindow(window, mode, nullptr, 1);
    // The window's own buttons, those a program added, by id and place.
    uint32_t list = QELGetWindowsButtonList(window);
    for (int32_t i = 0; list != 0 && i < qelButtonCount(list); ++i) {
      int32_t kind = QELGetButtonKind(list, i);
      // Kind 0 and kinds from 12 up get a tip.
      if (kind != 0 && kind <= kLastPassiveKind) continue;
      RECT r{};
      QELGetButtonRect(list, i, &r);
      QELAddToolTipRect(window, QELGetButtonID(list, i), &r, 0);
    }
  }
  PopSketchWindow();
}

int GetSketchToolTipText(char* buffer, int32_t size) {
  QELWindowRecord* window = GetSketchWindow();
  if (window == nullptr || size <= 0) return 0;
  buffer[0] = '\0';
  POINT p{};
  GetCursorPos(&p);
  ScreenToClient(window->window, &p);
  for (int32_t i = 0; i < kPaletteButtonCount; ++i) {
    RECT r{};
    if (!ButtonRect(window, GetPaletteButtonWindow(i), &r)) continue;
    // Right and bottom edges are outside, so a point on the border of two touching buttons belongs
    // to one of them.
    if (p.x < r.left || p.x >= r.right || p.y < r.top || p.y >= r.bottom) continue;
    GetToolTipTextOfTool(GetPaletteButtonTool(i), buffer, size);
    // A palette button under the mouse ends the search, even if its text is empty.
    return buffer[0] != '\0';
  }
  // Else the tip a program gave its own button; a lone blank is no tip.
  int32_t id = 0;
  uint32_t list = QELGetWindowsButtonList(window);
  if (list == 0 || QELButtonHit(list, p, &id, nullptr) < 0) return 0;
  char tip[kQELTooltipLength + 1] = {};
  if (!QELGetTooltipText(list, id, tip, sizeof tip) || std::strcmp(tip, " ") == 0) return 0;
  Copy(buffer, size, tip);
  return buffer[0] != '\0';
}

void AnswerToolTipRequest(const QELEvent* event) {
  auto* info = reinterpret_cast<NMTTDISPINFOA*>(event->lparam);
  if (info == nullptr || info->hdr.code != TTN_GETDISPINFO) return;
  char text[kTipMax + 1] = {};
  // "Show toolbar help messages" off leaves every tip empty.
  bool wanted = GetDrawProgramSettings()->general.toolbarHelp != 0 && IsSketchWindowActive();
  if (!wanted || !GetSketchToolTipText(text, sizeof text)) text[0] = '\0';
  Copy(info->szText, static_cast<int32_t>(sizeof info->szText), text);
  // The text is pointed to inside the request's own structure, because the local buffer is gone
  // once this returns.
  info->lpszText = info->szText;
}
