// S-groups, abbreviations, data S-groups, R-groups and sequences of group
// 5000, through the automation path.
#include "core/files/directories.h"
#include "pl/host/tests/chem_intrinsic_fixture.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/residues/residue_library.h"
#include "sketch/residues/sequence_types.h"

#include <string>
#include <vector>

namespace pl {
namespace {

// A chain of four carbon atoms; its two middle atoms in collection 1.
class SgroupIntrinsicsTest : public ChemIntrinsicsTest {
 protected:
  // Atoms lie at x 0, 300, 600 and 900, and bond i joins atoms i and i + 1. With atoms 1 and 2 in
  // collection 1, bond 1 lies inside the later S-group while bonds 0 and 2 cross its border. The
  // tests below count on this layout for their two crossing bonds and for which atoms are inner or
  // outer.
  void SetUp() override {
    ChemIntrinsicsTest::SetUp();
    mol_ = CallInt(5006, {});
    for (int i = 0; i < 4; ++i) atoms_[i] = Atom(mol_, 300.0 * i);
    for (int i = 0; i < 3; ++i) bonds_[i] = CallInt(5015, {&atoms_[i], &atoms_[i + 1]});
    int32_t one = 1;
    Call(5078, {&atoms_[1], &one});
    Call(5078, {&atoms_[2], &one});
  }
  // Makes an S-group of the given type from collection 1, which SetUp has filled. A test that
  // wants another collection has to call 5171 itself. The error is passed on where the caller
  // gives a place for it.
  int32_t MakeSgroup(int32_t type, int* error = nullptr) {
    int32_t col = 1;
    return CallInt(5171, {&mol_, &col, &type}, error);
  }
  // Runs a string getter on one id. The buffer starts zeroed, so a getter that writes nothing
  // reads as an empty string, which the check after deleting a data S-group relies on.
  std::string StrOf(int n, int32_t id) {
    char out[4096] = {};
    Call(n, {&id}, out);
    return out;
  }
  // The byte starts as 0xEE, so a getter that really answers 0 can be told from one that leaves
  // the result alone.
  uint8_t CharOf(int n, int32_t id) {
    uint8_t c = 0xEE;
    Call(n, {&id}, &c);
    return c;
  }
  int32_t mol_ = 0;
  int32_t atoms_[4] = {};
  int32_t bonds_[3] = {};
};

TEST_F(SgroupIntrinsicsTest, CreatedSgroupHasItsCrossingBondsAndBrackets) {
  int error = 0;
  int32_t s = MakeSgroup(3, &error);
  ASSERT_GT(s, 0) << error;
  EXPECT_EQ(CallInt(5174, {&mol_}), 1);
  int32_t one = 1, zero = 0;
  EXPECT_EQ(CallInt(5175, {&mol_, &one}), s);
  // Items are counted from 1. Number 0 answers -1 here and raises no error; an error value of -1
  // stands for success throughout these tests.
  EXPECT_EQ(CallInt(5175, {&mol_, &zero}, &error), -1);
  EXPECT_EQ(error, -1);
  EXPECT_EQ(CallInt(5176, {&s}), 3);
  EXPECT_EQ(CallInt(5194, {&s}), 2);
  // A lower bound, since the number of brackets may exceed the number of crossing bonds. The
  // bracket test therefore asks for the count instead of assuming 2.
  EXPECT_GE(CallInt(5199, {&s}), 2);
  // Crossing bond 1 leads from a member atom to an outside atom.
  int32_t inner = 0, outer = 0;
  // The order of the crossing bonds is left open, so either end of the chain is accepted: bond 0
  // between atoms 1 and 0, or bond 2 between atoms 2 and 3.
  int32_t bond = CallInt(5195, {&s, &one, &inner, &outer});
  EXPECT_TRUE(bond == bonds_[0] || bond == bonds_[2]);
  EXPECT_TRUE(inner == atoms_[1] || inner == atoms_[2]);
  EXPECT_TRUE(outer == atoms_[0] || outer == atoms_[3]);
  int32_t three = 3;
  // There are two crossing bonds, so number 3 is past the end. The two outputs still hold the atom
  // ids of the call before, and finding 0 in them shows that a refused call clears them.
  EXPECT_EQ(CallInt(5195, {&s, &three, &inner, &outer}, &error), 0);
  EXPECT_EQ(error, kArgErrObjectType);
  EXPECT_EQ(inner, 0);
  EXPECT_EQ(outer, 0);
  EXPECT_EQ(CallInt(5193, {&atoms_[1]}), s);
  EXPECT_EQ(CallInt(5193, {&atoms_[0]}), 0);
  // Two crossing bonds make no correspondence.
  int32_t b[4] = {9, 9, 9, 9};
  // The outputs start as 9 so that the zeros must have been written by the call. A full
  // correspondence names four bonds, as the rows for a polymer unit in sgroup_rxn_rows.h do.
  EXPECT_FALSE(CallBool(5182, {&s, &b[0], &b[1], &b[2], &b[3]}));
  for (int32_t v : b) EXPECT_EQ(v, 0);
  // Collection 0 and a bad molecule are refused.
  int32_t bad = 0, type = 3;
  EXPECT_EQ(CallInt(5171, {&mol_, &bad, &type}, &error), 0);
  EXPECT_EQ(error, kArgErrCollection);
}

TEST_F(SgroupIntrinsicsTest, PolymerPropertiesAreChecked) {
  int32_t s = MakeSgroup(3);
  ASSERT_GT(s, 0);
  // Each case holds a setter, the value to set, whether it is accepted, and the getter that reads
  // the same property back.
  struct {
    int number;
    int32_t value;
    bool ok;
    int getter;
  } cases[] = {
      {5184, 2, false, 5176},  {5184, 19, false, 5176}, {5186, 2, true, 5178},  {5186, 3, false, 5178},
      {5187, 1, true, 5179},   {5187, 2, false, 5179},  {5188, 100, true, 5180}, {5188, 101, false, 5180},
      {5188, -1, false, 5180}, {5191, -7, true, 5183},  {5189, 3, false, 5181},
  };
  // The cases share one S-group, so their order matters and the old value is read afresh for each.
  // For example, 5186 first stores 2; the next case offers 3, is refused, and 5178 must still
  // answer 2. A refused case also has to report kArgErrObjectType.
  for (auto& c : cases) {
    int32_t before = CallInt(c.getter, {&s});
    int error = 0;
    EXPECT_EQ(CallBool(c.number, {&s, &c.value}, &error), c.ok) << c.number << " " << c.value;
    EXPECT_EQ(error, c.ok ? -1 : kArgErrObjectType) << c.number << " " << c.value;
    EXPECT_EQ(CallInt(c.getter, {&s}), c.ok ? c.value : before) << c.number << " " << c.value;
  }
  // A MUL S-group takes a repeat count.
  int32_t mul = 16, three = 3;
  // The type has to change first. The table above offered the same repeat count of 3 while the
  // type was still 3, and it was refused.
  EXPECT_TRUE(CallBool(5184, {&s, &mul}));
  EXPECT_TRUE(CallBool(5189, {&s, &three}));
  EXPECT_EQ(CallInt(5181, {&s}), 3);
  // The last type a program may set is 18 (ANY); 19 was refused above.
  int32_t any = 18;
  EXPECT_TRUE(CallBool(5184, {&s, &any}));
  EXPECT_EQ(CallInt(5176, {&s}), 18);
  // SRU labels: printable and not blank, for an SRU only.
  int32_t sru = 3;
  // The type was left at 18 by the check above, and labels are accepted only while it is 3.
  CallBool(5184, {&s, &sru});
  uint8_t blank = ' ', x = 'x', digit = '5';
  int error = 0;
  // A blank is refused by the answer alone; no error is raised, unlike the refused values in the
  // table above.
  EXPECT_FALSE(CallBool(5185, {&s, &blank}, &error));
  EXPECT_EQ(error, -1);
  EXPECT_TRUE(CallBool(5185, {&s, &x}));
  EXPECT_EQ(CharOf(5177, s), 'x');
  // A digit is accepted, yet it is not what comes back: after setting '5' the getter answers 'n'.
  EXPECT_TRUE(CallBool(5185, {&s, &digit}));
  EXPECT_EQ(CharOf(5177, s), 'n');
  // Once the type is 16 the label getter answers 0. CharOf starts from 0xEE, so this 0 comes from
  // the call.
  CallBool(5184, {&s, &mul});
  EXPECT_EQ(CharOf(5177, s), 0);
}

TEST_F(SgroupIntrinsicsTest, BracketsReadWriteAndLayOut) {
  int32_t s = MakeSgroup(3);
  ASSERT_GT(s, 0);
  int32_t one = 1;
  // Four different values, so that a mix-up of corners or of x and y in either the setter or the
  // getter would show.
  double x1 = 10, y1 = 20, x2 = 30, y2 = 400;
  EXPECT_TRUE(CallBool(5201, {&s, &one, &x1, &y1, &x2, &y2}));
  double v[4] = {};
  EXPECT_TRUE(CallBool(5200, {&s, &one, &v[0], &v[1], &v[2], &v[3]}));
  EXPECT_EQ(v[0], 10);
  EXPECT_EQ(v[1], 20);
  EXPECT_EQ(v[2], 30);
  EXPECT_EQ(v[3], 400);
  // One past the real count, which is asked for because it is only known to be at least 2.
  int32_t beyond = CallInt(5199, {&s}) + 1;
  int error = 0;
  // v still holds 10, 20, 30 and 400 from the good read, so the zeros checked next prove that a
  // refused read clears its outputs.
  EXPECT_FALSE(CallBool(5200, {&s, &beyond, &v[0], &v[1], &v[2], &v[3]}, &error));
  EXPECT_EQ(error, kArgErrObjectType);
  for (double d : v) EXPECT_EQ(d, 0.0);
  EXPECT_TRUE(CallBool(5202, {&s}));
  // Another item is no S-group.
  EXPECT_FALSE(CallBool(5202, {&atoms_[0]}, &error));
  EXPECT_EQ(error, kArgErrObjectType);
  int32_t bad = 765432;
  // An id that names no object gives kArgErrSgroupId, while the atom above, a valid id of the
  // wrong type, gives kArgErrObjectType. Callers can tell the two mistakes apart.
  EXPECT_FALSE(CallBool(5202, {&bad}, &error));
  EXPECT_EQ(error, kArgErrSgroupId);
}

TEST_F(SgroupIntrinsicsTest, DeletingAndLabels) {
  int32_t s = MakeSgroup(3);
  ASSERT_GT(s, 0);
  char label[] = "Ph", blank[] = "BLANK", empty[] = "";
  EXPECT_EQ(Call(5140, {&s, label}), -1);
  EXPECT_EQ(StrOf(5139, s), "Ph");
  // The word BLANK is refused in the same way as an empty label, and the label set before stays in
  // place.
  EXPECT_EQ(Call(5140, {&s, blank}), kArgErrString);
  EXPECT_EQ(Call(5140, {&s, empty}), kArgErrString);
  EXPECT_EQ(StrOf(5139, s), "Ph");
  // A longer label reaches the program as its first 255 characters.
  std::string longLabel;
  // 300 letters, well over the limit of 255. The repeating alphabet makes a shifted or wrongly cut
  // text differ from the expected prefix.
  for (int i = 0; i < 300; ++i) longLabel += static_cast<char>('a' + i % 26);
  EXPECT_EQ(Call(5140, {&s, longLabel.data()}), -1);
  EXPECT_EQ(StrOf(5139, s), longLabel.substr(0, 255));
  EXPECT_EQ(Call(5140, {&s, label}), -1);
  // For an atom id this setter reports kArgErrSgroupId, not the kArgErrObjectType that 5202 gives
  // for the same mistake.
  EXPECT_EQ(Call(5140, {&atoms_[0], label}), kArgErrSgroupId);
  // An expanded S-group cannot be contracted again through its atom ids.
  EXPECT_TRUE(CallBool(5141, {&s}));
  int error = 0;
  EXPECT_EQ(CallInt(5136, {&s}, &error), 0);
  EXPECT_EQ(error, kArgErrSgroupState);
  // 5134 expands through the atom that stands for a contracted abbreviation. A plain atom has the
  // wrong atom type, and a bond is not an atom at all, so the two errors differ.
  EXPECT_EQ(CallInt(5134, {&atoms_[0]}, &error), 0);
  EXPECT_EQ(error, kArgErrAtomType);
  EXPECT_EQ(CallInt(5134, {&bonds_[0]}, &error), 0);
  EXPECT_EQ(error, kArgErrAtomId);
  // DeleteSgroup reports 27 for an item that is no S-group.
  EXPECT_FALSE(CallBool(5173, {&atoms_[0]}, &error));
  EXPECT_EQ(error, kArgErrSgroupState);
  // Deleting the S-group removes the grouping but none of the four atoms of the chain.
  EXPECT_TRUE(CallBool(5173, {&s}));
  EXPECT_EQ(CallInt(5174, {&mol_}), 0);
  EXPECT_EQ(CallInt(5017, {&mol_}), 4);
  // An abbreviation needs a label.
  int32_t atomId = 99;
  // atomId starts at 99, so the 0 checked afterwards shows that the output is cleared even when no
  // abbreviation is made.
  EXPECT_EQ(CallInt(5131, {&mol_, empty, &atomId}, &error), 0);
  EXPECT_EQ(error, kArgErrString);
  EXPECT_EQ(atomId, 0);
}

// SetAtomCoords on a contracted abbreviation moves the fragment it holds
// by as much as the atom.
TEST_F(SgroupIntrinsicsTest, MovingAContractedAbbreviationTakesItsFragmentAlong) {
  // 5131 builds the abbreviation from the selection. New objects arrive selected, so the selection
  // is cleared first and then holds just the two middle atoms and the bond between them; otherwise
  // the whole chain would take part.
  Call(2037, {&mol_});
  Call(2034, {&atoms_[1]});
  Call(2034, {&atoms_[2]});
  Call(2034, {&bonds_[1]});
  char label[] = "Et";
  int32_t atom = 0;
  int error = 0;
  ASSERT_GT(CallInt(5131, {&mol_, label, &atom}, &error), 0) << error;
  ASSERT_GT(atom, 0);
  auto coords = [this](int32_t id) {
    double x = 0, y = 0, z = 0;
    Call(5039, {&id, &x, &y, &z});
    return std::vector<double>{x, y, z};
  };
  // 5137 leads from the contracted atom to the fragment behind it, and 5018 then picks that
  // fragment's first atom, whose position can be compared.
  int32_t fragment = CallInt(5137, {&atom});
  ASSERT_GT(fragment, 0);
  int32_t first = 1;
  int32_t inner = CallInt(5018, {&fragment, &first});
  ASSERT_GT(inner, 0);
  // Both positions are read before the move, since the test compares distances moved and not
  // absolute places: the atom and the inner atom must each shift by 600 in x and 300 in y.
  const std::vector<double> at = coords(atom), innerAt = coords(inner);
  double x = at[0] + 600, y = at[1] + 300, z = 0;
  Call(5040, {&atom, &x, &y, &z});
  EXPECT_EQ(coords(atom), (std::vector<double>{x, y, 0}));
  const std::vector<double> moved = coords(inner);
  EXPECT_EQ(moved[0], innerAt[0] + 600);
  EXPECT_EQ(moved[1], innerAt[1] + 300);
}

// An abbreviation made from two atoms moves between its contracted and
// expanded forms, and each form answers as what it is.
TEST_F(SgroupIntrinsicsTest, AnAbbreviationContractsExpandsAndIsDeleted) {
  Call(2037, {&mol_});
  Call(2034, {&atoms_[1]});
  Call(2034, {&atoms_[2]});
  Call(2034, {&bonds_[1]});
  char label[] = "Et";
  int32_t atom = 0;
  int error = 0;
  // Two ids come back: the S-group as the answer and the atom that stands for it through the
  // output argument. 5136 leads from the S-group to the atom and 5135 back again, which the checks
  // below confirm in both directions.
  int32_t contracted = CallInt(5131, {&mol_, label, &atom}, &error);
  ASSERT_GT(contracted, 0) << error;
  ASSERT_GT(atom, 0);
  EXPECT_FALSE(CallBool(5141, {&contracted}));
  EXPECT_EQ(CallInt(5136, {&contracted}), atom);
  EXPECT_EQ(CallInt(5135, {&atom}), contracted);
  // Contracting what is already contracted is refused with a state error and changes nothing that
  // the next step needs.
  EXPECT_EQ(CallInt(5133, {&contracted}, &error), 0);
  EXPECT_EQ(error, kArgErrSgroupState) << "already contracted";
  // Expanded, it is an S-group of the molecule again.
  int32_t expanded = CallInt(5134, {&atom}, &error);
  ASSERT_GT(expanded, 0) << error;
  EXPECT_TRUE(CallBool(5141, {&expanded}));
  EXPECT_EQ(StrOf(5139, expanded), "Et");
  EXPECT_EQ(CallInt(5136, {&expanded}, &error), 0);
  EXPECT_EQ(error, kArgErrSgroupState);
  // 5133 answers the id of an atom, not of an S-group, so 5135 has to be asked for the S-group
  // before it can be deleted.
  int32_t again = CallInt(5133, {&expanded}, &error);
  EXPECT_GT(again, 0) << "contracted again into a residue atom; error " << error;
  int32_t sgroup = CallInt(5135, {&again});
  ASSERT_GT(sgroup, 0);
  // Deleting the abbreviation keeps its atoms in the molecule.
  EXPECT_EQ(Call(5132, {&sgroup}), -1);
  // The abbreviation made the chain a molecule group of the sketch.
  int32_t first = 1;
  // The chain is no longer reached as before: the first item of mol_ is now a group, and 2043
  // gives the molecule inside it. That molecule must have all four atoms and no S-group left.
  int32_t group = CallInt(2027, {&mol_, &first});
  int32_t molecule = CallInt(2043, {&group});
  ASSERT_GT(molecule, 0);
  EXPECT_EQ(CallInt(5017, {&molecule}), 4);
  EXPECT_EQ(CallInt(5174, {&molecule}), 0);
}

TEST_F(SgroupIntrinsicsTest, CollectingSgroupBasis) {
  int32_t s = MakeSgroup(3);
  ASSERT_GT(s, 0);
  int32_t col = 9;
  EXPECT_TRUE(CallBool(5192, {&s, &col}));
  // The S-group, its two member atoms and two crossing bonds.
  EXPECT_EQ(CallInt(5074, {&mol_, &col}), 2);
  EXPECT_EQ(CallInt(5075, {&mol_, &col}), 2);
  // Collection 9 is used again on purpose. It held two atoms a moment ago, and the count of 0
  // afterwards shows that the new collecting replaces the old members instead of adding to them.
  EXPECT_EQ(CallInt(5196, {&s, &col}), 1);
  EXPECT_EQ(CallInt(5074, {&mol_, &col}), 0);
}

TEST_F(SgroupIntrinsicsTest, DataSgroups) {
  int error = 0;
  int32_t one = 1, zero = 0;
  // With no data S-group yet, asking for the first answers -1 without an error, as it does for
  // plain S-groups.
  EXPECT_EQ(CallInt(5206, {&mol_, &one}, &error), -1);
  EXPECT_EQ(error, -1);
  char name[] = "pKa", value[] = "12";
  double left = 100, top = 200;
  EXPECT_EQ(CallInt(5203, {&mol_, &zero, name, value, &left, &top}, &error), 0);
  EXPECT_EQ(error, kArgErrCollection);
  int32_t d = CallInt(5203, {&mol_, &one, name, value, &left, &top}, &error);
  ASSERT_GT(d, 0) << error;
  EXPECT_EQ(CallInt(5205, {&mol_}), 1);
  EXPECT_EQ(CallInt(5206, {&mol_, &one}), d);
  EXPECT_EQ(StrOf(5207, d), "pKa");
  EXPECT_EQ(StrOf(5209, d), "12");
  int32_t col = 3;
  EXPECT_EQ(CallInt(5219, {&d, &col}), 2);
  EXPECT_EQ(CallInt(5074, {&mol_, &col}), 2);
  // The same collection is filled from an atom this time. The two atoms collected before are gone,
  // so the atom count falls from 2 to 0.
  EXPECT_EQ(CallInt(5220, {&atoms_[1], &col}), 1);
  EXPECT_EQ(CallInt(5074, {&mol_, &col}), 0);

  // Tags: A, then B, then none.
  struct {
    uint8_t tag;
    const char* shown;
  } tags[] = {{'A', "A = 12"}, {'B', "B = 12"}, {0, "12"}};
  // The shown text is put together from tag and value. Setting B after A must give "B = 12", not
  // "B = A = 12", so the tag is kept apart from the value; tag 0 brings back the bare "12".
  for (auto& t : tags) {
    EXPECT_TRUE(CallBool(5216, {&d, &t.tag}));
    EXPECT_EQ(StrOf(5209, d), t.shown) << int(t.tag);
  }
  char longName[] = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";
  // The name has 40 characters and 33 are kept: the 26 letters and the digits 0 to 6.
  EXPECT_TRUE(CallBool(5213, {&d, longName}));
  EXPECT_EQ(StrOf(5207, d), std::string(longName).substr(0, 33));
  int32_t four = 4, two = 2, eleven = 11, five = 5;
  // 4 is refused without an error, whereas 11 for 5217 below reports kArgErrObjectType. A caller
  // of 5214 has to look at the answer itself.
  EXPECT_FALSE(CallBool(5214, {&d, &four}, &error));
  EXPECT_EQ(error, -1);
  EXPECT_TRUE(CallBool(5214, {&d, &two}));
  EXPECT_EQ(CallInt(5208, {&d}), 2);
  EXPECT_FALSE(CallBool(5217, {&d, &eleven}, &error));
  EXPECT_EQ(error, kArgErrObjectType);
  EXPECT_TRUE(CallBool(5217, {&d, &five}));
  EXPECT_EQ(CallInt(5211, {&d}), 5);
  double x = 1.0, y = 2.0, rx = 0, ry = 0;
  EXPECT_TRUE(CallBool(5218, {&d, &x, &y}));
  EXPECT_TRUE(CallBool(5212, {&d, &rx, &ry}));
  EXPECT_EQ(rx, 1.0);
  EXPECT_EQ(ry, 2.0);
  char other[] = "7.5";
  EXPECT_TRUE(CallBool(5215, {&d, other}));
  EXPECT_EQ(StrOf(5209, d), "7.5");
  // A longer value reaches the program as its first 255 characters.
  std::string digits;
  for (int i = 0; i < 300; ++i) digits += static_cast<char>('0' + i % 10);
  EXPECT_TRUE(CallBool(5215, {&d, digits.data()}));
  EXPECT_EQ(StrOf(5209, d), digits.substr(0, 255));
  EXPECT_TRUE(CallBool(5215, {&d, other}));
  // Deleting: 27 for another item type.
  EXPECT_FALSE(CallBool(5204, {&atoms_[0]}, &error));
  EXPECT_EQ(error, kArgErrSgroupState);
  EXPECT_TRUE(CallBool(5204, {&d}));
  EXPECT_EQ(CallInt(5205, {&mol_}), 0);
  // The id is stale after the deletion, and the name getter answers an empty string for it.
  EXPECT_EQ(StrOf(5207, d), "");
}

TEST_F(SgroupIntrinsicsTest, RGroupsAndRLogic) {
  int32_t q = CallInt(5006, {});
  int32_t three = 3;
  // The number 3 is the R-group's name, not its position. 5101 searches by that number and fails
  // for 2, while 5102 goes by position and refuses 0 as an index.
  int32_t r = CallInt(5097, {&q, &three});
  ASSERT_GT(r, 0);
  EXPECT_EQ(CallInt(5100, {&q}), 1);
  EXPECT_EQ(CallInt(5103, {&r}), 3);
  EXPECT_EQ(CallInt(5101, {&q, &three}), r);
  int error = 0;
  int32_t zero = 0, one = 1, two = 2;
  EXPECT_EQ(CallInt(5102, {&q, &zero}, &error), 0);
  EXPECT_EQ(error, kArgErrIndex);
  EXPECT_EQ(CallInt(5101, {&q, &two}, &error), 0);
  EXPECT_EQ(error, kArgErrFailed);
  // Members are copies in the chain.
  int32_t member = CallInt(5099, {&r, &mol_});
  ASSERT_GT(member, 0);
  EXPECT_EQ(CallInt(5104, {&r}), 1);
  EXPECT_EQ(CallInt(5105, {&r, &one}), member);
  EXPECT_EQ(CallInt(5105, {&r, &two}, &error), 0);
  EXPECT_EQ(error, kArgErrIndex);
  EXPECT_EQ(CallInt(5105, {&atoms_[0], &one}, &error), 0);
  EXPECT_EQ(error, kArgErrObjectId);
  int32_t contents = CallInt(5008, {&member});
  EXPECT_EQ(CallInt(5017, {&contents}), 4);

  // R-logic: a getter makes the item and its default entry.
  EXPECT_EQ(StrOf(5110, r), ">0");
  char good[] = "1-3,>5", bad[] = "2 or more";
  EXPECT_EQ(Call(5111, {&r, good}), -1);
  EXPECT_EQ(StrOf(5110, r), "1-3,>5");
  // The bad text is tried after a good one, so that reading "1-3,>5" again shows a refused text
  // leaves the old one untouched.
  EXPECT_EQ(Call(5111, {&r, bad}), kArgErrValue);
  EXPECT_EQ(StrOf(5110, r), "1-3,>5");
  {
    // Without a sketch window the new item's top-right corner is at 1440,
    // 1440.
    Sketch* s = nullptr;
    // Item locks the sketch that holds the R-group and hands it out through s. The lock is held
    // while the bounds are read and given back before the next call.
    Item(r, &s);
    ASSERT_NE(s, nullptr);
    const int32_t logic = FindNextObjOfType(s, kObjRLogic, 0);
    ASSERT_GE(logic, 0);
    SkRect box{};
    GetObjBounds(s, logic, &box);
    UnlockSketch(s);
    EXPECT_EQ(box.right, 1440);
    EXPECT_EQ(box.top, 1440);
  }
  // The occurrence field holds 59 characters; a longer text keeps its
  // first 59 and the entry's next field stays as it was.
  std::string longer;
  while (longer.size() < 70) longer += "12,";
  longer.resize(70);
  std::vector<char> longerText(longer.begin(), longer.end());
  longerText.push_back('\0');
  EXPECT_EQ(Call(5111, {&r, longerText.data()}), -1);
  EXPECT_EQ(StrOf(5110, r), longer.substr(0, 59));
  EXPECT_FALSE(CallBool(5112, {&r}));
  EXPECT_EQ(Call(5111, {&r, good}), -1);
  // Flag and number are given values of their own so that the removal below has something to
  // reset.
  uint8_t yes = 1;
  Call(5113, {&r, &yes});
  EXPECT_TRUE(CallBool(5112, {&r}));
  int32_t seven = 7;
  Call(5115, {&r, &seven});
  EXPECT_EQ(CallInt(5114, {&r}), 7);
  // This removes the R-logic of R-group 3. The getters that follow make a new default entry, which
  // is why the flag reads false and the text is ">0" again.
  EXPECT_TRUE(CallBool(5238, {&q, &three}));
  EXPECT_FALSE(CallBool(5112, {&r}));
  EXPECT_EQ(StrOf(5110, r), ">0");
  // Without R-logic the removal answers false quietly.
  EXPECT_FALSE(CallBool(5238, {&mol_, &three}, &error));
  EXPECT_EQ(error, -1);
  int32_t badMol = 888888;
  EXPECT_FALSE(CallBool(5238, {&badMol, &three}, &error));
  EXPECT_EQ(error, kArgErrSketchId);
  // The R-group goes, and its old id is then refused with kArgErrRGroupId.
  Call(5098, {&r});
  EXPECT_EQ(CallInt(5100, {&q}), 0);
  EXPECT_EQ(CallInt(5103, {&r}, &error), 0);
  EXPECT_EQ(error, kArgErrRGroupId);
}

TEST_F(SgroupIntrinsicsTest, RGroupLabelAtoms) {
  int32_t label = 275, one = 1, three = 3;
  // The label has to be set before R-groups can be listed on the atom. Atom 1 never gets it, and
  // asking for its count at the end is refused with kArgErrObjectType.
  Call(5027, {&atoms_[0], &label});
  Call(5108, {&atoms_[0], &one});
  Call(5108, {&atoms_[0], &three});
  // Adding 3 a second time has no effect, so the list is 1, 3 and the count is 2.
  Call(5108, {&atoms_[0], &three});
  EXPECT_EQ(CallInt(5106, {&atoms_[0]}), 2);
  // 5109 takes a position, not an R-group number. Removing position 1 leaves 3 as the first entry;
  // the later call with 3 is refused as an index although number 3 is in the list.
  Call(5109, {&atoms_[0], &one});
  EXPECT_EQ(CallInt(5106, {&atoms_[0]}), 1);
  EXPECT_EQ(CallInt(5107, {&atoms_[0], &one}), 3);
  int error = 0;
  EXPECT_EQ(Call(5109, {&atoms_[0], &three}), kArgErrIndex);
  EXPECT_EQ(CallInt(5106, {&atoms_[1]}, &error), 0);
  EXPECT_EQ(error, kArgErrObjectType);
}

TEST_F(SgroupIntrinsicsTest, SequencesRefuseWhatIsNoResidue) {
  int32_t bad = 0;
  char map[] = "", code[] = "A";
  double x = 0, y = 0;
  int error = 0;
  // A sketch id of 0 gives 0 without an error, while the unknown residue id below reports
  // kArgErrObjectId.
  EXPECT_EQ(CallInt(5149, {&bad, map, code, &x, &y}, &error), 0);
  EXPECT_EQ(error, -1);
  int32_t missing = 777001;
  EXPECT_EQ(CallInt(5153, {&missing}, &error), 0);
  EXPECT_EQ(error, kArgErrObjectId);
  // A plain atom has no neighbours in a sequence and no attachments.
  EXPECT_EQ(CallInt(5153, {&atoms_[0]}), 0);
  uint8_t x_ = 'x';
  EXPECT_EQ(CallInt(5160, {&atoms_[0], &x_}), 0);
  char context[16] = "junk";
  int32_t size = 16;
  // The buffer starts as "junk" so that the empty string must come from the call: even when it
  // answers false it leaves a valid, empty text.
  EXPECT_FALSE(CallBool(5158, {&atoms_[0], &size, context}));
  EXPECT_STREQ(context, "");
  char file[] = "/nonexistent/x.seq";
  int32_t first = 5;
  uint8_t dash = '-';
  EXPECT_EQ(CallInt(5161, {file, map, &bad, &dash, &first}), 0);
}


// With the shipped amino-acid map, a sequence is made, grown at both ends
// and walked through the intrinsics.
TEST_F(SgroupIntrinsicsTest, ASequenceIsBuiltAndWalked) {
  // The template directory is pointed at the source tree so that aas.map can be found. The library
  // is freed after that and the sequence types set up, so that nothing loaded earlier stands in
  // for the files there; both are freed again at the end.
  QELSetDirStr(VOKA_SOURCE_ROOT "/sketch/residues/templates/", kQELDirTemplate);
  FreeResidueLibrary();
  InitSequenceTypes();
  int32_t seq = CallInt(5006, {});
  char map[] = "aas.map", a[] = "A", c[] = "C", g[] = "G";
  double x = 0, y = 0;
  int error = 0;
  int32_t first = CallInt(5149, {&seq, map, a, &x, &y}, &error);
  ASSERT_GT(first, 0) << error;
  int32_t second = CallInt(5150, {&first, map, c});
  ASSERT_GT(second, 0);
  uint8_t before = 1;
  // With the flag set to 1 the residue goes in front, so the chain reads front, first, second, or
  // G, A, C. The checks step forward with 5153 and back with 5152, and reach the two ends with
  // 5154 and 5155.
  int32_t front = CallInt(5151, {&first, map, g, &before});
  ASSERT_GT(front, 0);
  EXPECT_EQ(CallInt(5153, {&front}), first);
  EXPECT_EQ(CallInt(5153, {&first}), second);
  EXPECT_EQ(CallInt(5152, {&first}), front);
  EXPECT_EQ(CallInt(5154, {&second}), front);
  EXPECT_EQ(CallInt(5155, {&front}), second);
  char context[16] = {};
  int32_t size = 16;
  EXPECT_TRUE(CallBool(5158, {&first, &size, context}));
  EXPECT_STRNE(context, "");
  FreeSequenceTypes();
  FreeResidueLibrary();
}

}  // namespace
}  // namespace pl
