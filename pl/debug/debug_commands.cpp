// The debugger's command language: the terminal's command loop, splitting
// a command line into tokens, matching abbreviations, and each command.
#include "pl/debug/debug_state.h"
#include "pl/debug/pl_debug.h"

#include "pl/core/vm.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace pl {
namespace {

// Words after the fifth are dropped by Split. Deposit and examine therefore work from the raw line
// instead.
constexpr int kTokens = 5;
// A longer word is cut and goes on as the next token: 150 characters without a blank become tokens
// of 100 and 50.
constexpr size_t kTokenLength = 100;

enum Command {
  kNone,
  kSearch,
  kAbort,
  kCancel,
  kCls,
  kDeposit,
  kExamine,
  kEcho,
  kGo,
  kHelp,
  kIn,
  kOut,
  kOver,
  kQuit,
  kStep,
  kShow,
  kSet,
  kType,
};

struct Keyword {
  const char* word;
  Command command;
};

// The keywords of each first letter, in the order they are tried.
std::vector<Keyword> KeywordsOf(char letter) {
  // The order within a letter matters. A single letter takes the first entry, so "s" is step, "c"
  // is cancel, "e" is examine and "o" is out; of longer tokens the first keyword that fits wins.
  switch (letter) {
    case 'a': return {{"abort", kAbort}};
    case 'c': return {{"cancel", kCancel}, {"cls", kCls}};
    case 'd': return {{"deposit", kDeposit}};
    case 'e': return {{"examine", kExamine}, {"echo", kEcho}};
    case 'g': return {{"go", kGo}};
    case 'h': return {{"help", kHelp}};
    case 'i': return {{"in", kIn}};
    case 'o': return {{"out", kOut}, {"over", kOver}};
    case 'q': return {{"quit", kQuit}};
    case 's': return {{"step", kStep}, {"show", kShow}, {"set", kSet}};
    case 't': return {{"type", kType}};
    default: return {};
  }
}

// Turns a command word into its command. It expects the lower-case tokens Split makes, since
// KeywordsOf compares the first letter exactly. Help uses it too, so an abbreviation means the
// same there as at the prompt.
Command Resolve(const std::string& token) {
  if (token.empty()) return kNone;
  // Only the first character is tested, so the search text may follow the slash without a blank.
  if (token[0] == '/') return kSearch;
  std::vector<Keyword> words = KeywordsOf(token[0]);
  if (words.empty()) return kNone;
  if (token.size() == 1) return words.front().command;
  for (const Keyword& k : words)
    if (Abbreviates(token, k.word)) return k.command;
  return kNone;
}

std::vector<std::string> Split(const char* line) {
  std::vector<std::string> tokens;
  const char* c = line;
  while (*c == ' ' || *c == '\t') ++c;
  while (*c != '\0' && static_cast<int>(tokens.size()) < kTokens) {
    std::string t;
    while (*c != '\0' && *c != ' ' && *c != '\t' && t.size() < kTokenLength)
      t += static_cast<char>(tolower(static_cast<unsigned char>(*c++)));
    while (*c == ' ' || *c == '\t') ++c;
    tokens.push_back(t);
  }
  return tokens;
}

// The raw line after the command word, blanks outside quotes removed.
std::string Expression(const char* line) {
  // Works on the raw line because the tokens are in lower case and limited in number and length.
  // For example, deposit Name := 'a b' gives Name:='a b'.
  const char* c = line;
  while (*c == ' ' || *c == '\t') ++c;
  while (*c != '\0' && *c != ' ' && *c != '\t') ++c;
  std::string out;
  char quote = 0;
  for (; *c != '\0'; ++c) {
    // Within quotes everything is copied until the same quote character returns, so a double quote
    // inside single quotes does not end the string. The quotes themselves stay in the result.
    if (quote != 0) {
      if (*c == quote) quote = 0;
    } else if (*c == '\'' || *c == '"') {
      quote = *c;
    } else if (*c == ' ' || *c == '\t') {
      continue;
    }
    out += *c;
  }
  return out;
}

// Set through PLSetQueueReport. While it is null, ListPLQueue reports an empty queue.
void (*g_queue_report)() = nullptr;

// Succeeds when the text starts with a number. Callers use a failure to tell a name from a number,
// so in set break 12 is a line and loop is a routine.
bool ReadLong(const std::string& text, long* value) { return sscanf(text.c_str(), "%ld", value) == 1; }

const char* OnOff(bool on) { return on ? "ON" : "OFF"; }

// Applies an on/off/toggle option; false for another option.
bool Switch(const std::vector<std::string>& t, size_t at, bool* value) {
  // Without a word at that position the option toggles. "off" is tried before "on", so the
  // abbreviation "o" switches off.
  if (t.size() <= at) {
    *value = !*value;
  } else if (Abbreviates(t[at], "off")) {
    *value = false;
  } else if (Abbreviates(t[at], "on")) {
    *value = true;
  } else {
    return false;
  }
  return true;
}

void Echo(const std::vector<std::string>& t) {
  PLProgram* p = DebuggedProgram();
  if (p == nullptr) return;
  // The echo setting belongs to the debugged program's records, not to DebugState, so it needs a
  // program to act on.
  bool& echo = p->debug.echo;
  if (t.size() < 2) {
    echo = !echo;
  } else if (Abbreviates(t[1], "off")) {
    echo = false;
  } else if (Abbreviates(t[1], "on")) {
    echo = true;
  } else {
    // Unlike Switch, a word that is neither on nor off toggles here instead of being refused.
    echo = !echo;
  }
  DebMesF("source echo %s\n", OnOff(echo));
}

void Type(const std::vector<std::string>& t) {
  int module = DebugState().listModule;
  if (t.size() == 1) {
    // 0xFFFF stands for no start line; the form with a start and a count refuses it below.
    TypePLSourceLines(module, 0xFFFF, 0);
    return;
  }
  if (t.size() == 2 && t[1].find(':') != std::string::npos) {
    long start = 0, end = 0;
    if (sscanf(t[1].c_str(), "%ld:%ld", &start, &end) == 2) {
      if (end < start) std::swap(start, end);
      TypePLSourceLines(module, static_cast<int>(start), static_cast<int>(end - start));
      return;
    }
  }
  long start = 0;
  int count = 1;
  bool ok = t.size() <= 3 && ReadLong(t[1], &start);
  if (ok && t.size() == 3) ok = sscanf(t[2].c_str(), "%d", &count) == 1;
  if (!ok || start < 0 || start > 0xFFFE) {
    PLDebugUsage(4, true);
    return;
  }
  // The last argument is the number of lines after the first, so "type 10 5" passes 10 and 4, the
  // same as "type 10:14".
  TypePLSourceLines(module, static_cast<int>(start), count - 1);
}

void ShowLoaded(const PLProgram& p) {
  DebMesF("all routines in program %s\n", p.name.c_str());
  DebMesStr("level     routine\n");
  for (size_t i = 0; i < p.procs.size(); ++i) {
    // The first routine in the table is shown as main in place of its level.
    if (i == 0) {
      DebMesF(" main     %-32s\n", p.procs[i].name);
    } else {
      DebMesF("  %3d     %-32s\n", p.procs[i].level, p.procs[i].name);
    }
  }
}

void ShowCalls(const PLProgram& p) {
  const PLDebugRecords& d = p.debug;
  DebMesStr("scope       line       routine name\n");
  // The depth may go beyond what is recorded. From kPLMaxCallRecords upwards, only the first
  // kPLMaxCallRecords - 1 calls, the outermost ones, are listed.
  int recorded = d.depth < kPLMaxCallRecords ? d.depth : kPLMaxCallRecords - 1;
  for (int i = recorded - 1; i >= 0; --i) {
    // The innermost call has no return line yet, so it shows the line being executed; each outer
    // call shows the line it will return to. The scope number printed is i + 1, which is what set
    // scope accepts.
    int line = i == d.depth - 1 ? d.line + d.extra : d.calls[i].returnLine;
    DebMesF(" %4d      %5d       %-32s\n", i + 1, line, RoutineName(p, d.calls[i].routine));
  }
}

void Show(const std::vector<std::string>& t) {
  PLProgram* p = DebuggedProgram();
  if (t.size() < 2 || p == nullptr) {
    PLDebugUsage(1, true);
    return;
  }
  const std::string& what = t[1];
  // The order of these tests settles short abbreviations: "lo" is local and "loa" is loaded, "sta"
  // is status and "stac" is stack.
  if (Abbreviates(what, "break")) {
    int n = 0;
    // A missing or unreadable number becomes 0, which lists all breakpoints.
    if (t.size() < 3 || sscanf(t[2].c_str(), "%d", &n) != 1) n = 0;
    ShowBreakpoints(n);
  } else if (Abbreviates(what, "local")) {
    ShowPLLocals(DebugState().scopeOffset);
  } else if (Abbreviates(what, "loaded")) {
    ShowLoaded(*p);
  } else if (Abbreviates(what, "calls")) {
    ShowCalls(*p);
  } else if (Abbreviates(what, "status")) {
    ShowPLDebugStatus();
    DebMesStr("current line:\n");
    TypePLSourceLines(p->debug.source, p->debug.line, p->debug.extra);
  } else if (Abbreviates(what, "stack")) {
    DebMesF("program:%s  current top of stack: %ld\n", p->name.c_str(),
            static_cast<long>(GetPLStackTop()) + 4);
  } else if (Abbreviates(what, "modules")) {
    DebMesStr("Number   Module\n");
    for (size_t i = 0; i < p->debug.modules.size(); ++i)
      DebMesF("  %3d     %s\n", static_cast<int>(i + 1), PLSourceFileName(p->debug.modules[i]).c_str());
  } else if (Abbreviates(what, "queue")) {
    ListPLQueue();
  } else {
    PLDebugUsage(1, true);
  }
}

void SetScope(const std::vector<std::string>& t, PLProgram& p) {
  const PLDebugRecords& d = p.debug;
  PLDebugState& s = DebugState();
  long scope = 0;
  // No scope, or scope 0, selects the innermost call.
  if (t.size() < 3 || (ReadLong(t[2], &scope) && scope == 0)) {
    s.scopeOffset = 0;
    return;
  }
  if (ReadLong(t[2], &scope)) {
    if (scope < 1 || scope > d.depth) {
      DebMesStr("invalid scope\n");
      return;
    }
    // Scopes count from the outermost call, the stored offset from the innermost. At depth 5,
    // scope 5 gives offset 0 and scope 2 gives offset 3.
    s.scopeOffset = d.depth - static_cast<int>(scope);
    return;
  }
  int recorded = d.depth < kPLMaxCallRecords ? d.depth : kPLMaxCallRecords - 1;
  // Searches from the innermost call outwards, so for a recursive routine the newest call is
  // selected.
  for (int i = recorded - 1; i >= 0; --i) {
    if (strncasecmp(RoutineName(p, d.calls[i].routine), t[2].c_str(), 32) == 0) {
      s.scopeOffset = d.depth - (i + 1);
      return;
    }
  }
  DebMesStr("invalid scope\n");
}

// A module named by its source file: the whole name or the name without
// its directory (stored names are normally full paths).
bool ModuleNameMatches(const std::string& file, const std::string& name) {
  // Accepts both kinds of slash, since a stored path may come from either platform's naming. A
  // file without a directory is compared as it is.
  size_t cut = file.find_last_of("/\\");
  std::string base = cut == std::string::npos ? file : file.substr(cut + 1);
  return strncasecmp(file.c_str(), name.c_str(), 32) == 0 || strncasecmp(base.c_str(), name.c_str(), 32) == 0;
}

void SetModule(const std::vector<std::string>& t, PLProgram& p) {
  PLDebugState& s = DebugState();
  const std::vector<uint8_t>& modules = p.debug.modules;
  if (t.size() < 3) {
    // Without an argument the listing goes back to the module of the current line.
    s.listModule = p.debug.source;
    return;
  }
  long n = 0;
  if (ReadLong(t[2], &n)) {
    if (n >= 1 && static_cast<size_t>(n) <= modules.size()) {
      // The number typed is a position in the program's module list, as show modules prints it;
      // the entry there is the module number that the source functions take.
      s.listModule = modules[static_cast<size_t>(n - 1)];
      return;
    }
  } else {
    for (uint8_t m : modules) {
      if (ModuleNameMatches(PLSourceFileName(m), t[2])) {
        s.listModule = m;
        return;
      }
    }
  }
  DebMesStr("invalid module\n");
}

void Set(const std::vector<std::string>& t) {
  PLProgram* p = DebuggedProgram();
  PLDebugState& s = DebugState();
  if (t.size() < 2 || p == nullptr) {
    PLDebugUsage(5, true);
    return;
  }
  const std::string& what = t[1];
  if (Abbreviates(what, "break")) {
    if (t.size() < 3) {
      PLDebugUsage(5, true);
      return;
    }
    long line = 0;
    if (ReadLong(t[2], &line)) {
      if (line < 0 || line > 0xFFFF) line = 0xFFFF + 1;  // reported as too large
      SetLineBreakpoint(static_cast<uint32_t>(line));
    } else {
      SetRoutineBreakpoint(t[2].c_str());
    }
  } else if (Abbreviates(what, "scope")) {
    SetScope(t, *p);
  } else if (Abbreviates(what, "module")) {
    SetModule(t, *p);
  } else if (Abbreviates(what, "tabs")) {
    // Three is the default, used both when no width is given and when it cannot be read.
    int n = 3;
    if (t.size() >= 3 && sscanf(t[2].c_str(), "%d", &n) != 1) n = 3;
    if (s.terminal) {
      SetDebugTabStops(n);
      DebMesStr("\n");
    } else {
      SetPLDebugTabWidth(n);
    }
  } else {
    // The on/off options share one path: the member pointer picks the flag in PLDebugState, and
    // each message needs exactly one %s for ON or OFF. A new option takes one row here, provided
    // no earlier word catches its abbreviation.
    static const struct {
      const char* word;
      bool PLDebugState::*flag;
      const char* message;
    } kOptions[] = {{"callbacktrace", &PLDebugState::callbackTrace, "callback trace %s\n"},
                    {"queueinfo", &PLDebugState::queueInfo, "queueinfo %s\n"},
                    {"fatalerrorbreak", &PLDebugState::fatalBreak, "fatalerrorbreak %s\n"},
                    {"xilloadinfo", &PLDebugState::xilInfo, "xilloadinfo %s\n"},
                    {"exitbreak", &PLDebugState::exitBreak, "program exitbreak %s\n"}};
    for (const auto& o : kOptions) {
      if (!Abbreviates(what, o.word)) continue;
      // On an unknown word Switch leaves the flag as it was, and only the usage text is shown.
      if (!Switch(t, 2, &(s.*o.flag))) {
        PLDebugUsage(5, true);
        return;
      }
      DebMesF(o.message, OnOff(s.*o.flag));
      return;
    }
    PLDebugUsage(5, true);
  }
}

void Cancel(const std::vector<std::string>& t) {
  if (t.size() < 2) {
    PLDebugUsage(2, true);
    return;
  }
  const std::string& what = t[1];
  if (Abbreviates(what, "break")) {
    if (t.size() < 3) return;
    const std::string& arg = t[2];
    long line = 0;
    if (arg[0] == '%') {
      int n = 0;
      if (sscanf(arg.c_str() + 1, "%d", &n) != 1) n = 0;
      CancelBreakpoint(n);
    } else if (ReadLong(arg, &line)) {
      // As in Set, a number outside 16 bits becomes 65536, so that it is not taken for another
      // line.
      if (line < 0 || line > 0xFFFF) line = 0xFFFF + 1;
      CancelLineBreakpoint(DebugState().listModule, static_cast<uint32_t>(line));
    } else {
      CancelRoutineBreakpoint(arg.c_str());
    }
  } else if (Abbreviates(what, "all")) {
    CancelAllBreakpoints();
  } else if (Abbreviates(what, "action")) {
    // Accepted for the old command set; there are no actions.
  } else {
    PLDebugUsage(2, true);
  }
}

void Help(const std::vector<std::string>& t) {
  if (t.size() < 2) {
    PLDebugFullHelp();
    return;
  }
  int topic = 0;
  switch (Resolve(t[1])) {
    case kSearch: topic = 8; break;
    case kAbort: case kQuit: topic = 10; break;
    case kCancel: topic = 2; break;
    case kCls: topic = 11; break;
    case kDeposit: topic = 7; break;
    case kExamine: topic = 3; break;
    case kEcho: topic = 12; break;
    case kGo: case kIn: case kOut: case kOver: topic = 9; break;
    case kStep: topic = 6; break;
    case kShow: topic = 1; break;
    case kSet: topic = 5; break;
    case kType: topic = 4; break;
    // An unknown word leaves the topic at 0, which selects the message below.
    default: break;
  }
  if (topic == 0) {
    DebMesStr("No help available for that command\n");
    DebMesStr("type 'help' for a complete list of commands\n");
    return;
  }
  PLDebugUsage(topic, false);
}

}  // namespace

void PLSetQueueReport(void (*report)()) { g_queue_report = report; }

void ListPLQueue() {
  if (g_queue_report != nullptr) {
    g_queue_report();
  } else {
    DebMesStr("Queue empty\n");
  }
}

// Carries out one command line. True means the program is to run on, false that the prompt should
// come again; a blank line gives false without a message.
bool PLDebugCommand(const char* line) {
  if (line == nullptr) return false;
  std::vector<std::string> t = Split(line);
  if (t.empty()) return false;
  PLDebugState& s = DebugState();
  switch (Resolve(t[0])) {
    case kSearch: {
      // Taken from the raw line, so the search text keeps its case and blanks. A lone slash leaves
      // searchText alone and so repeats the last search.
      const char* slash = strchr(line, '/');
      std::string text = slash != nullptr ? slash + 1 : "";
      if (!text.empty()) s.searchText = text.substr(0, 80);
      SearchPLSource(s.listModule, s.searchText.c_str());
      return false;
    }
    case kAbort:
      PLDebugQuit();
      // Besides what quit does, abort raises both flags in the shared state; quit leaves them
      // alone.
      s.abort = true;
      s.halt = true;
      return true;
    case kCancel: Cancel(t); return false;
    case kCls:
      if (s.terminal) {
        DebMesStr("\033c\033[1;1R\033J\n");
      } else {
        ClearPLDebugTranscript();
      }
      return false;
    case kDeposit:
      if (t.size() < 2) {
        PLDebugUsage(7, true);
      } else {
        PLDebugDeposit(Expression(line).c_str());
      }
      return false;
    case kExamine:
      if (t.size() < 2) {
        PLDebugUsage(3, true);
      } else {
        PLDebugExamine(Expression(line).c_str());
      }
      return false;
    case kEcho: Echo(t); return false;
    case kGo: return true;
    case kHelp: Help(t); return false;
    case kIn: PLDebugSetStepping(true, 0); return true;
    case kOut: PLDebugStepOut(); return true;
    case kOver: PLDebugSetStepping(true, 1); return true;
    case kQuit: PLDebugQuit(); return true;
    case kStep:
      if (t.size() < 2) {
        // A plain step is the same as over; the second argument is 0 for stepping in and 1 for
        // stepping over.
        PLDebugSetStepping(true, 1);
      } else if (Abbreviates(t[1], "in")) {
        PLDebugSetStepping(true, 0);
      } else if (Abbreviates(t[1], "out")) {
        PLDebugStepOut();
        PLDebugSetStepping(false, 0);
      } else if (Abbreviates(t[1], "over")) {
        PLDebugSetStepping(true, 1);
      } else {
        PLDebugUsage(6, true);
        // An unknown word keeps the debugger at the prompt rather than letting the program run on.
        return false;
      }
      return true;
    case kShow: Show(t); return false;
    case kSet: Set(t); return false;
    case kType: Type(t); return false;
    case kNone: break;
  }
  DebMesStr("Unknown command, use 'help' for more command info\n");
  return false;
}

void PLDebugCommandLoop() {
  PLDebugState& s = DebugState();
  ShowPLDebugPosition();
  // Done before the first command is read, so it cannot undo the stepping a command asks for.
  ResetPLDebugStop();
  char line[200];
  for (;;) {
    DebMesStr("PLD>");
    // Without a terminal the loop handles a single line and returns, whatever the command
    // answered.
    PLDebugReadLine(line, sizeof line);
    if (PLDebugCommand(line)) return;
    // A terminal that went away can answer nothing more: the program goes on.
    if (!s.terminal || s.port == 0 || s.portFailed) return;
  }
}

}  // namespace pl
