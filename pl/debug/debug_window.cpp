// The PL Source Debugger window: a transcript of the debugger output with a
// command line at its end and seven buttons. A program debugged here is
// held between runs, so the rest of the application stays usable while it
// is stopped.
#include "pl/debug/debug_state.h"
#include "pl/debug/pl_debug.h"

#include "core/dialogs/message_boxes.h"
#include "core/files/resource_strings.h"
#include "core/framework/input_and_timers.h"
#include "core/framework/window_ops.h"
#include "core/framework/window_procs.h"
#include "pl/core/vm.h"

#include <cstring>
#include <deque>

namespace pl {
namespace {

constexpr size_t kTranscriptLines = 100;
constexpr size_t kLineWidth = 100;
constexpr size_t kInputWidth = 80;
constexpr int kDoneButton = 28679;

// The buttons in layout order.
constexpr int kButtons[] = {28679, 28678, 28676, 28675, 28674, 28673, 28677};

const char* CommandOf(int id) {
  switch (id) {
    case 28678: return "show status";
    case 28676: return "out";
    case 28675: return "in";
    case 28674: return "step";
    case 28673: return "go";
    case 28677: return "echo toggle";
    default: return nullptr;
  }
}

struct DebugWindow {
  bool allocated = false;
  std::deque<std::string> lines;  // the last is the current line
  bool wrapped = false;
  int firstShown = 0;
  int visible = 1;
  int charWidth = 8;
  int lineHeight = 16;
  int tabWidth = 3;
  std::string input;
  size_t cursor = 0;
  bool inputEnabled = false;
  bool active = false;
  int slot = -1;
  QELWindowRecord* record = nullptr;
  RECT rect{0, 0, 0, 0};
  bool rectKnown = false;
  int buttonAreaTop = 0;
};

DebugWindow& W() {
  static DebugWindow w;
  return w;
}

HWND Handle() { return W().record != nullptr ? W().record->window : 0; }

void ShowInputLine() {
  DebugWindow& w = W();
  if (w.lines.empty()) w.lines.emplace_back();
  w.lines.back() = ("> " + w.input).substr(0, kLineWidth);
  if (HWND h = Handle()) InvalidateRect(h, nullptr, FALSE);
}

void UpdateScrollBar() {
  DebugWindow& w = W();
  HWND h = Handle();
  if (h == 0) return;
  int count = static_cast<int>(w.lines.size());
  int range = count > w.visible ? count - w.visible : 0;
  SetScrollRange(h, SB_VERT, 0, range, FALSE);
  SetScrollPos(h, SB_VERT, w.firstShown, TRUE);
}

void ScrollToEnd() {
  DebugWindow& w = W();
  int count = static_cast<int>(w.lines.size());
  w.firstShown = count > w.visible ? count - w.visible : 0;
  UpdateScrollBar();
  if (HWND h = Handle()) InvalidateRect(h, nullptr, FALSE);
}

void NewLine() {
  DebugWindow& w = W();
  if (w.lines.size() >= kTranscriptLines) {
    w.lines.pop_front();
    w.wrapped = true;
  }
  w.lines.emplace_back();
  ScrollToEnd();
}

// Appends text to the transcript without the Esc test.
void Append(const char* text) {
  DebugWindow& w = W();
  if (!w.allocated) return;
  if (w.lines.empty()) w.lines.emplace_back();
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c == '\n') {
      NewLine();
      continue;
    }
    if (*c == '\r') continue;
    std::string& line = w.lines.back();
    if (*c == '\t') {
      line += std::string(static_cast<size_t>(w.tabWidth), ' ');
    } else {
      line += *c;
    }
    if (line.size() > kLineWidth) line.resize(kLineWidth);
  }
  if (HWND h = Handle()) InvalidateRect(h, nullptr, FALSE);
}

void EnableButtons(bool enable) {
  HWND h = Handle();
  if (h == 0) return;
  for (int id = 28673; id <= 28678; ++id)
    if (HWND b = GetDlgItem(h, id)) EnableWindow(b, enable ? TRUE : FALSE);
}

void Layout() {
  DebugWindow& w = W();
  HWND h = Handle();
  if (h == 0) return;
  RECT client;
  GetClientRect(h, &client);
  int height = w.lineHeight + w.lineHeight / 2;
  int right = client.right - w.charWidth;
  int row = 0;
  std::vector<std::pair<HWND, RECT>> placed;
  for (int id : kButtons) {
    HWND b = GetDlgItem(h, id);
    if (b == 0) continue;
    char caption[64] = "";
    GetWindowTextA(b, caption, sizeof caption);
    int width = w.charWidth * (static_cast<int>(strlen(caption)) + 3);
    if (right - width < 0 && right != client.right - w.charWidth) {
      ++row;
      right = client.right - w.charWidth;
    }
    placed.push_back({b, RECT{right - width, row, right, height}});
    right -= width + w.charWidth;
  }
  int rows = row + 1;
  int lines = (rows * height + w.lineHeight - 1) / w.lineHeight + 1;
  int area = lines * w.lineHeight + client.bottom % (w.lineHeight > 0 ? w.lineHeight : 1);
  w.buttonAreaTop = client.bottom - area;
  if (w.buttonAreaTop < 0) w.buttonAreaTop = 0;
  w.visible = w.buttonAreaTop / (w.lineHeight > 0 ? w.lineHeight : 1);
  if (w.visible < 1) w.visible = 1;
  int gap = (area - rows * height) / (rows + 1);
  for (auto& [b, r] : placed) {
    int top = client.bottom - (r.top + 1) * (gap + height);
    MoveWindow(b, r.left, top, r.right - r.left, height, TRUE);
  }
}

void Paint(HWND h) {
  DebugWindow& w = W();
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  RECT client;
  GetClientRect(h, &client);
  HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FIXED_FONT));
  FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  MoveToEx(dc, 0, w.buttonAreaTop, nullptr);
  LineTo(dc, client.right, w.buttonAreaTop);
  int count = static_cast<int>(w.lines.size());
  for (int row = 0; row < w.visible && w.firstShown + row < count; ++row) {
    const std::string& line = w.lines[static_cast<size_t>(w.firstShown + row)];
    TextOutA(dc, w.charWidth, row * w.lineHeight, line.c_str(), static_cast<int>(line.size()));
  }
  int lastRow = count - 1 - w.firstShown;
  if (w.inputEnabled && lastRow >= 0 && lastRow < w.visible) {
    int x = static_cast<int>(w.cursor + 3) * w.charWidth;
    MoveToEx(dc, x, lastRow * w.lineHeight, nullptr);
    LineTo(dc, x, (lastRow + 1) * w.lineHeight);
  }
  SelectObject(dc, old);
  EndPaint(h, &ps);
}

void SetUp(QELWindowRecord* record) {
  DebugWindow& w = W();
  w.record = record;
  if (!w.allocated) {
    QELErrorWindow(QELGetActiveWindow(), 28801, nullptr, nullptr);
    return;
  }
  w.input.clear();
  w.cursor = 0;
  HWND h = record->window;
  HDC dc = GetDC(h);
  HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FIXED_FONT));
  TEXTMETRICA tm;
  if (GetTextMetricsA(dc, &tm)) {
    w.charWidth = tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : 8;
    w.lineHeight = tm.tmHeight + tm.tmExternalLeading > 0 ? tm.tmHeight + tm.tmExternalLeading : 16;
  }
  SelectObject(dc, old);
  ReleaseDC(h, dc);
  for (int id : kButtons) {
    char caption[64] = "";
    QELLoadString(id, caption, sizeof caption);
    int width = w.charWidth * (static_cast<int>(strlen(caption)) + 3);
    CreateWindowExA(0, "button", caption, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, width,
                    w.lineHeight + w.lineHeight / 2, h, static_cast<HMENU>(id),
                    0, nullptr);
  }
  Layout();
}

void InputKey(WPARAM key) {
  DebugWindow& w = W();
  if (!w.active || !w.inputEnabled) return;
  switch (key) {
    case VK_BACK:
      if (w.cursor > 0) w.input.erase(--w.cursor, 1);
      break;
    case VK_DELETE:
      if (w.cursor < w.input.size()) w.input.erase(w.cursor, 1);
      break;
    case VK_RETURN: {
      std::string line = w.input;
      if (!line.empty()) RunPLDebugWindowCommand(line.c_str(), 0);
      PLDebugHistoryAdd(line.c_str());
      PLDebugHistoryResetPosition(1);
      w.input.clear();
      w.cursor = 0;
      break;
    }
    case VK_END: w.cursor = w.input.size(); return;
    case VK_HOME: w.cursor = 0; return;
    case VK_LEFT:
      if (w.cursor > 0) --w.cursor;
      return;
    case VK_RIGHT:
      if (w.cursor < w.input.size()) ++w.cursor;
      return;
    case VK_UP:
    case VK_DOWN:
      if (key == VK_UP) ScrollToEnd();
      w.input = PLDebugHistoryRecall(1, key == VK_UP ? -1 : 1);
      w.cursor = w.input.size();
      break;
    default: return;
  }
  if (w.inputEnabled) ShowInputLine();
}

void ScrollBy(int lines) {
  DebugWindow& w = W();
  int count = static_cast<int>(w.lines.size());
  int most = count > w.visible ? count - w.visible : 0;
  w.firstShown += lines;
  if (w.firstShown > most) w.firstShown = most;
  if (w.firstShown < 0) w.firstShown = 0;
  UpdateScrollBar();
  if (HWND h = Handle()) InvalidateRect(h, nullptr, FALSE);
}

int32_t PLDebugWindowProc(QELEvent* event) {
  DebugWindow& w = W();
  switch (event->message) {
    case QELM_CREATED: SetUp(event->record); return 0;
    case QELM_SIZE:
      Layout();
      ScrollToEnd();
      return 0;
    case WM_PAINT: Paint(event->record->window); return 0;
    case WM_KEYDOWN:
      if (event->wparam == VK_PRIOR || event->wparam == VK_NEXT) {
        ScrollBy((event->wparam == VK_PRIOR ? -1 : 1) * (w.visible - 1));
      } else {
        InputKey(event->wparam);
      }
      return 0;
    case WM_CHAR:
      if (w.active && w.inputEnabled && event->wparam >= 32 && event->wparam <= 126 &&
          w.input.size() < kInputWidth) {
        w.input.insert(w.cursor++, 1, static_cast<char>(event->wparam));
        ShowInputLine();
      }
      return 0;
    case WM_COMMAND: {
      int id = LOWORD(event->wparam);
      if (id == kDoneButton) {
        ClosePLDebugWindow();
      } else if (const char* command = CommandOf(id); command != nullptr && w.active) {
        RunPLDebugWindowCommand(command, 1);
      }
      if (HWND h = Handle()) SetFocus(h);
      return 0;
    }
    case WM_VSCROLL:
      switch (LOWORD(event->wparam)) {
        case SB_LINEUP: ScrollBy(-1); break;
        case SB_LINEDOWN: ScrollBy(1); break;
        case SB_PAGEUP: ScrollBy(-(w.visible - 1)); break;
        case SB_PAGEDOWN: ScrollBy(w.visible - 1); break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: ScrollBy(static_cast<int>(HIWORD(event->wparam)) - w.firstShown); break;
        default: break;
      }
      return 0;
    case QELM_CLOSE: ClosePLDebugWindow(); return 1;
    case QELM_MOUSEDOWN: return 0;
    case WM_DESTROY:
      if (event->record->window != 0 && GetWindowRect(event->record->window, &w.rect)) w.rectKnown = true;
      w.record = nullptr;
      return QELDefaultWindowProc(event);
    default: return QELDefaultWindowProc(event);
  }
}

}  // namespace

bool PLDebugWindowActive() { return W().active; }
QELWindowRecord* PLDebugWindowRecord() { return W().record; }

std::string PLDebugTranscriptText() {
  std::string out;
  for (const std::string& line : W().lines) out += line + "\n";
  return out;
}

void PLDebugWindowWrite(const char* text) {
  DebugWindow& w = W();
  if (text == nullptr || !w.allocated) return;
  Append(text);
  if (QELUserInterrupt() != 0) {
    // The break is a line of its own, also after output without its end.
    if (!w.lines.empty() && !w.lines.back().empty()) Append("\n");
    Append("User Interrupt - Forced Break\n");
    PLDebugRequestBreak();
  }
}

void ClearPLDebugTranscript() {
  DebugWindow& w = W();
  w.lines.clear();
  w.lines.emplace_back();
  w.wrapped = false;
  w.firstShown = 0;
  UpdateScrollBar();
  if (HWND h = Handle()) InvalidateRect(h, nullptr, TRUE);
}

void SetPLDebugTabWidth(int n) {
  if (n < 0) n = 3;
  if (n > 16) n = 16;
  W().tabWidth = n;
}

int PLDebugPrompt(char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  buffer[0] = '\0';
  return QELPromptBox(QELGetActiveWindow(), 28753, buffer, size - 1);
}

void OpenPLDebugWindow() {
  DebugWindow& w = W();
  if (w.record != nullptr) {
    QELMakeWindowActive(w.record);
    EnableButtons(true);
    return;
  }
  char title[64] = "";
  QELLoadString(28784, title, sizeof title);
  RECT r;
  if (w.rectKnown) {
    r = w.rect;
  } else {
    QELGetDefaultChildWindowSize(&r);
  }
  w.firstShown = 0;
  QELWindowRecord* record = QELCreateWindow(title, &r, 29, PLDebugWindowProc);
  // Owned by the frame, the window stays above it whenever the frame is
  // activated (a window manager's focus change included).
  HWND frame = QELGetFrameHandle();
  if (record != nullptr && record->window != 0 && frame != 0)
    SetWindowLongPtrA(record->window, GWLP_HWNDPARENT, static_cast<LONG_PTR>(frame));
  UpdateScrollBar();
}

void ClosePLDebugWindow() {
  DebugWindow& w = W();
  if (w.record == nullptr) return;
  if (PLProgram* p = DebuggedProgram()) {
    int slot = GetCurrentPLProgram();
    if (HasPLProgramRun(slot) && !p->mainPending) {
      PLDebugQuit();
    } else if (w.active) {
      RunPLDebugWindowCommand("quit", 1);
    }
  }
  if (w.record != nullptr) QELDestroyWindow(w.record);
  w.record = nullptr;
}

void StartPLSourceDebugger(const char* fileName) {
  DebugWindow& w = W();
  if (fileName == nullptr) return;
  w.allocated = true;
  ClearPLDebugTranscript();
  if (w.active) {
    // Only one program is debugged at a time: the one held before lets go.
    RunPLDebugWindowCommand("quit", 0);
  }
  int loaded = FindPLProgram(fileName);
  if (loaded >= 0 && CanFreePLProgram(loaded)) FreePLProgramSlot(loaded);
  int slot = LoadPLProgramHeld(fileName);
  if (slot < 0) return;
  SetPLMainPending(slot, true);
  ClearPLCallbackStop();
  BeginPLExecution();
  w.slot = slot;
  OpenPLDebugWindow();
  ShowPLDebugStatus();
  w.inputEnabled = true;
  w.cursor = 0;
  w.input.clear();
  PLDebugHistoryResetPosition(1);
  ShowInputLine();
  ResetPLDebugStop();
  w.active = true;
}

void RunPLDebugWindowCommand(const char* text, int echo) {
  DebugWindow& w = W();
  if (text == nullptr || text[0] == '\0') return;
  w.inputEnabled = false;
  if (w.lines.empty()) w.lines.emplace_back();
  // A typed line already stands on the current line behind its prompt.
  if (echo) w.lines.back() = ("> " + std::string(text)).substr(0, kLineWidth);
  NewLine();
  if (PLDebugCommand(text)) {
    int result = w.active ? RunPLNested() : 0;
    if (result == 1) {
      ResetPLDebugStop();
      ShowPLDebugPosition();
    } else if (w.active) {
      EnableButtons(false);
      int slot = w.slot;
      SetPLMainPending(slot, false);
      CancelAllBreakpoints();
      Append("This program's main has finished execution.\n");
      Append("Interactive debugging is no longer possible.\n");
      Append("All breakpoints have been canceled. Write(ln)\n");
      Append("statements will still appear in debug window.\n");
      EndPLExecution();
      SavePLRestingState();
      PopPLProgramContext();
      w.slot = -1;
      w.active = false;
      return;
    }
  }
  // A message without its line end stays on its own line: the prompt goes
  // on the next one.
  if (!w.lines.empty() && !w.lines.back().empty()) NewLine();
  w.inputEnabled = true;
  w.cursor = 0;
  ShowInputLine();
}

}  // namespace pl
