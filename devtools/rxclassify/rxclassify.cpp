// rxclassify RDFILE...
//
// Classifies every reaction of each RDfile through the shared
// classification library: the first-generation codes (three levels) and the
// second-generation codes with the default options. Prints one block per
// file; a file that cannot be read, or whose reactions all fail, ends with
// status 1.
#include "reaction/rxtype32/rxtype32.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Product records in the file: the code texts need room for each. -1 when
// the file cannot be opened.
int CountProducts(const char* path) {
  std::ifstream in(path);
  if (!in) return -1;
  std::string line;
  int products = 0;
  bool counts = false;
  while (std::getline(in, line)) {
    if (line.rfind("$RXN", 0) == 0) {
      counts = true;
      continue;
    }
    // The counts line follows the three header lines of the rxnfile.
    if (counts && line.size() >= 6 && line.find_first_not_of(" 0123456789") == std::string::npos) {
      products += std::stoi(line.substr(3, 3));
      counts = false;
    }
  }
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
  size_t codeSize = RX_CODE_TEXT_PER_PRODUCT * static_cast<size_t>(products) + 1;
  std::vector<char> error(RX_ERROR_TEXT_HEAD + RX_ERROR_TEXT_PER_PRODUCT * static_cast<size_t>(products) + 1);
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
  return ok ? 0 : 1;
}
