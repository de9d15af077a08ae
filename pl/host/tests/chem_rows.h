// Rows of the molecule, reaction, atom, bond and collection built-ins that
// need no window: a PL program builds a three-atom chain and reads back
// what it set. Every host that serves these built-ins runs the same rows.
#pragma once

#include "pl/host/intrinsic_args.h"
#include "pl/host/tests/pl_rows.h"

#include <vector>

namespace pl_rows {

// Builds lists of small PL assembly programs, each with a name, the integer it must leave and,
// where one is due, the error it must report. The rows of a list are steps of one session: ids go
// into numbered global slots with Keep, and later rows read them back with G, so a row depends on
// those above it and cannot be moved or dropped alone. ChainRows makes the three-carbon molecule
// with which two of the lists begin; the other lists build their own. A call without a result
// counts as 0, so a lone setter row checks only its error.
inline std::vector<Row> ChemistryRows() {
  using pl::kArgErrAtomId;
  using pl::kArgErrBondId;
  using pl::kArgErrCollection;
  using pl::kArgErrIndex;
  using pl::kArgErrObjectType;
  using pl::kArgErrSketchId;
  using pl::kArgErrValue;
  // Slot numbers of the PL globals that carry ids from row to row. Two of them change their
  // meaning on the way: kGroup holds first the pasted molecule and then the group made of both
  // pastes, and kCopy follows it with the molecule inside. A row that uses them means whatever the
  // nearest row above stored. kA3 keeps its number after the atom is deleted, which the last row
  // needs to show that the id is then refused.
  enum { kMol, kA1, kA2, kA3, kB1, kB2, kDest, kGroup, kEnd1, kEnd2, kRxn, kPart, kCopy };
  // Boolean arguments are pushed as single bytes with pushb, so they are written out here and not
  // built with Int.
  const std::string T = "  pushb 1\n", F = "  pushb 0\n";
  // Reads all three coordinates of the atom in the slot and leaves one of them, 0 for x and 1 for
  // y, as ten times its value, since a row can expect only an integer. Atom 2 at x = 100 gives
  // 1000, and after its move to y = 50 the second coordinate gives 500.
  auto coords = [](int slot, int which) {
    return Call("GetAtomCoords", G(slot) + RefR(0) + RefR(1) + RefR(2), kNone) + R10(which);
  };
  // The collection rows build on each other. Collection 1 starts with three atoms and loses atom
  // 1, so atom 2 becomes its first member. Its complement, stored in 3, is atom 1 alone; "or" of
  // the two gives 3 atoms, "and" gives 0. Near the end, the selection through bond 1 must reach
  // atom 3 while bond 2 still exists, so it comes before the cut. The cut leaves 1 bond, and
  // deleting atom 3 leaves 2 atoms. An index past the end is an error for atoms and bonds, but a
  // plain 0 for reaction components.
  return {
      {"molecule", Keep("CreateMol", "", kMol) + "  pushi 0\n  gti\n  btoi\n", 1},
      {"atom 1", Keep("CreateAtom", G(kMol) + Real(0) + Real(0) + Real(0), kA1) + "  pushi 0\n  gti\n  btoi\n", 1},
      {"atom 2", Keep("CreateAtom", G(kMol) + Real(100) + Real(0) + Real(0), kA2) + "  pushi 0\n  gti\n  btoi\n", 1},
      {"atom 3", Keep("CreateAtom", G(kMol) + Real(200) + Real(0) + Real(0), kA3) + "  pushi 0\n  gti\n  btoi\n", 1},
      {"atoms", Call("GetTotalAtoms", G(kMol)), 3},
      {"atoms of no molecule", Call("GetTotalAtoms", Int(0)), 0, kArgErrSketchId},
      {"second atom", Call("GetAtomId", G(kMol) + Int(2)) + SameAs(kA2), 1},
      {"fourth atom", Call("GetAtomId", G(kMol) + Int(4)), 0, kArgErrIndex},
      {"bond 1", Keep("CreateBond", G(kA1) + G(kA2), kB1) + "  pushi 0\n  gti\n  btoi\n", 1},
      {"bond 2", Keep("CreateBond", G(kA2) + G(kA3), kB2) + "  pushi 0\n  gti\n  btoi\n", 1},
      {"bonds", Call("GetTotalBonds", G(kMol)), 2},
      {"third bond", Call("GetBondId", G(kMol) + Int(3)), 0, kArgErrIndex},
      {"single", Call("GetBondType", G(kB1)), 1},
      {"double", Call("SetBondType", G(kB1) + Int(2), kNone) + Pop + Call("GetBondType", G(kB1)), 2},
      {"first end", Call("GetBondAtomIds", G(kB1) + RefG(kEnd1) + RefG(kEnd2), kNone) + Pop + G(kEnd1) + SameAs(kA1), 1},
      {"second end", G(kEnd2) + SameAs(kA2), 1},
      {"bonds of the middle atom", Call("GetAtomTotalBonds", G(kA2)), 2},
      {"its first bond", Call("GetAtomBondIds", G(kA2) + Int(1)) + SameAs(kB1), 1},
      {"its third bond", Call("GetAtomBondIds", G(kA2) + Int(3)), 0, kArgErrValue},
      {"N", Call("GetAtomTypeFromSymbol", Str("N")), 7},
      {"unknown symbol", Call("GetAtomTypeFromSymbol", Str("Xx")), -1},
      {"Q", Call("GetAtomSymbolFromType", Int(257)) + StrIs("Q"), 1},
      {"nitrogen", Call("SetAtomType", G(kA3) + Int(7), kNone) + Pop + Call("GetAtomType", G(kA3)), 7},
      {"charge", Call("SetAtomCharge", G(kA3) + Int(1), kNone) + Pop + Call("GetAtomCharge", G(kA3)), 1},
      {"radical", Call("SetAtomRadical", G(kA3) + Int(2), kNone) + Pop + Call("GetAtomRadical", G(kA3)), 2},
      {"isotope", Call("SetAtomMass", G(kA3) + Int(15), kNone) + Pop + Call("GetAtomMass", G(kA3)), 15},
      {"no isotope", Call("SetAtomMass", G(kA3) + Int(-1), kNone) + Pop + Call("GetAtomMass", G(kA3)), 14},
      {"valence", Call("SetAtomValence", G(kA3) + Int(3), kNone) + Pop + Call("GetAtomValence", G(kA3)), 3},
      {"substitution count 99", Call("SetAtomSubstCount", G(kA3) + Int(99), kNone), 0, kArgErrValue},
      {"ring bond count 1", Call("SetAtomRBCount", G(kA3) + Int(1), kNone), 0, kArgErrValue},
      {"unsaturated", Call("SetAtomUnsaturated", G(kA3) + T, kNone) + Pop + Call("GetAtomUnsaturated", G(kA3), kBool), 1},
      {"alias set", Call("SetAtomAlias", G(kA3) + Str("Me2"), kNone), 0},
      {"alias", Call("GetAtomAlias", G(kA3) + RefStr(), kBool), 1},
      {"its text", StrVarIs("Me2"), 1},
      {"x", coords(kA2, 0), 1000},
      {"moved", Call("SetAtomCoords", G(kA2) + Real(150) + Real(50) + Real(0), kNone) + Pop + coords(kA2, 1), 500},
      {"number", Call("SetAtomNumber", G(kA1) + Int(5), kNone) + Pop + Call("GetAtomNumber", G(kA1)), 5},
      {"map number", Call("SetAtomAAMapNumber", G(kA1) + Int(3), kNone) + Pop + Call("GetAtomAAMapNumber", G(kA1)), 3},
      {"stereo box", Call("SetBondStereoBox", G(kB1) + T, kNone) + Pop + Call("GetBondStereoBox", G(kB1), kBool), 1},
      {"topology, low bits", Call("SetBondTopology", G(kB1) + Int(9), kNone) + Pop + Call("GetBondTopology", G(kB1)), 1},
      {"not a list atom", Call("GetAtomListTotal", G(kA1)), 0, kArgErrObjectType},
      {"no such bond", Call("GetBondType", Int(987654)), 0, kArgErrBondId},
      // Collections of atoms and bonds.
      {"atoms collected", Call("AddAllAtomsToMolCollection", G(kMol) + Int(1), kNone) + Pop +
                              Call("GetTotalAtomsInMolCollection", G(kMol) + Int(1)),
       3},
      {"bonds collected", Call("AddAllBondsToMolCollection", G(kMol) + Int(2), kNone) + Pop +
                              Call("GetTotalBondsInMolCollection", G(kMol) + Int(2)),
       2},
      {"atom removed", Call("RemoveAtomFromMolCollection", G(kA1) + Int(1), kNone) + Pop +
                           Call("GetTotalAtomsInMolCollection", G(kMol) + Int(1)),
       2},
      {"first member", Call("GetAtomFromMolCollection", G(kMol) + Int(1) + Int(1)) + SameAs(kA2), 1},
      {"fifth member", Call("GetAtomFromMolCollection", G(kMol) + Int(1) + Int(5)), 0, kArgErrIndex},
      {"not", Call("NotMolCollection", G(kMol) + Int(1) + Int(3), kNone) + Pop +
                  Call("GetTotalAtomsInMolCollection", G(kMol) + Int(3)),
       1},
      {"or", Call("OrMolCollections", G(kMol) + Int(1) + Int(3) + Int(4), kNone) + Pop +
                 Call("GetTotalAtomsInMolCollection", G(kMol) + Int(4)),
       3},
      {"and", Call("AndMolCollections", G(kMol) + Int(1) + Int(3) + Int(5), kNone) + Pop +
                  Call("GetTotalAtomsInMolCollection", G(kMol) + Int(5)),
       0},
      {"all cleared", Call("ClearAllMolCollections", G(kMol), kNone) + Pop +
                          Call("GetTotalAtomsInMolCollection", G(kMol) + Int(4)),
       0},
      {"collection 16", Call("AddAtomToMolCollection", G(kA1) + Int(16), kNone), 0, kArgErrCollection},
      // The molecule as a whole.
      {"chiral", Call("SetMolChiral", G(kMol) + T, kNone) + Pop + Call("GetMolChiral", G(kMol), kBool), 1},
      {"not chiral", Call("SetMolChiral", G(kMol) + F, kNone) + Pop + Call("GetMolChiral", G(kMol), kBool), 0},
      {"name", Call("SetMolName", Str("Rows molecule"), kNone) + Pop + Call("GetMolName", "") + StrIs("Rows molecule"), 1},
      {"a molecule", Call("IsSketchMolecule", G(kMol), kBool), 1},
      {"not a reaction", Call("IsSketchReaction", G(kMol), kBool), 0},
      {"pasted", Keep("CreateSketch", "", kDest) + Pop + Keep("PasteMolInSketch", G(kMol) + G(kDest), kGroup) +
                     "  pushi 0\n  gti\n  btoi\n",
       1},
      {"its molecule", Keep("GetMolIdOfSkObj", G(kGroup), kCopy) + Pop + Call("GetTotalAtoms", G(kCopy)), 3},
      {"pasted twice", Call("PasteMolInSketch", G(kMol) + G(kDest)) + Pop + Call("GetTotalSkObjs", G(kDest)), 2},
      {"one group of both", Call("SelectAllSkObj", G(kDest), kNone) + Pop +
                                Keep("GroupSelectedMolObj", G(kDest), kGroup) + Pop + Call("GetTotalSkObjs", G(kDest)),
       1},
      {"a fragment each inside", Keep("GetMolIdOfSkObj", G(kGroup), kCopy) + Pop + Call("GetTotalSkObjs", G(kCopy)), 2},
      {"dissolved into them", Call("SelectSkObj", G(kGroup), kNone) + Pop + Call("UnGroupSelectedMolObj", G(kDest), kNone) +
                                  Pop + Call("GetTotalSkObjs", G(kDest)),
       2},
      {"nothing selected to group", Call("DeselectAllSkObj", G(kDest), kNone) + Pop + Call("GroupSelectedMolObj", G(kDest)), 0,
       pl::kArgErrFailed},
      {"reaction", Keep("CreateRxn", "", kRxn) + "  pushi 0\n  gti\n  btoi\n", 1},
      {"reactant", Keep("AddRxnComponent", G(kRxn) + G(kMol) + Int(1), kPart) + "  pushi 0\n  gti\n  btoi\n", 1},
      {"product", Call("AddRxnComponent", G(kRxn) + G(kMol) + Int(2)) + "  pushi 0\n  gti\n  btoi\n", 1},
      {"components", Call("GetRxnComponentTotal", G(kRxn)), 2},
      {"second is the product", Call("GetRxnComponentType", G(kRxn) + Int(2)), 2},
      {"no third", Call("GetRxnComponentType", G(kRxn) + Int(3)), 0},
      {"no ninth, no report", Call("GetRxnComponentSkObjId", G(kRxn) + Int(9)), 0},
      {"a reaction", Call("IsSketchReaction", G(kRxn), kBool), 1},
      {"no components of a molecule", Call("GetRxnComponentTotal", G(kMol)), 0},
      {"connected selected", Call("SelectChemGroup", G(kA1) + G(kB1), kNone) + Pop + Call("IsSkObjSelected", G(kA3), kBool), 1},
      {"bond cut", Call("DeleteBond", G(kB2), kNone) + Pop + Call("GetTotalBonds", G(kMol)), 1},
      {"atom deleted", Call("DeleteAtom", G(kA3), kNone) + Pop + Call("GetTotalAtoms", G(kMol)), 2},
      {"deleted atom", Call("GetAtomType", G(kA3)), 0, kArgErrAtomId},
  };
}

// A molecule of three carbons in a row, `spacing` apart, in slots 0 to 3,
// its two bonds in slots 4 and 5.
inline std::vector<Row> ChainRows(double spacing) {
  // Turns the id on the stack into 1 if it is above 0 and into 0 otherwise. The exact id is not
  // known beforehand, so a creating row can expect only that there is one.
  const std::string positive = "  pushi 0\n  gti\n  btoi\n";
  // These six slots are a contract with the callers: the enums of ChemistryGroupRows and
  // ChemistryNeighbourRows begin with the same names in the same order, and their rows read the
  // ids from there. A slot added here in front or between would make those rows use the wrong
  // objects.
  enum { kMol, kA1, kA2, kA3, kB1, kB2 };
  // The atoms stand at x = 0, spacing and twice spacing, so 100 puts them at 0, 100 and 200. The
  // bonds come last because they take the atom ids out of the slots. Bond 1 joins atoms 1 and 2,
  // bond 2 joins atoms 2 and 3; later rows count on the middle atom having both bonds and on each
  // end having one.
  return {
      {"molecule", Keep("CreateMol", "", kMol) + positive, 1},
      {"atom 1", Keep("CreateAtom", G(kMol) + Real(0) + Real(0) + Real(0), kA1) + positive, 1},
      {"atom 2", Keep("CreateAtom", G(kMol) + Real(spacing) + Real(0) + Real(0), kA2) + positive, 1},
      {"atom 3", Keep("CreateAtom", G(kMol) + Real(2 * spacing) + Real(0) + Real(0), kA3) + positive, 1},
      {"bond 1", Keep("CreateBond", G(kA1) + G(kA2), kB1) + positive, 1},
      {"bond 2", Keep("CreateBond", G(kA2) + G(kA3), kB2) + positive, 1},
  };
}

// S-groups, the prototype atom and bond, list atoms, R-groups and
// overlapping atoms on a three-carbon chain.
inline std::vector<Row> ChemistryGroupRows() {
  using pl::kArgErrIndex;
  using pl::kArgErrObjectType;
  // The first six names repeat the slots that ChainRows fills and must stay in its order; the
  // slots of this list start at 6 with kSg. The S-group is deleted before the prototype rows
  // start, and no row after that reads kSg.
  enum { kMol, kA1, kA2, kA3, kB1, kB2, kSg, kRg, kA4 };
  // In the calls that collect by prototype, the last flag asks for the neighbours as well. With T,
  // the one nitrogen brings its single bond into collection 6, and the one double bond brings its
  // two atoms into collection 4.
  const std::string T = "  pushb 1\n", F = "  pushb 0\n";
  // Used where a row creates something; rows that look up a known object compare the id with its
  // slot through SameAs, which is the stricter check.
  const std::string positive = "  pushi 0\n  gti\n  btoi\n";
  // With atoms 2 and 3 in the S-group, bond 1 is the only bond from inside to outside, hence one
  // crossing bond and no parent group for atom 1.
  std::vector<Row> rows = ChainRows(100);
  // An id of -1 names the prototype. Only what was set on it since it was cleared is applied: atom
  // 1 takes the charge and remains a carbon. List entries are removed by position, not by element:
  // 7, 8 and 7 again give two entries, and removing entry 1 leaves 8 in first place. A refused
  // occurrence text leaves the old one standing. The overlapping pair lies 1 apart, so a distance
  // of 5 finds both atoms, while 0.01 finds none and empties the collection; a distance of 0 still
  // finds a pair.
  std::vector<Row> more = {
      // An S-group of atoms 2 and 3.
      {"members", Call("AddAtomToMolCollection", G(kA2) + Int(1), kNone) + Pop +
                      Call("AddAtomToMolCollection", G(kA3) + Int(1), kNone),
       0},
      {"multiple group", Keep("CreateSgroup", G(kMol) + Int(1) + Int(16), kSg) + positive, 1},
      {"one S-group", Call("GetTotalSgroups", G(kMol)), 1},
      {"by index", Call("GetSgroupID", G(kMol) + Int(1)) + SameAs(kSg), 1},
      {"no second", Call("GetSgroupID", G(kMol) + Int(2)), -1},
      {"its type", Call("GetSgroupType", G(kSg)), 16},
      {"repeat count", Call("SetSgroupRepeatCount", G(kSg) + Int(3), kBool) + Pop + Call("GetSgroupRepeatCount", G(kSg)), 3},
      {"repeat count 0", Call("SetSgroupRepeatCount", G(kSg) + Int(0), kBool), 0, kArgErrObjectType},
      {"type 2", Call("SetSgroupType", G(kSg) + Int(2), kBool), 0, kArgErrObjectType},
      {"width 101", Call("SetSgroupBracketWidth", G(kSg) + Int(101), kBool), 0, kArgErrObjectType},
      {"round brackets", Call("SetSgroupBracketStyle", G(kSg) + Int(1), kBool) + Pop + Call("GetSgroupBracketStyle", G(kSg)), 1},
      {"owner of atom 2", Call("GetAtomParentSgroupID", G(kA2)) + SameAs(kSg), 1},
      {"atom 1 has none", Call("GetAtomParentSgroupID", G(kA1)), 0},
      {"crossing bonds", Call("GetSgroupTotalCrossingBonds", G(kSg)), 1},
      {"SRU", Call("SetSgroupType", G(kSg) + Int(3), kBool), 1},
      {"its label", Call("SetSgroupSRULabel", G(kSg) + "  pushb 109\n", kBool) + Pop + Call("GetSgroupSRULabel", G(kSg), kBool),
       109},
      {"a blank label is refused quietly", Call("SetSgroupSRULabel", G(kSg) + "  pushb 32\n", kBool), 0},
      {"deleted", Call("DeleteSgroup", G(kSg), kBool) + Pop + Call("GetTotalSgroups", G(kMol)), 0},
      // The prototype atom and bond.
      {"nitrogen at the end", Call("SetAtomType", G(kA3) + Int(7), kNone), 0},
      {"prototype nitrogen", Call("ClearPrototypeAtom", "", kNone) + Pop + Call("SetAtomType", Int(-1) + Int(7), kNone) + Pop +
                                 Call("CollectAtomsMatchingPrototype", G(kMol) + Int(2) + F, kNone) + Pop +
                                 Call("GetTotalAtomsInMolCollection", G(kMol) + Int(2)),
       1},
      {"with its bonds", Call("CollectAtomsMatchingPrototype", G(kMol) + Int(6) + T, kNone) + Pop +
                             Call("GetTotalBondsInMolCollection", G(kMol) + Int(6)),
       1},
      {"charge applied", Call("ClearPrototypeAtom", "", kNone) + Pop + Call("SetAtomCharge", Int(-1) + Int(1), kNone) + Pop +
                             Call("AddAllAtomsToMolCollection", G(kMol) + Int(3), kNone) + Pop +
                             Call("ApplyPrototypeAtom", G(kMol) + Int(3), kNone) + Pop + Call("GetAtomCharge", G(kA1)),
       1},
      {"type kept", Call("GetAtomType", G(kA1)), 6},
      {"no double bonds", Call("ClearPrototypeBond", "", kNone) + Pop + Call("SetBondType", Int(-1) + Int(2), kNone) + Pop +
                              Call("CollectBondsMatchingPrototype", G(kMol) + Int(4) + F, kNone) + Pop +
                              Call("GetTotalBondsInMolCollection", G(kMol) + Int(4)),
       0},
      {"one double bond", Call("SetBondType", G(kB1) + Int(2), kNone) + Pop +
                              Call("CollectBondsMatchingPrototype", G(kMol) + Int(4) + T, kNone) + Pop +
                              Call("GetTotalBondsInMolCollection", G(kMol) + Int(4)),
       1},
      {"and its atoms", Call("GetTotalAtomsInMolCollection", G(kMol) + Int(4)), 2},
      // A list atom.
      {"empty list", Call("SetAtomType", G(kA1) + Int(270), kNone) + Pop + Call("GetAtomListTotal", G(kA1)), 0},
      {"two elements, no twice", Call("AddAtomToList", G(kA1) + Int(7), kNone) + Pop + Call("AddAtomToList", G(kA1) + Int(8), kNone) +
                                     Pop + Call("AddAtomToList", G(kA1) + Int(7), kNone) + Pop +
                                     Call("GetAtomListTotal", G(kA1)),
       2},
      {"second element", Call("GetAtomFromList", G(kA1) + Int(2)), 8},
      {"third element", Call("GetAtomFromList", G(kA1) + Int(3)), 0, kArgErrIndex},
      {"not-list", Call("SetListAtomNot", G(kA1) + T, kNone) + Pop + Call("GetListAtomNot", G(kA1), kBool), 1},
      {"first removed", Call("RemoveAtomFromList", G(kA1) + Int(1), kNone) + Pop + Call("GetAtomFromList", G(kA1) + Int(1)), 8},
      {"a plain atom has no list", Call("GetListAtomNot", G(kA2), kBool), 0, kArgErrObjectType},
      // R-groups.
      {"R1", Keep("CreateRGroup", G(kMol) + Int(1), kRg) + positive, 1},
      {"one R-group", Call("GetTotalRGroups", G(kMol)), 1},
      {"its number", Call("GetRGroupNumber", G(kRg)), 1},
      {"found by number", Call("GetRGroupIDFromRNumber", G(kMol) + Int(1)) + SameAs(kRg), 1},
      {"default occurrence, asked before any R-logic", Call("GetRGroupOccurrence", G(kRg)) + StrIs(">0"), 1},
      {"occurrence", Call("SetRGroupOccurrence", G(kRg) + Str("1,3-5"), kNone) + Pop + Call("GetRGroupOccurrence", G(kRg)) +
                         StrIs("1,3-5"),
       1},
      {"a letter is refused", Call("SetRGroupOccurrence", G(kRg) + Str(">1a"), kNone), 0, pl::kArgErrValue},
      {"and the old text stays", Call("GetRGroupOccurrence", G(kRg)) + StrIs("1,3-5"), 1},
      {"rest H", Call("SetRGroupRestH", G(kRg) + T, kNone) + Pop + Call("GetRGroupRestH", G(kRg), kBool), 1},
      {"logic of R1 removed", Call("RemoveRgroupLogic", G(kMol) + Int(1), kBool), 1},
      {"rest H back to its default", Call("GetRGroupRestH", G(kRg), kBool), 0},
      {"no logic for R7", Call("RemoveRgroupLogic", G(kMol) + Int(7), kBool), 0},
      {"no R-group at index 0", Call("GetRGroupIDFromIndex", G(kMol) + Int(0)), 0, pl::kArgErrIndex},
      {"an atom has no members", Call("GetRGroupMemberSkObjID", G(kA2) + Int(1)), 0, pl::kArgErrObjectId},
      {"R1 and R3 on a label, not twice",
       Call("SetAtomType", G(kA2) + Int(275), kNone) + Pop + Call("AddRGroupToLabel", G(kA2) + Int(1), kNone) + Pop +
           Call("AddRGroupToLabel", G(kA2) + Int(3), kNone) + Pop + Call("AddRGroupToLabel", G(kA2) + Int(3), kNone) + Pop +
           Call("GetRGroupLabelTotal", G(kA2)),
       2},
      {"the first entry removed leaves R3",
       Call("RemoveRGroupFromLabel", G(kA2) + Int(1), kNone) + Pop + Call("GetRGroupFromLabel", G(kA2) + Int(1)), 3},
      // Overlapping atoms.
      {"lone atom", Call("CreateAtom", G(kMol) + Real(1000) + Real(1000) + Real(0)) + positive, 1},
      {"atom on it", Keep("CreateAtom", G(kMol) + Real(1001) + Real(1000) + Real(0), kA4) + positive, 1},
      {"overlaps found", Call("CollectOverlappingAtoms", G(kMol) + Int(5) + Real(5), kBool) + Pop +
                             Call("GetTotalAtomsInMolCollection", G(kMol) + Int(5)),
       2},
      {"none closer than a hundredth", Call("CollectOverlappingAtoms", G(kMol) + Int(5) + Real(0.01), kBool), 0},
      {"collection cleared", Call("GetTotalAtomsInMolCollection", G(kMol) + Int(5)), 0},
      {"drawn on each other", Call("CollectOverlappingAtoms", G(kMol) + Int(5) + Real(0), kBool), 1},
  };
  // The chain has to run first, since the rows added here read its ids from the slots from their
  // first step on.
  rows.insert(rows.end(), more.begin(), more.end());
  return rows;
}

// Texts and numbers of the molecule, atom renumbering, display switches,
// abbreviations and reaction pasting on an ethane.
inline std::vector<Row> ChemistryMoreRows() {
  using pl::kArgErrObjectId;
  using pl::kArgErrSgroupState;
  using pl::kArgErrSketchId;
  using pl::kArgErrString;
  // kShow is the first of five slots in a row, 14 to 18, that receive the display flags of an
  // atom. kBuf is therefore set to kShow + 5, which is 19; if it simply counted on, it would share
  // slot 15 with the second flag, and reading the flags would overwrite the buffer's id. A name
  // added before kShow moves all of these together.
  enum { kMol, kC1, kC2, kSg, kAbbrev, kSub, kSg2, kRxn, kDest, kGroup, kV1, kV2, kV3, kV4, kShow, kBuf = kShow + 5, kSize,
         kRead };
  // A PL text file variable, past the globals the rows use.
  const std::string kFile = "  lea 1 1300\n";
  // Also applied to the atom count of the abbreviation's fragment, where the row asks only that
  // the fragment is not empty.
  const std::string positive = "  pushi 0\n  gti\n  btoi\n";
  // References to five slots in a row, for the five flags that GetAtomDisplayProperties hands
  // back. The rows then look at the second flag alone, the one for atom numbers. It is read as a
  // byte at 1 + 4 * (kShow + 1), which is 61 with kShow at 14, so this reading depends on slots
  // four bytes apart.
  auto flags = [](int slot) {
    return RefG(slot) + RefG(slot + 1) + RefG(slot + 2) + RefG(slot + 3) + RefG(slot + 4);
  };
  // The file rows park the result of the write at 1296, close the file and only then load the
  // result again, so the file is closed whether or not the write succeeded. For reading, the
  // buffer is opened with the text size asked from it, not with 0. Expanding and contracting an
  // abbreviation gives new ids, so kSg2, kAbbrev and kSg are stored afresh before they are used
  // again. The weight of 30.07 after DeleteAbbrev is that of ethane, where one carbon alone would
  // give 16.04: the abbreviation goes, its carbon stays.
  return {
      {"molecule", Keep("CreateMol", "", kMol) + positive, 1},
      {"carbon 1", Keep("CreateAtom", G(kMol) + Real(0) + Real(0) + Real(0), kC1) + positive, 1},
      {"carbon 2", Keep("CreateAtom", G(kMol) + Real(300) + Real(0) + Real(0), kC2) + positive, 1},
      {"bond", Call("CreateBond", G(kC1) + G(kC2)) + positive, 1},
      {"formula", Call("GetMolFormulaDotDisconnect", G(kMol)) + StrIs("C2H6"), 1},
      // A molfile and an RTF picture written into a PL buffer through a
      // text file of the program, and the molfile read back.
      {"molfile written", Keep("CreateBuffer", Int(8000), kBuf) + Pop +
                              Call("OpenVirtualTextFile", G(kBuf) + Int(0) + Str("w") + kFile, kNone) + Pop +
                              Call("WriteMolFile", kFile + G(kMol), kBool) + "  storei 1 1296\n" +
                              Call("CloseVirtualFile", kFile, kNone) + Pop + "  loadi 1 1296\n",
       1},
      {"molfile read", Keep("GetBufferTextSize", G(kBuf), kSize) + Pop +
                           Call("OpenVirtualTextFile", G(kBuf) + G(kSize) + Str("r") + kFile, kNone) + Pop +
                           Keep("ReadMolFile", kFile, kRead) + Pop + Call("CloseVirtualFile", kFile, kNone) + Pop +
                           Call("GetMolFormulaDotDisconnect", G(kRead)) + StrIs("C2H6"),
       1},
      {"no RTF into a file open for reading", Call("OpenVirtualTextFile", G(kBuf) + G(kSize) + Str("r") + kFile, kNone) + Pop +
                                                  Call("WriteRTFSketchFile", kFile + G(kMol), kBool) + "  storei 1 1296\n" +
                                                  Call("CloseVirtualFile", kFile, kNone) + Pop + "  loadi 1 1296\n",
       0, pl::kArgErrValue},
      {"RTF picture written", Call("OpenVirtualTextFile", G(kBuf) + Int(0) + Str("w") + kFile, kNone) + Pop +
                                  Call("WriteRTFSketchFile", kFile + G(kMol), kBool) + "  storei 1 1296\n" +
                                  Call("CloseVirtualFile", kFile, kNone) + Pop + "  loadi 1 1296\n",
       1},
      {"as hex text", Call("GetBufferTextSize", G(kBuf)) + "  pushi 100\n  gti\n  btoi\n", 1},
      {"mass of carbon", Call("GetAtomRealMass", G(kC1)) + "  pushr 10\n  mulr\n  rtoi\n", 120},
      {"valences of nitrogen", Call("GetAtomValenceFromType", Int(7) + RefG(kV1) + RefG(kV2) + RefG(kV3) + RefG(kV4)) + Pop +
                                   G(kV1),
       3},
      {"no such element", Call("GetAtomValenceFromType", Int(999) + RefG(kV1) + RefG(kV2) + RefG(kV3) + RefG(kV4)) + Pop +
                              G(kV1),
       -1},
      {"renumbered", Call("SelectAllSkObj", G(kMol), kNone) + Pop + Call("RenumberSelectedAtomObj", G(kMol) + Int(10), kNone) +
                         Pop + Call("GetAtomNumber", G(kC2)),
       11},
      {"numbers shown", Call("SetSketchDisplayAtomNumbers", G(kMol) + Int(1), kNone) + Pop +
                            Call("GetAtomDisplayProperties", G(kC1) + flags(kShow), kNone) + Pop + "  loadb 1 " +
                            std::to_string(1 + 4 * (kShow + 1)) + "\n  btoi\n",
       1},
      {"numbers hidden", Call("SetSketchDisplayAtomNumbers", G(kMol) + Int(0), kNone) + Pop +
                             Call("GetAtomDisplayProperties", G(kC1) + flags(kShow), kNone) + Pop + "  loadb 1 " +
                             std::to_string(1 + 4 * (kShow + 1)) + "\n  btoi\n",
       0},
      // An abbreviation of the second carbon.
      {"no label", Call("CreateAbbrev", G(kMol) + Str("") + RefG(kAbbrev)), 0, kArgErrString},
      {"abbreviation", Call("DeselectAllSkObj", G(kMol), kNone) + Pop + Call("SelectSkObj", G(kC2), kNone) + Pop +
                           Keep("CreateAbbrev", G(kMol) + Str("Me") + RefG(kAbbrev), kSg) + positive,
       1},
      {"its residue atom", G(kAbbrev) + positive, 1},
      {"its label", Call("GetAbbrevLabel", G(kSg)) + StrIs("Me"), 1},
      {"contracted", Call("IsSgroupExpanded", G(kSg), kBool), 0},
      {"its fragment", Keep("GetMolIdOfAtomAbbrev", G(kAbbrev), kSub) + Pop + Call("GetTotalAtoms", G(kSub)) + positive, 1},
      {"expanded", Keep("ExpandAtomAbbrev", G(kAbbrev), kSg2) + Pop + Call("IsSgroupExpanded", G(kSg2), kBool), 1},
      {"contracted again", Keep("ContractAbbrev", G(kSg2), kAbbrev) + positive, 1},
      {"already contracted", Keep("GetSgroupIdFromAtomAbbrevId", G(kAbbrev), kSg) + Pop + Call("ContractAbbrev", G(kSg)), 0,
       kArgErrSgroupState},
      {"the atom holding it", Call("GetAtomAbbrevIdFromSgroupId", G(kSg)) + SameAs(kAbbrev), 1},
      {"relabelled", Call("SetAbbrevLabel", G(kSg) + Str("Et"), kNone) + Pop + Call("GetAbbrevLabel", G(kSg)) + StrIs("Et"),
       1},
      {"the atom shows it", Call("GetAtomAlias", G(kAbbrev) + RefStr(), kBool) + Pop + StrVarIs("Et"), 1},
      {"an improper label", Call("SetAbbrevLabel", G(kSg) + Str("REMOVE"), kNone), 0, kArgErrString},
      {"abbreviation removed", Call("DeleteAbbrev", G(kSg), kNone) + Pop + Call("IsSgroupExpanded", G(kSg), kBool), 0,
       kArgErrObjectId},
      {"the other carbon kept", Call("GetAtomType", G(kC1)), 6},
      {"no query features", Call("DoesSketchHaveSSSQueryProperties", G(kMol), kBool), 0},
      {"no stereo centre", Call("GetAtomStereoConfig", G(kC1)), 0},
      {"weight, two places", Call("SetMolValueDecimalPlaces", Int(2), kNone) + Pop +
                                 Call("GetMolWeightDotDisconnect", G(kMol)) + StrIs("30.07"),
       1},
      // A reaction pasted into a sketch.
      {"reaction", Keep("CreateRxn", "", kRxn) + Pop + Call("AddRxnComponent", G(kRxn) + G(kMol) + Int(1)) + positive, 1},
      {"pasted", Keep("CreateSketch", "", kDest) + Pop + Keep("PasteRxnInSketch", G(kRxn) + G(kDest), kGroup) + Pop +
                     Call("GetTotalSkObjs", G(kDest)),
       1},
      {"replaced by no molecule", Call("ReplaceMolOfSkObj", G(kGroup) + Int(0), kNone), 0, kArgErrSketchId},
      {"replacing no item", Call("ReplaceMolOfSkObj", Int(987654) + G(kMol), kNone), 0, kArgErrObjectId},
      {"laid out", Call("LayoutMol", G(kMol) + Real(500), kNone) + Pop + Call("CleanMolLayout", G(kMol), kNone), 0},
  };
}

// Neighbourhood collections, attachment points, link nodes, free
// valences, S-group crossing bonds and brackets, values and comments on a
// propane chain.
inline std::vector<Row> ChemistryNeighbourRows() {
  using pl::kArgErrObjectType;
  // The first six slots are filled by ChainRows and must keep its order. kIn and kOut serve twice:
  // first they take the two ends of bond 1, later the inner and the outer atom of the S-group's
  // crossing bond. Rows that compare them must therefore stay directly behind the call that filled
  // them.
  enum { kMol, kA1, kA2, kA3, kB1, kB2, kSg, kIn, kOut, kMax, kL1, kL2 };
  // CollectAlpha and RemoveAlpha take two flags, the first for atoms and the second for bonds.
  // From the middle atom, F and T add its 2 bonds and leave 1 atom; T and F then add the atoms at
  // the far ends of those bonds, which makes 3.
  const std::string T = "  pushb 1\n", F = "  pushb 0\n";
  const std::string positive = "  pushi 0\n  gti\n  btoi\n";
  // Counts the atoms of one collection of the molecule. It is put behind an action to check it in
  // the same row, or stands alone as a row that looks at what the row above left behind.
  auto atoms = [](int col) { return Call("GetTotalAtomsInMolCollection", G(kMol) + Int(col)); };
  // The same for bonds. A collection holds atoms and bonds side by side, so both counts are needed
  // to see that a call touched only one kind.
  auto bonds = [](int col) { return Call("GetTotalBondsInMolCollection", G(kMol) + Int(col)); };
  // All three atoms are carbons with single bonds, so of four valences the middle atom has 4 - 2 =
  // 2 free and an end atom 4 - 1 = 3.
  std::vector<Row> rows = ChainRows(300);
  // An attachment point has one owner: giving atom 3 the value 3 makes atom 1 read 0. A link node
  // is removed by a maximum of -1 and then reads 0. SetBondStereoCenter swaps the ends of bond 1,
  // created from atom 1, so that atom 2 comes first. The S-group holds atom 3 alone, so bond 2
  // crosses its border, with atom 3 inside and atom 2 outside. Mode 1102 reads back as 1003, and
  // the atoms then lie inside a group, so the molecule counts 0 at its top until mode 1101 brings
  // them back.
  std::vector<Row> more = {
      {"free valence of the middle", Call("GetAtomFreeValence", G(kA2)), 2},
      {"of an end", Call("GetAtomFreeValence", G(kA1)), 3},
      // Alpha atoms and bonds.
      {"middle atom", Call("AddAtomToMolCollection", G(kA2) + Int(1), kNone) + Pop +
                          Call("CollectAlpha", G(kMol) + Int(1) + F + T, kNone) + Pop + bonds(1),
       2},
      {"bonds only", atoms(1), 1},
      {"then their atoms", Call("CollectAlpha", G(kMol) + Int(1) + T + F, kNone) + Pop + atoms(1), 3},
      {"end atoms leave", Call("RemoveAlpha", G(kMol) + Int(1) + T + F, kNone) + Pop + atoms(1), 1},
      {"and their bonds", Call("RemoveAlpha", G(kMol) + Int(1) + F + T, kNone) + Pop + bonds(1), 0},
      {"atoms copied and moved", Call("CopyAtomsInMolColToCol", G(kMol) + Int(1) + Int(2) + T, kNone) + Pop + atoms(2), 1},
      {"source emptied", atoms(1), 0},
      // Attachment points: each belongs to one atom.
      {"first point", Call("SetAtomAPoint", G(kA1) + Int(1), kNone) + Pop + Call("GetAtomAPoint", G(kA1)), 1},
      {"moved to atom 3", Call("SetAtomAPoint", G(kA3) + Int(3), kNone) + Pop + Call("GetAtomAPoint", G(kA1)), 0},
      {"both on atom 3", Call("GetAtomAPoint", G(kA3)), 3},
      {"cleared", Call("SetAtomAPoint", G(kA3) + Int(0), kNone) + Pop + Call("GetAtomAPoint", G(kA3)), 0},
      // A link node on the middle atom.
      {"link node", Call("SetAtomLinkAtom", G(kA2) + Int(4) + G(kA1) + G(kA3), kNone) + Pop +
                        Call("GetAtomLinkAtom", G(kA2) + RefG(kMax) + RefG(kL1) + RefG(kL2), kNone) + Pop + G(kMax),
       4},
      {"its first neighbour", G(kL1) + SameAs(kA1), 1},
      {"its second", G(kL2) + SameAs(kA3), 1},
      {"removed", Call("SetAtomLinkAtom", G(kA2) + Int(-1) + Int(0) + Int(0), kNone) + Pop +
                      Call("GetAtomLinkAtom", G(kA2) + RefG(kMax) + RefG(kL1) + RefG(kL2), kNone) + Pop + G(kMax),
       0},
      // The whole fragment of a member; the narrow end of a wedge.
      {"fragment of atom 1", Call("ClearAllMolCollections", G(kMol), kNone) + Pop +
                                 Call("AddAtomToMolCollection", G(kA1) + Int(9), kNone) + Pop +
                                 Call("CollectChemGroup", G(kMol) + Int(9), kBool) + Pop + atoms(9),
       3},
      {"and its bonds", bonds(9), 2},
      {"stereo centre", Call("SetBondStereoCenter", G(kB1) + G(kA2), kBool), 1},
      {"ends swapped", Call("GetBondAtomIds", G(kB1) + RefG(kIn) + RefG(kOut), kNone) + Pop + G(kIn) + SameAs(kA2), 1},
      {"an atom off the bond", Call("SetBondStereoCenter", G(kB1) + G(kA3), kBool), 0, pl::kArgErrFailed},
      {"no double bond", Call("GetBondStereoConfig", G(kB1)), 0},
      // An S-group of atom 3: one crossing bond, two brackets.
      {"S-group", Call("ClearAllMolCollections", G(kMol), kNone) + Pop +
                      Call("AddAtomToMolCollection", G(kA3) + Int(1), kNone) + Pop +
                      Keep("CreateSgroup", G(kMol) + Int(1) + Int(3), kSg) + positive,
       1},
      {"crossing bond", Call("GetSgroupCrossingBondID", G(kSg) + Int(1) + RefG(kIn) + RefG(kOut)) + SameAs(kB2), 1},
      {"inside", G(kIn) + SameAs(kA3), 1},
      {"outside", G(kOut) + SameAs(kA2), 1},
      {"no second crossing bond", Call("GetSgroupCrossingBondID", G(kSg) + Int(2) + RefG(kIn) + RefG(kOut)), 0,
       kArgErrObjectType},
      {"brackets", Call("GetSgroupTotalBrackets", G(kSg)), 2},
      {"its basis", Call("CollectSgroupBasisObjects", G(kSg) + Int(10), kBool) + Pop + atoms(10), 1},
      {"with its crossing bond", bonds(10), 1},
      {"a bracket", Call("GetSgroupBracketCoordinates", G(kSg) + Int(1) + RefR(0) + RefR(1) + RefR(2) + RefR(3), kBool), 1},
      {"no third bracket", Call("GetSgroupBracketCoordinates", G(kSg) + Int(3) + RefR(0) + RefR(1) + RefR(2) + RefR(3), kBool),
       0, kArgErrObjectType},
      // Texts.
      {"value", Call("SetAtomValue", G(kA1) + Str("7.5"), kNone) + Pop + Call("GetAtomValue", G(kA1) + RefStr(), kBool), 1},
      {"its text", StrVarIs("7.5"), 1},
      {"value removed", Call("SetAtomValue", G(kA1) + Str("REMOVE"), kNone) + Pop +
                            Call("GetAtomValue", G(kA1) + RefStr(), kBool),
       0},
      {"comments", Call("SetMolComments", Str("made by rows"), kNone) + Pop + Call("GetMolComments", "") +
                       StrIs("made by rows"),
       1},
      // Structure forms: atoms of its own, then one molecule group.
      {"atoms of its own", Call("GetSketchMode", G(kMol)), 1101},
      {"grouped", Call("SetSketchMode", G(kMol) + Int(1102), kNone) + Pop + Call("GetSketchMode", G(kMol)), 1003},
      {"no atoms at the top", Call("GetTotalAtoms", G(kMol)), 0},
      {"ungrouped", Call("SetSketchMode", G(kMol) + Int(1101), kNone) + Pop + Call("GetSketchMode", G(kMol)), 1101},
  };
  // The collections are empty only in a new molecule, so these rows must follow their own chain
  // and cannot share one with another list.
  rows.insert(rows.end(), more.begin(), more.end());
  return rows;
}

}  // namespace pl_rows
