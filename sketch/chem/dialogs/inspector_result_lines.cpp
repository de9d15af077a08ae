#include "sketch/chem/dialogs/inspector_result_lines.h"

#include <cstdio>

namespace {

// The message used as a printf format with one argument; a message without
// a conversion comes out as it stands.
template <class T>
std::string Format(const char* message, T value) {
  char out[512] = {};
  std::snprintf(out, sizeof out, message, value);
  return out;
}

// Only the one conversion the rule messages hold is let through, so a
// string table entry can never make the formatting read a missing value.
bool HasOnly(const char* message, char conversion) {
  int found = 0;
  for (const char* p = message; *p; ++p) {
    if (*p != '%') continue;
    if (p[1] == '%') {
      ++p;
      continue;
    }
    if (p[1] != conversion) return false;
    ++found;
  }
  return found <= 1;
}

}  // namespace

std::string FormatResultLine(const InspectorRule& r, const char* message) {
  if (!message) return {};
  bool heading = r.mask == 0;
  if (heading || (r.count <= 0 && r.text.empty())) return message;
  if (!r.text.empty()) {
    std::string text = r.text.substr(0, 240);
    return HasOnly(message, 's') ? Format(message, text.c_str()) : message;
  }
  std::string line = HasOnly(message, 'd') ? Format(message, static_cast<int>(r.count)) : message;
  if (r.residueCount > 0) line += Format(" (%d in residue)", static_cast<int>(r.residueCount));
  return line;
}

std::vector<std::string> SplitResultLine(const std::string& line, int32_t screenHeight) {
  if (line.size() <= 81) return {line};
  std::vector<std::string> items{line.substr(0, 82)};
  std::string indent(screenHeight <= 600 ? 22 : 27, ' ');
  for (size_t at = 82; at < line.size(); at += 66) items.push_back(indent + line.substr(at, 66));
  return items;
}

std::string ResultsTitle(int32_t e, int32_t w) {
  std::string t = "Results";
  if (e == 2) t += " (1 error";
  if (e > 2) t += " (" + std::to_string(e - 1) + " errors";
  if (e == 0) t += w == 0 ? ":" : " (";
  else t += w == 0 ? "):" : ", ";
  if (w == 1) t += "1 warning):";
  if (w > 1) t += std::to_string(w) + " warnings):";
  return t;
}
