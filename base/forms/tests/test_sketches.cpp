/*
 * Picks one record out of a multi-record SD file by skipping n "$$$$" separators, and hands the
 * connection-table reader only the text up to "M  END", so the data fields after it are never
 * parsed.
 */
#include "base/forms/tests/test_sketches.h"

#include "sketch/clipboard/clipboard_text.h"
#include "sketch/model/sketch.h"

#include <fstream>
#include <sstream>
#include <string>

QELGlobalHandle ReadNciStructure(int32_t n) {
  std::ifstream in(std::string(VOKA_TEST_DATA_DIR) + "/molecules/nci-200.sdf", std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  std::string text = all.str();
  size_t start = 0;
  for (int32_t i = 0; i < n; ++i) {
    size_t end = text.find("$$$$", start);
    if (end == std::string::npos) return 0;
    start = text.find('\n', end) + 1;
  }
  size_t end = text.find("M  END", start);
  if (end == std::string::npos) return 0;
  Sketch* s = ReadConnectionTableText(text.substr(start, end + 6 - start) + "\n");
  return s ? UnlockSketch(s) : 0;
}
