#include "draw/missing_start_files.h"

#include "core/shell/start_files.h"
#include "core/strings/string_search.h"

#include <sstream>

namespace {

std::vector<std::string>& Words() {
  static std::vector<std::string> words;
  return words;
}

// Switches ("/dde", "-Embedding") carry no dot and no separator after
// their first character; a file name has one or the other.
bool LooksLikeFileName(const std::string& word) {
  if (QELNCindex(word.c_str(), "Embedding") >= 0) return false;
  return word.find_first_of("./\\", 1) != std::string::npos;
}

}  // namespace

void ParseDrawStartFiles(const char* commandLine) {
  Words().clear();
  std::istringstream in(commandLine != nullptr ? commandLine : "");
  for (std::string word; in >> word;) Words().push_back(word);
  qelParseStartFileList(commandLine);
}

std::vector<std::string> FindMissingStartFiles(const std::vector<std::string>& startPaths) {
  std::vector<std::string> missing;
  for (const std::string& word : Words()) {
    if (!LooksLikeFileName(word)) continue;
    bool used = false;
    for (const std::string& path : startPaths) used = used || QELNCindex(path.c_str(), word.c_str()) >= 0;
    if (!used) missing.push_back(word);
  }
  return missing;
}
