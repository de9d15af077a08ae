/*
 * Checks the path from a residue map, a text file of headers and residue entries, to the sketches
 * built from its codes. SetCurrentResidueMap picks a map, a code length and a delimiter as shared
 * state, and calls such as GetResidueMapEntry and MakeResidueFromCode, which take no map, answer
 * from it. The fixture therefore writes its library, drops what was loaded before and selects
 * aa.map ahead of every test in it. Tests needing other headers or entries write their own map and
 * select that. The last test stands apart and covers the built-in sequence types.
 */
#include "sketch/chem/records/atom_access.h"
#include "sketch/residues/residue_attachments.h"
#include "sketch/residues/residue_classes.h"
#include "sketch/residues/residue_library.h"
#include "sketch/residues/residue_map.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/sequence_types.h"
#include "sketch/residues/tests/residue_library_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// The first residue atom of the sketch's top level, -1 when none.
int32_t FindResidueAtomOfSketch(Sketch* s) {
  // The null test sits in the loop condition, so a null sketch also gives -1. Deleted items keep
  // their slot in the array and have to be skipped.
  for (int32_t i = 0; s && i < s->itemCount; ++i)
    if (IsResidueAtom(s, i) && !(s->items[i].flags & kItemDeleted)) return i;
  return -1;
}

// The loaded library outlives a single test, so it is freed both before and after each one.
struct ResidueMap : ::testing::Test {
  void SetUp() override {
    dir = WriteFixtureResidueLibrary();
    FreeResidueLibrary();
    SetCurrentResidueMap("aa.map", 1, '-');
  }
  void TearDown() override { FreeResidueLibrary(); }
  // The name is appended to dir as it stands, so dir has to end in a separator. Binary mode keeps
  // the line ends exactly as given.
  void WriteMap(const char* name, const std::string& text) {
    FILE* f = std::fopen((dir + name).c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  std::string dir;
};

}  // namespace

TEST_F(ResidueMap, EntriesCountOnlyCodesOfTheCurrentLength) {
  struct Case {
    // n counts from 1 among codes of the given length, and length 0 counts them all. "?" is the
    // 7th one-character code but the 10th overall, because the three three-character codes stand
    // before it.
    int32_t length, n;
    const char* code;
  } cases[] = {{1, 1, "A"}, {1, 7, "?"}, {3, 1, "Ala"}, {3, 3, "Ser"}, {0, 7, "Ala"}, {0, 10, "?"}};
  for (const Case& c : cases) {
    SetCurrentResidueMap("aa.map", c.length, '-');
    char code[kMapCodeChars + 1], name[kMapNameChars + 1], file[kMapFileChars + 1], residue[kMapResidueChars + 1];
    ASSERT_EQ(GetResidueMapEntry(c.n, code, name, file, residue), 1) << c.length << " " << c.n;
    EXPECT_STREQ(code, c.code);
    EXPECT_STREQ(file, "aa.skc");
  }
  SetCurrentResidueMap("aa.map", 3, '-');
  EXPECT_EQ(GetResidueMapEntry(4, nullptr, nullptr, nullptr, nullptr), 0);  // the list ends
  // An unsupported length is not kept: asking for 6 reads back as 0.
  SetCurrentResidueMap("aa.map", 6, '-');
  EXPECT_EQ(GetCurrentCodeLength(), 0);
}

TEST_F(ResidueMap, LookupsMatchExactlyFirstThenWithoutCase) {
  char code[kMapCodeChars + 1] = "ala";
  char file[kMapFileChars + 1], residue[kMapResidueChars + 1];
  // The code buffer is both input and output, so it needs the full map code size even for a short
  // key.
  ASSERT_EQ(LookupResidueTemplate(code, file, residue), 1);
  EXPECT_STREQ(code, "Ala");  // spelled as the map writes it
  EXPECT_STREQ(residue, "Ala");
  std::snprintf(code, sizeof code, "a");
  ASSERT_EQ(LookupResidueTemplate(code, file, residue), 1);
  EXPECT_STREQ(code, "A");
  // A leaving-group key is no residue code.
  std::snprintf(code, sizeof code, "r");
  EXPECT_EQ(LookupResidueTemplate(code, file, residue), 0);
  std::snprintf(code, sizeof code, "W");
  EXPECT_EQ(LookupResidueTemplate(code, file, residue), 0);
}

TEST_F(ResidueMap, HeaderKeywordsGiveClassDelimiterAndFlip) {
  FreeSgroupClassTable();
  // With the class table and the map dropped, the answers below cannot rest on what SetUp loaded.
  CloseCurrentResidueMap();
  EXPECT_EQ(GetCurrentResidueClass(), 2);
  EXPECT_EQ(IsFlipAlternateResidues(), 0);
  EXPECT_EQ(ReadResidueMapDelimiter("aa.map"), '-');
  // The header mixes letter case and pads its values with blanks. Flipping is expected on below
  // although the value here is "no": the keyword's presence is enough.
  WriteMap("flip.map", "residueclassid:   NA  \nDelimiter:  :\nFlipAlternateResidues: no\nResidues:\n");
  EXPECT_EQ(ReadResidueMapDelimiter("flip.map"), ':');
  EXPECT_EQ(ReadResidueClassOfMap("flip.map"), 3);
  char name[16];
  ASSERT_EQ(CopySgroupClassName(3, name, sizeof name - 1), 1);
  EXPECT_STREQ(name, "NA");
  // File names keep their case: "FLIP.MAP" is another file.
  SetCurrentResidueMap("FLIP.MAP", 0, ':');
  EXPECT_EQ(IsFlipAlternateResidues(), 0);
  SetCurrentResidueMap("flip.map", 0, ':');
  EXPECT_EQ(IsFlipAlternateResidues(), 1);
  // A map named by a full path of 260 characters is read from that path.
  ASSERT_LT(dir.size(), 250u);
  // "/flip.map" adds 9 characters to the 251 of dir and folder, which makes 260. The assertion
  // before keeps this unsigned subtraction from wrapping.
  const std::string folder(251 - dir.size(), 'd');
  std::filesystem::create_directory(dir + folder);
  WriteMap((folder + "/flip.map").c_str(), "FlipAlternateResidues: yes\nResidues:\n");
  ASSERT_EQ((dir + folder + "/flip.map").size(), 260u);
  // Going back to aa.map clears the flag, so the 1 that follows must come from the long path.
  SetCurrentResidueMap("aa.map", 0, ':');
  EXPECT_EQ(IsFlipAlternateResidues(), 0);
  SetCurrentResidueMap((dir + folder + "/flip.map").c_str(), 0, ':');
  EXPECT_EQ(IsFlipAlternateResidues(), 1);
  // A map that cannot be found gives class 0, no entries and the default delimiter.
  SetCurrentResidueMap("missing.map", 1, '-');
  EXPECT_EQ(GetCurrentResidueClass(), 0);
  EXPECT_EQ(GetResidueMapEntry(1, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(ReadResidueMapDelimiter("missing.map"), '-');
}

TEST_F(ResidueMap, LongWordsAndLinesStayInsideTheirFields) {
  std::string longCode(150, 'Q');
  // Each word overruns its field: 150 characters for a code of 80, 300 for a name of 100, and 400
  // plus the parentheses for a file of 100. No blank precedes the parenthesis, so file and residue
  // are read as one word.
  WriteMap("long.map", "Residues:\n" + longCode + " " + std::string(300, 'n') + " " + std::string(400, 'f') + "(" +
                           std::string(120, 'r') + ")\n");
  SetCurrentResidueMap("long.map", 0, '-');
  char code[kMapCodeChars + 1], name[kMapNameChars + 1], file[kMapFileChars + 1], residue[kMapResidueChars + 1];
  ASSERT_EQ(GetResidueMapEntry(1, code, name, file, residue), 1);
  EXPECT_EQ(std::string(code), std::string(80, 'Q'));
  EXPECT_EQ(std::string(name), std::string(100, 'n'));
  EXPECT_EQ(std::string(file), std::string(100, 'f'));  // the word is cut at 100
  EXPECT_EQ(residue[0], 0);                             // and so loses its parentheses
  EXPECT_EQ(MakeResidueFromCode(longCode.c_str()), nullptr);
}

TEST_F(ResidueMap, ResiduesComeWithOpenLetteredAttachments) {
  Sketch* s = MakeResidueFromCode("c");
  ASSERT_NE(s, nullptr);
  int32_t r = FindResidueAtomOfSketch(s);
  ASSERT_GE(r, 0);
  char code[kResidueCodeSize];
  GetResidueLabel(s, r, code, sizeof code);
  EXPECT_STREQ(code, "C");
  EXPECT_EQ(GetSgroupClass(s, r), GetCurrentResidueClass());
  EXPECT_EQ(GetResidueAttachCount(s, r), 0);  // the markers are gone
  EXPECT_EQ(s->atomCount, 1);
  ASSERT_EQ(GetResidueEntryCount(s, r), 3);  // two open attachments and the side atom
  // Direction -1 is left and 1 is right. A negative result means no such attachment, so both are
  // asserted before they serve as indexes.
  int32_t left = FindAttachByDirection(s, r, -1), right = FindAttachByDirection(s, r, 1);
  ASSERT_GE(left, 0);
  ASSERT_GE(right, 0);
  EXPECT_EQ(GetAttachLetter(s, r, left), 'l');
  EXPECT_EQ(GetAttachLetter(s, r, right), 'r');
  // Angles are in radians, and left must come back as plus pi; minus pi would fail here.
  EXPECT_NEAR(GetAttachAngle(s, r, left), M_PI, 1e-4);
  EXPECT_NEAR(GetAttachAngle(s, r, right), 0, 1e-4);
  DisposeSketch(s);

  // A leaving group is chosen by class and attachment letter, not by code. The caller owns the
  // sketch and disposes of it; an unknown letter gives null.
  Sketch* cap = MakeLeavingGroup(GetCurrentResidueClass(), 'r');
  ASSERT_NE(cap, nullptr);
  int32_t g = FindResidueAtomOfSketch(cap);
  GetResidueLabel(cap, g, code, sizeof code);
  EXPECT_STREQ(code, "OH");
  EXPECT_EQ(IsLeavingGroup(cap, g), 1);
  EXPECT_EQ(GetResidueAttachCount(cap, g), 1);  // the marker bond stays
  DisposeSketch(cap);
  EXPECT_EQ(MakeLeavingGroup(GetCurrentResidueClass(), 'q'), nullptr);
  EXPECT_EQ(MakeResidueFromCode("W"), nullptr);
  // Counted as in GetResidueMapEntry, so with length 1 this is the third one-character code.
  Sketch* third = MakeResidueFromMapEntry(3);
  ASSERT_NE(third, nullptr);
  GetResidueLabel(third, FindResidueAtomOfSketch(third), code, sizeof code);
  EXPECT_STREQ(code, "D");
  DisposeSketch(third);
}

TEST_F(ResidueMap, LibraryLocationsOutsideTheTemplateDirectoryAreRefused) {
  // A location is a file name followed by the template's name in parentheses. The first three
  // leave the template directory or go below it; the others lack the file, the template or the
  // parentheses. Each must give null.
  for (const char* location : {"../aa.skc(Ala)", "/tmp/aa.skc(Ala)", "sub/aa.skc(Ala)", "missing.skc(Ala)",
                               "aa.skc(Nothing)", "aa.skc"}) {
    WriteMap("bad.map", std::string("ResidueClassID: AA\nResidues:\nA Alanine ") + location + "\n");
    SetCurrentResidueMap("bad.map", 1, '-');
    EXPECT_EQ(MakeResidueFromCode("A"), nullptr) << location;
  }
}

TEST(SequenceTypes, TheBuiltInListHasFourTypes) {
  InitSequenceTypes();
  // Starting at -1 shows that the zeros expected below were really written.
  int32_t current = -1, flag = -1;
  std::vector<SequenceType> types = GetSequenceTypes(&current, &flag);
  ASSERT_EQ(types.size(), 4u);
  EXPECT_EQ(current, 0);
  EXPECT_EQ(flag, 0);
  // The first two types share name and map and differ only in code length, so a name alone does
  // not identify a type.
  const char* names[] = {"Amino Acids", "Amino Acids", "DNA", "RNA"};
  const char* maps[] = {"aas.map", "aas.map", "dna.map", "rna.map"};
  int32_t lengths[] = {1, 3, 1, 1};
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_STREQ(types[k].name, names[k]);
    EXPECT_STREQ(types[k].mapFile, maps[k]);
    EXPECT_EQ(types[k].codeLength, lengths[k]);
    EXPECT_EQ(types[k].delimiter, '-');
  }
  // Type 0 is current after initialising, and its map is already the current one without a call to
  // SetCurrentResidueMap.
  EXPECT_STREQ(GetCurrentResidueMapPath(), "aas.map");
  FreeSequenceTypes();
}

