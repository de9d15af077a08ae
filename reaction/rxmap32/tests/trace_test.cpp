// The trace file: what trace.def asks for, with time stamps from a fixed
// clock. Each case runs in a child process of its own, inside a fresh
// temporary directory, because the trace files live in the current
// directory and the trace levels are library state.
#include "reaction/rxmap32/rx_clock.h"
#include "reaction/rxmap32/trace.h"
#include "reaction/rxmap32/tests/test_molecules.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace rxtest;

namespace {

rxmap::RxClockReading fixedClock() {
  rxmap::RxClockReading r;
  r.seconds = 1797157230;  // 2026-12-13 10:20:30 UTC
  r.millis = 250;
  return r;
}

// Runs body in a fresh temporary directory with a fixed clock and UTC.
template <typename F>
void inTempDir(F body) {
  char pattern[] = "/tmp/rxmap-trace-XXXXXX";
  char* dir = mkdtemp(pattern);
  ASSERT_NE(dir, nullptr);
  ASSERT_EQ(chdir(dir), 0);
  setenv("TZ", "UTC0", 1);
  tzset();
  rxmap::setRxClockForTest(fixedClock);
  body();
  std::filesystem::remove_all(dir);
}

std::string slurp(const char* path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void writeFile(const char* path, const char* text) {
  std::ofstream out(path);
  out << text;
}

#define IN_CHILD(body) \
  EXPECT_EXIT({ body; std::exit(::testing::Test::HasFailure() ? 1 : 0); }, ::testing::ExitedWithCode(0), "")

TEST(TraceFile, LevelOneTracesOnlyTheEntry) {
  IN_CHILD(inTempDir([] {
    writeFile("trace.def", "Trace of the mapping\n1\n");
    TestReaction r(chain(3, 7), {chain(3)});
    EXPECT_EQ(r.map(1), 1001);
    std::string trc = slurp("mapping.trc");
    EXPECT_NE(trc.find("13-Dec-2026 10:20:30 =============> Start Function #1  automap() \n"),
              std::string::npos)
        << trc;
    EXPECT_NE(trc.find("\n\n Automap o.k. ierr = 1001   Runtime: 0 msec\n"), std::string::npos) << trc;
    EXPECT_NE(trc.find(" automap() ERROR #:1001 \n"), std::string::npos) << trc;
    EXPECT_NE(trc.find("13-Dec-2026 10:20:30 <--------------- End Function #1  automap()\n"),
              std::string::npos)
        << trc;
    for (int fn = 2; fn <= 21; ++fn)
      EXPECT_EQ(trc.find("Function #" + std::to_string(fn) + " "), std::string::npos) << fn;
  }));
}

// The stamp of a start and an end line: day without a leading zero, the
// month's three letters, then hours, minutes and seconds of two digits.
TEST(TraceFile, StampsShowTheDayMonthAndTimeOfTheClock) {
  struct Case {
    long long seconds;
    const char* stamp;
  };
  static const Case cases[] = {{1767323045, "2-Jan-2026 03:04:05"},   // first month, one-digit times
                               {1797157230, "13-Dec-2026 10:20:30"}};  // last month
  static long long now = 0;
  IN_CHILD(inTempDir([] {
    writeFile("trace.def", "Trace of the mapping\n1\n");
    rxmap::setRxClockForTest([] {
      rxmap::RxClockReading r;
      r.seconds = now;
      r.millis = 0;
      return r;
    });
    for (const Case& c : cases) {
      SCOPED_TRACE(c.stamp);
      now = c.seconds;
      TestReaction r(chain(3, 7), {chain(3)});
      EXPECT_EQ(r.map(1), 1001);
      std::string trc = slurp("mapping.trc");
      EXPECT_EQ(trc.find(std::string(c.stamp) + " =============> Start Function #1  automap() \n"), 0u) << trc;
      EXPECT_NE(trc.find("\n" + std::string(c.stamp) + " <--------------- End Function #1  automap()\n"),
                std::string::npos)
          << trc;
    }
  }));
}

TEST(TraceFile, MissingDefinitionWritesNothing) {
  IN_CHILD(inTempDir([] {
    TestReaction r(chain(3, 7), {chain(3)});
    EXPECT_EQ(r.map(1), 1001);
    EXPECT_FALSE(std::filesystem::exists("mapping.trc"));
  }));
}

TEST(TraceFile, LettersSetLevelZeroAndFurtherFunctionsAreTraced) {
  IN_CHILD(inTempDir([] {
    writeFile("trace.def", "title\r\n1\r\nx\r\n1\r\n");
    TestReaction r(chain(3, 7), {chain(3)});
    EXPECT_EQ(r.map(1), 1001);
    std::string trc = slurp("mapping.trc");
    EXPECT_EQ(trc.find("Function #2  prepRx()"), std::string::npos);
    EXPECT_NE(trc.find("Start Function #3  ldMol \n"), std::string::npos) << trc;
    EXPECT_NE(trc.find("End Function #3  ldMol\n"), std::string::npos) << trc;
  }));
}

TEST(TraceFile, TraceFileIsNotWrittenThroughALink) {
  IN_CHILD(inTempDir([] {
    writeFile("trace.def", "title\n1\n");
    writeFile("victim", "keep me");
    ASSERT_EQ(symlink("victim", "mapping.trc"), 0);
    TestReaction r(chain(3, 7), {chain(3)});
    EXPECT_EQ(r.map(1), 1001);
    EXPECT_EQ(slurp("victim"), "keep me");
  }));
}

TEST(TraceFile, MatrixDumpFillsTheLastBlock) {
  IN_CHILD(inTempDir([] {
    writeFile("trace.def", "title\n1\n");
    ASSERT_EQ(rxmap::traceSetup(1), 0);
    rxmap::g_traceSwitch = 1;
    int16_t r0[7] = {1, 2, 3, 4, 5, 6, 7}, r1[7] = {11, 12, 13, 14, 15, 16, 17},
            r2[7] = {21, 22, 23, 24, 25, 26, 27};
    const int16_t* rows[3] = {r0, r1, r2};
    rxmap::traceMatrix(rows, 7, 3, "Test", 0);
    rxmap::traceClose();
    std::string trc = slurp("mapping.trc");
    std::string expected =
        "\n Test \n\n ZEI =    3   SPA =    7 "
        "\n J= 2           021          022          023          024          025"
        "\n J= 1           011          012          013          014          015"
        "\n J= 0           001          002          003          004          005"
        "\n I=              0            1            2            3            4\n"
        "\n J= 2           026          027   0000000000   0000000000   0000000000"
        "\n J= 1           016          017   0000000000   0000000000   0000000000"
        "\n J= 0           006          007   0000000000   0000000000   0000000000"
        "\n I=              5            6            7            8            9\n";
    EXPECT_EQ(trc, expected);
  }));
}

TEST(TraceFile, VectorDumpInLinesOfFive) {
  IN_CHILD(inTempDir([] {
    writeFile("trace.def", "title\n1\n");
    ASSERT_EQ(rxmap::traceSetup(1), 0);
    rxmap::g_traceSwitch = 1;
    int16_t v[6] = {1, 2, 3, 4, 5, -6};
    rxmap::traceVector(v, 6, "V", 0);
    rxmap::traceClose();
    EXPECT_EQ(slurp("mapping.trc"),
              "\n******************************************* \n V \n Dimension  = 6"
              "\n    0000000001   0000000002   0000000003   0000000004   0000000005"
              "\n    -000000006\n******************************************* \n\n");
  }));
}

}  // namespace

namespace {

TEST(TraceFile, SkeletonSearchDumpsRootsSolutionTreesAndConnectTrees) {
  IN_CHILD(inTempDir([] {
    std::string def = "title\n";
    for (int fn = 1; fn <= 16; ++fn) def += "1\n";
    writeFile("trace.def", def.c_str());
    TestReaction r(chain(5), {chain(5)});
    EXPECT_EQ(r.map(1), 0);
    std::string trc = slurp("mapping.trc");
    EXPECT_NE(trc.find("---  GGSAtomData EDUCT   nGGSRoots=VALCNT:5  ---\n"), std::string::npos) << trc;
    EXPECT_NE(trc.find(" #0   GGSRoot(VLDAT):1   adjCount:1  lastTree:"), std::string::npos) << trc;
    EXPECT_NE(trc.find("end GGSAtoOut\n\n"), std::string::npos);
    EXPECT_NE(trc.find("-- Educt Solution Trees: "), std::string::npos);
    EXPECT_NE(trc.find("-- Product Solution Trees: "), std::string::npos);
    EXPECT_NE(trc.find("EDUCT Connect Tree Data: CMBNUM:"), std::string::npos);
    EXPECT_NE(trc.find("Ausgabe Tree Store : "), std::string::npos);
    // The middle atoms grow on both ends at once: combinations of degree 2.
    EXPECT_NE(trc.find("----------- CMBTRE ----------- DEGREE:2"), std::string::npos) << trc;
    for (const char* title : {"\n Edu CmbDescr ", "\n Prod CmbDescr ", "\n VLMRKE v ", "\n VLMRKP v "})
      EXPECT_NE(trc.find(title), std::string::npos) << title;
  }));
}

}  // namespace

namespace {

// trace.def whose line n + 1 holds the level of function n, all 0 but `fn`.
std::string onlyFunction(int fn) {
  std::string def = "title\n";
  for (int n = 1; n <= 20; ++n) def += n == fn ? "1\n" : "0\n";
  return def;
}

TEST(TraceFile, SkeletonSearchDriverTracesAsFunctionSeven) {
  // Function 16 is the skeleton results: it shows no driver lines.
  struct Case {
    int fn;
    const char* present;
    const char* absent;
  } cases[] = {
      {7, "=============> Start Function #7  comske() \n", "skeRes()"},
      {7, "<--------------- End Function #7  comske()\n", "Function #16"},
      {16, "=============> Start Function #16  skeRes() \n", "comske()"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.present);
    IN_CHILD(inTempDir([&c] {
      writeFile("trace.def", onlyFunction(c.fn).c_str());
      TestReaction r(chain(5), {chain(5)});
      EXPECT_EQ(r.map(1), 0);
      std::string trc = slurp("mapping.trc");
      EXPECT_NE(trc.find(c.present), std::string::npos) << trc;
      EXPECT_EQ(trc.find(c.absent), std::string::npos) << trc;
    }));
  }
}

}  // namespace

namespace {

// The sphere search dumps its candidate lists and its size arrays: the
// candidates before the check (level 2 of the sphere search), after the
// reduction (level 1 and up), and the six size arrays of the end test
// (level 2 of the end test).
TEST(TraceFile, SphereSearchDumpsCandidatesAndSizeArraysByLevel) {
  const char* const kLevelTwo[] = {"\n edNIV Ele ", "\n edNIV Descr ", "\n prNIV Ele ", "\n prNIV Descr ",
                                   "\n MASZAE ", "\n MASZAP ", "\n MISZAE ", "\n MISZAE_old ",
                                   "\n MISZAP ", "\n MISZAP_old "};
  const char* const kLevelOne[] = {"\n red NIVE ", "\n red NIVP "};
  for (char level : {'1', '2'}) {
    SCOPED_TRACE(level);
    IN_CHILD(inTempDir([level, &kLevelTwo, &kLevelOne] {
      std::string def = "title\n";
      for (int n = 1; n <= 20; ++n) def += (n == 10 || n == 14) ? std::string(1, level) + "\n" : "0\n";
      writeFile("trace.def", def.c_str());
      TestReaction r(chain(5), {chain(5)});
      EXPECT_EQ(r.map(1), 0);
      std::string trc = slurp("mapping.trc");
      for (const char* title : kLevelOne) EXPECT_NE(trc.find(title), std::string::npos) << title;
      for (const char* title : kLevelTwo)
        EXPECT_EQ(trc.find(title) != std::string::npos, level == '2') << title;
    }));
  }
}

TEST(TraceFile, RootPhaseDumpsCandidatesAndIsoListsByLevel) {
  const char* const kLevelTwo[] = {"\n edNIV Descr ", "\n edNIV SvInd ", "\n prNIV Descr ",
                                   "\n prNIV SvInd ", "\n edNIV Iso Descr ", "\n prNIV Iso Descr ",
                                   " ELEMENT EDUKTE:", " POSITION IN PRODUKTLIST:"};
  const char* const kLevelOne[] = {"\n NIVE ", "\n NIVP "};
  for (char level : {'1', '2'}) {
    SCOPED_TRACE(level);
    IN_CHILD(inTempDir([level, &kLevelTwo, &kLevelOne] {
      std::string def = "title\n";
      for (int n = 1; n <= 20; ++n) def += n == 8 ? std::string(1, level) + "\n" : "0\n";
      writeFile("trace.def", def.c_str());
      TestReaction r(chain(5), {chain(5)});
      EXPECT_EQ(r.map(1), 0);
      std::string trc = slurp("mapping.trc");
      for (const char* title : kLevelOne) EXPECT_NE(trc.find(title), std::string::npos) << title;
      for (const char* title : kLevelTwo)
        EXPECT_EQ(trc.find(title) != std::string::npos, level == '2') << title;
    }));
  }
}

TEST(TraceFile, BestCombinationWritesTheTableTitleAboveLevelOne) {
  for (char level : {'1', '2'}) {
    SCOPED_TRACE(level);
    IN_CHILD(inTempDir([level] {
      std::string def = "title\n";
      for (int n = 1; n <= 20; ++n) def += n == 17 ? std::string(1, level) + "\n" : "0\n";
      writeFile("trace.def", def.c_str());
      // Two educts of the product's shape: every step compares two combinations.
      TestReaction r(chain(6), {chain(6), chain(6)});
      EXPECT_EQ(r.map(1), 0);
      std::string trc = slurp("mapping.trc");
      EXPECT_NE(trc.find("BestComb()"), std::string::npos);
      EXPECT_EQ(trc.find(" GASAMTTABELLE NACH LADEN DES GROESSTEN SKELETTS \n") != std::string::npos, level == '2');
    }));
  }
}

}  // namespace

namespace {

// Every function of the skeleton search names itself in a start and an end
// line under its own function number, as often as it runs.
TEST(TraceFile, SearchFunctionsWriteStartAndEndLinesUnderTheirNumbers) {
  const struct {
    int fn;
    const char* name;
  } cases[] = {{8, "getRoot()"},  {8, "ISOCMB()"},     {9, "getNVRo()"},   {9, "redNVRo()"},
               {9, "treRoo()"},   {10, "treeSphere()"}, {11, "getNVSp()"},  {11, "redNVSp()"},
               {12, "newTrSp()"}, {15, "conectTre()"},  {15, "gtCmbTre()"}, {15, "combTre()"},
               {15, "gtLevCmb()"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    IN_CHILD(inTempDir([&c] {
      writeFile("trace.def", onlyFunction(c.fn).c_str());
      TestReaction r(chain(5), {chain(5)});
      EXPECT_EQ(r.map(1), 0);
      std::string trc = slurp("mapping.trc");
      std::string start = "=============> Start Function #" + std::to_string(c.fn) + "  " + c.name + " \n";
      std::string end = "<--------------- End Function #" + std::to_string(c.fn) + "  " + c.name + "\n";
      auto count = [&trc](const std::string& s) {
        int n = 0;
        for (size_t at = trc.find(s); at != std::string::npos; at = trc.find(s, at + 1)) ++n;
        return n;
      };
      EXPECT_GE(count(start), 1) << trc;
      EXPECT_EQ(count(start), count(end)) << trc;
      EXPECT_LT(trc.find(start), trc.find(end));
    }));
  }
}

}  // namespace

namespace {

// Skeleton preparation shows both skeletons: headers, root lists and the
// numbering at level 1; each side's atoms and rows at level 2.
TEST(TraceFile, SkeletonPreparationDumpsBothSkeletonsByLevel) {
  const char* const kLevelOne[] = {"---  GGSAtomData EDUCT   nGGSRoots=VALCNT:4  ---\n",
                                   "---  GGSAtomData PRODUCT   nGGSRoots=VALCNT:5  ---\n",
                                   "\n VLDATE \n Dimension  = 4", "\n VLDATP \n Dimension  = 5",
                                   "\n orgpse \n Dimension  = 4", "\n orgpsp \n Dimension  = 5"};
  const char* const kLevelTwo[] = {"\n ggsOrde \n Dimension  = 5", "\n ggsHyde ", "\n ggsPieled ",
                                   "\n ggsBfied ", "\n ggsBlaed ", "\n edGGSblist \n\n ZEI =    3   SPA =    7 ",
                                   "\n ggsOrdp \n Dimension  = 6", "\n ggsHydp ", "\n ggsPielpr ",
                                   "\n ggsBfipr ", "\n ggsBlapr ", "\n prGGSblist \n\n ZEI =    3   SPA =    9 "};
  for (char level : {'1', '2'}) {
    SCOPED_TRACE(level);
    IN_CHILD(inTempDir([level, &kLevelOne, &kLevelTwo] {
      std::string def = "title\n";
      for (int n = 1; n <= 20; ++n) def += n == 6 ? std::string(1, level) + "\n" : "0\n";
      writeFile("trace.def", def.c_str());
      TestReaction r(chain(5), {chain(4)});
      r.map(1);
      std::string trc = slurp("mapping.trc");
      for (const char* title : kLevelOne) EXPECT_NE(trc.find(title), std::string::npos) << title << trc;
      for (const char* title : kLevelTwo)
        EXPECT_EQ(trc.find(title) != std::string::npos, level == '2') << title;
    }));
  }
}

}  // namespace

namespace {

// Function 21 reports the memory of the search: the connect-tree tables
// once per side (in a fresh process, so re-run rather than forked) and the
// trees of each skeleton built.
TEST(TraceFile, MemoryLinesOfTheSearchUnderFunctionTwentyOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  IN_CHILD(inTempDir([] {
    writeFile("trace.def", (onlyFunction(21) + "1\n").c_str());
    TestReaction r(chain(5), {chain(4)});
    EXPECT_EQ(r.map(1), 0);
    std::string trc = slurp("mapping.trc");
    std::string connect = "Connect Tree Data for one Side: requ. Memory:";
    size_t first = trc.find(connect);
    ASSERT_NE(first, std::string::npos) << trc;
    EXPECT_NE(trc.find(connect, first + 1), std::string::npos) << "one line per side\n" << trc;
    EXPECT_NE(trc.find("Start Function #21  CmbTreeAlloc() \n"), std::string::npos) << trc;
    EXPECT_NE(trc.find("Mass Tree Data for one Side: nAtoms:4, Trees/atom:40, requ. Memory:"),
              std::string::npos)
        << trc;
    EXPECT_NE(trc.find("Mass Tree Data for one Side: nAtoms:5, Trees/atom:40, requ. Memory:"),
              std::string::npos)
        << trc;
  }));
}

}  // namespace

namespace {

// The values of a vector dump, read from the numbers after its title.
std::vector<int> dumpedVector(const std::string& trc, const std::string& title) {
  std::vector<int> values;
  std::string head = "\n " + title + " \n Dimension  = ";
  size_t at = trc.find(head);
  if (at == std::string::npos) return values;
  std::istringstream in(trc.substr(at + head.size()));
  int count = 0;
  in >> count;
  for (int i = 0, v = 0; i < count && in >> v; ++i) values.push_back(v);
  return values;
}

// Preparation turns each atom's mass difference into an absolute mass from
// the nominal mass of its element; at level 2 the masses of the first educt
// and the product are dumped. One unlabelled atom of every element the
// library takes (1..99): 70 in the educt, the rest in the product.
TEST(TraceFile, PreparationDumpsTheNominalMassOfEveryElement) {
  static const int kNominal[100] = {
      0,   1,   4,   7,   9,   11,  12,  14,  16,  19,  20,  23,  24,  27,  28,  31,  32,
      35,  40,  39,  40,  45,  48,  51,  52,  55,  56,  59,  58,  63,  64,  69,  74,  75,
      80,  79,  84,  85,  88,  89,  90,  93,  98,  99,  102, 103, 106, 107, 114, 115, 120,
      121, 130, 127, 132, 133, 138, 139, 140, 141, 142, 147, 152, 153, 158, 159, 164, 165,
      166, 169, 174, 175, 180, 181, 184, 187, 192, 193, 195, 197, 202, 205, 208, 209, 210,
      215, 219, 223, 223, 227, 232, 231, 238, 237, 239, 243, 247, 247, 249, 252};
  IN_CHILD(inTempDir([] {
    writeFile("trace.def", "title\n1\n2\n");
    TestMolecule educt, product;
    for (int z = 1; z <= 70; ++z) educt.elements.push_back(z);
    for (int z = 71; z <= 99; ++z) product.elements.push_back(z);
    TestReaction r(product, {educt});
    r.map(1);
    std::string trc = slurp("mapping.trc");
    std::vector<int> rct = dumpedVector(trc, "rct.mass"), pr = dumpedVector(trc, "pr.mass");
    ASSERT_EQ(rct.size(), 70u) << trc;
    ASSERT_EQ(pr.size(), 29u) << trc;
    for (int z = 1; z <= 99; ++z)
      EXPECT_EQ(z <= 70 ? rct[static_cast<size_t>(z - 1)] : pr[static_cast<size_t>(z - 71)], kNominal[z])
          << "element " << z;
  }));
}

}  // namespace
