// The drawing program's structure-matching built-ins run from a PL
// program loaded into the running program: a substructure hit and where
// it is marked, the identity of two drawings, the atom correspondence of a
// prepared repeated search, formula and weight; with their errors.
#include "draw/tests/draw_program.h"
#include "pl/host/intrinsic_args.h"
#include "pl/host/tests/pl_rows.h"

#include <string>
#include <vector>

namespace {

using namespace pl_rows;

// Slots: four molecules, then three atoms each.
enum { kTarget, kQuery, kOther, kAmine, kAtoms };

int AtomSlot(int mol, int k) { return kAtoms + 3 * mol + k; }

// A chain of the elements, left to right, as molecule `mol`.
std::vector<Row> Chain(int mol, const std::vector<int32_t>& elements) {
  const std::string positive = "  pushi 0\n  gti\n  btoi\n";
  std::vector<Row> rows = {{"molecule", Keep("CreateMol", "", mol) + positive, 1}};
  for (size_t k = 0; k < elements.size(); ++k) {
    const int slot = AtomSlot(mol, static_cast<int>(k));
    std::string body = Keep("CreateAtom", G(mol) + Real(150.0 * static_cast<double>(k)) + Real(0) + Real(0), slot) + Pop +
                       Call("SetAtomType", G(slot) + Int(elements[k]), kNone) + Pop;
    if (k > 0) body += Call("CreateBond", G(slot - 1) + G(slot)) + Pop;
    rows.push_back({"atom", body + Call("GetAtomType", G(slot)), elements[k]});
  }
  return rows;
}

TEST_F(BenzeneWindowTest, StructureMatchRowsFromAProgram) {
  using pl::kArgErrAtomId;
  using pl::kArgErrSketchId;
  std::vector<Row> rows;
  for (const auto& part : {Chain(kTarget, {6, 6, 8}), Chain(kQuery, {6, 8}), Chain(kOther, {8, 6, 6}), Chain(kAmine, {6, 7})})
    rows.insert(rows.end(), part.begin(), part.end());
  const std::string field = Int(0);
  auto map = [&](int query) { return Call("MapMolToMol", field + G(kTarget) + G(query), kBool); };
  auto other = [](int atom) { return Call("GetCorrespondingAtomId", G(kTarget) + G(kQuery) + G(atom)); };
  std::vector<Row> more = {
      {"hits marked in collection 5", Call("SetSSSMarkColor", Int(300) + Int(0) + Int(0), kNone) + Pop +
                                          Call("SetSSSMarkCollection", Int(5), kNone) + Pop + map(kQuery),
       1},
      {"the hit atoms", Call("GetTotalAtomsInMolCollection", G(kTarget) + Int(5)), 2},
      {"no amine in ethanol", map(kAmine), 0},
      {"the same drawing the other way round", Call("AreMoleculesEqual", G(kTarget) + G(kOther), kBool), 1},
      {"not the fragment", Call("AreMoleculesEqual", G(kTarget) + G(kQuery), kBool), 0},
      {"one molecule twice", Call("AreMoleculesEqual", G(kTarget) + G(kTarget), kBool), 0, kArgErrSketchId},
      {"a plain search maps nothing", other(AtomSlot(kQuery, 1)), 0},
      {"prepared", Call("AddMolMultipleQueryInfo", G(kTarget) + G(kQuery) + Int(1), kNone) + Pop + map(kQuery), 1},
      {"the query's oxygen on the target's", other(AtomSlot(kQuery, 1)) + SameAs(AtomSlot(kTarget, 2)), 1},
      {"and back", other(AtomSlot(kTarget, 2)) + SameAs(AtomSlot(kQuery, 1)), 1},
      {"an atom of neither", other(AtomSlot(kAmine, 0)), 0, kArgErrAtomId},
      {"taken apart", Call("RemoveMolMultipleQueryInfo", G(kQuery), kNone) + Pop + other(AtomSlot(kQuery, 1)), 0},
      {"formula", Call("GetMolFormula", G(kTarget)) + StrIs("C2H6O"), 1},
      {"weight", Call("GetMolWeight", G(kTarget)) + "  pushr 10\n  mulr\n  rtoi\n", 460},
      {"no molecule's formula", Call("GetMolFormula", Int(987654)) + StrIs(""), 1},
      {"the drawing program", Call("GetVOKAApplication", ""), 1},
      // Back to the marking the program starts with: blue, no collection.
      {"marks as before", Call("SetSSSMarkColor", Int(0) + Int(0) + Int(255), kNone) + Pop +
                              Call("SetSSSMarkCollection", Int(0), kNone),
       0},
  };
  rows.insert(rows.end(), more.begin(), more.end());
  RunRows(rows, Doc("structure_rows.epl"));
}

}  // namespace
