// Query and display properties of atoms and bonds, atom lists, link atoms,
// attachment points, texts and perception answers, through the automation
// path.
#include "pl/host/tests/chem_intrinsic_fixture.h"

#include <string>
#include <vector>

namespace pl {
namespace {

// Each test starts with a new molecule of two atoms, a_ and b_, joined by bond_. In these tests
// Call returns the error code, where -1 means no error, and CallInt and CallBool return the answer
// and can hand the error out through a pointer.
class AtomPropertyTest : public ChemIntrinsicsTest {
 protected:
  void SetUp() override {
    ChemIntrinsicsTest::SetUp();
    mol_ = CallInt(5006, {});
    a_ = Atom(mol_, 0);
    b_ = Atom(mol_, 300);
    bond_ = CallInt(5015, {&a_, &b_});
  }
  // GetAtomAlias or GetAtomValue with the capacity given.
  std::string Text(int number, int32_t atom, bool* has, int32_t capacity = 64) {
    // The text starts as junk, so an intrinsic that writes nothing fails the comparison instead of
    // passing as empty.
    char text[64] = "junk";
    *has = CallBool(number, {&atom, &capacity, text});
    return text;
  }
  int32_t mol_ = 0, a_ = 0, b_ = 0, bond_ = 0;
};

TEST_F(AtomPropertyTest, AliasesAndValues) {
  bool has = true;
  char remove[] = "REMOVE";
  // Removing an alias that was never set is no error.
  EXPECT_EQ(Call(5052, {&a_, remove}), -1);
  EXPECT_EQ(Text(5051, a_, &has), "");
  EXPECT_FALSE(has);
  // The blanks around the text are trimmed when it is stored.
  char alias[] = "  OMe ";
  Call(5052, {&a_, alias});
  EXPECT_EQ(Text(5051, a_, &has), "OMe");
  EXPECT_TRUE(has);
  // Cut to the capacity, terminator included.
  EXPECT_EQ(Text(5051, a_, &has, 3), "OM");
  // Unlike REMOVE, this word has no special meaning and is kept as an ordinary alias.
  char blank[] = "BLANK";
  Call(5052, {&a_, blank});
  EXPECT_EQ(Text(5051, a_, &has), "BLANK");
  EXPECT_TRUE(has);
  Call(5052, {&a_, remove});
  Text(5051, a_, &has);
  EXPECT_FALSE(has);

  char value[] = "pKa 4";
  Call(5130, {&a_, value});
  EXPECT_EQ(Text(5129, a_, &has), "pKa 4");
  EXPECT_TRUE(has);
  Call(5130, {&a_, remove});
  EXPECT_EQ(Text(5129, a_, &has), "");
  EXPECT_FALSE(has);
  // A long text reaches the program whole when its capacity allows, and
  // is cut only by that capacity.
  std::string longText(300, 'x');
  // The head and tail differ from the middle, so a text that lost characters at its start is not
  // mistaken for a whole one.
  longText.replace(0, 5, "start");
  longText.replace(295, 5, "final");
  // The length is what must arrive: the capacity less the terminator, but at most the 300
  // characters stored. A capacity of 301 returns the text whole, 300 returns 299 characters and
  // 257 returns 256.
  struct LongCase {
    int get, set;
    int32_t capacity;
    size_t length;
  } longCases[] = {{5051, 5052, 400, 300}, {5051, 5052, 301, 300}, {5051, 5052, 300, 299},
                   {5129, 5130, 1000, 300}, {5129, 5130, 257, 256}};
  for (const LongCase& c : longCases) {
    // The call takes a writable buffer, so each case passes its own copy with the terminator
    // added.
    std::vector<char> set(longText.begin(), longText.end());
    set.push_back('\0');
    Call(c.set, {&a_, set.data()});
    std::vector<char> got(static_cast<size_t>(c.capacity), '#');
    int32_t capacity = c.capacity;
    EXPECT_TRUE(CallBool(c.get, {&a_, &capacity, got.data()})) << c.get << " " << c.capacity;
    EXPECT_EQ(std::string(got.data()), longText.substr(0, c.length)) << c.get << " " << c.capacity;
  }
  Call(5130, {&a_, remove});
  int error = 0;
  char text[8] = "x";
  int32_t eight = 8;
  // A bond id is refused with the object type error, and the text is emptied rather than left as
  // it was.
  EXPECT_FALSE(CallBool(5051, {&bond_, &eight, text}, &error));
  EXPECT_EQ(error, kArgErrObjectType);
  EXPECT_STREQ(text, "");
}

TEST_F(AtomPropertyTest, AtomListsBelongToListAtoms) {
  int error = 0;
  EXPECT_EQ(CallInt(5055, {&a_}, &error), 0);
  EXPECT_EQ(error, kArgErrObjectType);
  int32_t list = 270, seven = 7, eight = 8;
  Call(5027, {&a_, &list});
  // Once the atom is of a list kind, an empty list is a valid answer: 0 again, but now without an
  // error.
  EXPECT_EQ(CallInt(5055, {&a_}, &error), 0);
  EXPECT_EQ(error, -1);
  // A number already in the list is not added again, so 7, 7 and 8 give two entries.
  Call(5057, {&a_, &seven});
  Call(5057, {&a_, &seven});
  Call(5057, {&a_, &eight});
  EXPECT_EQ(CallInt(5055, {&a_}), 2);
  int32_t one = 1, two = 2, three = 3, zero = 0;
  EXPECT_EQ(CallInt(5056, {&a_, &two}), 8);
  EXPECT_EQ(CallInt(5056, {&a_, &three}, &error), 0);
  EXPECT_EQ(error, kArgErrIndex);
  // Entries count from 1, so 0 is refused. Removing the first entry moves 8 from second place to
  // first.
  EXPECT_EQ(Call(5058, {&a_, &zero}), kArgErrIndex);
  EXPECT_EQ(Call(5058, {&a_, &one}), -1);
  EXPECT_EQ(CallInt(5056, {&a_, &one}), 8);
  EXPECT_FALSE(CallBool(5059, {&a_}));
  uint8_t yes = 1;
  // The switch is kept in the atom's kind itself, which goes from 270 to 271.
  Call(5060, {&a_, &yes});
  EXPECT_TRUE(CallBool(5059, {&a_}));
  EXPECT_EQ(CallInt(5026, {&a_}), 271);
  // Leaving the list kinds frees the list.
  int32_t carbon = 6;
  Call(5027, {&a_, &carbon});
  EXPECT_EQ(CallInt(5055, {&a_}, &error), 0);
  EXPECT_EQ(error, kArgErrObjectType);
}

TEST_F(AtomPropertyTest, BondListsTopologyAndStereoBox) {
  int error = 0;
  int32_t zero = 0, one = 1, two = 2;
  // The atom has one bond, so 1 is the only valid position. Both 0 and 2 give the value error, not
  // the index error that atom lists use.
  EXPECT_EQ(CallInt(5031, {&a_, &zero}, &error), 0);
  EXPECT_EQ(error, kArgErrValue);
  EXPECT_EQ(CallInt(5031, {&a_, &two}, &error), 0);
  EXPECT_EQ(error, kArgErrValue);
  EXPECT_EQ(CallInt(5031, {&a_, &one}), bond_);
  int32_t topology = 10;  // the low three bits are kept
  Call(5025, {&bond_, &topology});
  // Binary 1010 loses its top bit: 10 AND 7 is 2.
  EXPECT_EQ(CallInt(5024, {&bond_}), 2);
  EXPECT_FALSE(CallBool(5127, {&bond_}));
  uint8_t yes = 1;
  Call(5128, {&bond_, &yes});
  EXPECT_TRUE(CallBool(5127, {&bond_}));
  // Neither touched the bond type.
  EXPECT_EQ(CallInt(5021, {&bond_}), 1);
}

TEST_F(AtomPropertyTest, StereoCentreSwapsTheEnds) {
  // The bond was made from a_ to b_, so naming b_ as the centre has to swap its ends.
  EXPECT_TRUE(CallBool(5227, {&bond_, &b_}));
  int32_t first = 0, second = 0;
  Call(5023, {&bond_, &first, &second});
  EXPECT_EQ(first, b_);
  EXPECT_EQ(second, a_);
  // Already first: nothing to swap.
  EXPECT_TRUE(CallBool(5227, {&bond_, &b_}));
  Call(5023, {&bond_, &first, &second});
  EXPECT_EQ(first, b_);
  // This atom is in the same molecule but at neither end of the bond, so the call fails and
  // reports it.
  int32_t c = Atom(mol_, 600);
  int error = 0;
  EXPECT_FALSE(CallBool(5227, {&bond_, &c}, &error));
  EXPECT_EQ(error, kArgErrFailed);
}

// The value acts as two bits, 1 and 2, and a bit given to one atom is taken from the other. From 3
// on a_, giving 1 to b_ leaves a_ with 2. Giving 2 to b_ as well adds to what it has, so b_ reads
// 3 and a_ reads 0. Setting 0 clears the atom.
TEST_F(AtomPropertyTest, AttachmentPointsBelongToOneAtom) {
  int32_t one = 1, three = 3, two = 2, zero = 0;
  Call(5064, {&a_, &three});
  EXPECT_EQ(CallInt(5063, {&a_}), 3);
  Call(5064, {&b_, &one});
  EXPECT_EQ(CallInt(5063, {&b_}), 1);
  EXPECT_EQ(CallInt(5063, {&a_}), 2);
  Call(5064, {&b_, &two});
  EXPECT_EQ(CallInt(5063, {&b_}), 3);
  EXPECT_EQ(CallInt(5063, {&a_}), 0);
  Call(5064, {&b_, &zero});
  EXPECT_EQ(CallInt(5063, {&b_}), 0);
}

TEST_F(AtomPropertyTest, FlagsAndDisplayProperties) {
  uint8_t yes = 1, no = 0;
  // Two different flags go to two atoms and each is also read on the other one, so a mix-up of
  // flags or atoms would show.
  Call(5044, {&a_, &yes});
  Call(5050, {&b_, &yes});
  EXPECT_TRUE(CallBool(5043, {&a_}));
  EXPECT_FALSE(CallBool(5043, {&b_}));
  EXPECT_TRUE(CallBool(5049, {&b_}));
  EXPECT_FALSE(CallBool(5049, {&a_}));
  uint8_t out[5] = {9, 9, 9, 9, 9};
  Call(5053, {&a_, &out[0], &out[1], &out[2], &out[3], &out[4]});
  EXPECT_EQ(out[0], 0);  // hydrogen is always false
  // The first switch is passed as true here and must still read back as 0.
  Call(5054, {&a_, &yes, &yes, &no, &yes, &yes});
  Call(5053, {&a_, &out[0], &out[1], &out[2], &out[3], &out[4]});
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 1);
  EXPECT_EQ(out[2], 0);
  EXPECT_EQ(out[3], 1);
  EXPECT_EQ(out[4], 1);
  // On error: false, false, true, true, false.
  int32_t bad = 987654;
  // The outputs still hold 0, 1, 0, 1, 1 from the call before, so the second, third and fifth must
  // really be rewritten on an error.
  EXPECT_EQ(Call(5053, {&bad, &out[0], &out[1], &out[2], &out[3], &out[4]}), kArgErrAtomId);
  uint8_t expected[5] = {0, 0, 1, 1, 0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(out[i], expected[i]) << i;
}

TEST_F(AtomPropertyTest, MassesValencesAndFreeValence) {
  double mass = 0;
  Call(5032, {&a_}, &mass);
  EXPECT_NEAR(mass, 12.011, 0.01);
  int32_t thirteen = 13;
  Call(5034, {&a_, &thirteen});
  Call(5032, {&a_}, &mass);
  EXPECT_NEAR(mass, 13.011, 0.01);
  // Carbon with one bond carries three hydrogens.
  EXPECT_EQ(CallInt(5230, {&a_}), 3);
  int32_t v[4] = {9, 9, 9, 9};
  int32_t carbon = 6;
  // The slots start at 9, which shows that those beyond the count are really set to -1.
  int32_t count = CallInt(5124, {&carbon, &v[0], &v[1], &v[2], &v[3]});
  ASSERT_GE(count, 1);
  EXPECT_EQ(v[0], 4);
  for (int i = count; i < 4; ++i) EXPECT_EQ(v[i], -1);
  // A number that is no element answers 0 and still sets the four slots to -1.
  int32_t outside = 100000;
  EXPECT_EQ(CallInt(5124, {&outside, &v[0], &v[1], &v[2], &v[3]}), 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(v[i], -1);
  // No stereo centre, no double bond.
  EXPECT_EQ(CallInt(5228, {&a_}), 0);
  EXPECT_EQ(CallInt(5229, {&bond_}), 0);
}

TEST_F(AtomPropertyTest, LinkAtomOnAChain) {
  // The third atom makes b_ the middle of the chain a_, b_, c, bonded to both neighbours as a link
  // atom needs.
  int32_t c = Atom(mol_, 600);
  CallInt(5015, {&b_, &c});
  int32_t repeats = 9, first = 9, second = 9;
  // With no link set the three outputs are written as 0, not left at 9.
  Call(5061, {&b_, &repeats, &first, &second});
  EXPECT_EQ(repeats, 0);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 0);
  int32_t three = 3;
  EXPECT_EQ(Call(5062, {&b_, &three, &a_, &c}), -1);
  EXPECT_EQ(Call(5061, {&b_, &repeats, &first, &second}), -1);
  EXPECT_EQ(repeats, 3);
  // The two neighbours may come back in either order.
  EXPECT_TRUE((first == a_ && second == c) || (first == c && second == a_)) << first << " " << second;
  // A repeat count of -1 takes the link away again.
  int32_t remove = -1;
  Call(5062, {&b_, &remove, &a_, &c});
  Call(5061, {&b_, &repeats, &first, &second});
  EXPECT_EQ(repeats, 0);
  // Without both bonds nothing happens; a bond is no atom.
  Call(5062, {&a_, &three, &b_, &c});
  Call(5061, {&a_, &repeats, &first, &second});
  EXPECT_EQ(repeats, 0);
  EXPECT_EQ(Call(5062, {&b_, &three, &a_, &bond_}), kArgErrObjectType);
}

TEST_F(AtomPropertyTest, DeleteBondKeepsTheAtoms) {
  Call(5016, {&bond_});
  EXPECT_EQ(CallInt(5019, {&mol_}), 0);
  EXPECT_EQ(CallInt(5017, {&mol_}), 2);
  EXPECT_EQ(CallInt(5030, {&a_}), 0);
  int error = 0;
  // The id of the deleted bond is refused with the bond id error, while both atoms still count.
  EXPECT_EQ(CallInt(5021, {&bond_}, &error), 0);
  EXPECT_EQ(error, kArgErrBondId);
}

TEST_F(AtomPropertyTest, SelectChemGroupSelectsTheFragment) {
  // This atom belongs to the same molecule but has no bond, so it must stay unselected.
  int32_t lone = Atom(mol_, 900);
  Call(5123, {&a_, &bond_});
  Sketch* s = nullptr;
  // Item leaves the sketch locked, so each call is paired with an unlock. The last lock is held
  // until the flags have been read through s.
  int32_t ia = Item(a_, &s);
  UnlockSketch(s);
  int32_t ib = Item(b_, &s);
  UnlockSketch(s);
  int32_t il = Item(lone, &s);
  EXPECT_NE(s->items[ia].flags & kItemSelected, 0u);
  EXPECT_NE(s->items[ib].flags & kItemSelected, 0u);
  EXPECT_EQ(s->items[il].flags & kItemSelected, 0u);
  UnlockSketch(s);
  // An id of the wrong kind is reported by its own argument: a bond in the atom's place gives the
  // atom id error, and an atom in the bond's place the bond id error.
  EXPECT_EQ(Call(5123, {&bond_, &bond_}), kArgErrAtomId);
  EXPECT_EQ(Call(5123, {&a_, &a_}), kArgErrBondId);
  // Both ids are of the right kind here, but they belong to different molecules, so the call fails
  // as a whole.
  int32_t other = CallInt(5006, {});
  int32_t far = Atom(other, 0);
  EXPECT_EQ(Call(5123, {&far, &bond_}), kArgErrFailed);
}

// Values stored unchecked reach every reader without a read outside its
// tables (the sanitizers watch): kind 999, bond order 15 with stereo 7.
TEST_F(AtomPropertyTest, UncheckedValuesAreReadSafely) {
  // The order fills the low four bits and the stereo value stands above them: 15 + 112 is 127,
  // which 5021 must return whole.
  int32_t kind = 999, code = 15 + 16 * 7;
  Call(5027, {&a_, &kind});
  Call(5022, {&bond_, &code});
  EXPECT_EQ(CallInt(5026, {&a_}), 999);
  EXPECT_EQ(CallInt(5021, {&bond_}), 127);
  // The answers of these calls are not compared: they only have to run through.
  CallInt(5230, {&a_});
  CallInt(5230, {&b_});
  CallInt(5228, {&a_});
  CallInt(5229, {&bond_});
  // A kind outside the table has no text, so the answer is empty.
  EXPECT_EQ(Str(5028, 999), "");
  Str(5223, mol_);
  Str(5225, mol_);
  Str(5234, mol_);
  bool ok = false;
  std::string text = WriteMol(mol_, &ok);
  // This line closes a molfile, so finding it shows that the writer got through to the end.
  EXPECT_NE(text.find("M  END"), std::string::npos) << text;
}

}  // namespace
}  // namespace pl
