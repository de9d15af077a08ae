// Option presets, the option file and the listing.
#include "reaction/rxtype32/options.h"
#include "reaction/rxtype32/tests/rx_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace rxtype;
using rxfix::TempDir;

namespace {

// Writes small option files and checks what readOptions leaves in the one option set of the
// process. A line has its keyword padded to 20 columns and its value from column 21, which is the
// layout built here. readOptions takes a program name and a path: the name selects a preset and
// the keyword families that count, and the file then overrides single fields. Since options()
// outlives a test, each test reads a file or sets a preset before it relies on a value.
std::string valueLine(const char* keyword, const char* value) {
  char line[100];
  std::snprintf(line, sizeof line, "%-20s%s\n", keyword, value);
  return line;
}

// Values above 9 become 9, and a negative one gives 2, the same number the preset holds. Leading
// blanks are passed over and digits end at the first other character, so "  7xyz" reads as 7,
// while an empty value reads as 0.
TEST(Options, MaxSpheresIsClampedOnReading) {
  TempDir dir;
  struct Case {
    const char* value;
    int32_t expected;
    // The value starts in column 21; a digit in column 20 is not part of it.
    const char* keyword = "MAX_SPHERES";
  } cases[] = {{"12", 9}, {"10", 9}, {"9", 9}, {"-1", 2}, {"0", 0}, {"4", 4}, {"  7xyz", 7}, {"", 0},
               {"4", 4, "MAX_SPHERES        8"}};
  for (const Case& c : cases) {
    dir.write("opt", valueLine(c.keyword, c.value));
    readOptions("CLASSIFY_V2", dir.file("opt").c_str());
    EXPECT_EQ(options().maxSpheres, c.expected) << c.value;
  }
}

TEST(Options, FileOverridesOnlyWhatItNames) {
  TempDir dir;
  // These leftovers must vanish: reading starts again from the preset, so the fields the file does
  // not name come back as 2 and 1.
  options().maxSpheres = 7;
  options().alkylProgress = 5;
  dir.write("opt", valueLine("NORM_HASH", "0"));
  readOptions("CLASSIFY_V2", dir.file("opt").c_str());
  EXPECT_EQ(options().maxSpheres, 2);
  EXPECT_EQ(options().alkylProgress, 1);
  EXPECT_EQ(options().uniteElements, 1);
  EXPECT_EQ(options().overallHashcodes, 1);
  EXPECT_EQ(options().clusterHashcodes, 0);
  EXPECT_EQ(options().normHash, 0);
}

// ALKYL_PROGRESX agrees in the 13 characters compared and is taken. NORM_HAS has 8 where 9 are
// compared, so the padding blank makes it differ and normHash keeps its preset 1. OTHER_LINE is
// passed over without disturbing the lines after it.
TEST(Options, KeywordsMatchOnTheirComparedLength) {
  TempDir dir;
  dir.write("opt", valueLine("ALKYL_PROGRESX", "3") + valueLine("OTHER_LINE", "9") +
                       valueLine("READ_BAD_LIST", "5") + valueLine("NORM_HAS", "0"));
  readOptions("CLASSIFY_V2", dir.file("opt").c_str());
  EXPECT_EQ(options().alkylProgress, 3);
  EXPECT_EQ(options().normHash, 1) << "a word shorter than the compared length is no keyword";
  EXPECT_NE(options().readBadList, 5) << "keywords of other families are ignored";
}

// Every keyword of the option file is recognised by its first characters
// only, as many as the table compares: a line whose word agrees in those and
// then differs is read, one that differs in the last of them is not. The
// name selects the keyword's family (a "CLASSIFY_V2" name selects the
// "CLASSIFY" family too, so its shared keywords are tried under "CLASSIFY").
TEST(Options, EveryKeywordMatchesOnItsComparedLength) {
  struct Case {
    const char* name;
    const char* word;
    size_t compared;
    // A member pointer lets one loop check a different field for each keyword.
    int32_t RxOptions::* field;
  };
  const Case cases[] = {
      {"Tiamor", "READ_BAD_LIST", 13, &RxOptions::readBadList},
      {"Tiamor", "RCR_MODE", 8, &RxOptions::rcrMode},
      {"Tiamor", "NO_SINGLE_ATOM_MAP", 18, &RxOptions::noSingleAtomMap},
      {"Tiamor", "ED_TRUNC", 8, &RxOptions::edTrunc},
      {"Tiamor", "RXN_PER_PAGE", 12, &RxOptions::rxnPerPage},
      {"Tiamor", "HIT_COMPRESSION", 15, &RxOptions::hitCompression},
      {"Tiamor", "GRAPHICS_ONLY", 13, &RxOptions::graphicsOnly},
      {"Tiamor", "DEF_PROMPT", 10, &RxOptions::defPrompt},
      {"STS", "STS_TREE_PLOT", 13, &RxOptions::stsTreePlot},
      {"STS", "FIND_ISOMERS", 12, &RxOptions::findIsomers},
      {"CLASSIFY", "MAX_SPHERES", 11, &RxOptions::maxSpheres},
      {"CLASSIFY", "ALKYL_PROGRESS", 13, &RxOptions::alkylProgress},
      {"CLASSIFY", "NORM_HASH", 9, &RxOptions::normHash},
      {"CLASSIFY", "UNITE_ELEMENTS", 14, &RxOptions::uniteElements},
      {"CLASSIFY_V2", "OVERALL_HASHCODES", 17, &RxOptions::overallHashcodes},
      {"CLASSIFY_V2", "CLUSTER_HASHCODES", 17, &RxOptions::clusterHashcodes},
  };
  // The options are one set for the process: leave them as found.
  const RxOptions kept = options();
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    // With NORM_HASH and 9 compared characters, this gives NORM_HASHZ, which must be read, and the
    // next line gives NORM_HASZ, which must not.
    std::string agrees = std::string(c.word, c.compared) + "Z";
    std::string differsLast = std::string(c.word, c.compared - 1) + "Z";
    dir.write("opt", valueLine(agrees.c_str(), "7"));
    readOptions(c.name, dir.file("opt").c_str());
    EXPECT_EQ(options().*c.field, 7) << agrees;
    dir.write("opt", valueLine(differsLast.c_str(), "7"));
    readOptions(c.name, dir.file("opt").c_str());
    // The second read has put the preset back first, so a 7 here could only come from the line
    // that should have been ignored.
    EXPECT_NE(options().*c.field, 7) << differsLast;
    if (std::strcmp(c.name, "CLASSIFY") == 0) {
      // Its second-generation copy compares no fewer characters.
      readOptions("CLASSIFY_V2", dir.file("opt").c_str());
      EXPECT_NE(options().*c.field, 7) << differsLast << " (CLASSIFY_V2)";
    }
  }
  options() = kept;
}

// The longer name CLASSIFY_V2 gets its own preset although it begins with CLASSIFY. Calling it
// second shows that a preset replaces the values the one before it left.
TEST(Options, PresetsByPrefix) {
  setPreset("CLASSIFY");
  EXPECT_EQ(options().alkylProgress, 0);
  EXPECT_EQ(options().normHash, 0);
  setPreset("CLASSIFY_V2");
  EXPECT_EQ(options().alkylProgress, 1);
  EXPECT_EQ(options().normHash, 1);
  setPreset("Tiamor");
  EXPECT_EQ(options().edTrunc, 10);
  EXPECT_EQ(options().rxnPerPage, 4);
}

// For this name a missing file is created and filled with the current values. The values start in
// column 21, the column the reader takes them from; three blanks and the permitted range follow.
TEST(Options, MissingFileOfTiamorWritesTheListing) {
  TempDir dir;
  readOptions("Tiamor", dir.file("listing").c_str());
  std::string text = rxfix::slurp(dir.file("listing"));
  EXPECT_EQ(text,
            "READ_BAD_LIST       1   (0/1 default: 1)\n"
            "RCR_MODE            0   (0-2 default: 0)\n"
            "NO_SINGLE_ATOM_MAP  1   (0/1 default: 1)\n"
            "ED_TRUNC            10   (0-10 default: 10)\n"
            "RXN_PER_PAGE        4   (1/2/4 default: 4)\n"
            "HIT_COMPRESSION     0   (0/1 default: 0)\n"
            "GRAPHICS_ONLY       1   (0/1 default: 1)\n"
            "DEF_PROMPT          0   (0/1/2/3 default: 0)\n"
            "STS_TREE_PLOT       0   (0/1 default: 1)\n");
}

// Under this name a missing file leaves the preset in force and nothing on disk.
TEST(Options, MissingFileOfTheClassificationIsNotCreated) {
  TempDir dir;
  readOptions("CLASSIFY_V2", dir.file("opt").c_str());
  EXPECT_FALSE(std::filesystem::exists(dir.file("opt")));
  EXPECT_EQ(options().maxSpheres, 2);
}

// trimBlanks returns the new length and overwrites the trailing blanks, carriage return and line
// feed with zeros: "ab \r\n" of length 5 becomes 2. A line of blanks alone shrinks to 0.
TEST(Options, TrimBlanks) {
  char line[8] = "ab \r\n";
  EXPECT_EQ(trimBlanks(line, 5), 2);
  EXPECT_EQ(std::memcmp(line, "ab\0\0\0", 5), 0);
  char blank[4] = "   ";
  EXPECT_EQ(trimBlanks(blank, 3), 0);
  EXPECT_EQ(trimBlanks(blank, 0), 0);
  // A length that is not positive comes back unchanged.
  EXPECT_EQ(trimBlanks(blank, -2), -2);
}

}  // namespace
