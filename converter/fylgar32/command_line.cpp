// Command-line switches. The switch letter and format keys are taken in
// any case; paths keep the case they were typed in, since the file system
// tells case apart.
#include "converter/fylgar32/command_line.h"

#include <cctype>

#include "converter/formats/format_table.h"
#include "converter/fylgar32/batch_conversion.h"
#include "converter/store/config.h"

namespace {
std::string Upper(std::string s) {
  // toupper is undefined for negative values, which a plain char above 127 can have, hence the
  // cast.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

const char* const kFySwitchList =
    "The switches are /I:key (input format), /O:key (output format) and /F:path "
    "(a file mask to convert, or a folder to change into).";

int FyParseCommandLine(const std::vector<std::string>& words, std::string* mask,
                       std::string* problem) {
  int found = 0;
  std::string unknown;
  for (const std::string& word : words) {
    char letter = word.size() >= 3 && word[2] == ':'
                      ? static_cast<char>(std::toupper(static_cast<unsigned char>(word[1])))
                      : 0;
    bool known = word.size() >= 3 && word[0] == '/' && (letter == 'I' || letter == 'O' || letter == 'F');
    if (!known) {
      // The first unknown switch is kept for the message while the loop goes on, so valid switches
      // beside it still take effect although the result is -1.
      if (unknown.empty() && !word.empty() && (word[0] == '/' || word[0] == '-')) unknown = word;
      continue;
    }
    std::string rest = word.substr(3);
    if (letter == 'I' || letter == 'O') {
      uint16_t code = FyFormatFromKey(Upper(rest).c_str());
      if (code) {
        FyConfigSetInt(letter == 'I' ? "INPUT" : "OUTPUT", code);
      } else if (problem) {
        *problem = "Unknown format key " + rest + ".";
      }
    } else if (letter == 'F') {
      std::string path = rest;
      // The call gets a copy it may change, so the mask keeps the text as typed.
      if (!FyChangeDirectory(&path)) {
        *mask = rest;
        found = 1;
      }
    }
  }
  if (!unknown.empty()) {
    // This replaces an unknown format key noted earlier.
    if (problem) *problem = "Unknown switch " + unknown + ". " + kFySwitchList;
    return -1;
  }
  return found;
}
