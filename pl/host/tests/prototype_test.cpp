// The prototype atom and the collections of molecules.
#include "pl/host/prototype_atom.h"
#include "pl/host/tests/host_intrinsic_test.h"
#include "sketch/chem/records/atom.h"
#include "sketch/model/obj_ids.h"
#include "sketch/model/sketch.h"
#include "sketch/chem/records/bond.h"

#include <string>

namespace pl {
namespace {

// Drives host calls by number on a small molecule: fields set on the id -1, the prototype, decide
// which atoms or bonds enter a numbered collection and what is written to a collection's members.
// Call gives the error code, where -1 means no error, while CallInt and CallBool give the answer.
// The fixture clears the prototype atom before and after a test, because that state belongs to no
// molecule and could leak into the next test. A second fixture adds a third atom and two bonds,
// and treats the prototype bond the same way.
class PrototypeTest : public HostIntrinsicTest {
 protected:
  void SetUp() override {
    HostIntrinsicTest::SetUp();
    ClearPrototypeAtom();
    mol_ = CallInt(5006, {});
    c_ = Atom(0);
    n_ = Atom(300);
    // Element 7 sets this atom apart from c_, which keeps the element it was created with, so a
    // prototype can match one and not the other.
    int32_t seven = 7;
    Call(5027, {&n_, &seven});
  }
  void TearDown() override {
    ClearPrototypeAtom();
    HostIntrinsicTest::TearDown();
  }
  int32_t Atom(double x) {
    double y = 0, z = 0;
    return CallInt(5013, {&mol_, &x, &y, &z});
  }
  // Passing -1 as the id makes setter n change the prototype and not an atom. The result is the
  // error code.
  int32_t Proto(int n, int32_t value) {
    int32_t proto = -1;
    return Call(n, {&proto, &value});
  }
  int32_t mol_ = 0, c_ = 0, n_ = 0;
  int32_t proto_ = -1;
};

TEST_F(PrototypeTest, FieldsOfIdMinusOneArePrototypeFields) {
  // After a clear the fields read their defaults, and these differ by field: 0 here, -1 on the
  // next line.
  EXPECT_EQ(CallInt(5026, {&proto_}), 0);
  EXPECT_EQ(CallInt(5125, {&proto_}), -1);
  Proto(5027, 7);
  EXPECT_EQ(CallInt(5026, {&proto_}), 7);
  EXPECT_EQ(Proto(5046, 0), -1);
  EXPECT_EQ(CallInt(5045, {&proto_}), 0);
  Proto(5046, -2);
  EXPECT_EQ(CallInt(5045, {&proto_}), -2);
  // The setter checks its range: -2 was stored above, 9 is refused.
  EXPECT_EQ(Proto(5046, 9), kArgErrValue);
}

TEST_F(PrototypeTest, EmptyPrototypeCollectsEveryAtom) {
  int32_t col = 4;
  uint8_t bonds = 0;
  EXPECT_EQ(Call(5084, {&mol_, &col, &bonds}), -1);
  EXPECT_EQ(CallInt(5074, {&mol_, &col}), 2);
  ClearPrototypeAtom();
  // With element 7 set only n_ matches, so the count falls from 2 to 1. Another collection number
  // keeps the two atoms found before out of it.
  Proto(5027, 7);
  int32_t other = 5;
  Call(5084, {&mol_, &other, &bonds});
  EXPECT_EQ(CallInt(5074, {&mol_, &other}), 1);
  // Positions within a collection start at 1. Position 0 answers 0 and reports kArgErrIndex.
  int32_t k = 1;
  EXPECT_EQ(CallInt(5076, {&mol_, &other, &k}), n_);
  int32_t zero = 0;
  int error = 0;
  EXPECT_EQ(CallInt(5076, {&mol_, &other, &zero}, &error), 0);
  EXPECT_EQ(error, kArgErrIndex);
}

TEST_F(PrototypeTest, AppliedMassBecomesEachAtomsOwnIsotope) {
  Proto(5034, 13);
  int32_t col = 1;
  Call(5072, {&mol_, &col});
  EXPECT_EQ(Call(5088, {&mol_, &col}), -1);
  Sketch* s = PLLockSketch(mol_);
  QELGlobalHandle owner = 0;
  int32_t ci = -1, ni = -1;
  ValidSkObjID(c_, &owner, &ci);
  ValidSkObjID(n_, &owner, &ni);
  // msdif holds the difference from the element's own mass, not the mass itself: 13 is 12 + 1 for
  // carbon and 14 - 1 for nitrogen.
  EXPECT_EQ(SkRec<SkAtom>(s, ci)->msdif, 1);
  EXPECT_EQ(SkRec<SkAtom>(s, ni)->msdif, -1);
  UnlockSketch(s);
  EXPECT_EQ(CallInt(5033, {&c_}), 13);
  EXPECT_EQ(CallInt(5033, {&n_}), 13);
}

TEST_F(PrototypeTest, MassThatDoesNotFitKeepsTheIsotopeAndAppliesTheRest) {
  int32_t thirteen = 13;
  Call(5034, {&c_, &thirteen});
  Proto(5034, 300);
  Proto(5036, -2);
  int32_t col = 1;
  Call(5072, {&mol_, &col});
  // The error does not mean that nothing happened: c_ keeps the 13 it was given above, and both
  // atoms still receive the -2.
  EXPECT_EQ(Call(5088, {&mol_, &col}), kArgErrValue);
  EXPECT_EQ(CallInt(5033, {&c_}), 13);
  EXPECT_EQ(CallInt(5035, {&c_}), -2);
  EXPECT_EQ(CallInt(5035, {&n_}), -2);
}

TEST_F(PrototypeTest, NotChangesOnlyTheDestination) {
  int32_t one = 1, two = 2, three = 3;
  Call(5078, {&c_, &one});
  // Collection 3 takes no part in the call. Its count below would change if the call touched marks
  // other than those of the destination.
  Call(5078, {&c_, &three});
  Call(5078, {&n_, &two});
  EXPECT_EQ(Call(5069, {&mol_, &one, &two}), -1);
  // c: in 1 only (and 3) -> not in 2; n: in neither 1 -> in 2.
  EXPECT_EQ(CallInt(5074, {&mol_, &two}), 1);
  int32_t k = 1;
  EXPECT_EQ(CallInt(5076, {&mol_, &two, &k}), n_);
  EXPECT_EQ(CallInt(5074, {&mol_, &one}), 1);
  EXPECT_EQ(CallInt(5074, {&mol_, &three}), 1);
  int32_t sixteen = 16;
  EXPECT_EQ(Call(5070, {&mol_, &sixteen}), kArgErrCollection);
  // The last collection is 15.
  int32_t fifteen = 15;
  EXPECT_EQ(Call(5078, {&n_, &fifteen}), -1);
  EXPECT_EQ(CallInt(5074, {&mol_, &fifteen}), 1);
  EXPECT_EQ(Call(5070, {&mol_, &fifteen}), -1);
  // Collection first, then the id, then the type.
  int32_t bad = 999999;
  EXPECT_EQ(Call(5078, {&bad, &sixteen}), kArgErrCollection);
  EXPECT_EQ(Call(5078, {&bad, &one}), kArgErrAtomId);
  EXPECT_EQ(Call(5079, {&c_, &one}), kArgErrObjectType);
}

// A chain c - n - x of the fixture's atoms and a third one.
class CollectionWalkTest : public PrototypeTest {
 protected:
  void SetUp() override {
    PrototypeTest::SetUp();
    ClearPrototypeBond();
    x_ = Atom(600);
    cn_ = CallInt(5015, {&c_, &n_});
    nx_ = CallInt(5015, {&n_, &x_});
  }
  void TearDown() override {
    ClearPrototypeBond();
    PrototypeTest::TearDown();
  }
  int32_t Count(int number, int32_t col) { return CallInt(number, {&mol_, &col}); }
  // Reads the mark bit itself, so the check does not lean on the counting calls. Collection n is
  // bit n: for collection 2 the mask is 1u << 2 = 4.
  bool In(int32_t id, int32_t col) {
    QELGlobalHandle owner = 0;
    int32_t index = -1;
    ValidSkObjID(id, &owner, &index);
    Sketch* s = LockSketch(owner);
    bool in = (SkHeader(s, index)->markBits & (1u << col)) != 0;
    UnlockSketch(s);
    return in;
  }
  int32_t x_ = 0, cn_ = 0, nx_ = 0;
};

TEST_F(CollectionWalkTest, AlphaGrowsAndShrinksAlongBonds) {
  int32_t col = 2;
  Call(5078, {&c_, &col});
  uint8_t yes = 1, no = 0;
  Call(5086, {&mol_, &col, &yes, &yes});
  // The atom's bond, then the atom at its other end.
  EXPECT_TRUE(In(cn_, col));
  EXPECT_TRUE(In(n_, col));
  EXPECT_FALSE(In(nx_, col));
  EXPECT_FALSE(In(x_, col));
  // The whole chain: the end atoms have one bond each in it.
  Call(5072, {&mol_, &col});
  Call(5073, {&mol_, &col});
  // The first flag takes atoms, the second bonds. c_ and x_ have one collected bond each and go,
  // n_ has two and stays, and the bonds are left for the next call.
  Call(5087, {&mol_, &col, &yes, &no});
  EXPECT_FALSE(In(c_, col));
  EXPECT_TRUE(In(n_, col));
  EXPECT_FALSE(In(x_, col));
  EXPECT_TRUE(In(cn_, col));
  // Then the bonds with an end outside go too.
  Call(5087, {&mol_, &col, &no, &yes});
  EXPECT_EQ(Count(5075, col), 0);
  // Collection 0 is refused, so usable numbers start at 1.
  int32_t bad = 0;
  EXPECT_EQ(Call(5086, {&mol_, &bad, &yes, &yes}), kArgErrCollection);
}

TEST_F(CollectionWalkTest, BondPrototypeCollectsAndApplies) {
  int32_t two = 2;
  Call(5022, {&nx_, &two});
  Proto(5022, 2);
  int32_t col = 3;
  // This flag brings in the end atoms of a matching bond, which is why n_ and x_ are collected
  // along with nx_.
  uint8_t yes = 1;
  Call(5085, {&mol_, &col, &yes});
  EXPECT_TRUE(In(nx_, col));
  EXPECT_FALSE(In(cn_, col));
  EXPECT_TRUE(In(n_, col));
  EXPECT_TRUE(In(x_, col));
  EXPECT_FALSE(In(c_, col));
  // Apply a topology and a stereo box to the other bond.
  ClearPrototypeBond();
  Proto(5025, 1);
  Proto(5128, 1);
  EXPECT_EQ(CallInt(5024, {&proto_}), 1);
  EXPECT_TRUE(CallBool(5127, {&proto_}));
  int32_t other = 4;
  Call(5079, {&cn_, &other});
  Call(5089, {&mol_, &other});
  EXPECT_EQ(CallInt(5024, {&cn_}), 1);
  EXPECT_TRUE(CallBool(5127, {&cn_}));
  EXPECT_EQ(CallInt(5024, {&nx_}), 0);
  EXPECT_EQ(CallInt(5021, {&cn_}), 1);
}

TEST_F(CollectionWalkTest, AliasPrototypeKinds) {
  char blank[] = "BLANK", ome[] = "OMe", any[] = "ANY";
  Call(5052, {&c_, blank});
  Call(5052, {&n_, ome});
  int32_t col = 5;
  uint8_t no = 0;
  struct {
    char* text;
    // BLANK and ANY in the prototype are kinds, not literal texts. BLANK finds atoms without an
    // alias, so it misses c_ although that alias reads BLANK; ANY finds both aliased atoms. OMe
    // has to match as text.
    bool c, n, x;
  } cases[] = {{blank, false, false, true}, {any, true, true, false}, {ome, false, true, false}};
  for (auto& k : cases) {
    ClearPrototypeAtom();
    Call(5052, {&proto_, k.text});
    // Emptied each round, so atoms found for the previous text cannot count for this one.
    Call(5070, {&mol_, &col});
    Call(5084, {&mol_, &col, &no});
    EXPECT_EQ(In(c_, col), k.c) << k.text;
    EXPECT_EQ(In(n_, col), k.n) << k.text;
    EXPECT_EQ(In(x_, col), k.x) << k.text;
  }
  // The prototype's text reads back with its capacity.
  char out[3] = "zz";
  // The last case left OMe in the prototype, so this check depends on the order of the cases. A
  // capacity of 3 includes the terminator, which leaves room for two characters.
  int32_t capacity = 3;
  EXPECT_TRUE(CallBool(5051, {&proto_, &capacity, out}));
  EXPECT_STREQ(out, "OM");
  // The prototype keeps the first 80 characters of a longer text.
  for (size_t length : {80u, 81u}) {
    std::string set(length, 'q');
    set[0] = 'A';
    // With length 80 the Z is at index 79 and is kept. With 81 it is at index 80 and is cut off,
    // leaving A and 79 times q.
    set[length - 1] = 'Z';
    Call(5052, {&proto_, set.data()});
    char kept[200] = "";
    int32_t room = sizeof kept;
    EXPECT_TRUE(CallBool(5051, {&proto_, &room, kept})) << length;
    EXPECT_EQ(std::string(kept), set.substr(0, 80)) << length;
  }
  // Applying REMOVE takes aliases away.
  char remove[] = "REMOVE";
  ClearPrototypeAtom();
  Call(5052, {&proto_, remove});
  // After the last round the collection holds n_ alone; adding all atoms lets REMOVE reach c_ as
  // well.
  Call(5072, {&mol_, &col});
  Call(5088, {&mol_, &col});
  char text[16] = "";
  int32_t size = 16;
  EXPECT_FALSE(CallBool(5051, {&n_, &size, text}));
  EXPECT_FALSE(CallBool(5051, {&c_, &size, text}));
}

TEST_F(CollectionWalkTest, CopyByTypeAndMove) {
  int32_t one = 1, two = 2;
  Call(5072, {&mol_, &one});
  Call(5073, {&mol_, &one});
  uint8_t move = 1;
  // The call handles atoms alone: with move set, three atoms leave collection 1 for 2, and the two
  // bonds stay behind in 1.
  Call(5143, {&mol_, &one, &two, &move});
  EXPECT_EQ(Count(5074, two), 3);
  EXPECT_EQ(Count(5075, two), 0);
  EXPECT_EQ(Count(5074, one), 0);
  EXPECT_EQ(Count(5075, one), 2);
}

TEST_F(CollectionWalkTest, ChemGroupTakesWholeFragmentsAndKeepsTheSelection) {
  int32_t lone = Atom(900);
  // Every new atom and bond came selected; clear the selection.
  Sketch* s = PLLockSketch(mol_);
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
  QELGlobalHandle owner = 0;
  int32_t li = -1;
  ValidSkObjID(lone, &owner, &li);
  // The one selected atom lies outside the fragment of x_. If the call worked through the
  // selection without putting it back, the checks at the end would notice.
  s->items[li].flags |= kItemSelected;
  UnlockSketch(s);
  int32_t col = 6;
  Call(5078, {&x_, &col});
  EXPECT_TRUE(CallBool(5222, {&mol_, &col}));
  EXPECT_EQ(Count(5074, col), 3);
  EXPECT_EQ(Count(5075, col), 2);
  EXPECT_FALSE(In(lone, col));
  s = PLLockSketch(mol_);
  int32_t selected = 0;
  for (int32_t i = 0; i < s->itemCount; ++i) selected += (s->items[i].flags & kItemSelected) != 0;
  EXPECT_EQ(selected, 1);
  EXPECT_NE(s->items[li].flags & kItemSelected, 0u);
  UnlockSketch(s);
}

// Drawn alike (two lone atoms, both labels shown), two atoms overlap when
// their x and y differ by at most 24 units each, however their labels lie.
TEST_F(CollectionWalkTest, AtomsDrawnAlikeOverlapUpTo24UnitsApart) {
  struct Case {
    double apart;
    bool overlap;
  } cases[] = {{24, true}, {25, false}};
  int32_t col = 6;
  double zero = 0;
  for (const Case& c : cases) {
    // Starting at 1000 keeps the pair away from the fixture's atoms at 0, 300 and 600.
    int32_t a = Atom(1000), b = Atom(1000 + c.apart);
    EXPECT_EQ(CallBool(5231, {&mol_, &col, &zero}), c.overlap) << c.apart;
    EXPECT_EQ(In(a, col), c.overlap) << c.apart;
    EXPECT_EQ(In(b, col), c.overlap) << c.apart;
    // Both atoms must go before the next round, or one left at 1000 would overlap the new atom
    // placed there.
    Call(5014, {&b});
    Call(5014, {&a});
  }
}

TEST_F(CollectionWalkTest, OverlappingAtoms) {
  int32_t near = Atom(20);
  int32_t col = 7;
  // The two atoms are 20 units apart. Zero selects the rule based on how atoms are drawn, which
  // they meet; 0.01 is taken as a distance and finds nothing; 25 finds them again.
  double zero = 0, tiny = 0.01, wide = 25;
  EXPECT_TRUE(CallBool(5231, {&mol_, &col, &zero}));
  EXPECT_TRUE(In(c_, col));
  EXPECT_TRUE(In(near, col));
  EXPECT_FALSE(In(n_, col));
  EXPECT_FALSE(CallBool(5231, {&mol_, &col, &tiny}));
  // A search without a hit still empties the collection, which held two atoms from the call
  // before.
  EXPECT_EQ(Count(5074, col), 0);
  EXPECT_TRUE(CallBool(5231, {&mol_, &col, &wide}));
  EXPECT_EQ(Count(5074, col), 2);
}

TEST_F(CollectionWalkTest, SgroupCollectionsOfOtherItems) {
  int32_t col = 8;
  Call(5072, {&mol_, &col});
  // An atom is no S-group: the collection is emptied and the answer true.
  EXPECT_TRUE(CallBool(5192, {&c_, &col}));
  EXPECT_EQ(Count(5074, col), 0);
  // An atom is no data S-group: 0 without an error, the collection kept.
  Call(5072, {&mol_, &col});
  EXPECT_EQ(CallInt(5219, {&c_, &col}), 0);
  EXPECT_EQ(Count(5074, col), 3);
  // An atom has no data S-groups.
  EXPECT_EQ(CallInt(5220, {&c_, &col}), 1);
  EXPECT_EQ(Count(5074, col), 0);
  // An id that names nothing: the neutral answer without a report.
  int32_t bad = 55555;
  EXPECT_EQ(Call(5192, {&bad, &col}), -1);
}

}  // namespace
}  // namespace pl
