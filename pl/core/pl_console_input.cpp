#include "pl/core/pl_console_input.h"

#include "pl/core/pl_debugger.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace pl {
namespace {

// A console line is asked of the terminal with size 256: at most 255
// characters, in a line of 257 bytes.
constexpr int kReadSize = 256;

struct ConsoleInput {
  std::string line;
  size_t pos = 0;
  bool usedUp = true;
  bool statementStart = false;
};

ConsoleInput& In() {
  static ConsoleInput in;
  return in;
}

// Takes a new line from the debugger; false when none came.
bool NextLine() {
  ConsoleInput& in = In();
  char buffer[kReadSize + 1] = "";
  int n = PLDebugReadLine(buffer, kReadSize);
  in.line = n >= 0 ? buffer : "";
  in.pos = 0;
  in.usedUp = n < 0;
  return n >= 0;
}

// The first read of a statement asks for a line when the last one is used
// up; false when there is no input.
bool EnsureLine() {
  ConsoleInput& in = In();
  bool start = in.statementStart;
  in.statementStart = false;
  if (start && in.usedUp) return NextLine();
  return !in.usedUp;
}

void NoteUsedUp() {
  ConsoleInput& in = In();
  if (in.pos >= in.line.size()) in.usedUp = true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Skips white space and blank lines, then takes the characters that can
// belong to a number; false when no input came.
bool TakeNumber(bool real, std::string* text) {
  ConsoleInput& in = In();
  if (!EnsureLine()) return false;
  for (;;) {
    while (in.pos < in.line.size() && isspace(static_cast<unsigned char>(in.line[in.pos]))) ++in.pos;
    if (in.pos < in.line.size()) break;
    if (!NextLine()) return false;
  }
  bool point = false, exponent = false;
  size_t start = in.pos;
  while (in.pos < in.line.size()) {
    char c = in.line[in.pos];
    char before = in.pos > start ? in.line[in.pos - 1] : '\0';
    bool sign = c == '+' || c == '-';
    bool takes = IsDigit(c) || (sign && (in.pos == start || (real && (before == 'e' || before == 'E'))));
    if (real && c == '.' && !point && !exponent) takes = point = true;
    if (real && (c == 'e' || c == 'E') && !exponent && in.pos > start) takes = exponent = true;
    if (!takes) break;
    ++in.pos;
  }
  *text = in.line.substr(start, in.pos - start);
  NoteUsedUp();
  return true;
}

}  // namespace

void BeginPLConsoleStatement() { In().statementStart = true; }

int32_t ReadPLConsoleInt(int32_t* ioResult) {
  std::string text;
  if (!TakeNumber(false, &text)) {
    *ioResult = 4;
    return 0;
  }
  char* end = nullptr;
  errno = 0;
  long long v = strtoll(text.c_str(), &end, 10);
  // A value beyond the integer range is no number rather than a wrapped one.
  if (text.empty() || *end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) {
    *ioResult = 8;
    return 0;
  }
  *ioResult = 0;
  return static_cast<int32_t>(v);
}

double ReadPLConsoleReal(int32_t* ioResult) {
  std::string text;
  if (!TakeNumber(true, &text)) {
    *ioResult = 4;
    return 0;
  }
  char* end = nullptr;
  double v = strtod(text.c_str(), &end);
  if (text.empty() || end == text.c_str()) {
    *ioResult = 8;
    return 0;
  }
  *ioResult = 0;
  return v;
}

uint8_t ReadPLConsoleChar() {
  ConsoleInput& in = In();
  if (!EnsureLine() || in.pos >= in.line.size()) return 0;
  uint8_t c = static_cast<uint8_t>(in.line[in.pos++]);
  NoteUsedUp();
  return c;
}

std::string ReadPLConsoleString(int32_t declaredSize) {
  ConsoleInput& in = In();
  if (!EnsureLine()) return "";
  size_t max = declaredSize > 1 ? static_cast<size_t>(declaredSize - 1) : 0;
  std::string s = in.line.substr(in.pos, max);
  in.pos += s.size();
  NoteUsedUp();
  return s;
}

void EndPLConsoleLine() {
  ConsoleInput& in = In();
  in.pos = in.line.size();
  in.usedUp = true;
}

void ResetPLConsoleInput() { In() = ConsoleInput(); }

}  // namespace pl
