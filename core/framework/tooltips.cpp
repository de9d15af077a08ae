// Tool tips of framework windows and the translation of tree-control
// notifications into commands.
#include "core/drawing/drawing_layer.h"
#include "core/framework/startup.h"
#include "core/framework/window_ops.h"

namespace {

constexpr UINT kAddTool = WM_USER + 4;  // TTM_ADDTOOLA
constexpr UINT kIdIsWindow = 0x0001;    // TTF_IDISHWND
constexpr UINT kCentreTip = 0x0002;     // TTF_CENTERTIP
constexpr UINT kSubclass = 0x0010;      // TTF_SUBCLASS
constexpr DWORD kAlwaysTip = 0x01;      // TTS_ALWAYSTIP
constexpr int kSelChanged = -402;       // TVN_SELCHANGED
constexpr int kDoubleClick = -3;        // NM_DBLCLK
// The text of a tool is asked for by notification.
const LPSTR kTextCallback = reinterpret_cast<LPSTR>(static_cast<intptr_t>(-1));

// A tool as the tool-tip control takes it.
struct ToolInfo {
  UINT size;
  UINT flags;
  HWND window;
  UINT_PTR id;
  RECT rect;
  HINSTANCE instance;
  LPSTR text;
  LPARAM param;
};

// The header of a WM_NOTIFY message.
struct NotifyHeader {
  HWND from;
  UINT_PTR id;
  int code;
};

int AddTool(QELWindowRecord* record, const ToolInfo& tool) {
  if (record->tooltip == 0) return 1;
  return SendMessageA(record->tooltip, kAddTool, 0, reinterpret_cast<LPARAM>(&tool)) != 0 ? 1
                                                                                             : 0;
}

}  // namespace

int QELInitTooltips(QELWindowRecord* record) {
  if (record == nullptr || record->window == 0) return 0;
  HWND tip = CreateWindowExA(0, "tooltips_class32", nullptr, WS_POPUP | kAlwaysTip,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                             record->window, 0, QELGetInstance(), nullptr);
  if (tip == 0) return 0;
  record->tooltip = tip;
  return 1;
}

int QELAddToolTipRect(QELWindowRecord* record, int32_t id, const RECT* rect, int32_t id_offset) {
  if (record == nullptr || rect == nullptr) return 0;
  ToolInfo tool{};
  tool.size = sizeof tool;
  tool.flags = kSubclass;
  tool.window = record->window;
  tool.id = static_cast<UINT_PTR>(static_cast<uint32_t>(id + static_cast<int16_t>(id_offset)));
  tool.rect = *rect;
  QELToMSRect(&tool.rect);
  tool.text = kTextCallback;
  return AddTool(record, tool);
}

int QELAddToolTipWindow(QELWindowRecord* record, HWND child, const RECT* rect, int centred) {
  if (record == nullptr) return 0;
  ToolInfo tool{};
  tool.size = sizeof tool;
  tool.flags = kIdIsWindow | kSubclass | (centred ? kCentreTip : 0);
  tool.window = record->window;
  tool.id = child;
  if (rect != nullptr) tool.rect = *rect;
  tool.text = kTextCallback;
  return AddTool(record, tool);
}

int32_t qelTranslateTreeNotify(const QELEvent* event) {
  if (event == nullptr || event->record == nullptr || event->lparam == 0) return 0;
  const auto* header = reinterpret_cast<const NotifyHeader*>(event->lparam);
  if ((GetWindowLongA(header->from, GWL_STYLE) & 0x2) == 0) return 0;
  int high = header->code == kSelChanged ? 1 : header->code == kDoubleClick ? 2 : 0;
  if (high == 0) return 0;
  int id = GetDlgCtrlID(header->from);
  SendMessageA(event->record->window, WM_COMMAND, MAKEWPARAM(id, high), 0);
  return 1;
}
