// Molecules, atoms and bonds of group 5000 and the drawing program's group
// 8000, through the automation path and PL virtual files.
#include "pl/core/pl_buffers.h"
#include "pl/core/pl_files.h"
#include "pl/host/ct_line_buffer.h"
#include "pl/host/tests/chem_intrinsic_fixture.h"
#include "sketch/molfile/tests/nci_records.h"
#include "sketch/chem/perception/structure_match.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/bond.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ids.h"
#include "sketch/model/sketch.h"
#include "sketch/seams/pl_line_buffer_seam.h"

#include <cstring>
#include <string>
#include <vector>

namespace pl {
namespace {

// Builds molecules through numbered intrinsics, passes them through PL buffers as molfile text,
// and checks answers, errors and the stored atom records. A typical test creates a molecule, keeps
// the ids of its atoms and bonds, and hands pointers to them to each call. The fixture's
// AtomRecord leaves the sketch locked, so each look at a record is followed by UnlockSketch before
// the next intrinsic. An error of -1 stands for success. Writing a molecule may regroup its
// sketch, so atom ids taken earlier cannot be relied on after WriteMol.
TEST_F(ChemIntrinsicsTest, BuiltMoleculeIsWrittenAsAMolfile) {
  int32_t mol = CallInt(5006, {});
  ASSERT_GT(mol, 0);
  EXPECT_EQ(CallInt(5017, {&mol}), 0);
  int32_t c = Atom(mol, 0), n = Atom(mol, 300);
  int32_t bond = CallInt(5015, {&c, &n});
  ASSERT_GT(bond, 0);
  // A new atom is a carbon, so only the second one needs a type.
  int32_t nitrogen = 7;
  EXPECT_EQ(Call(5027, {&n, &nitrogen}), -1);
  EXPECT_EQ(CallInt(5017, {&mol}), 2);
  EXPECT_EQ(CallInt(5019, {&mol}), 1);

  bool ok = false;
  std::string text = WriteMol(mol, &ok);
  ASSERT_TRUE(ok);
  EXPECT_NE(text.find("V2000"), std::string::npos) << text;
  EXPECT_NE(text.find(" C   0"), std::string::npos) << text;
  EXPECT_NE(text.find(" N   0"), std::string::npos) << text;
  // The bond line in fixed columns: from atom 1 to atom 2, order 1, no stereo mark.
  EXPECT_NE(text.find("  1  2  1  0"), std::string::npos) << text;
  EXPECT_NE(text.find("M  END"), std::string::npos);
  // The writer regrouped the sketch: the old atom ids name nothing now or
  // still an atom, never something else.
  int error = 0;
  int32_t type = CallInt(5026, {&c}, &error);
  EXPECT_TRUE(error == -1 ? type == 6 : error == kArgErrAtomId);
}

TEST_F(ChemIntrinsicsTest, FilesOpenTheWrongWayAreRefused) {
  // The reader needs a file opened with "r" and the writer one opened with "w"; each is given the
  // opposite here.
  int32_t f = Open(Buffer("", 100), "w");
  int error = 0;
  EXPECT_EQ(CallInt(5000, {&f}, &error), 0);
  EXPECT_EQ(error, kArgErrValue);
  ClosePLFileId(&f);
  int32_t mol = CallInt(5006, {});
  f = Open(Buffer("x"), "r");
  EXPECT_FALSE(CallBool(5001, {&f, &mol}, &error));
  EXPECT_EQ(error, kArgErrValue);
  ClosePLFileId(&f);
  // Rubbish reads as nothing.
  EXPECT_EQ(ReadMol("not a molfile\n\n\n", &error), 0);
  // Unreadable text answers 0 just as a wrongly opened file does; the error code is what tells the
  // two apart.
  EXPECT_EQ(error, kArgErrFailed);
}

TEST_F(ChemIntrinsicsTest, SubstitutionCountsMapAndRefuse) {
  int32_t mol = CallInt(5006, {});
  int32_t a = Atom(mol, 0);
  EXPECT_EQ(CallInt(5045, {&a}), -3);
  // The cases run in order on one atom. A refused value does not keep the earlier count: after 6
  // is stored, 7 is refused and the atom reads -3 again, as when it was new.
  struct {
    int32_t value;
    int error;
    int32_t reads;
  } cases[] = {{0, -1, 0}, {-2, -1, -2}, {6, -1, 6}, {7, kArgErrValue, -3}, {-1, kArgErrValue, -3},
               {-3, -1, -3}};
  for (auto& c : cases) {
    EXPECT_EQ(Call(5046, {&a, &c.value}), c.error) << c.value;
    EXPECT_EQ(CallInt(5045, {&a}), c.reads) << c.value;
  }
  int32_t one = 1;
  EXPECT_EQ(Call(5048, {&a, &one}), kArgErrValue);
  EXPECT_EQ(CallInt(5047, {&a}), -3);
}

TEST_F(ChemIntrinsicsTest, MassesOutsideTheIsotopeFieldAreRefused) {
  int32_t mol = CallInt(5006, {});
  int32_t c = Atom(mol, 0);
  // Here a refused mass leaves the earlier one in place, so 1000 after 13 still reads 13. Setting
  // -1 removes the isotope and the atom reads carbon's 12. The upper limit lies 127 above that:
  // 139 is accepted, 140 is refused.
  struct {
    int32_t mass;
    int error;
    int32_t reads;
  } cases[] = {{13, -1, 13}, {12, -1, 12}, {-1, -1, 12}, {140, kArgErrValue, 12}, {-7, kArgErrValue, 12},
               {139, -1, 139}, {13, -1, 13}, {1000, kArgErrValue, 13}};
  for (auto& k : cases) {
    EXPECT_EQ(Call(5034, {&c, &k.mass}), k.error) << k.mass;
    EXPECT_EQ(CallInt(5033, {&c}), k.reads) << k.mass;
  }
  // 12 - 19 would read as the nominal-isotope mark.
  int32_t mark = -7;
  EXPECT_EQ(Call(5034, {&c, &mark}), kArgErrValue);
}

TEST_F(ChemIntrinsicsTest, BondTypeChangesTheOrderSums) {
  int32_t mol = CallInt(5006, {});
  int32_t a = Atom(mol, 0), b = Atom(mol, 300);
  int32_t bond = CallInt(5015, {&a, &b});
  Sketch* s = nullptr;
  // The sum is copied out before the unlock, because the record may be used only while its sketch
  // is locked.
  int before = AtomRecord(a, &s)->orderSum;
  UnlockSketch(s);
  int32_t two = 2;
  Call(5022, {&bond, &two});
  EXPECT_EQ(CallInt(5021, {&bond}), 2);
  // Going from a single to a double bond must add 1 to the stored sum of both end atoms, not only
  // to the bond's own type.
  EXPECT_EQ(AtomRecord(a, &s)->orderSum, before + 1);
  UnlockSketch(s);
  EXPECT_EQ(AtomRecord(b, &s)->orderSum, before + 1);
  UnlockSketch(s);
  int32_t wedge = 17;
  Call(5022, {&bond, &wedge});
  EXPECT_EQ(CallInt(5021, {&bond}), 17);
  // The ends come back in the order in which they were given when the bond was created, also after
  // both type changes.
  int32_t first = 0, second = 0;
  Call(5023, {&bond, &first, &second});
  EXPECT_EQ(first, a);
  EXPECT_EQ(second, b);
}

TEST_F(ChemIntrinsicsTest, ArgumentErrorsOfAtomsAndBonds) {
  int32_t mol = CallInt(5006, {});
  int32_t a = Atom(mol, 0);
  int error = 0;
  // A bond from an atom to itself is refused as a bad atom id.
  EXPECT_EQ(CallInt(5015, {&a, &a}, &error), 0);
  EXPECT_EQ(error, kArgErrAtomId);
  EXPECT_EQ(CallInt(5125, {&mol}, &error), -1);
  EXPECT_EQ(error, kArgErrAtomId);
  // The id of an atom is a valid object id, so the complaint is about the object's type and not
  // about the id.
  EXPECT_EQ(CallInt(5021, {&a}, &error), 0);
  EXPECT_EQ(error, kArgErrObjectType);
  int32_t zero = 0;
  // Indexes count from 1, so 0 is already out of range.
  EXPECT_EQ(CallInt(5018, {&mol, &zero}, &error), 0);
  EXPECT_EQ(error, kArgErrIndex);
  // An abbreviation atom keeps its type.
  Sketch* s = nullptr;
  // The element is written straight into the record, which gives an atom of this type without
  // building an abbreviation.
  AtomRecord(a, &s)->element = kElemResidue;
  UnlockSketch(s);
  int32_t seven = 7;
  EXPECT_EQ(Call(5027, {&a, &seven}), kArgErrAtomType);
  EXPECT_EQ(CallInt(5026, {&a}), kElemResidue);
}

TEST_F(ChemIntrinsicsTest, SymbolsAndTypes) {
  EXPECT_EQ(Str(5028, 7), "N");
  EXPECT_EQ(Str(5028, 257), "Q");
  EXPECT_EQ(Str(5028, 100000), "");
  char symbol[] = "Cl";
  EXPECT_EQ(CallInt(5029, {symbol}), 17);
}

TEST_F(ChemIntrinsicsTest, Group8000AnswersAndRefuses) {
  int32_t mol = CallInt(5006, {});
  Atom(mol, 0);
  int error = 0;
  EXPECT_FALSE(CallBool(8151, {&mol, &mol}, &error));
  EXPECT_EQ(error, kArgErrSketchId);
  int32_t bad = 424242;
  // The buffer starts with a character in it, so the empty string must come from the call. An
  // unknown id is no error here, only an empty answer.
  char out[4096] = "x";
  EXPECT_EQ(Call(8105, {&bad}, out), -1);
  EXPECT_STREQ(out, "");
  Call(8105, {&mol}, out);
  // The molecule holds one carbon; its hydrogens are implied by the valence and counted in the
  // formula.
  EXPECT_STREQ(out, "CH4");
  EXPECT_EQ(CallInt(8184, {}), 1);
  // The last error is cleared first, so that the id read below can only come from the unserved
  // number 8000. The result keeps its 77, which shows that nothing was written to it.
  PLClearLastError();
  int32_t v = 77;
  XILArgs r{};
  r.result = &v;
  XILCallbackFunction(&r, 8000);
  EXPECT_EQ(PLGetLastError().id, 26873);
  EXPECT_EQ(v, 77);
}


// Each NCI record goes through a PL buffer: read, written back, read again;
// the second read is the same structure as a direct read and has its
// formula.
TEST_F(ChemIntrinsicsTest, NciRecordsRoundTripThroughPLBuffers) {
  std::vector<std::string> records = NciRecords(VOKA_TEST_DATA_DIR);
  // Without this count, an empty list of records would skip the loop and the test would pass.
  ASSERT_EQ(records.size(), 200u);
  int index = 0;
  for (const std::string& record : records) {
    ++index;
    int32_t direct = ReadMol(record);
    ASSERT_GT(direct, 0) << index;
    std::string formula = Str(5223, direct);
    // The record is read a second time for writing, because the writer may regroup its sketch; the
    // direct read stays untouched for the comparison.
    int32_t first = ReadMol(record);
    bool ok = false;
    std::string written = WriteMol(first, &ok);
    ASSERT_TRUE(ok) << index;
    int32_t again = ReadMol(written);
    ASSERT_GT(again, 0) << index;
    Sketch* a = PLLockSketch(direct);
    Sketch* b = PLLockSketch(again);
    EXPECT_EQ(ExactMatch(a, b), 1) << index;
    UnlockSketch(a);
    UnlockSketch(b);
    EXPECT_EQ(Str(5223, again), formula) << index;
    // Two failed formula calls would both give an empty text and compare as equal.
    EXPECT_FALSE(formula.empty()) << index;
    // Three sketches are made for a record, so 200 records would otherwise leave 600 behind.
    for (int32_t id : {direct, first, again}) PLDeleteSketch(id);
  }
}

}  // namespace
}  // namespace pl

namespace pl {
namespace {

// Moving the selected atoms with a depth moves them only in depth: the
// written molfile gives the same x and y as for the molecule left in place,
// to the last decimal, and another z.
TEST_F(ChemIntrinsicsTest, ADepthMoveOfTheSelectionChangesOnlyTheWrittenZ) {
  // Builds the same two-atom molecule anew for each depth, so that the depth is the only
  // difference between the two texts.
  auto built = [&](double depth) {
    int32_t mol = CallInt(5006, {});
    int32_t c = Atom(mol, 0), n = Atom(mol, 300);
    CallInt(5015, {&c, &n});
    Call(2034, {&c});
    Call(2034, {&n});
    double none = 0;
    Call(2070, {&mol, &none, &none, &depth});
    return WriteMol(mol);
  };
  // The x-y-z columns of the atom lines.
  auto coordinates = [](const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    for (int line = 0; at < text.size(); ++line) {
      size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      if (line >= 4 && line < 6) lines.push_back(text.substr(at, 30));
      at = end + 1;
    }
    return lines;
  };
  std::vector<std::string> still = coordinates(built(0)), moved = coordinates(built(500));
  ASSERT_EQ(still.size(), 2u);
  ASSERT_EQ(moved.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(moved[i].substr(0, 20), still[i].substr(0, 20)) << "atom " << i + 1;
    EXPECT_NE(moved[i].substr(20), still[i].substr(20)) << "atom " << i + 1;
  }
}

TEST_F(ChemIntrinsicsTest, PackedSketchServices) {
  int32_t mol = CallInt(5006, {});
  Atom(mol, 0);
  Atom(mol, 300);
  int32_t size = -1;
  int32_t buffer = CallInt(11911, {&mol, &size});
  ASSERT_GT(buffer, 0);
  uint32_t capacity = 0;
  uint8_t* bytes = PLGetPtrFromBufID(buffer, &capacity);
  ASSERT_NE(bytes, nullptr);
  // The reported size covers the whole buffer, with no spare room at its end.
  EXPECT_EQ(static_cast<uint32_t>(size), capacity);
  // The sketch was handed over.
  EXPECT_EQ(PLLockSketch(mol), nullptr);
  // Unpacking gives no id in this program, and leaves nothing behind.
  EXPECT_EQ(CallInt(11910, {bytes, &size}), 0);
  int32_t bad = 0;
  // Set to -1 again, so that the 0 below shows that a refused call writes the size too.
  size = -1;
  EXPECT_EQ(CallInt(11911, {&bad, &size}), 0);
  EXPECT_EQ(size, 0);
}

}  // namespace
}  // namespace pl
