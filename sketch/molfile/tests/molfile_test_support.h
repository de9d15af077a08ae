// Molfile text through temporary files for the reader and writer tests.
#pragma once

#include "sketch/model/sketch.h"

#include <cstdio>
#include <string>
#include <vector>

namespace molfile_test {

// A file holding the text, positioned at its start; the caller closes it.
inline FILE* TextFile(const std::string& text) {
  FILE* f = std::tmpfile();
  if (!f) return nullptr;
  std::fwrite(text.data(), 1, text.size(), f);
  std::rewind(f);
  return f;
}

inline std::string Slurp(FILE* f) {
  std::string out;
  std::rewind(f);
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
  return out;
}

inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

inline std::string JoinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// Reads text with the reader (wrap as given); null when it refuses.
Sketch* ReadText(const std::string& text, int wrap = 0);
// Writes a sketch (changed in place by the writer) and gives the text; the
// writer's result through ok.
std::string WriteText(Sketch* sketch, int* ok = nullptr);

}  // namespace molfile_test
