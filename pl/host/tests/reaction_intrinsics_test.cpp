// Reactions and their components, rxnfiles through PL buffers, pasting,
// chiral flags and the sketch-wide answers of group 5000.
#include "pl/core/host_calls.h"
#include "pl/host/object_handles.h"
#include "pl/host/tests/chem_intrinsic_fixture.h"
#include "sketch/model/obj_accessors.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

namespace pl {
namespace {

// Exercises the host calls for reactions and whole sketches, checking the answer and often the
// error code, where -1 means none. Chain builds a plain molecule, Reaction puts two chains into
// one sketch under the roles 1 and 2, and WriteRxn and ReadRxn carry rxnfiles through text
// buffers. To look inside a component or group, a test takes its id, asks 5008 for the contents
// and uses the result like any molecule id. Where the calls cannot show a detail, such as the
// selection, the sketch records are read or changed directly under a lock.
class ReactionIntrinsicsTest : public ChemIntrinsicsTest {
 protected:
  // A molecule of n carbon atoms in a chain.
  int32_t Chain(int n) {
    int32_t mol = CallInt(5006, {});
    // 0 stands for no previous atom, so the first atom gets no bond and n atoms end up with n - 1
    // bonds.
    int32_t prev = 0;
    for (int i = 0; i < n; ++i) {
      int32_t atom = Atom(mol, 300.0 * i);
      if (prev != 0) CallInt(5015, {&prev, &atom});
      prev = atom;
    }
    return mol;
  }
  // A reaction of a two-carbon reactant and a three-carbon product.
  int32_t Reaction() {
    int32_t rxn = CallInt(5007, {});
    int32_t reactant = Chain(2), product = Chain(3), one = 1, two = 2;
    // The last argument is the role, 1 for a reactant and 2 for a product. The different sizes,
    // two and three atoms, let later checks tell the components apart.
    CallInt(5093, {&rxn, &reactant, &one});
    CallInt(5093, {&rxn, &product, &two});
    return rxn;
  }
  std::string WriteRxn(int32_t rxn, bool asMolfile, bool* ok, int* error) {
    int32_t buffer = Buffer("", 1 << 16);
    int32_t f = Open(buffer, "w");
    uint8_t flag = asMolfile ? 1 : 0;
    *ok = CallBool(5004, {&f, &rxn, &flag}, error);
    // The helper closes the id it opened, so a failing check in the caller leaves no file open.
    ClosePLFileId(&f);
    return BufferText(buffer);
  }
  int32_t ReadRxn(const std::string& text, int* error = nullptr) {
    int32_t f = Open(Buffer(text), "r");
    int32_t id = CallInt(5003, {&f}, error);
    ClosePLFileId(&f);
    return id;
  }
};

TEST_F(ReactionIntrinsicsTest, ComponentsKeepTheirRolesInOrder) {
  int32_t rxn = CallInt(5007, {});
  ASSERT_GT(rxn, 0);
  EXPECT_EQ(CallInt(5094, {&rxn}), 0);
  int32_t m = Chain(2), m2 = Chain(2), one = 1, two = 2;
  // Starts at 0, which is not the success code, so the -1 expected below has to come from the
  // call.
  int addError = 0;
  // The product is added before the reactant, yet index 1 below gives the reactant: components are
  // listed by role, not by time of adding.
  int32_t product = CallInt(5093, {&rxn, &m2, &two}, &addError);
  EXPECT_EQ(addError, -1);
  int32_t reactant = CallInt(5093, {&rxn, &m, &one});
  ASSERT_GT(product, 0);
  ASSERT_GT(reactant, 0);
  EXPECT_TRUE(CallBool(5148, {&rxn}));
  EXPECT_EQ(CallInt(5094, {&rxn}), 2);
  EXPECT_EQ(CallInt(5095, {&rxn, &one}), reactant);
  EXPECT_EQ(CallInt(5095, {&rxn, &two}), product);
  EXPECT_EQ(CallInt(5096, {&rxn, &one}), 1);
  EXPECT_EQ(CallInt(5096, {&rxn, &two}), 2);
  // With two components the valid indexes are 1 and 2. The values just outside answer 0 and leave
  // the error at -1, so a caller sees only the 0.
  int32_t zero = 0, three = 3;
  int error = 0;
  EXPECT_EQ(CallInt(5095, {&rxn, &zero}, &error), 0);
  EXPECT_EQ(error, -1);
  EXPECT_EQ(CallInt(5096, {&rxn, &three}, &error), 0);
  EXPECT_EQ(error, -1);
  // The components are copies: the molecule stays its own.
  EXPECT_EQ(CallInt(5017, {&m}), 2);
  // A component's contents are a molecule.
  int32_t contents = CallInt(5008, {&reactant});
  EXPECT_EQ(CallInt(5017, {&contents}), 2);
  // A molecule is no reaction.
  EXPECT_FALSE(CallBool(5148, {&m}));
  EXPECT_TRUE(CallBool(5166, {&m}));
  EXPECT_FALSE(CallBool(5166, {&rxn}));
  EXPECT_EQ(CallInt(5094, {&m}), 0);
}

TEST_F(ReactionIntrinsicsTest, AddingToASketchWithoutArrowFails) {
  int32_t mol = Chain(1), other = Chain(1), one = 1;
  int error = 0;
  // A sketch made by 5006 has no arrow, and adding a component does not create one. This is a
  // different error from the unknown molecule id below, which is reported although the reaction
  // itself is good.
  EXPECT_EQ(CallInt(5093, {&mol, &other, &one}, &error), 0);
  EXPECT_EQ(error, kArgErrFailed);
  int32_t bad = 777777;
  int32_t rxn = CallInt(5007, {});
  EXPECT_EQ(CallInt(5093, {&rxn, &bad, &one}, &error), 0);
  EXPECT_EQ(error, kArgErrSketchId);
}

TEST_F(ReactionIntrinsicsTest, RxnfilesRoundTripThroughPLBuffers) {
  int32_t rxn = Reaction();
  bool ok = false;
  int error = 0;
  std::string text = WriteRxn(rxn, false, &ok, &error);
  ASSERT_TRUE(ok) << error;
  // Searching backwards from position 0 can only match at the very start, so this checks that the
  // text begins with $RXN.
  EXPECT_EQ(text.rfind("$RXN", 0), 0u) << text;
  // The counts line gives reactants and products in columns three characters wide, here one of
  // each.
  EXPECT_NE(text.find("  1  1"), std::string::npos) << text;
  int32_t again = ReadRxn(text, &error);
  ASSERT_GT(again, 0) << error;
  EXPECT_TRUE(CallBool(5148, {&again}));
  EXPECT_EQ(CallInt(5094, {&again}), 2);
  int32_t two = 2;
  // Three atoms in the second component show that the roles came through unswapped, which the
  // total of 2 alone would not.
  int32_t product = CallInt(5095, {&again, &two});
  int32_t contents = CallInt(5008, {&product});
  EXPECT_EQ(CallInt(5017, {&contents}), 3);

  // The whole reaction as one molfile.
  text = WriteRxn(rxn, true, &ok, &error);
  ASSERT_TRUE(ok);
  EXPECT_EQ(text.find("$RXN"), std::string::npos);
  EXPECT_NE(text.find("V2000"), std::string::npos);
}

TEST_F(ReactionIntrinsicsTest, RxnfileRefusals) {
  // A plain molecule is no reaction: false without a report.
  int32_t mol = Chain(2);
  // Starts true, so only the call can make it false.
  bool ok = true;
  int error = 0;
  WriteRxn(mol, false, &ok, &error);
  EXPECT_FALSE(ok);
  EXPECT_EQ(error, -1);
  // A file open for writing cannot be read, nor one for reading written.
  int32_t f = Open(Buffer("", 100), "w");
  EXPECT_EQ(CallInt(5003, {&f}, &error), 0);
  EXPECT_EQ(error, kArgErrValue);
  ClosePLFileId(&f);
  // The reaction is a good one, which leaves the file's mode as the reason for the refusal.
  int32_t rxn = Reaction();
  f = Open(Buffer("x"), "r");
  uint8_t no = 0;
  EXPECT_FALSE(CallBool(5004, {&f, &rxn, &no}, &error));
  EXPECT_EQ(error, kArgErrValue);
  ClosePLFileId(&f);
  // Rubbish reads as nothing.
  EXPECT_EQ(ReadRxn("", &error), 0);
  EXPECT_EQ(error, kArgErrFailed);
}

TEST_F(ReactionIntrinsicsTest, PastingAddsOneGroup) {
  int32_t source = Chain(3), dest = CallInt(5006, {});
  // The molecule arrives in dest as a single group. The atom count of dest stays 0 because 5017
  // does not look inside groups; the three atoms and two bonds show up only through the group's
  // contents.
  int32_t group = CallInt(5009, {&source, &dest});
  ASSERT_GT(group, 0);
  EXPECT_EQ(CallInt(5017, {&dest}), 0);
  int32_t contents = CallInt(5008, {&group});
  EXPECT_EQ(CallInt(5017, {&contents}), 3);
  EXPECT_EQ(CallInt(5019, {&contents}), 2);
  // A molecule pasted as a reaction gives 0 without a report.
  int error = 0;
  EXPECT_EQ(CallInt(5091, {&source, &dest}, &error), 0);
  EXPECT_EQ(error, -1);
  int32_t rxn = Reaction();
  // The same call that gave 0 for a molecule now succeeds, and dest may already hold another
  // group.
  int32_t pasted = CallInt(5091, {&rxn, &dest}, &error);
  EXPECT_GT(pasted, 0) << error;
  int32_t bad = 4242;
  EXPECT_EQ(CallInt(5009, {&bad, &dest}, &error), 0);
  EXPECT_EQ(error, kArgErrSketchId);
}

TEST_F(ReactionIntrinsicsTest, ReplacingAGroupsMolecule) {
  int32_t source = Chain(2), dest = CallInt(5006, {});
  int32_t group = CallInt(5009, {&source, &dest});
  int32_t bigger = Chain(4);
  EXPECT_EQ(Call(5010, {&group, &bigger}), -1);
  // The old group id stays valid after the replacement; only what it contains changes, from two
  // atoms to four.
  int32_t contents = CallInt(5008, {&group});
  EXPECT_EQ(CallInt(5017, {&contents}), 4);
  int32_t atom = Atom(dest, 0);
  // Three refusals to keep apart: an object that is no group gives a type error, an unknown object
  // an id error, and an unknown molecule a sketch error.
  EXPECT_EQ(Call(5010, {&atom, &bigger}), kArgErrObjectType);
  int32_t bad = 4242;
  EXPECT_EQ(Call(5010, {&bad, &bigger}), kArgErrObjectId);
  EXPECT_EQ(Call(5010, {&group, &bad}), kArgErrSketchId);
}

TEST_F(ReactionIntrinsicsTest, OneChiralFlagAtMost) {
  int32_t mol = Chain(2);
  EXPECT_FALSE(CallBool(5011, {&mol}));
  uint8_t yes = 1, no = 0;
  Call(5012, {&mol, &yes});
  Call(5012, {&mol, &yes});
  EXPECT_TRUE(CallBool(5011, {&mol}));
  Sketch* s = PLLockSketch(mol);
  int flags = 0;
  // 5011 would answer true for two flags as well, so the flag objects are counted one by one.
  for (int32_t i = 0; i < s->itemCount; ++i) flags += s->items[i].type == kObjChiral;
  UnlockSketch(s);
  EXPECT_EQ(flags, 1);
  Call(5012, {&mol, &no});
  EXPECT_FALSE(CallBool(5011, {&mol}));
  // A molecule read from a molfile keeps its atoms in a group: the flag
  // goes inside it.
  int32_t read = ReadMol(WriteMol(Chain(2)));
  ASSERT_GT(read, 0);
  Call(5012, {&read, &yes});
  EXPECT_TRUE(CallBool(5011, {&read}));
  Call(5012, {&read, &no});
  EXPECT_FALSE(CallBool(5011, {&read}));
  int32_t bad = 4242;
  EXPECT_EQ(Call(5012, {&bad, &yes}), kArgErrSketchId);
}

TEST_F(ReactionIntrinsicsTest, RenumberingFollowsTheSelection) {
  int32_t mol = CallInt(5006, {});
  // New atoms come selected; the third is deselected.
  int32_t a = Atom(mol, 0), b = Atom(mol, 300), c = Atom(mol, 600);
  Sketch* s = nullptr;
  int32_t ic = Item(c, &s);
  s->items[ic].flags &= ~kItemSelected;
  UnlockSketch(s);
  int32_t start = 10;
  // Numbers are handed out to the selected atoms from the start value on: a gets 10 and b gets 11.
  // If the selection were ignored, c would get 12.
  Call(5118, {&mol, &start});
  EXPECT_EQ(CallInt(5125, {&a}), 10);
  EXPECT_EQ(CallInt(5125, {&b}), 11);
  EXPECT_NE(CallInt(5125, {&c}), 12);
}

// The atoms of a selected group count as selected, in tree order, even
// when they are not selected themselves; a fixed number is renumbered too.
TEST_F(ReactionIntrinsicsTest, RenumberingTakesTheAtomsOfASelectedGroup) {
  int32_t mol = ReadMol(WriteMol(Chain(3)));
  ASSERT_GT(mol, 0);
  Sketch* root = PLLockSketch(mol);
  ASSERT_NE(root, nullptr);
  Sketch* group = nullptr;
  // Stops at the first item that has a child sketch and selects that item in its parent; the atoms
  // themselves are handled below.
  for (int32_t i = 0; i < root->itemCount && group == nullptr; ++i) {
    group = GetObjChildSketch(root, i);
    if (group != nullptr) root->items[i].flags |= kItemSelected;
  }
  ASSERT_NE(group, nullptr) << "a molecule read from a molfile keeps its atoms in a group";
  std::vector<SkAtom*> atoms;
  for (int32_t i = 0; i < group->itemCount; ++i) {
    // With their own flags cleared, the atoms can be renumbered only on account of the selected
    // group.
    group->items[i].flags &= ~kItemSelected;
    if (group->items[i].type == kObjAtom) atoms.push_back(SkRec<SkAtom>(group, i));
  }
  ASSERT_EQ(atoms.size(), 3u);
  // If the call skipped fixed numbers, this atom would not get 8 and the run of 7, 8, 9 would
  // break.
  atoms[1]->flags |= kAtomNumberFixed;
  int32_t start = 7;
  Call(5118, {&mol, &start});
  // These pointers lead into the sketch's own records, so the unlock has to come after the last of
  // these reads.
  EXPECT_EQ(atoms[0]->number, 7);
  EXPECT_EQ(atoms[1]->number, 8);
  EXPECT_EQ(atoms[2]->number, 9);
  PLUnlockSketches(root, nullptr);
}

TEST_F(ReactionIntrinsicsTest, GroupingNeedsASelectedGroup) {
  int32_t dest = CallInt(5006, {});
  int error = 0;
  // The molecule is empty, so there is no selected group to work on and the call reports a
  // failure.
  EXPECT_EQ(CallInt(5116, {&dest}, &error), 0);
  EXPECT_EQ(error, kArgErrFailed);
}

TEST_F(ReactionIntrinsicsTest, SketchWideAnswers) {
  int32_t mol = Chain(2);
  char out[4096] = "x";
  Call(5234, {&mol}, out);
  EXPECT_NE(std::string(out).find("C"), std::string::npos) << out;
  // Of a composition of 28 elements, the entries of 14 characters that
  // fit in 255 with room to spare reach the program: 18 of them.
  int32_t many = CallInt(5006, {});
  // Elements 3 to 30 make 28 entries. Eighteen entries of 14 characters take 252 of the 255, while
  // a nineteenth would need 266. Each entry holds one percent sign, so counting the signs counts
  // the entries.
  for (int32_t element = 3; element <= 30; ++element) {
    int32_t atom = Atom(many, 1.5 * element);
    int32_t e = element;
    Call(5027, {&atom, &e});
  }
  Call(5234, {&many}, out);
  std::string composition = out;
  EXPECT_EQ(std::count(composition.begin(), composition.end(), '%'), 18) << composition;
  int32_t bad = 4242;
  // An unknown id is not reported, but the output is still written: out held the long composition
  // and is now empty.
  EXPECT_EQ(Call(5234, {&bad}, out), -1);
  EXPECT_STREQ(out, "");
  // Invalid ids answer false quietly.
  EXPECT_EQ(Call(5148, {&bad}), -1);
  EXPECT_EQ(Call(5221, {&bad}), -1);
  EXPECT_FALSE(CallBool(5221, {&mol}));
  int32_t a = 0, index = 1;
  a = CallInt(5018, {&mol, &index});
  // Putting this value on one atom is enough to turn the answer of 5221 for the whole molecule
  // from false to true.
  int32_t any = 258;
  Call(5027, {&a, &any});
  EXPECT_TRUE(CallBool(5221, {&mol}));
  char empty[] = "";
  EXPECT_TRUE(CallBool(5236, {empty}));
  char missing[] = "/nonexistent/exact.tbl";
  EXPECT_FALSE(CallBool(5236, {missing}));
}

TEST_F(ReactionIntrinsicsTest, AttachingRefusesBadPairs) {
  int32_t mol = Chain(2), other = Chain(2), one = 1;
  int32_t a = CallInt(5018, {&mol, &one});
  int32_t b = CallInt(5018, {&other, &one});
  int32_t two = 2;
  int32_t a2 = CallInt(5018, {&mol, &two});
  int32_t bond = CallInt(5020, {&other, &one});
  uint8_t sprout = 1;
  int error = 0;
  // The two atoms must come from different molecules; a pair from the same one is refused with a
  // sketch error.
  EXPECT_FALSE(CallBool(5145, {&a, &a2, &sprout}, &error));
  EXPECT_EQ(error, kArgErrSketchId);
  // The bond does belong to the other molecule, so it is its type that is refused here and not its
  // owner.
  EXPECT_FALSE(CallBool(5145, {&a, &bond, &sprout}, &error));
  EXPECT_EQ(error, kArgErrObjectType);
  int32_t bad = 4242;
  EXPECT_FALSE(CallBool(5145, {&bad, &b, &sprout}, &error));
  EXPECT_EQ(error, kArgErrAtomId);
}

TEST_F(ReactionIntrinsicsTest, AttachingJoinsTheFragmentAtTheTarget) {
  struct Case {
    uint8_t sprout;
    // With sprout set both joined atoms remain, 2 + 2 = 4. Without it they become one atom, 2 + 2
    // - 1 = 3.
    int32_t atoms;  // in the target molecule afterwards
  } cases[] = {{1, 4}, {0, 3}};
  for (const Case& c : cases) {
    // Built anew for each case, because attaching changes the target molecule. The target is the
    // last atom of one chain and the attached end is the first atom of the other.
    int32_t mol = Chain(2), other = Chain(2), two = 2, one = 1;
    int32_t a = CallInt(5018, {&mol, &two});
    int32_t b = CallInt(5018, {&other, &one});
    uint8_t sprout = c.sprout;
    EXPECT_TRUE(CallBool(5145, {&a, &b, &sprout})) << int(c.sprout);
    EXPECT_EQ(CallInt(5017, {&mol}), c.atoms) << int(c.sprout);
  }
}

TEST_F(ReactionIntrinsicsTest, LayoutMolBringsBondsToTheStandardLength) {
  int32_t mol = Chain(3);
  // Chain puts neighbours 300 apart, so a distance near 150 shows that the layout really rescaled
  // the bonds.
  double length = 150;
  Call(5092, {&mol, &length});
  int32_t one = 1, two = 2;
  // After the layout the atoms are found in a group, so they are reached through the sketch's
  // first object and its contents, not by asking mol for them.
  int32_t group = CallInt(2027, {&mol, &one});
  int32_t contents = CallInt(5008, {&group});
  ASSERT_GT(contents, 0);
  int32_t a = CallInt(5018, {&contents, &one}), b = CallInt(5018, {&contents, &two});
  double ax = 0, ay = 0, az = 0, bx = 0, by = 0, bz = 0;
  Call(5039, {&a, &ax, &ay, &az});
  Call(5039, {&b, &bx, &by, &bz});
  EXPECT_NEAR(std::hypot(bx - ax, by - ay), 150.0, 2.0);
}

// Headless, groups have no measured extent, so the row order itself is
// not visible here; the frame and the standard bond length are.
TEST_F(ReactionIntrinsicsTest, LayoutRxnNormalisesIntoTheFrame) {
  int32_t rxn = Reaction();
  uint8_t yes = 1;
  // The bond length comes first, then the frame as left, top, right and bottom.
  double length = 200, left = 0, top = 0, right = 7200, bottom = 1440;
  Call(5090, {&rxn, &yes, &length, &left, &top, &right, &bottom});
  int32_t one = 1, two = 2;
  ASSERT_EQ(CallInt(5094, {&rxn}), 2);
  int32_t reactant = CallInt(5095, {&rxn, &one}), product = CallInt(5095, {&rxn, &two});
  // Every atom lies inside the frame, the bonds at the standard length.
  auto xs = [this](int32_t group) {
    int32_t contents = CallInt(5008, {&group});
    std::vector<double> out;
    int32_t n = CallInt(5017, {&contents});
    for (int32_t k = 1; k <= n; ++k) {
      int32_t atom = CallInt(5018, {&contents, &k});
      double x = 0, y = 0, z = 0;
      Call(5039, {&atom, &x, &y, &z});
      out.push_back(x);
    }
    return out;
  };
  std::vector<double> r = xs(reactant), p = xs(product);
  ASSERT_EQ(r.size(), 2u);
  ASSERT_EQ(p.size(), 3u);
  // The chains were drawn at 300, so 200 is the requested length at work. The absolute value
  // accepts a chain laid out in either direction.
  EXPECT_NEAR(std::fabs(r[1] - r[0]), 200.0, 2.0);
  EXPECT_GE(*std::min_element(r.begin(), r.end()), 0.0);
  EXPECT_LE(*std::max_element(p.begin(), p.end()), 7200.0);
  // A molecule is left alone without a report.
  int32_t mol = Chain(2);
  EXPECT_EQ(Call(5090, {&mol, &yes, &length, &left, &top, &right, &bottom}), -1);
}

TEST_F(ReactionIntrinsicsTest, DecimalPlacesAreClamped) {
  int32_t mol = Chain(2);
  struct {
    int32_t places;
    size_t decimals;
  } cases[] = {{9, 6}, {-1, 0}, {3, 3}};
  for (auto& c : cases) {
    Call(5237, {&c.places});
    char out[4096] = {};
    Call(5225, {&mol}, out);
    std::string weight(out);
    size_t dot = weight.find('.');
    size_t digits = 0;
    // Counts the digits directly after the point and stops at the first other character. A text
    // without a point leaves the count at 0, as the case of -1 places expects.
    if (dot != std::string::npos)
      while (dot + 1 + digits < weight.size() && isdigit(static_cast<unsigned char>(weight[dot + 1 + digits])))
        ++digits;
    EXPECT_EQ(digits, c.decimals) << weight;
  }
  int32_t two = 2;
  // The setting is not tied to a molecule, so the last case would carry over into later tests; two
  // places are set again.
  Call(5237, {&two});
}

// Makes the same calls from a loaded program. In the listing xres comes before a call's arguments
// and xcall after them. Slot 1 keeps the reaction, slot 5 the molecule, and slot 9 takes ids that
// are not used again. One molecule can fill both roles because components are copies.
TEST_F(ReactionIntrinsicsTest, AssembledProgramBuildsAReaction) {
  // CreateRxn, a one-atom molecule added as reactant and as product, then
  // the component total.
  ASSERT_EQ(Load("rxn.epl", R"(
stack 1024
proc MAIN 0 0
  reserve 12
  ret 0
proc TOTAL 1 1 result int 4
  xres CreateRxn
  xcall CreateRxn
  storei 1 1
  xres CreateMol
  xcall CreateMol
  storei 1 5
  xres CreateAtom
  loadi 1 5
  pushr 0
  pushr 0
  pushr 0
  xcall CreateAtom
  storei 1 9
  xres AddRxnComponent
  loadi 1 1
  loadi 1 5
  pushi 1
  xcall AddRxnComponent
  storei 1 9
  xres AddRxnComponent
  loadi 1 1
  loadi 1 5
  pushi 2
  xcall AddRxnComponent
  storei 1 9
  xres GetRxnComponentTotal
  loadi 1 1
  xcall GetRxnComponentTotal
  storei 0 -19
  ret 0
)"),
            1);
  // Starts at a value the count cannot have, so a result that was never stored would fail the
  // check.
  int32_t total = -1;
  ASSERT_EQ(CallPLIntFunctionByName("TOTAL", &total), 0);
  EXPECT_EQ(total, 2);
}

}  // namespace
}  // namespace pl
