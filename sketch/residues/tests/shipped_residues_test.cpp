// The shipped residue libraries hold real residues: a typed peptide or
// nucleic acid, capped with the map's leaving groups, has the formula and
// weight of the free molecule, and each residue's drawing has bonds of one
// length and no atoms on top of each other.
#include "core/files/directories.h"
#include "sketch/chem/perception/formula_text.h"
#include "sketch/chem/perception/mol_values.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/residues/residue_library.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/sequence_builder.h"
#include "sketch/residues/sequence_types.h"
#include "sketch/view/grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

class ShippedResidues : public ::testing::Test {
 protected:
  void SetUp() override {
    QELSetDirStr(VOKA_SOURCE_ROOT "/sketch/residues/templates/", kQELDirTemplate);
    FreeResidueLibrary();
    InitSequenceTypes();
    ASSERT_EQ(ApplySequenceType(0), 1);  // the amino acids
    SetMolValuePrecision(2);
  }
  void TearDown() override {
    FreeSequenceTypes();
    FreeResidueLibrary();
  }
  // The formula and weight of the typed codes, as the Mol Values command
  // computes them (the weights from the program's own element table).
  std::string Values(const char* typed, int32_t type = 0) {
    if (ApplySequenceType(type) != 1) return "<no type>";
    Sketch* s = NewSketch(4);
    SequenceBuilder b;
    InitSequenceBuilder(&b);
    if (ReadSequenceText(s, typed, &b) != 1) {
      DisposeSketch(s);
      return "<not typed>";
    }
    char formula[128] = {}, weight[128] = {}, mass[128] = {};
    CalcSketchMolValues(s, formula, 127, weight, mass, 0);
    DisposeSketch(s);
    return std::string(formula) + " " + weight;
  }
};

TEST_F(ShippedResidues, EachTypedResidueIsItsFreeAminoAcid) {
  struct Case {
    const char* typed;
    const char* values;
  };
  const Case cases[] = {
      {"A", "C3H7NO2 89.09"},      {"R", "C6H14N4O2 174.20"},  {"N", "C4H8N2O3 132.12"},
      {"D", "C4H7NO4 133.10"},     {"C", "C3H7NO2S 121.16"},   {"E", "C5H9NO4 147.13"},
      {"Q", "C5H10N2O3 146.15"},   {"G", "C2H5NO2 75.07"},     {"H", "C6H9N3O2 155.16"},
      {"I", "C6H13NO2 131.18"},    {"L", "C6H13NO2 131.18"},   {"K", "C6H14N2O2 146.19"},
      {"M", "C5H11NO2S 149.21"},   {"F", "C9H11NO2 165.19"},   {"P", "C5H9NO2 115.13"},
      {"S", "C3H7NO3 105.09"},     {"T", "C4H9NO3 119.12"},    {"W", "C11H12N2O2 204.23"},
      {"Y", "C9H11NO3 181.19"},    {"V", "C5H11NO2 117.15"},   {"?", "C2H5NO2 75.07"},
      // A peptide bond joins the residues: alanylglycine, and a longer
      // chain losing one water per bond.
      {"AG", "C5H10N2O3 146.15"},  {"GPWY", "C27H31N5O6 521.58"},
  };
  for (const Case& c : cases) EXPECT_EQ(Values(c.typed), c.values) << c.typed;
}

// The nucleotides: a single one is its nucleoside 3'-monophosphate, and
// residues join by a phosphodiester bond (one water less per bond).
TEST_F(ShippedResidues, EachTypedNucleotideIsItsNucleoside3Phosphate) {
  constexpr int32_t kDna = 2, kRna = 3;
  struct Case {
    int32_t type;
    const char* typed;
    const char* values;
  };
  const Case cases[] = {
      {kDna, "A", "C10H14N5O6P 331.23"},  {kDna, "C", "C9H14N3O7P 307.20"},   {kDna, "G", "C10H14N5O7P 347.23"},
      {kDna, "T", "C10H15N2O8P 322.21"},  {kRna, "A", "C10H14N5O7P 347.23"},  {kRna, "C", "C9H14N3O8P 323.20"},
      {kRna, "G", "C10H14N5O8P 363.23"},  {kRna, "U", "C9H13N2O9P 324.19"},
      {kDna, "AT", "C20H27N7O13P2 635.42"}, {kRna, "GU", "C19H25N7O16P2 669.40"},
  };
  for (const Case& c : cases) EXPECT_EQ(Values(c.typed, c.type), c.values) << c.type << " " << c.typed;
}

// Every residue of the library, drawn as in the file: bonds of the
// drawing's standard length (regular rings included) and no two atoms
// closer than most of a bond.
TEST_F(ShippedResidues, EachDrawingHasEvenBondsAndNoCrowdedAtoms) {
  const std::pair<int32_t, const char*> types[] = {{0, "ARNDCEQGHILKMFPSTWYV"}, {2, "ACGT"}, {3, "ACGU"}};
  for (const auto& [type, letters] : types) {
    for (const char* letter = letters; *letter; ++letter) {
      const char code[] = {*letter, 0};
      SCOPED_TRACE(std::to_string(type) + " " + code);
      ASSERT_EQ(ApplySequenceType(type), 1);
      // The residue as typed: the first atom of the sequence's container.
      Sketch* s = NewSketch(4);
      SequenceBuilder b;
      InitSequenceBuilder(&b);
      ASSERT_EQ(ReadSequenceText(s, code, &b), 1);
      Sketch* c = GetObjChildSketch(s, 0);
      ASSERT_NE(c, nullptr);
      int32_t residue = -1;
      for (int32_t i = 0; i < c->itemCount && residue < 0; ++i)
        if (IsResidueAtom(c, i) && HasResidueClass(c, i)) residue = i;
      ASSERT_GE(residue, 0);
      Sketch* f = SkLockAtomSubSketch(c, residue);
      ASSERT_NE(f, nullptr);
      // The stubs of the attachments stand farther out; only bonds inside
      // the residue have the bond length.
      std::vector<int32_t> stubs;
      for (int32_t g = 0; g < f->itemCount; ++g)
        if (f->items[g].type == kObjSgroup && !(f->items[g].flags & kItemDeleted))
          for (int32_t e = 0; e < SkGetSgroupXBondCount(f, g); ++e) stubs.push_back(SkGetSgroupEntryOuterAtom(f, g, e));
      auto isStub = [&](int32_t a) { return std::find(stubs.begin(), stubs.end(), a) != stubs.end(); };
      EXPECT_EQ(stubs.size(), 2u);
      int32_t bonds = 0;
      for (int32_t i = 0; i < f->itemCount; ++i) {
        if (f->items[i].type != kObjBond || (f->items[i].flags & kItemDeleted)) continue;
        const SkBond* b = SkRec<SkBond>(f, i);
        if (isStub(b->atom1) || isStub(b->atom2)) continue;
        SkRealPoint p = SkGetAtomXY(f, b->atom1), q = SkGetAtomXY(f, b->atom2);
        EXPECT_NEAR(std::hypot(p.x - q.x, p.y - q.y), kDefaultStdBondLength, 2) << "bond " << i;
        ++bonds;
    }
    EXPECT_GT(bonds, 2);
    for (int32_t i = 0; i < f->itemCount; ++i)
      for (int32_t j = i + 1; j < f->itemCount; ++j) {
        if (f->items[i].type != kObjAtom || f->items[j].type != kObjAtom) continue;
        if ((f->items[i].flags | f->items[j].flags) & kItemDeleted) continue;
        SkRealPoint p = SkGetAtomXY(f, i), q = SkGetAtomXY(f, j);
        EXPECT_GT(std::hypot(p.x - q.x, p.y - q.y), 0.8 * kDefaultStdBondLength) << "atoms " << i << " and " << j;
      }
    SkUnlockAtomSubSketch(c, residue, f);
    DisposeSketch(s);
    }
  }
}

}  // namespace
