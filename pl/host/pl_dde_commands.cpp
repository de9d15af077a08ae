// Reading the DDE execute commands of PL.
#include "pl/host/pl_dde_commands.h"

#include <strings.h>

#include <cctype>
#include <cstring>

namespace pl {
namespace {

// The cast is needed because isspace is undefined for negative char values, which bytes above 127
// can be.
bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The command word, when the text starts with it and blanks follow.
bool StartsWithWord(const std::string& text, const char* word, size_t* rest) {
  size_t n = strlen(word);
  // A blank must follow, so the word alone does not match, nor does a longer word that begins with
  // it. *rest is set only on a match.
  if (text.size() <= n || strncasecmp(text.c_str(), word, n) != 0 || !IsBlank(text[n]))
    return false;
  size_t at = n;
  while (at < text.size() && IsBlank(text[at])) ++at;
  *rest = at;
  return true;
}

std::string Word(const std::string& text, size_t* at) {
  size_t start = *at;
  while (*at < text.size() && !IsBlank(text[*at])) ++*at;
  return text.substr(start, *at - start);
}

}  // namespace

// Refuses separators, colons, blanks, the two directory names and more than 64 characters:
// "tools/run" and "my prog" both fail.
bool IsBarePLProgramName(const std::string& name) {
  if (name.empty() || name.size() > kPLDDENameSize) return false;
  for (char c : name)
    if (c == '/' || c == '\\' || c == ':' || IsBlank(c)) return false;
  return name != "." && name != "..";
}

// "CallPLRoutine  Show  a b" gives routine "Show" and argument "a b". Null, unknown words and a
// call without a routine name give kOther. A program name is returned unchecked and may be empty
// or contain blanks, so callers must test it with IsBarePLProgramName.
PLDDECommand ParsePLDDECommand(const char* command) {
  PLDDECommand out;
  if (command == nullptr) return out;
  std::string text(command, strnlen(command, kPLDDECommandSize));
  size_t at = 0;
  if (StartsWithWord(text, "CallPLRoutine", &at)) {
    std::string routine = Word(text, &at);
    if (routine.empty()) return out;
    while (at < text.size() && IsBlank(text[at])) ++at;
    out.kind = PLDDECommandKind::kCallRoutine;
    out.routine = routine;
    out.argument = text.substr(at);
    return out;
  }
  PLDDECommandKind kind = PLDDECommandKind::kOther;
  if (StartsWithWord(text, "ExecuteAndUnloadPLProgram", &at)) {
    kind = PLDDECommandKind::kExecuteAndUnload;
  } else if (StartsWithWord(text, "ExecutePLProgram", &at)) {
    kind = PLDDECommandKind::kExecute;
  } else {
    return out;
  }
  // The program name is the rest of the command, trailing blanks dropped.
  std::string name = text.substr(at);
  while (!name.empty() && IsBlank(name.back())) name.pop_back();
  out.kind = kind;
  out.program = name;
  return out;
}

}  // namespace pl
