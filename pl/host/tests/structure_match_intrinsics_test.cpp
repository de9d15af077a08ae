// The drawing program's structure-matching numbers as a PL program calls
// them: a substructure hit, the identity of two drawings, and the atom
// correspondence of a prepared repeated search.
#include "pl/host/tests/chem_intrinsic_fixture.h"

#include <string>
#include <vector>

namespace pl {
namespace {

class StructureMatchIntrinsics : public ChemIntrinsicsTest {
 protected:
  // A chain of the elements, drawn left to right; its atom ids.
  std::vector<int32_t> Chain(int32_t mol, const std::vector<int32_t>& elements) {
    std::vector<int32_t> atoms;
    for (size_t k = 0; k < elements.size(); ++k) {
      int32_t a = Atom(mol, 1.5 * static_cast<double>(k));
      int32_t e = elements[k];
      Call(5027, {&a, &e});
      if (!atoms.empty()) CallInt(5015, {&atoms.back(), &a});
      atoms.push_back(a);
    }
    return atoms;
  }
};

TEST_F(StructureMatchIntrinsics, HitIdentityAndCorrespondingAtoms) {
  int32_t target = CallInt(5006, {});
  std::vector<int32_t> t = Chain(target, {6, 6, 8});  // ethanol
  int32_t query = CallInt(5006, {});
  std::vector<int32_t> q = Chain(query, {6, 8});  // C-O
  int32_t other = CallInt(5006, {});
  Chain(other, {8, 6, 6});  // ethanol drawn the other way round
  int32_t amine = CallInt(5006, {});
  Chain(amine, {6, 7});  // C-N

  int32_t field = 0;
  EXPECT_TRUE(CallBool(8102, {&field, &target, &query}));
  // The hit's atoms take the mark colour: blue while no program chose one.
  int32_t red = -1, green = -1, blue = -1;
  Call(3006, {&t[2], &red, &green, &blue});
  EXPECT_EQ(std::vector<int32_t>({red, green, blue}), std::vector<int32_t>({0, 0, 255}));
  EXPECT_FALSE(CallBool(8102, {&field, &target, &amine}));
  EXPECT_TRUE(CallBool(8151, {&target, &other}));
  EXPECT_FALSE(CallBool(8151, {&target, &query}));

  // A plain search maps nothing.
  EXPECT_EQ(CallInt(8154, {&target, &query, &q[1]}), 0);
  // Prepared for repeated matching, each search brings the next hit: the
  // query's oxygen lies on the target's, and back; C-O fits ethanol once.
  int32_t yes = 1;
  Call(8152, {&target, &query, &yes});
  EXPECT_TRUE(CallBool(8102, {&field, &target, &query}));
  EXPECT_EQ(CallInt(8154, {&target, &query, &q[1]}), t[2]);
  EXPECT_EQ(CallInt(8154, {&target, &query, &t[2]}), q[1]);
  // An atom of neither sketch is refused.
  int error = 0;
  int32_t stranger = Atom(amine, 9.0);
  EXPECT_EQ(CallInt(8154, {&target, &query, &stranger}, &error), 0);
  EXPECT_EQ(error, kArgErrAtomId);
  EXPECT_FALSE(CallBool(8102, {&field, &target, &query})) << "no second hit";
  // Taken apart again, the query maps nothing.
  Call(8153, {&query});
  EXPECT_EQ(CallInt(8154, {&target, &query, &q[1]}), 0);
}

TEST_F(StructureMatchIntrinsics, ALongFormulaStopsBeforeAGroupThatMightNotFitIn255Characters) {
  // Unbonded atoms of each element from lithium to uranium, ten of each
  // and a hundred of argon, gold and (in the first case) silver: a Hill
  // formula of far more than 255 characters. The text holds at most 255,
  // so it stops once it holds more than 250 (room for one more group of up
  // to five): after Re10 at 251 characters (Rh10 would have fit, but is
  // not tried), or, one character shorter before it, after Rh10 at 254.
  struct Case {
    bool muchSilver;
    size_t length;
    const char* end;
  };
  for (const Case& c : {Case{true, 251, "Re10"}, Case{false, 254, "Rh10"}}) {
    int32_t mol = CallInt(5006, {});
    double x = 0;
    for (int32_t element = 3; element <= 92; ++element) {
      bool many = element == 18 || element == 79 || (element == 47 && c.muchSilver);
      for (int k = 0; k < (many ? 100 : 10); ++k) {
        int32_t a = Atom(mol, x);
        x += 1.5;
        int32_t e = element;
        Call(5027, {&a, &e});
      }
    }
    char formula[4096] = {};
    Call(8105, {&mol}, formula);
    std::string text = formula;
    EXPECT_EQ(text.size(), c.length) << text;
    EXPECT_EQ(text.substr(0, 3), "C10");
    EXPECT_EQ(text.substr(text.size() - 4), c.end) << text;
  }
}

// Chains of 1 to 25 carbons, each ending in nitrogen, oxygen, sulfur and
// chlorine: the formulas of the parts, one after the other, run past 255
// characters; the program gets their first 255.
TEST_F(StructureMatchIntrinsics, LongPartFormulasReachTheProgramAsTheirFirst255Characters) {
  int32_t mol = CallInt(5006, {});
  double x = 0;
  for (int n = 1; n <= 25; ++n) {
    std::vector<int32_t> elements(static_cast<size_t>(n), 6);
    elements.insert(elements.end(), {7, 8, 16, 17});
    int32_t last = 0;
    for (int32_t element : elements) {
      int32_t a = Atom(mol, x);
      x += 1.5;
      Call(5027, {&a, &element});
      if (last != 0) CallInt(5015, {&last, &a});
      last = a;
    }
    x += 3;
  }
  char formula[4096] = {};
  Call(5223, {&mol}, formula);
  EXPECT_EQ(std::string(formula).size(), 255u) << formula;
  EXPECT_EQ(std::string(formula).substr(0, 17), "C25H52ClNOS . C24") << formula;
}

}  // namespace
}  // namespace pl
