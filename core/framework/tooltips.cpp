// Tool tips of framework windows and the translation of tree-control
// notifications into commands.
#include "core/drawing/drawing_layer.h"
#include "core/framework/startup.h"
#include "core/framework/window_ops.h"

#include "platform/controls.h"

namespace {

// Gives a framework window a tooltip control, registers areas or child windows with it, and turns
// tree-view notifications into WM_COMMAND messages. QELInitTooltips comes first, since it stores
// the handle that both registration functions send to through AddTool. Tip texts are not stored:
// the control asks the window for them when it needs them.
constexpr int kSelChanged = -402;  // TVN_SELCHANGED
constexpr int kDoubleClick = -3;   // NM_DBLCLK

int AddTool(QELWindowRecord* record, TOOLINFOA* tool) {
  // Without a tooltip control nothing is registered, yet the caller gets success.
  if (record->tooltip == 0) return 1;
  return SendMessageA(record->tooltip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(tool)) != 0 ? 1
                                                                                             : 0;
}

}  // namespace

int QELInitTooltips(QELWindowRecord* record) {
  if (record == nullptr || record->window == 0) return 0;
  HWND tip = CreateWindowExA(0, TOOLTIPS_CLASS, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, record->window, 0,
                             QELGetInstance(), nullptr);
  if (tip == 0) return 0;
  record->tooltip = tip;
  return 1;
}

int QELAddToolTipRect(QELWindowRecord* record, int32_t id, const RECT* rect, int32_t id_offset) {
  if (record == nullptr || rect == nullptr) return 0;
  TOOLINFOA tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_SUBCLASS;
  tool.hwnd = record->window;
  // The offset counts as a signed 16-bit number: 0xFFFF is -1, so id 100 gives tool 99.
  tool.uId = static_cast<UINT_PTR>(static_cast<uint32_t>(id + static_cast<int16_t>(id_offset)));
  tool.rect = *rect;
  // Converts the copy, so the caller's rectangle stays as it was.
  QELToMSRect(&tool.rect);
  tool.lpszText = LPSTR_TEXTCALLBACKA;
  return AddTool(record, &tool);
}

int QELAddToolTipWindow(QELWindowRecord* record, HWND child, const RECT* rect, int centred) {
  if (record == nullptr) return 0;
  TOOLINFOA tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS | (centred ? TTF_CENTERTIP : 0);
  tool.hwnd = record->window;
  // TTF_IDISHWND makes the control read the id as the child's window handle.
  tool.uId = child;
  if (rect != nullptr) tool.rect = *rect;
  tool.lpszText = LPSTR_TEXTCALLBACKA;
  return AddTool(record, &tool);
}

int32_t qelTranslateTreeNotify(const QELEvent* event) {
  if (event == nullptr || event->record == nullptr || event->lparam == 0) return 0;
  const auto* header = reinterpret_cast<const NMHDR*>(event->lparam);
  if ((GetWindowLongA(header->hwndFrom, GWL_STYLE) & 0x2) == 0) return 0;
  // The header's code is unsigned; the cast lets it match the negative constants.
  int code = static_cast<int>(header->code);
  int high = code == kSelChanged ? 1 : code == kDoubleClick ? 2 : 0;
  if (high == 0) return 0;
  int id = GetDlgCtrlID(header->hwndFrom);
  // The low word is the control id, the high word 1 for a selection change or 2 for a double
  // click.
  SendMessageA(event->record->window, WM_COMMAND, MAKEWPARAM(id, high), 0);
  return 1;
}
