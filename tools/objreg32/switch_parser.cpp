#include "tools/objreg32/switch_parser.h"

#include <cctype>

namespace objreg {
namespace {

bool IsWhite(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

void TrimLeft(std::string& s) {
  size_t i = 0;
  while (i < s.size() && IsWhite(s[i])) ++i;
  s.erase(0, i);
}

void TrimRight(std::string& s) {
  while (!s.empty() && IsWhite(s.back())) s.pop_back();
}

}  // namespace

CommandLineSwitch TakeNextSwitch(std::string& rest) {
  CommandLineSwitch out;
  TrimLeft(rest);
  if (rest.empty()) return out;
  size_t stop = rest.find_first_of(" =");
  if (stop == std::string::npos || stop == 0) {
    out.name.swap(rest);
    rest.clear();
    return out;
  }
  out.name = rest.substr(0, stop);
  rest.erase(0, stop);
  TrimLeft(rest);
  if (rest.empty() || rest[0] != '=') return out;
  rest.erase(0, 1);
  TrimLeft(rest);
  size_t blank = rest.find(' ');
  size_t quote = rest.find('"');
  if (quote == std::string::npos || (blank != std::string::npos && blank < quote)) {
    if (blank == std::string::npos || blank == 0) {
      out.value.swap(rest);
      rest.clear();
    } else {
      out.value = rest.substr(0, blank);
      rest.erase(0, blank);
    }
  } else {
    // The value opens with its quote: it runs to the closing one (to the
    // end of the line when there is none).
    rest.erase(0, 1);
    size_t close = rest.find('"');
    if (close == std::string::npos) {
      out.value.swap(rest);
      rest.clear();
    } else {
      out.value = rest.substr(0, close);
      rest.erase(0, close + 1);
    }
  }
  TrimRight(out.value);
  return out;
}

bool IsSilentCommandLine(const std::string& line) {
  if (line.find("/s ") != std::string::npos) return true;
  // A "/s" that closes the line asks the same; only the blank is missing.
  return line.size() >= 2 && line.compare(line.size() - 2, 2, "/s") == 0 &&
         (line.size() == 2 || IsWhite(line[line.size() - 3]));
}

}  // namespace objreg
