/*
 * Pure string rules that the Open and Save dialogs share; nothing here shows a window or touches a
 * file. The filter is split at its bars, so pair n is fields 2n - 1 and 2n counted from 1, and the
 * index worked out before the dialog opens counts pairs as the one read back afterwards does. The
 * saved extension is replaced only where it still equals the default one.
 */
#include "addins/vokaaim/file_dialog_rules.h"

#include <strings.h>

#include <vector>

namespace vokaaim {
namespace {

// Empty fields are kept: "Text|*.txt||" gives "Text", "*.txt", "" and "". Even an empty filter
// gives one field, so size() - 1 in InitialFilterIndex cannot wrap below zero.
std::vector<std::string> Fields(const std::string& filter) {
  std::vector<std::string> out;
  size_t pos = 0;
  while (true) {
    size_t bar = filter.find('|', pos);
    out.push_back(filter.substr(pos, bar == std::string::npos ? std::string::npos : bar - pos));
    if (bar == std::string::npos) break;
    pos = bar + 1;
  }
  return out;
}

}  // namespace

bool UsableFilePattern(const std::string& pattern, const std::string& filter) {
  return !pattern.empty() && pattern[0] == '*' && !filter.empty();
}

std::string DefaultExtension(const std::string& pattern) { return pattern.size() > 2 ? pattern.substr(2) : ""; }

int InitialFilterIndex(const std::string& pattern, const std::string& filter) {
  std::vector<std::string> fields = Fields(filter);
  size_t bars = fields.size() - 1;
  int index = 1;
  // The last field is not tried. (number + 1) / 2 turns a field into its pair: fields 3 and 4 both
  // give 2.
  for (size_t number = 2; number + 1 <= bars; ++number) {
    const std::string& field = fields[number - 1];
    if (field.size() >= pattern.size() && strncasecmp(field.c_str(), pattern.c_str(), pattern.size()) == 0)
      index = static_cast<int>((number + 1) / 2);
  }
  return index;
}

std::string SaveExtensionFor(const std::string& path, const std::string& defaultExtension,
                             const std::string& filter, int chosenIndex) {
  size_t slash = path.find_last_of("/\\:");
  size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = path.rfind('.');
  // A dot before the name belongs to a directory, as in "C:\a.b\file".
  if (dot == std::string::npos || dot < nameStart) return path;
  std::string extension = path.substr(dot + 1);
  if (strcasecmp(extension.c_str(), defaultExtension.c_str()) != 0) return path;
  std::vector<std::string> fields = Fields(filter);
  size_t patternField = static_cast<size_t>(chosenIndex) * 2;  // from 1
  if (chosenIndex < 1 || patternField > fields.size()) return path;
  std::string pattern = fields[patternField - 1];
  if (!pattern.empty() && pattern[0] == '*') pattern.erase(0, 1);
  if (!pattern.empty() && pattern[0] == '.') pattern.erase(0, 1);
  if (pattern.size() > 255) pattern.resize(255);
  // "All Files (*.*)": the name keeps what the dialog gave it, never "name.*".
  if (pattern.empty() || pattern.find_first_of("*?;") != std::string::npos) return path;
  return path.substr(0, dot + 1) + pattern;
}

}  // namespace vokaaim
