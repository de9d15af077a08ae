// Options and presets. A preset name selects option families by prefix; the
// option file may change the keywords of the selected families only.
#include "reaction/rxtype32/options.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace rxtype {

namespace {

// The listing of the classification families is switched off.
constexpr int kClassifyListing = 0;

// The order must match the names in selects, which are indexed by these values.
enum Family { Tiamor, Sts, Classify, ClassifyV2, Test, FamilyCount };

// Tests whether the family name is a prefix of the preset name, with case significant. CLASSIFY_V2
// therefore selects both Classify and ClassifyV2, while CLASSIFY selects the first alone.
bool selects(const char* name, Family f) {
  static const char* const names[FamilyCount] = {"Tiamor", "STS", "CLASSIFY", "CLASSIFY_V2", "TEST"};
  return std::strncmp(name, names[f], std::strlen(names[f])) == 0;
}

struct Keyword {
  Family family;
  const char* word;
  // Number of leading characters that must match; for ALKYL_PROGRESS it is 13, so the last letter
  // is not compared.
  int compared;
  int32_t RxOptions::* field;
};

// The four keywords listed under both classification families share their fields. Under
// CLASSIFY_V2 such a line matches twice and stores the same value twice.
const Keyword kKeywords[] = {
    {Tiamor, "READ_BAD_LIST", 13, &RxOptions::readBadList},
    {Tiamor, "RCR_MODE", 8, &RxOptions::rcrMode},
    {Tiamor, "NO_SINGLE_ATOM_MAP", 18, &RxOptions::noSingleAtomMap},
    {Tiamor, "ED_TRUNC", 8, &RxOptions::edTrunc},
    {Tiamor, "RXN_PER_PAGE", 12, &RxOptions::rxnPerPage},
    {Tiamor, "HIT_COMPRESSION", 15, &RxOptions::hitCompression},
    {Tiamor, "GRAPHICS_ONLY", 13, &RxOptions::graphicsOnly},
    {Tiamor, "DEF_PROMPT", 10, &RxOptions::defPrompt},
    {Sts, "STS_TREE_PLOT", 13, &RxOptions::stsTreePlot},
    {Sts, "FIND_ISOMERS", 12, &RxOptions::findIsomers},
    {Classify, "MAX_SPHERES", 11, &RxOptions::maxSpheres},
    {Classify, "ALKYL_PROGRESS", 13, &RxOptions::alkylProgress},
    {Classify, "NORM_HASH", 9, &RxOptions::normHash},
    {Classify, "UNITE_ELEMENTS", 14, &RxOptions::uniteElements},
    {ClassifyV2, "MAX_SPHERES", 11, &RxOptions::maxSpheres},
    {ClassifyV2, "ALKYL_PROGRESS", 13, &RxOptions::alkylProgress},
    {ClassifyV2, "NORM_HASH", 9, &RxOptions::normHash},
    {ClassifyV2, "UNITE_ELEMENTS", 14, &RxOptions::uniteElements},
    {ClassifyV2, "OVERALL_HASHCODES", 17, &RxOptions::overallHashcodes},
    {ClassifyV2, "CLUSTER_HASHCODES", 17, &RxOptions::clusterHashcodes},
};

// Decimal integer from column 21: blanks skipped, optional sign, digits.
int32_t valueField(const char* line) {
  // A line that ends before column 21 counts as the value 0, so a bare keyword switches its option
  // off.
  if (std::strlen(line) < 21) return 0;
  const char* p = line + 20;
  while (*p == ' ') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  int64_t v = 0;
  while (std::isdigit(static_cast<unsigned char>(*p))) {
    v = v * 10 + (*p++ - '0');
    // Capping at each digit keeps a long number from overflowing v.
    if (v > 2147483647) v = 2147483647;
  }
  return static_cast<int32_t>(negative ? -v : v);
}

// Padding the keyword to 20 characters puts the value in column 21, where valueField looks for it;
// a longer keyword would break that.
void writeLine(FILE* f, const char* word, int32_t value, const char* range) {
  std::fprintf(f, "%-20s%d   %s\n", word, value, range);
}

}  // namespace

RxOptions& options() {
  static RxOptions opts;
  return opts;
}

// Sets only the fields of the selected families and leaves the others as they were. Trace is reset
// under any name, so it has to be asked for anew by the option file.
int32_t setPreset(const char* name) {
  RxOptions& o = options();
  o.trace = 0;
  if (selects(name, Tiamor)) {
    o.readBadList = 1;
    o.rcrMode = 0;
    o.noSingleAtomMap = 1;
    o.edTrunc = 10;
    o.rxnPerPage = 4;
    o.hitCompression = 0;
    o.graphicsOnly = 1;
    o.defPrompt = 0;
  }
  if (selects(name, Sts)) {
    o.stsTreePlot = 1;
    o.findIsomers = 1;
  }
  if (selects(name, Classify)) {
    o.maxSpheres = 2;
    o.alkylProgress = 0;
    o.normHash = 0;
    o.uniteElements = 0;
  }
  // Has to come after the Classify block: CLASSIFY_V2 passes through both, and here alkylProgress,
  // normHash and uniteElements go from 0 to 1.
  if (selects(name, ClassifyV2)) {
    o.maxSpheres = 2;
    o.alkylProgress = 1;
    o.normHash = 1;
    o.uniteElements = 1;
    o.overallHashcodes = 1;
    o.clusterHashcodes = 0;
  }
  return 0;
}

// The presets come first and the file then overrides single values, so a keyword absent from the
// file keeps its preset.
void readOptions(const char* name, const char* path) {
  setPreset(name);
  if (!path || !*path) return;
  FILE* f = std::fopen(path, "r");
  if (!f) {
    // For the Tiamor and STS families a missing file is created with the presets just set, ready
    // for editing; for the classification families writeOptions returns without creating one.
    writeOptions(name, path);
    return;
  }
  char line[81];
  // At most 79 characters are taken at a time; the rest of a longer line is then handled as a line
  // of its own.
  while (std::fgets(line, 80, f)) {
    trimBlanks(line, static_cast<int32_t>(std::strlen(line)));
    for (int fam = 0; fam < FamilyCount; ++fam) {
      if (!selects(name, static_cast<Family>(fam))) continue;
      if (fam == Test) {
        if (std::strncmp(line, "TRACE", 5) == 0) options().trace = static_cast<int16_t>(valueField(line));
        continue;
      }
      for (const Keyword& k : kKeywords) {
        if (k.family != fam || std::strncmp(line, k.word, static_cast<size_t>(k.compared)) != 0)
          continue;
        int32_t v = valueField(line);
        // Only this option is limited to a range: -1 becomes 2 and 12 becomes 9. Other values are
        // stored as read.
        if (k.field == &RxOptions::maxSpheres) {
          if (v < 0) v = 2;
          if (v > 9) v = 9;
        }
        options().*(k.field) = v;
      }
    }
  }
  std::fclose(f);
}

int32_t writeOptions(const char* name, const char* path) {
  if (!path || !*path) return 0;
  const RxOptions& o = options();
  bool tiamor = selects(name, Tiamor), sts = selects(name, Sts);
  bool v2 = selects(name, ClassifyV2), classify = selects(name, Classify);
  // Returns before the file is opened for writing, which would create it or empty an existing one.
  if (!tiamor && !sts && !((v2 || classify) && kClassifyListing != 0)) return 0;
  FILE* f = std::fopen(path, "w");
  if (!f) return 0;
  if (tiamor) {
    writeLine(f, "READ_BAD_LIST", o.readBadList, "(0/1 default: 1)");
    writeLine(f, "RCR_MODE", o.rcrMode, "(0-2 default: 0)");
    writeLine(f, "NO_SINGLE_ATOM_MAP", o.noSingleAtomMap, "(0/1 default: 1)");
    writeLine(f, "ED_TRUNC", o.edTrunc, "(0-10 default: 10)");
    writeLine(f, "RXN_PER_PAGE", o.rxnPerPage, "(1/2/4 default: 4)");
    writeLine(f, "HIT_COMPRESSION", o.hitCompression, "(0/1 default: 0)");
    writeLine(f, "GRAPHICS_ONLY", o.graphicsOnly, "(0/1 default: 1)");
    writeLine(f, "DEF_PROMPT", o.defPrompt, "(0/1/2/3 default: 0)");
    writeLine(f, "STS_TREE_PLOT", o.stsTreePlot, "(0/1 default: 1)");
  } else if (sts) {
    writeLine(f, "STS_TREE_PLOT", o.stsTreePlot, "(0/1 default: 1)");
    // The v2 test below must precede the plain classification branch, since a CLASSIFY_V2 name
    // satisfies both.
    writeLine(f, "FIND_ISOMERS", o.findIsomers, "(0/1 default: 1)");
  } else if (v2) {
    writeLine(f, "MAX_SPHERES", o.maxSpheres, "(0-9 default: 2)");
    writeLine(f, "ALKYL_PROGRESS", o.alkylProgress, "(0-9 default: 1)");
    writeLine(f, "NORM_HASH", o.normHash, "(0/1 default: 1)");
    writeLine(f, "UNITE_ELEMENTS", o.uniteElements, "(0/1 default: 1)");
    writeLine(f, "OVERALL_HASHCODES", o.overallHashcodes, "(0/1 default: 1)");
    writeLine(f, "CLUSTER_HASHCODES", o.clusterHashcodes, "(0/1 default: 0)");
  } else {
    writeLine(f, "MAX_SPHERES", o.maxSpheres, "(0-9 default: 2)");
    writeLine(f, "ALKYL_PROGRESS", o.alkylProgress, "(0-9 default: 0)");
    writeLine(f, "NORM_HASH", o.normHash, "(0/1 default: 0)");
    writeLine(f, "UNITE_ELEMENTS", o.uniteElements, "(0/1 default: 0)");
  }
  std::fclose(f);
  return 0;
}

// Cuts blanks and line ends off the tail and returns the new length: "AB" followed by a blank and
// a newline, length 4, gives 2. Terminators already in the tail are stepped over, a line of blanks
// gives 0, and a length of 0 or less comes back unchanged.
int32_t trimBlanks(char* line, int32_t length) {
  if (length <= 0) return length;
  for (int32_t i = length - 1; i >= 0; --i) {
    char c = line[i];
    if (c == ' ' || c == '\n' || c == '\r')
      line[i] = '\0';
    else if (c != '\0')
      return i + 1;
  }
  return 0;
}

}  // namespace rxtype
