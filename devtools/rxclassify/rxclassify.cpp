// rxclassify RDFILE...
//
// Classifies every reaction of each RDfile through the shared
// classification library: the first-generation codes (three levels) and the
// second-generation codes with the default options. Prints one block per
// file; a file that cannot be read, or whose reactions all fail, ends with
// status 1.
#include "reaction/rxtype32/rxtype32.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The reader keeps at most this many molecules per side of an entry, so an
// entry never delivers more product records.
constexpr int kProductsPerEntry = 14;

// Product records in the file as the reader delivers them: every "$MOL"
// block of an entry beyond its declared reactants is a product record (the
// agents of a counts line "rrrpppaaa" too), at most 14 an entry; an entry
// cut before its products counts those it declares. -1 when the file cannot
// be opened.
int CountProducts(const char* path) {
  std::ifstream in(path);
  if (!in) return -1;
  std::string line;
  int products = 0;
  int header = -1;  // lines read after "$RXN"; the fourth is the counts line
  int reactants = 0;
  int declared = 0;
  int blocks = 0;
  auto endEntry = [&] {
    if (header >= 4)
      products += std::min(std::max({blocks - reactants, declared, 0}), kProductsPerEntry);
    header = -1;
    blocks = 0;
  };
  while (std::getline(in, line)) {
    if (header >= 0 && header < 4) {
      if (++header == 4) {
        reactants = std::atoi(line.substr(0, 3).c_str());
        declared = line.size() > 3 ? std::atoi(line.substr(3, 3).c_str()) : 0;
      }
      continue;
    }
    if (line.rfind("$RXN", 0) == 0) {
      endEntry();
      header = 0;
      reactants = declared = 0;
    } else if (line.rfind("$MOL", 0) == 0) {
      ++blocks;
    }
  }
  endEntry();
  return products;
}

bool Classify(const char* path) {
  int products = CountProducts(path);
  if (products < 0) {
    std::fprintf(stderr, "rxclassify: cannot open %s\n", path);
    return false;
  }
  if (products < 1) {
    std::fprintf(stderr, "rxclassify: %s holds no reaction\n", path);
    return false;
  }
  // Each entry writes the texts anew, so room for the largest entry the
  // reader can deliver is room enough for every file.
  size_t records = static_cast<size_t>(std::max(products, kProductsPerEntry));
  size_t codeSize = RX_CODE_TEXT_PER_PRODUCT * records + 1;
  std::vector<char> error(RX_ERROR_TEXT_HEAD + RX_ERROR_TEXT_PER_PRODUCT * records + 1);
  std::vector<char> c0(codeSize), c1(codeSize), c2(codeSize);
  int32_t status = PVType(path, nullptr, error.data(), c0.data(), c1.data(), c2.data());
  // The library answers 0 with empty codes when it could read no product
  // record (a damaged or cut file): nothing was classified.
  if (status != 9999 && c0[0] == '\0') {
    std::fprintf(stderr, "rxclassify: %s: no reaction could be read\n", path);
    return false;
  }
  std::printf("%s: %d product record(s)\n", path, products);
  std::printf("  first generation: status %d, %s\n", status, error.data());
  std::printf("    level 0: %s\n    level 1: %s\n    level 2: %s\n", c0.data(), c1.data(), c2.data());
  if (status == 9999) return false;
  int32_t status2 = PVTypeV2(path, "", error.data(), c0.data(), c1.data(), c2.data());
  std::printf("  second generation: status %d, %s\n", status2, error.data());
  std::printf("    level 0: %s\n    level 1: %s\n    level 2: %s\n", c0.data(), c1.data(), c2.data());
  return status == 0 || status2 == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: rxclassify RDFILE...\n");
    return 2;
  }
  bool ok = true;
  for (int i = 1; i < argc; ++i) ok = Classify(argv[i]) && ok;
  // Codes that never reached their file (a full disk) are no success.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "rxclassify: cannot write the output: %s\n", std::strerror(errno != 0 ? errno : EIO));
    return 1;
  }
  return ok ? 0 : 1;
}
