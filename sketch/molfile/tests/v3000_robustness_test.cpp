// The V3000 reader on damaged input: every seed of its fuzz corpus cut
// short, with lines left out, with numbers made huge or negative and with
// bytes changed; each read ends with a sketch or an error code, never a
// crash (the sanitizers of the test build watch every access).
#include "sketch/model/sketch.h"
#include "sketch/molfile/v3000_ops.h"
#include "sketch/molfile/v3000_sketch.h"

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
  for (auto& e : std::filesystem::directory_iterator(std::string(VOKA_SOURCE_ROOT) + "/sketch/molfile/fuzz/corpus")) {
    // The seeds of the V3000 reader; the folder also holds other readers'.
    if (e.path().filename().string().rfind("v3000_", 0) != 0) continue;
    std::ifstream in(e.path());
    std::stringstream ss;
    ss << in.rdbuf();
    out.push_back(ss.str());
  }
  return out;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

std::string Join(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& l : v) s += l + "\n";
  return s;
}

std::vector<std::string> Variants(const std::string& seed) {
  std::vector<std::string> out;
  std::vector<std::string> lines = Lines(seed);
  for (size_t k = 0; k < lines.size(); ++k) {
    out.push_back(Join(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(k))));
    std::vector<std::string> without = lines;
    without.erase(without.begin() + static_cast<long>(k));
    out.push_back(Join(without));
    for (const char* number : {"2147483647", "-2147483648", "0", "999999999", "-1", "99999999999"}) {
      std::vector<std::string> changed = lines;
      std::string& l = changed[k];
      for (size_t p = 7; p < l.size(); ++p) {
        if (isdigit(static_cast<unsigned char>(l[p]))) {
          size_t e = p;
          while (e < l.size() && isdigit(static_cast<unsigned char>(l[e]))) ++e;
          l.replace(p, e - p, number);
          break;
        }
      }
      out.push_back(Join(changed));
    }
  }
  std::mt19937 random(7);
  for (int k = 0; k < 200; ++k) {
    std::string s = seed;
    for (int f = 0; f < 3; ++f) s[random() % s.size()] = static_cast<char>(random() % 128);
    out.push_back(s);
  }
  return out;
}

TEST(V3000Robustness, DamagedSeedsReadOrFailCleanly) {
  std::vector<std::string> seeds = Seeds();
  ASSERT_GE(seeds.size(), 3u);
  int read = 0, refused = 0;
  for (const std::string& seed : seeds) {
    for (const std::string& v : Variants(seed)) {
      FILE* f = fmemopen(const_cast<char*>(v.data()), v.size() ? v.size() : 1, "r");
      ASSERT_NE(f, nullptr);
      int32_t error = 0;
      uint32_t missing = 0;
      Sketch* s = ReadSketchV3000(f, &missing, &error);
      std::fclose(f);
      if (s) {
        EXPECT_EQ(error, 0);
        ++read;
        DisposeSketch(s);
      } else {
        EXPECT_TRUE(error == V30_ERR_FORMAT || error == V30_ERR_VALUE || error == V30_ERR_3D ||
                    error == V30_ERR_RESOURCE)
            << error;
        ++refused;
      }
    }
  }
  EXPECT_GT(read, 0);
  EXPECT_GT(refused, 0);
}

}  // namespace
