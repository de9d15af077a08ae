// The debugger's start-up and shut-down, its configuration (the
// environment variable TMPLDBG or the file "plDebug.cfg") and its options.
#include "pl/debug/debug_state.h"
#include "pl/debug/pl_debug.h"

#include "pl/core/pl_framework.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pl {
namespace {

constexpr int kConfigLength = 50;

// The option letters and the message each writes at start-up.
struct OptionLetter {
  char letter;
  const char* message;
};
// These are the letters a configuration can switch on. SetPLDebugOption also knows 'e', but
// InitPLDebugger skips letters that have no row here.
constexpr OptionLetter kOptionLetters[] = {
    {'a', "All files with debug info will invoke debugger\n"},
    {'c', "Callback trace on\n"},
    {'q', "voka/base queue info on\n"},
    {'f', "break to debugger before exit on fatal errors\n"},
    {'x', "xil loading info on\n"},
};

// The value after a key: blanks and '=' skipped.
const char* ValueAfter(const char* line, size_t keyLength) {
  // The caller has matched the key already, so keyLength lies within the line. "Port = tty1" gives
  // "tty1"; a key with nothing after it gives an empty string.
  const char* v = line + keyLength;
  while (*v == ' ' || *v == '\t' || *v == '=') ++v;
  return v;
}

bool KeyIs(const char* line, const char* key) { return strncasecmp(line, key, strlen(key)) == 0; }

// The file's lines as the reader sees them: at most 79 characters each (a
// longer line goes on as the next), without the line end.
std::vector<std::string> ConfigLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string current;
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(current);
      current.clear();
      continue;
    }
    // Dropped, so files with CR LF line ends read the same as those with LF.
    if (c == '\r') continue;
    current += c;
    // The rest is treated as a line of its own and is also searched for keys: 85 characters give
    // lines of 79 and 6.
    if (current.size() == 79) {
      lines.push_back(current);
      current.clear();
    }
  }
  // Keeps a last line that has no line end.
  if (!current.empty()) lines.push_back(current);
  return lines;
}

}  // namespace

// The one state that the debugger's files share, built on the first call.
PLDebugState& DebugState() {
  static PLDebugState state;
  return state;
}

// Turns the file into the form the environment variable has: the port name, a colon, then option
// letters. Port=tty1, All=yes and FatalError=yes give "tty1:af". The result is 1 only if a Port
// line was found, even though letters may be stored without one.
int ParsePLDebugConfig(const std::string& text, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  buffer[0] = '\0';
  std::vector<std::string> lines = ConfigLines(text);
  std::string config;
  int result = 0;
  // The port is found in a pass of its own, because it must come first in the result wherever it
  // stands in the file. The first Port line wins.
  for (const std::string& raw : lines) {
    if (!raw.empty() && raw[0] == ';') continue;
    const char* line = raw.c_str();
    while (*line == ' ' || *line == '\t') ++line;
    if (!KeyIs(line, "Port")) continue;
    const char* v = ValueAfter(line, 4);
    size_t n = strcspn(v, " \t");
    config.assign(v, n);
    config += ':';
    result = 1;
    break;
  }
  static const struct {
    const char* key;
    char letter;
  } kKeys[] = {{"All", 'a'}, {"CallbackTrace", 'c'}, {"BaseQueue", 'q'},
               {"FatalError", 'f'}, {"XILLoadInfo", 'x'}};
  for (const std::string& raw : lines) {
    if (!raw.empty() && raw[0] == ';') continue;
    const char* line = raw.c_str();
    while (*line == ' ' || *line == '\t') ++line;
    for (const auto& k : kKeys) {
      if (!KeyIs(line, k.key)) continue;
      // Any value that does not start with "yes", in either case, leaves the option out. Letters
      // follow the order of the lines in the file.
      if (strncasecmp(ValueAfter(line, strlen(k.key)), "yes", 3) == 0) config += k.letter;
      break;
    }
  }
  snprintf(buffer, static_cast<size_t>(size), "%s", config.c_str());
  return result;
}

int ReadPLDebugConfig(char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  buffer[0] = '\0';
  // The first folder with a file that opens decides the result; the second is not tried even if
  // that file has no Port line.
  for (int code : {90, 92}) {
    std::string dir = PLGetDirStr(code);
    std::vector<std::string> found = PLFindFiles(dir, "plDebug.cfg");
    if (found.empty()) continue;
    FILE* f = fopen((dir + found.front()).c_str(), "r");
    if (f == nullptr) continue;
    std::string text;
    char block[4096];
    size_t n;
    // A configuration is a few short lines; a huge file is read only in part.
    while ((n = fread(block, 1, sizeof block, f)) > 0 && text.size() < (1u << 20)) text.append(block, n);
    fclose(f);
    return ParsePLDebugConfig(text, buffer, size);
  }
  return 0;
}

void SetPLDebugOption(char letter, bool on) {
  PLDebugState& s = DebugState();
  switch (letter) {
    case 'a':
      s.everyLoad = on;
      // Switching the option on also calls DebugAllPLLoads; switching it off only clears the flag.
      if (on) DebugAllPLLoads();
      break;
    case 'c': s.callbackTrace = on; break;
    case 'q': s.queueInfo = on; break;
    case 'f': s.fatalBreak = on; break;
    case 'x': s.xilInfo = on; break;
    case 'e': s.exitBreak = on; break;
    default: break;
  }
}

// Resets the state and applies the configuration. It returns true on every path, so the result
// does not tell whether a terminal was opened; PLTerminalDebuggerOpen does.
bool InitPLDebugger() {
  PLDebugState& s = DebugState();
  ClearPLSourceTable();
  // Saved before the assignment below puts every field back to its default.
  bool wasTerminal = s.terminal;
  int32_t port = s.port;
  s = PLDebugState{};
  // The port stays open for the rest of the process.
  s.terminal = wasTerminal;
  s.port = port;
  s.started = true;
  // The configuration is at most 50 characters, from either source.
  char buffer[200] = "";
  const char* env = getenv("TMPLDBG");
  // The variable wins as soon as it exists, even if empty; the file is read only when it is not
  // set.
  if (env != nullptr) {
    snprintf(buffer, sizeof buffer, "%s", env);
  } else if (ReadPLDebugConfig(buffer, sizeof buffer) == 0) {
    return true;
  }
  char config[kConfigLength + 1] = "";
  // The array has one byte more than is copied and starts as zeros, so the text stays terminated
  // when all 50 characters are used.
  memcpy(config, buffer, strnlen(buffer, kConfigLength));
  size_t nameLength = strcspn(config, ":!");
  std::string name(config, nameLength);
  // A terminal kept from an earlier start is used again, and the port name is then ignored.
  if (!s.terminal) s.terminal = OpenDebugPort(name.c_str()) != 0;
  // The options after the name are applied only when there is a terminal.
  if (!s.terminal) return true;
  DebMesStr("\033[?1l\033[4l\033[12h\033[20l\033[1;1H\033[2J");
  DebMesStr("VOKA/PL Debugger Initialized\n");
  SetDebugTabStops(3);
  DebMesStr("\n");
  // Starts at the separator itself, which matches no option letter and is passed over like any
  // unknown character.
  for (const char* c = config + nameLength; *c != '\0'; ++c) {
    char letter = static_cast<char>(tolower(static_cast<unsigned char>(*c)));
    for (const OptionLetter& o : kOptionLetters) {
      if (o.letter != letter) continue;
      SetPLDebugOption(letter, true);
      DebMesStr(o.message);
    }
  }
  return true;
}

void ClosePLDebugger() {
  ClearPLSourceTable();
  // The terminal and port fields are left as they are, so a later InitPLDebugger can carry on with
  // the open port.
  DebugState().started = false;
}

bool PLTerminalDebuggerOpen() { return DebugState().terminal; }
bool PLDebugXILLoadInfo() { return DebugState().xilInfo; }
bool PLDebugCallbackTrace() { return DebugState().callbackTrace; }
bool PLDebugFatalErrorBreak() { return DebugState().fatalBreak; }
bool PLDebugEveryLoad() { return DebugState().everyLoad; }
bool PLDebugExitBreakForTest() { return DebugState().exitBreak; }
bool GetQueueInfoToDebugger() { return DebugState().queueInfo; }

// True if the token is the start of the keyword, in either case: "br" and "break" fit "break",
// "breaks" and an empty token do not. Where several keywords fit, the order in which the caller
// tries them decides.
bool Abbreviates(const std::string& token, const char* keyword) {
  return !token.empty() && token.size() <= strlen(keyword) &&
         strncasecmp(token.c_str(), keyword, token.size()) == 0;
}

}  // namespace pl
