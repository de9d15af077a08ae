// rxclassify RDFILE...
//
// Classifies every reaction of each RDfile through the shared
// classification library: the first-generation codes (three levels) and the
// second-generation codes with the default options. Prints one block per
// reaction, each headed by its number and the line it starts on; a file
// that cannot be read, or whose reactions all fail, ends with status 1.
#include "reaction/rxtype32/rxtype32.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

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

// One reaction of an RDfile: its lines (from the "$RFMT" or "$RXN" line that
// starts it) and the line of the file it starts on.
struct Entry {
  int line = 0;
  std::string text;
};

// The file's lines before its first reaction (the "$RDFILE" and "$DATM"
// header), and its reactions. A reaction starts at an "$RFMT" line, or at
// an "$RXN" line unless it is the first "$RXN" after that reaction's
// "$RFMT" (concatenated rxnfiles have no "$RFMT" lines). False when the
// file cannot be opened.
bool SplitEntries(const char* path, std::string* header, std::vector<Entry>* entries) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line;
  bool rxnSeen = false;
  for (int number = 1; std::getline(in, line); ++number) {
    const bool rfmt = line.rfind("$RFMT", 0) == 0;
    const bool rxn = line.rfind("$RXN", 0) == 0;
    if (rfmt || (rxn && (entries->empty() || rxnSeen))) {
      entries->push_back(Entry{number, std::string()});
      rxnSeen = false;
    }
    if (rxn) rxnSeen = true;
    (entries->empty() ? *header : entries->back().text) += line + "\n";
  }
  return true;
}

// A reaction as an RDfile of its own, for the library's file entries,
// which give the codes of the last reaction of a file only. Empty when it
// cannot be written.
std::string WriteEntryFile(const std::string& header, const Entry& entry) {
  const char* dir = std::getenv("TMPDIR");
  std::string pattern = std::string(dir != nullptr && dir[0] != '\0' ? dir : "/tmp") + "/rxclassify-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());
  if (fd < 0) return std::string();
  const std::string text = header + entry.text;
  bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ok = close(fd) == 0 && ok;
  if (!ok) {
    std::remove(name.data());
    return std::string();
  }
  return name.data();
}

// Classifies one reaction: false when it could not be read or neither
// generation classified it.
bool ClassifyEntry(const char* path, int index, const Entry& entry, const std::string& file) {
  int products = CountProducts(file.c_str());
  std::printf("reaction %d (line %d): %d product record(s)\n", index, entry.line, std::max(products, 0));
  // Room for the largest entry the reader can deliver.
  size_t records = static_cast<size_t>(std::max(products, kProductsPerEntry));
  size_t codeSize = RX_CODE_TEXT_PER_PRODUCT * records + 1;
  std::vector<char> error(RX_ERROR_TEXT_HEAD + RX_ERROR_TEXT_PER_PRODUCT * records + 1);
  std::vector<char> c0(codeSize), c1(codeSize), c2(codeSize);
  int32_t status = PVType(file.c_str(), nullptr, error.data(), c0.data(), c1.data(), c2.data());
  // The library answers 0 with empty codes when it could read no product
  // record (a damaged or cut reaction): nothing was classified.
  if (status != 9999 && c0[0] == '\0') {
    std::fprintf(stderr, "rxclassify: %s: reaction %d (line %d): no reaction could be read\n", path, index,
                 entry.line);
    return false;
  }
  std::printf("  first generation: status %d, %s\n", status, error.data());
  std::printf("    level 0: %s\n    level 1: %s\n    level 2: %s\n", c0.data(), c1.data(), c2.data());
  if (status == 9999) return false;
  int32_t status2 = PVTypeV2(file.c_str(), "", error.data(), c0.data(), c1.data(), c2.data());
  std::printf("  second generation: status %d, %s\n", status2, error.data());
  std::printf("    level 0: %s\n    level 1: %s\n    level 2: %s\n", c0.data(), c1.data(), c2.data());
  return status == 0 || status2 == 0;
}

bool Classify(const char* path) {
  int products = CountProducts(path);
  std::string header;
  std::vector<Entry> entries;
  if (products < 0 || !SplitEntries(path, &header, &entries)) {
    std::fprintf(stderr, "rxclassify: cannot open %s\n", path);
    return false;
  }
  if (products < 1 || entries.empty()) {
    std::fprintf(stderr, "rxclassify: %s holds no reaction\n", path);
    return false;
  }
  std::printf("%s: %d product record(s) in %zu reaction(s)\n", path, products, entries.size());
  // Each reaction is classified on its own: a file entry of the library
  // keeps the codes of the last reaction only.
  bool any = false;
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string file = WriteEntryFile(header, entries[i]);
    if (file.empty()) {
      std::fprintf(stderr, "rxclassify: cannot write a temporary file for reaction %zu of %s: %s\n", i + 1, path,
                   std::strerror(errno));
      return false;
    }
    any = ClassifyEntry(path, static_cast<int>(i + 1), entries[i], file) || any;
    std::remove(file.c_str());
  }
  return any;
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
