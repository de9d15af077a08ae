// Damaged input never crashes the readers: the seeds of the fuzz targets
// cut, with bytes changed and lines repeated, are read as molfiles and
// rxnfiles (the sanitizers of the test build watch every access).
#include "sketch/model/sketch.h"
#include "sketch/molfile/molfile_reader.h"
#include "sketch/molfile/rxnfile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Seeds() {
  std::vector<std::string> out;
  std::filesystem::path dir = std::filesystem::path(VOKA_SOURCE_ROOT) / "sketch/molfile/fuzz/corpus";
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    out.push_back(text.str());
  }
  return out;
}

void ReadBoth(const std::string& text) {
  for (int pass = 0; pass < 2; ++pass) {
    FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    if (!f) return;
    Sketch* s = pass == 0 ? ReadMolfileStream(f, 1) : ReadRxnfileStream(f, 1);
    if (s) DisposeSketch(s);
    std::fclose(f);
  }
}

TEST(ReaderRobustness, DamagedFilesAreRefusedOrReadWithoutHarm) {
  auto seeds = Seeds();
  ASSERT_FALSE(seeds.empty());
  std::mt19937 random(12345);
  const char digits[] = "0123456789 -.9";
  for (int round = 0; round < 1500; ++round) {
    std::string text = seeds[random() % seeds.size()];
    if (text.empty()) continue;
    switch (random() % 4) {
      case 0:  // cut
        text.resize(random() % text.size());
        break;
      case 1:  // numbers changed
        for (int k = 0; k < 8; ++k) text[random() % text.size()] = digits[random() % (sizeof digits - 1)];
        break;
      case 2: {  // a line repeated
        size_t at = text.find('\n', random() % text.size());
        size_t start = text.rfind('\n', at == std::string::npos ? text.size() - 1 : at - 1);
        if (at != std::string::npos && start != std::string::npos) text.insert(at + 1, text.substr(start + 1, at - start));
        break;
      }
      default:  // any bytes
        for (int k = 0; k < 4; ++k) text[random() % text.size()] = static_cast<char>(random() % 256);
        break;
    }
    ReadBoth(text);
  }
  // Huge counts ask for nothing they cannot have.
  ReadBoth("x\n\n\n999999999  0  0  0  0  0  0  0  0  0999 V2000\n");
  ReadBoth("$RXN\n\n\n\n999999\n");
}

}  // namespace
