// The debugger output and input: the serial terminal (its port, the
// newline translation, tab stops and the line editor) or, without one, the
// debugger window and its requester.
#include "pl/debug/debug_state.h"
#include "pl/debug/pl_debug.h"

#include "platform/serial_port.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace pl {
namespace {

// Carries the debugger's text both ways. Output passes through DebMesStr, which keeps a copy in
// the sink and then picks the serial port or the window; DebMes and DebMesF send the shared
// message buffer down the same path. Input comes from the port one byte at a time, or from
// PLDebugPrompt when there is no terminal. PLDebugReadLine edits a line on the terminal, taking
// recalled lines from the history and adding the finished one to it. A failed read sets
// portFailed, which ends the waiting loops.
char g_debugMes[kPLDebugMesSize];

std::string& TestSink() {
  static std::string sink;
  return sink;
}

void WriteRaw(const char* text) { DebugPortWrite(text); }

// Whether debugger input can be asked for at all.
bool DebuggerActive() { return DebugState().terminal || DebuggedProgram() != nullptr; }

// 0 stands for a time-out, a failure and a received zero byte alike, so callers ask PortFailed
// whether to go on waiting.
int ReadByte() {
  char c = 0;
  return DebugPortRead(&c, 1) == 1 ? static_cast<unsigned char>(c) : 0;
}

// A port whose far end went away answers no more input.
bool PortFailed() { return DebugState().port == 0 || DebugState().portFailed; }

// Replaces the screen line with the prompt and a recalled line.
void ShowRecalled(const std::string& line) {
  char out[200];
  snprintf(out, sizeof out, "\033[?25l\r\033[0KPLD>%s\033[?25h", line.c_str());
  WriteRaw(out);
}

}  // namespace

PLProgram* DebuggedProgram() {
  PLProgram* p = CurrentPLProgram();
  return p != nullptr && p->debugged ? p : nullptr;
}

int OpenDebugPort(const char* name) {
  int32_t port = VokaOpenSerialPort(name);
  if (port == 0) return 0;
  VokaSerialTimeouts t;  // 0xFFFFFFFF, 0, 1000 for reads; 0, 1000 for writes
  VokaSerialLine line;   // 9600 8N1
  if (!VokaSetSerialTimeouts(port, t) || !VokaSetSerialLine(port, line) || !VokaPurgeSerialPort(port)) {
    // A port that can't be set up is closed again, and DebugState keeps the port value it had.
    VokaCloseSerialPort(port);
    return 0;
  }
  DebugState().port = port;
  return 1;
}

void PLDebugClosePortForTest() {
  PLDebugState& s = DebugState();
  if (s.port != 0) VokaCloseSerialPort(s.port);
  s.port = 0;
  s.terminal = false;
}

int DebugPortWrite(const char* text) {
  PLDebugState& s = DebugState();
  if (s.port == 0 || text == nullptr) return 0;
  std::string out;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c == '\n') {
      out += "\n\r";
    } else {
      out += *c;
    }
  }
  int32_t n = VokaSerialWrite(s.port, out.data(), static_cast<uint32_t>(out.size()));
  // The count is compared after newline translation: a letter and a newline go out as three bytes,
  // and a shorter write returns 0.
  return n == static_cast<int32_t>(out.size()) ? 1 : 0;
}

int DebugPortRead(char* buffer, int count) {
  PLDebugState& s = DebugState();
  if (s.port == 0 || buffer == nullptr || count <= 0) return 0;
  int32_t n = VokaSerialRead(s.port, buffer, static_cast<uint32_t>(count));
  if (n < 0) s.portFailed = true;
  return n > 0 ? n : 0;
}

void SetDebugTabStops(int width) {
  if (width > 16) width = 16;
  if (width <= 0) width = 1;
  std::string text = "\n\033[3g";
  // Each round moves width columns and sets a stop there, so width 8 gives ten stops. The longest
  // text comes from width 1, 5 + 78 * 3 = 239 characters, which still fits the 255 that DebMesStr
  // passes on.
  for (int column = 0; column < 78; column += width) text += std::string(static_cast<size_t>(width), ' ') + "\033H";
  snprintf(g_debugMes, sizeof g_debugMes, "%s", text.c_str());
  DebMes();
}

void DebMesStr(const char* text) {
  if (text == nullptr) return;
  TestSink() += text;
  // Past 1 MiB the sink is cut to its newest 512 KiB, so trimming doesn't happen on each message.
  if (TestSink().size() > (1u << 20)) TestSink().erase(0, TestSink().size() - (1u << 19));
  PLDebugState& s = DebugState();
  if (!s.terminal && DebuggedProgram() == nullptr) return;
  char copy[256];
  snprintf(copy, sizeof copy, "%s", text);
  if (s.terminal) {
    DebugPortWrite(copy);
  } else {
    PLDebugWindowWrite(copy);
  }
}

void DebMes() { DebMesStr(g_debugMes); }
char* GetPLDebugMes() { return g_debugMes; }

void DebMesF(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The arguments must not point into the shared buffer, which is overwritten while they are being
  // read.
  vsnprintf(g_debugMes, sizeof g_debugMes, format, args);
  va_end(args);
  DebMes();
}

std::string PLDebugOutputForTest() { return TestSink(); }
void PLDebugClearOutputForTest() { TestSink().clear(); }

int PLDebugReadKey() {
  if (!DebuggerActive()) return 0;
  if (DebugState().terminal) {
    int c = 0;
    while ((c = ReadByte()) == 0 && !PortFailed()) {
    }
    char echo[2] = {static_cast<char>(c), '\0'};
    WriteRaw(echo);
    return c;
  }
  char answer[256] = "";
  PLDebugPrompt(answer, sizeof answer);
  return static_cast<unsigned char>(answer[0]);
}

int PLDebugReadLine(char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  buffer[0] = '\0';
  if (!DebuggerActive()) return -1;
  if (!DebugState().terminal) {
    char answer[256] = "";
    if (PLDebugPrompt(answer, sizeof answer) <= 0) return -1;
    snprintf(buffer, static_cast<size_t>(size), "%s", answer);
    return static_cast<int>(strlen(buffer));
  }
  std::string line;
  size_t cursor = 0;
  char out[400];
  for (;;) {
    int c = ReadByte();
    if (c == 0) {
      // Nothing came within the time-out; a failed port ends the line.
      if (PortFailed()) break;
      continue;
    }
    if (c == 13) break;
    if (c == 8 || c == 127) {
      if (cursor > 0 && !line.empty()) {
        size_t after = line.size() - cursor;
        line.erase(cursor - 1, 1);
        --cursor;
        if (after == 0) {
          WriteRaw("\033[1D\033[0K");
        } else {
          // The tail after the deleted character is redrawn and the cursor moved back over it.
          // Deleting at cursor 3 in abcd leaves abd with the cursor at 2, so d is written and the
          // cursor goes back one.
          snprintf(out, sizeof out, "\033[?25l\033[%dD\033[0K%s\033[%dD\033[?25h", 1,
                   line.c_str() + cursor, static_cast<int>(after));
          WriteRaw(out);
        }
      }
      continue;
    }
    if (c == 27 || c == 155) {
      if (c == 27) {
        // Arrow keys arrive as ESC and '[' or as the single byte 155; the first form has one more
        // byte to read before the letter.
        c = ReadByte();
        if (c != '[') continue;
      }
      c = ReadByte();
      if (c == 'A' || c == 'B') {
        line = PLDebugHistoryRecall(0, c == 'A' ? -1 : 1);
        cursor = line.size();
        ShowRecalled(line);
      } else if (c == 'C' && cursor < line.size()) {
        ++cursor;
        WriteRaw("\033[1C");
      } else if (c == 'D' && cursor > 0) {
        --cursor;
        WriteRaw("\033[1D");
      }
      continue;
    }
    if (c == 96) {
      WriteRaw(" \033[1D\033[0K");
      continue;
    }
    if (c >= 32 && c <= 126) {
      if (cursor == line.size()) {
        line += static_cast<char>(c);
        ++cursor;
        char echo[2] = {static_cast<char>(c), '\0'};
        WriteRaw(echo);
      } else if (line.size() <= 77) {
        size_t after = line.size() - cursor;
        line.insert(cursor, 1, static_cast<char>(c));
        snprintf(out, sizeof out, "\033[0K%s\033[%dD", line.c_str() + cursor, static_cast<int>(after));
        ++cursor;
        WriteRaw(out);
      }
      // At 255 characters the line ends by itself, as if Enter had been pressed.
      if (line.size() > 254) break;
    }
  }
  // A terminal that went away before anything was typed gives no line.
  if (line.empty() && PortFailed()) return -1;
  WriteRaw("\n");
  PLDebugHistoryAdd(line.c_str());
  snprintf(buffer, static_cast<size_t>(size), "%s", line.c_str());
  return static_cast<int>(strlen(buffer));
}

}  // namespace pl
