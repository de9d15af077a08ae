// The V3000 reading engine on a recording binding: syntax, block order,
// number maps, value rules and the codes of refused input.
#include "sketch/molfile/tests/v3000_fake_binding.h"
#include "sketch/molfile/v3000_format.h"
#include "sketch/molfile/v3000_reader_engine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A body with the given atom, bond and further lines in a root table.
std::string Table(const std::string& counts, const std::string& blocks) {
  // The counts are written as given and not checked against the blocks, so a test can make the two
  // disagree on purpose.
  return "M  V30 BEGIN CTAB\nM  V30 COUNTS " + counts + "\n" + blocks + "M  V30 END CTAB\nM  END\n";
}

// The numbers 1, 2 and 5 leave a gap, so file number 5 must come out as index 2. A test that
// confuses numbers with positions fails on the third atom.
const char kThreeAtoms[] =
    "M  V30 BEGIN ATOM\n"
    "M  V30 1 C 0 0 0 0\n"
    "M  V30 2 N 1.5 0 0 0\n"
    "M  V30 5 O 3 0 0 0\n"
    "M  V30 END ATOM\n";

// An empty text counts as 0 and leading blanks are skipped, but a plus sign, a fraction, trailing
// letters or a lone minus are refused. Both ends of the 32-bit range are accepted and one past the
// upper end is refused rather than wrapped.
TEST(V3000Tokens, IntegerRule) {
  struct Case {
    const char* text;
    bool ok;
    int32_t value;
  } cases[] = {{"-5", true, -5},   {"", true, 0},       {"  17", true, 17},      {"+5", false, 0},
               {"1.0", false, 0},  {"12a", false, 0},   {"-", false, 0},         {"- 5", false, 0},
               {"2147483647", true, 2147483647}, {"2147483648", false, 0}, {"-2147483648", true, INT32_MIN}};
  for (const Case& c : cases) {
    // The start value 99 is none of the expected results, so a parser that accepts the empty text
    // without storing its 0 is noticed.
    int32_t v = 99;
    EXPECT_EQ(ParseV30Int(c.text, &v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

TEST(V3000Tokens, KeywordsQuotesAndLists) {
  // One line covers the word forms in turn: plain, quoted with doubled quotes that stand for one
  // quote, a value set off from its '=' by a blank, a list, a quoted '=' that makes no keyword,
  // and two '=' in one word.
  std::string line = "12 \"a \"\"b\"\" c\" KEY= 7 LIST=(2 4 5) T=\"x=y\" A=B=C (3";
  V30TokenReader r;
  r.Reset(line.data(), line.size());
  ASSERT_EQ(NextV30Token(r), kV30TokenPresent);
  EXPECT_EQ(r.value, "12");
  ASSERT_EQ(NextV30Token(r), kV30TokenPresent);
  EXPECT_EQ(r.value, "a \"b\" c");
  EXPECT_FALSE(r.HasKeyword());
  ASSERT_EQ(NextV30Token(r), kV30TokenPresent);
  EXPECT_EQ(r.keyword, "KEY");
  EXPECT_EQ(r.value, "7");
  ASSERT_EQ(NextV30Token(r), kV30TokenPresent);
  EXPECT_EQ(r.keyword, "LIST");
  EXPECT_TRUE(r.list);
  // The count at the head of a list is handed out like any other element; the tokenizer does not
  // compare it with what follows. LIST=(2 4 5) therefore gives three tokens: 2, 4 and 5.
  EXPECT_EQ(r.value, "2");
  ASSERT_EQ(NextV30Token(r), kV30TokenPresent);
  EXPECT_EQ(r.value, "4");
  ASSERT_EQ(NextV30Token(r), kV30TokenPresent);
  EXPECT_EQ(r.value, "5");
  // The flag comes with the last element, not as a token of its own, so the next call already
  // returns T.
  EXPECT_TRUE(r.closesList);
  ASSERT_EQ(NextV30Token(r), kV30TokenPresent);
  EXPECT_EQ(r.keyword, "T");
  EXPECT_EQ(r.value, "x=y");
  ASSERT_EQ(NextV30Token(r), kV30TokenPresent);
  EXPECT_EQ(r.keyword, "B");  // the text between two '=' is the keyword
  EXPECT_EQ(r.value, "C");
  ASSERT_EQ(NextV30Token(r), kV30TokenPresent);
  EXPECT_EQ(r.value, "(3");  // a positional '(' is an ordinary character
  EXPECT_EQ(NextV30Token(r), kV30TokenNone);
}

// The long keyword has 33 characters, one over the limit. An empty list is refused with or without
// a blank inside, unlike an empty quoted value, which is accepted below.
TEST(V3000Tokens, RefusedTokens) {
  const char* bad[] = {"=5", "\"open", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456=1", "L=()", "L=( )"};
  for (const char* text : bad) {
    V30TokenReader r;
    r.Reset(text, std::strlen(text));
    EXPECT_EQ(NextV30Token(r), kV30TokenFail) << text;
  }
  // A 32-character keyword is still a keyword; an empty quoted value is a
  // present value.
  std::string ok = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345=1 \"\"";
  V30TokenReader r;
  r.Reset(ok.data(), ok.size());
  EXPECT_EQ(NextV30Token(r), kV30TokenPresent);
  EXPECT_EQ(NextV30Token(r), kV30TokenPresent);
  EXPECT_TRUE(r.quoted);
  EXPECT_EQ(r.value, "");
}

// Bonds name their atoms by file number, but the binding must receive zero-based positions in the
// order the atoms were read.
TEST(V3000Reader, ReadsAtomsBondsAndMapsSparseNumbers) {
  FakeBinding b;
  std::string body = Table("3 2 0 0 1",
                           std::string(kThreeAtoms) +
                               "M  V30 BEGIN BOND\nM  V30 1 1 1 2\nM  V30 2 2 2 5 CFG=2\nM  V30 END BOND\n");
  ASSERT_EQ(b.Read(body), 0);
  ASSERT_EQ(b.atoms.size(), 3u);
  EXPECT_EQ(b.atoms[1].type, "N");
  EXPECT_DOUBLE_EQ(b.atoms[1].x, 1.5);
  ASSERT_EQ(b.bonds.size(), 2u);
  EXPECT_EQ(b.bonds[1].a1, 1);
  EXPECT_EQ(b.bonds[1].a2, 2);  // atom 5 is the third atom
  EXPECT_EQ(b.bonds[1].values["TYPE"], 2);
  EXPECT_EQ(b.bonds[1].values["CFG"], 2);
  EXPECT_TRUE(b.Called("Chiral 1"));
  EXPECT_TRUE(b.Called("EndCtab"));
  // The lines are used up to the last one, so the reader has taken the closing "M  END" as well.
  EXPECT_EQ(b.next, b.input.size());
}

// Each body breaks one rule, so the code can be traced to that rule. Broken syntax or block order
// expects V30_ERR_FORMAT, a well-formed value that is not allowed expects V30_ERR_VALUE, and a
// repeated atom number expects V30_ERR_RESOURCE. The bond to atom 3 fails although there are three
// atoms, because their numbers are 1, 2 and 5.
TEST(V3000Reader, RefusedInputGivesItsCode) {
  struct Case {
    const char* name;
    std::string body;
    int code;
  } cases[] = {
      {"bond to a missing atom", Table("3 1 0 0 0", std::string(kThreeAtoms) +
                                                        "M  V30 BEGIN BOND\nM  V30 1 1 1 3\nM  V30 END BOND\n"),
       V30_ERR_VALUE},
      {"atom number used twice",
       Table("2 0 0 0 0", "M  V30 BEGIN ATOM\nM  V30 1 C 0 0 0 0\nM  V30 1 C 0 0 0 0\nM  V30 END ATOM\n"),
       V30_ERR_RESOURCE},
      {"atom number 0", Table("1 0 0 0 0", "M  V30 BEGIN ATOM\nM  V30 0 C 0 0 0 0\nM  V30 END ATOM\n"),
       V30_ERR_VALUE},
      {"bond type 0", Table("3 1 0 0 0", std::string(kThreeAtoms) +
                                             "M  V30 BEGIN BOND\nM  V30 1 0 1 2\nM  V30 END BOND\n"),
       V30_ERR_VALUE},
      {"extra positional value",
       Table("1 0 0 0 0", "M  V30 BEGIN ATOM\nM  V30 1 C 0 0 0 0 7\nM  V30 END ATOM\n"), V30_ERR_FORMAT},
      {"fractional mass",
       Table("1 0 0 0 0", "M  V30 BEGIN ATOM\nM  V30 1 C 0 0 0 0 MASS=13.5\nM  V30 END ATOM\n"), V30_ERR_FORMAT},
      {"empty atom type", Table("1 0 0 0 0", "M  V30 BEGIN ATOM\nM  V30 1 \"\" 0 0 0 0\nM  V30 END ATOM\n"),
       V30_ERR_VALUE},
      {"ATTCHPT in the root table",
       Table("1 0 0 0 0", "M  V30 BEGIN ATOM\nM  V30 1 C 0 0 0 0 ATTCHPT=1\nM  V30 END ATOM\n"), V30_ERR_VALUE},
      {"block not closed after its count",
       Table("1 0 0 0 0", "M  V30 BEGIN ATOM\nM  V30 1 C 0 0 0 0\nM  V30 2 C 0 0 0 0\nM  V30 END ATOM\n"),
       V30_ERR_FORMAT},
      {"table ends before its atom block", Table("1 0 0 0 0", ""), V30_ERR_FORMAT},
      {"bond block before the atom block",
       Table("1 1 0 0 0", "M  V30 BEGIN BOND\nM  V30 1 1 1 1\nM  V30 END BOND\n"), V30_ERR_FORMAT},
      {"no M  END", "M  V30 BEGIN CTAB\nM  V30 COUNTS 0 0 0 0 0\nM  V30 END CTAB\n", V30_ERR_FORMAT},
      {"line without the prefix", "M  V30 BEGIN CTAB\nM  V31 COUNTS 0 0 0 0 0\nM  V30 END CTAB\nM  END\n",
       V30_ERR_FORMAT},
      {"R-group before the root table",
       "M  V30 BEGIN RGROUP 1\nM  V30 END RGROUP\n" + Table("0 0 0 0 0", ""), V30_ERR_FORMAT},
      {"link node of two repeats",
       Table("3 0 0 0 0", std::string(kThreeAtoms) + "M  V30 LINKNODE 2 4 2 1 2 1 5\n"), V30_ERR_VALUE},
      {"M  END inside a continuation", "M  V30 BEGIN CTAB\nM  V30 COUNTS 0 0 0 0 0 -\nM  END\n", V30_ERR_FORMAT},
      // A malformed word is a format error, a list the line ends inside is
      // a missing value: the two must not be told apart the other way.
      {"keyword without a name",
       Table("1 0 0 0 0", "M  V30 BEGIN ATOM\nM  V30 1 C 0 0 0 0 =5\nM  V30 END ATOM\n"), V30_ERR_FORMAT},
      {"list element with an open quote",
       Table("3 0 1 0 0", std::string(kThreeAtoms) +
                              "M  V30 BEGIN SGROUP\nM  V30 1 SUP 0 ATOMS=(2 1 \"2)\nM  V30 END SGROUP\n"),
       V30_ERR_FORMAT},
      {"list the line ends inside",
       Table("3 0 1 0 0", std::string(kThreeAtoms) +
                              "M  V30 BEGIN SGROUP\nM  V30 1 SUP 0 ATOMS=(3 1 2\nM  V30 END SGROUP\n"),
       V30_ERR_VALUE},
  };
  for (const Case& c : cases) {
    FakeBinding b;
    EXPECT_EQ(b.Read(c.body), c.code) << c.name;
    // The input is consumed up to "M  END" whatever happened.
    EXPECT_TRUE(b.next == b.input.size() || b.ops.endFlag) << c.name;
  }
}

TEST(V3000Reader, PhysicalLinesOf80AreReadAnd81Refused) {
  // The text before the padding is 21 characters long, so 59 letters fill the line to exactly 80.
  // X is not a known keyword and its value is skipped, which leaves the length as the only thing
  // that can fail.
  std::string pad80 = "M  V30 1 C 0 0 0 0 X=" + std::string(80 - 21, 'a');
  std::string pad81 = pad80 + "a";
  ASSERT_EQ(pad80.size(), 80u);
  FakeBinding b80, b81;
  EXPECT_EQ(b80.Read(Table("1 0 0 0 0", "M  V30 BEGIN ATOM\n" + pad80 + "\nM  V30 END ATOM\n")), 0);
  EXPECT_EQ(b81.Read(Table("1 0 0 0 0", "M  V30 BEGIN ATOM\n" + pad81 + "\nM  V30 END ATOM\n")), V30_ERR_FORMAT);
}

TEST(V3000Reader, ContinuationJoinsListsAndEmptyContinuationEnds) {
  FakeBinding b;
  // A trailing '-' joins the next line, even in the middle of a list. The second '-' follows "Ab"
  // directly and is joined to a line with nothing after the prefix: the label must end as "Ab",
  // without the dash, and the entry must end there.
  std::string body = Table("3 0 1 0 0", std::string(kThreeAtoms) +
                                            "M  V30 BEGIN SGROUP\n"
                                            "M  V30 1 SUP 0 ATOMS=(3 1 2 -\n"
                                            "M  V30 5) LABEL=Ab-\n"
                                            "M  V30\n"
                                            "M  V30 END SGROUP\n");
  ASSERT_EQ(b.Read(body), 0);
  ASSERT_EQ(b.sgroups.size(), 1u);
  // The list count 3 is checked and dropped, and the atom numbers 1, 2 and 5 arrive as positions
  // 0, 1 and 2.
  EXPECT_EQ(b.sgroups[0].lists["ATOMS"], (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(b.sgroups[0].texts["LABEL"], "Ab");
}

TEST(V3000Reader, AtomNumberTwoBillionCostsOneEntry) {
  FakeBinding b;
  // The huge number is the first atom and 7 the second, so the bond from 7 to 2000000000 must
  // arrive as 1 and 0. Storage sized by the largest number would need two billion entries here.
  std::string body = Table("2 1 0 0 0",
                           "M  V30 BEGIN ATOM\nM  V30 2000000000 C 0 0 0 0\nM  V30 7 O 0 0 0 0\nM  V30 END ATOM\n"
                           "M  V30 BEGIN BOND\nM  V30 2000000000 1 7 2000000000\nM  V30 END BOND\n");
  ASSERT_EQ(b.Read(body), 0);
  EXPECT_EQ(b.bonds[0].a1, 1);
  EXPECT_EQ(b.bonds[0].a2, 0);
  V30NumberMap map;
  ASSERT_TRUE(map.Set(1, 0));
  ASSERT_TRUE(map.Set(2000000000, 1));
  // Number 1 does not count as a sparse entry; only the far one does. An unknown number reads as
  // -1, and Set refuses both a number already taken and a negative one.
  EXPECT_EQ(map.SparseEntriesForTest(), 1u);
  EXPECT_EQ(map.Get(2000000000), 1);
  EXPECT_EQ(map.Get(2), -1);
  EXPECT_FALSE(map.Set(1, 5));
  EXPECT_FALSE(map.Set(-3, 5));
}

TEST(V3000Reader, SgroupBlockWithRefusedLineStaysInStep) {
  FakeBinding b;
  // Atom 9 does not exist, so the first Sgroup is refused while the second would be valid alone.
  // Neither may reach the binding, yet the rest of the input must still be read to its end.
  std::string body = Table("3 0 2 0 0", std::string(kThreeAtoms) +
                                            "M  V30 BEGIN SGROUP\n"
                                            "M  V30 1 SUP 0 ATOMS=(1 9)\n"
                                            "M  V30 2 SUP 0 ATOMS=(1 1)\n"
                                            "M  V30 END SGROUP\n");
  EXPECT_EQ(b.Read(body), V30_ERR_VALUE);
  EXPECT_TRUE(b.sgroups.empty());
  EXPECT_EQ(b.next, b.input.size());
}

TEST(V3000Reader, SgroupFieldsDefaultClassAndParents) {
  FakeBinding b;
  // The Sgroup numbers 4, 9 and 10 are sparse and the first names the second as its parent before
  // that one is defined, so parents can be resolved only after the whole block is read. DEFAULT
  // supplies CLASS to entries that give none of their own.
  std::string body = Table("3 0 3 0 0", std::string(kThreeAtoms) +
                                            "M  V30 BEGIN SGROUP\n"
                                            "M  V30 DEFAULT CLASS=AA\n"
                                            "M  V30 4 SUP 0 ATOMS=(1 5) LABEL=\"Me Et\" BRKTYP=par PARENT=9 -\n"
                                            "M  V30 SAP=(3 5 0 Al) SAP=(3 5 1 Br)\n"
                                            "M  V30 9 SRU 0 ATOMS=(2 1 2) BRKTYP=SQUARE CLASS=BB -\n"
                                            "M  V30 BRKXYZ=(6 1 2 0 3 4 0) SUBTYPE=ALTX\n"
                                            "M  V30 10 DAT 0 FIELDNAME=pH FIELDDATA=7 FIELDDATA=\"\" FIELDDATA=8\n"
                                            "M  V30 END SGROUP\n");
  ASSERT_EQ(b.Read(body), 0);
  ASSERT_EQ(b.sgroups.size(), 3u);
  EXPECT_EQ(b.sgroups[0].texts["LABEL"], "Me Et");
  // The bracket style is matched without regard to case: "par" gives 1, and SQUARE below gives -1.
  EXPECT_EQ(b.sgroups[0].style, 1);
  // PARENT=9 arrives as position 1, not as the number from the file.
  EXPECT_EQ(b.sgroups[0].parent, 1);
  EXPECT_EQ(b.sgroups[0].texts["CLASS"], "AA");
  // Each SAP adds a pair of atom positions, with -1 where the file has 0 for no second atom: (3 5
  // 0 Al) gives 2, -1 and (3 5 1 Br) gives 2, 0. The labels are gathered in the same order, each
  // closed by a semicolon.
  EXPECT_EQ(b.sgroups[0].lists["SAP"], (std::vector<int32_t>{2, -1, 2, 0}));
  EXPECT_EQ(b.sgroups[0].texts["SAP"], "Al;Br;");
  EXPECT_EQ(b.sgroups[1].style, -1);
  EXPECT_EQ(b.sgroups[1].texts["CLASS"], "BB");
  // Only the first three characters of the subtype are kept, so ALTX arrives as ALT.
  EXPECT_EQ(b.sgroups[1].texts["SUBTYPE"], "ALT");
  // Six numbers describe two points; the binding still gets nine, with the third point filled with
  // zeros.
  EXPECT_EQ(b.sgroups[1].brackets, (std::vector<double>{1, 2, 0, 3, 4, 0, 0, 0, 0}));
  // An empty FIELDDATA value is no value; the others join with line feeds.
  EXPECT_EQ(b.sgroups[2].texts["FIELDDATA"], "7\n8");
}

TEST(V3000Reader, SgroupValueRules) {
  // MULT on a MUL group needs PATOMS too, and a list count must match its elements: (3 1 2)
  // promises three atoms and gives two. Sgroup number 0 expects the resource code, whereas atom
  // number 0 expects the value code.
  struct Case {
    const char* line;
    int code;
  } cases[] = {{"M  V30 1 MUL 0 ATOMS=(1 1) MULT=2", V30_ERR_VALUE},
               {"M  V30 1 MUL 0 ATOMS=(1 1) PATOMS=(1 1) MULT=2", 0},
               {"M  V30 1 SUP 0 BRKXYZ=(5 1 2 3 4 5)", V30_ERR_VALUE},
               {"M  V30 1 SUP 0 ATOMS=(3 1 2)", V30_ERR_VALUE},
               {"M  V30 0 SUP 0", V30_ERR_RESOURCE},
               {"M  V30 1 SUP 0 PARENT=4", V30_ERR_VALUE},
               {"M  V30 1 SUP", V30_ERR_FORMAT}};
  for (const Case& c : cases) {
    FakeBinding b;
    std::string body =
        Table("3 0 1 0 0", std::string(kThreeAtoms) + "M  V30 BEGIN SGROUP\n" + c.line + "\nM  V30 END SGROUP\n");
    EXPECT_EQ(b.Read(body), c.code) << c.line;
  }
}

TEST(V3000Reader, ThreeDFeaturesResolveForwardAndRefuseCycles) {
  // The count n goes into the counts line and must equal the number of feature lines passed, or
  // the block would fail for a reason other than the one under test.
  auto body3d = [](const std::string& lines, int n) {
    return Table("3 0 0 " + std::to_string(n) + " 0",
                 std::string(kThreeAtoms) + "M  V30 BEGIN OBJ3D\n" + lines + "M  V30 END OBJ3D\n");
  };
  FakeBinding fwd;
  ASSERT_EQ(fwd.Read(body3d("M  V30 1 -7 0 \"\" 0 0 BASIS=(2 1 O3D.2)\n"
                            "M  V30 2 -7 0 c 0 0 BASIS=(2 2 5)\n",
                            2)),
            0);
  // Basis entries are one-based, unlike bond ends, so that the sign can tell atoms from features:
  // atom 1 is 1, atom 5 is 3 because it is the third atom, and O3D.2 is -2. Feature 1 refers to
  // feature 2 before its line has been read.
  EXPECT_EQ(fwd.features[0].basis, (std::vector<int32_t>{1, -2}));
  EXPECT_EQ(fwd.features[1].basis, (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(fwd.features[1].name, "c");
  // Accepted cases stand beside refused ones that differ in one value or basis entry, which pins
  // each limit from both sides. In the plane of four points, O3D.1 counts as a point just as an
  // atom does.
  struct Case {
    const char* name;
    std::string lines;
    int n;
    int code;
  } cases[] = {
      {"cycle", "M  V30 1 -7 0 a 0 0 BASIS=(1 O3D.2)\nM  V30 2 -7 0 b 0 0 BASIS=(1 O3D.1)\n", 2, V30_ERR_3D},
      {"second fixed set", "M  V30 1 -17 0 a 0 0 BASIS=(1 1)\nM  V30 2 -17 0 b 0 0 BASIS=(1 2)\n", 2, V30_ERR_3D},
      {"point with three basis atoms", "M  V30 1 -1 0 a 1.5 0 BASIS=(3 1 2 5)\n", 1, V30_ERR_3D},
      {"point with a second value", "M  V30 1 -1 0 a 1.5 2 BASIS=(2 1 2)\n", 1, V30_ERR_3D},
      {"type 0", "M  V30 1 0 0 a 0 0 BASIS=(1 1)\n", 1, V30_ERR_3D},
      {"reference never defined", "M  V30 1 -7 0 a 0 0 BASIS=(1 O3D.8)\n", 1, V30_ERR_3D},
      {"data on a negative type", "M  V30 1 -7 0 a 0 0 BASIS=(1 1) DATA=x\n", 1, V30_ERR_3D},
      {"no basis", "M  V30 1 -7 0 a 0 0\n", 1, V30_ERR_FORMAT},
      {"distance range", "M  V30 1 -9 0 a 1 2 BASIS=(2 1 2)\n", 1, 0},
      // A tolerance belongs to a line through three points or more, a
      // plane through four or more.
      {"line of two points with a tolerance", "M  V30 1 -4 0 a 0.5 0 BASIS=(2 1 2)\n", 1, V30_ERR_3D},
      {"line of three points with a tolerance", "M  V30 1 -4 0 a 0.5 0 BASIS=(3 1 2 5)\n", 1, 0},
      {"plane of three points with a tolerance", "M  V30 1 -5 0 a 0.5 0 BASIS=(3 1 2 5)\n", 1, V30_ERR_3D},
      {"plane of four points with a tolerance",
       "M  V30 1 -7 0 a 0 0 BASIS=(1 1)\nM  V30 2 -5 0 b 0.5 0 BASIS=(4 1 2 5 O3D.1)\n", 2, 0},
      {"exclusion sphere with a radius", "M  V30 1 -16 0 a 2 0 BASIS=(1 1) UNCONNOK=1\n", 1, 0},
      {"exclusion sphere with a second value", "M  V30 1 -16 0 a 2 1 BASIS=(1 1)\n", 1, V30_ERR_3D},
  };
  for (const Case& c : cases) {
    FakeBinding b;
    EXPECT_EQ(b.Read(body3d(c.lines, c.n)), c.code) << c.name;
  }
}

TEST(V3000Reader, OptionsDropWhatIsNotAsked) {
  // The body holds one thing of each droppable kind: an R-group list and a mapping number 3 on the
  // atom, an Sgroup and a 3D feature. With no options set, the read must succeed and report each
  // as a bit in the dropped mask.
  std::string body = Table("1 0 1 1 0",
                           "M  V30 BEGIN ATOM\nM  V30 1 C 0 0 0 3 RGROUPS=(1 2)\nM  V30 END ATOM\n"
                           "M  V30 BEGIN SGROUP\nM  V30 1 SUP 0\nM  V30 END SGROUP\n"
                           "M  V30 BEGIN OBJ3D\nM  V30 1 -7 0 a 0 0 BASIS=(1 1)\nM  V30 END OBJ3D\n");
  FakeBinding b;
  int dropped = 0;
  ASSERT_EQ(b.Read(body, 0, &dropped), 0);
  EXPECT_EQ(dropped, V30_DROPPED_RGROUP_ATOMS | V30_DROPPED_SGROUPS | V30_DROPPED_3D | V30_DROPPED_REACTION);
  // The atom itself stays; only its mapping number is cleared from 3 to 0.
  EXPECT_EQ(b.atoms[0].values["MAP"], 0);
  EXPECT_TRUE(b.sgroups.empty());
  EXPECT_TRUE(b.features.empty());
}

TEST(V3000Reader, RgroupBlocks) {
  // ATTCHPT=1 is allowed here because the atom belongs to an R-group member; the same keyword in
  // the root table is refused with a value error.
  std::string member = "M  V30 BEGIN CTAB\nM  V30 COUNTS 1 0 0 0 0\nM  V30 BEGIN ATOM\n"
                       "M  V30 1 C 0 0 0 0 ATTCHPT=1\nM  V30 END ATOM\nM  V30 END CTAB\n";
  std::string root = "M  V30 BEGIN CTAB\nM  V30 COUNTS 1 0 0 0 0\nM  V30 BEGIN ATOM\n"
                     "M  V30 1 R# 0 0 0 0 RGROUPS=(1 1)\nM  V30 END ATOM\nM  V30 END CTAB\n";
  // The same member is given twice, so atom number 1 occurs in the root and in both members. The
  // read succeeds only if atom numbers start afresh with each table.
  std::string body = root + "M  V30 BEGIN RGROUP 1\nM  V30 RLOGIC 0 1 \"> 0\"\n" + member + member +
                     "M  V30 END RGROUP\nM  END\n";
  FakeBinding b;
  ASSERT_EQ(b.Read(body), 0);
  EXPECT_TRUE(b.Called("RLogic 1 0 1 [> 0]"));
  EXPECT_TRUE(b.Called("EndMember 1 1"));
  EXPECT_TRUE(b.Called("EndRgroup 1"));
  // Atoms are recorded in reading order: the root atom is 0 and the atom of the first member is 1.
  EXPECT_EQ(b.atoms[0].rgroups, (std::vector<int32_t>{1}));
  EXPECT_EQ(b.atoms[1].values["ATTCHPT"], 1);
  // Without R-groups asked, the first block ends the read; the root stays.
  FakeBinding noR;
  int dropped = 0;
  // Stopping early still uses up the remaining lines, so the input ends at the same place as after
  // a full read.
  ASSERT_EQ(noR.Read(body, V30_OPT_SGROUPS, &dropped), 0);
  EXPECT_EQ(noR.atoms.size(), 1u);
  EXPECT_EQ(noR.next, noR.input.size());
  // An RLOGIC line after a member is refused.
  FakeBinding late;
  // RLOGIC must come before the first member of its group; the line is well formed, so its late
  // place gives the value code, not the format code.
  EXPECT_EQ(late.Read(root + "M  V30 BEGIN RGROUP 1\n" + member + "M  V30 RLOGIC 0 1 \"\"\nM  V30 END RGROUP\nM  END\n"),
            V30_ERR_VALUE);
}

TEST(V3000Reader, FinishReadRefusalIsAValueError) {
  FakeBinding b;
  // The body is a valid empty table, so the error can come only from the binding's answer at the
  // end of the read.
  b.finishResult = 0;
  EXPECT_EQ(b.Read(Table("0 0 0 0 0", "")), V30_ERR_VALUE);
}

TEST(V3000Reader, KeywordValueAfterWhiteSpaceAndRegistryNumber) {
  FakeBinding b;
  // Unknown keywords are skipped together with their whole value. For UNKNOWN=(2 a b) that means
  // every list element, since a leftover a or b would look like an extra positional value, which
  // is refused.
  ASSERT_EQ(b.Read(Table("1 0 0 0 0 REGNO=1234567",
                         "M  V30 BEGIN ATOM\nM  V30 1 C 0 0 0 0 CHG=  -2 UNKNOWN=(2 a b) FOO=bar\nM  V30 END ATOM\n")),
            0);
  EXPECT_EQ(b.atoms[0].values["CHG"], -2);
  EXPECT_TRUE(b.Called("RegNo 1234567"));
}

}  // namespace
