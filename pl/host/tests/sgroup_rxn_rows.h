// Rows of the reaction-file and S-group correspondence and nesting
// built-ins: a reaction of propane and methane written as an rxnfile (and
// as one molfile) through a PL text file into a PL buffer and read back;
// a polymer unit of two atoms with four crossing bonds, its head-to-tail
// correspondence, and an S-group nested in it. Every host that serves
// these built-ins runs the same rows.
#pragma once

#include "pl/host/intrinsic_args.h"
#include "pl/host/tests/chem_rows.h"
#include "pl/host/tests/pl_rows.h"
#include "pl/host/tests/sketch_rows.h"

#include <string>
#include <vector>

namespace pl_rows {

// Each row has a name, the code to run, the expected answer and, where a call is refused, its
// error. The rows must run in this order, because later ones read ids that earlier ones left in
// the slots.
inline std::vector<Row> ReactionFileRows() {
  using pl::kArgErrSketchId;
  using pl::kArgErrValue;
  // ChainRows fills kMol and the low slots after it; the chiral rows read its atoms and a bond
  // from slots 1 to 4. That is why this list jumps to 6. kSize2 and kRead2 are used again by later
  // rows, which overwrite them first.
  enum { kMol, kM2 = 6, kRxn, kBuf, kSize, kRead, kBuf2, kSize2, kRead2, kBuf3 };
  // The address of the program's file variable, passed alike to the open, the read or write, and
  // the close. It begins at 1300, just above the four bytes at 1296 that hold a saved answer.
  const std::string file = "  lea 1 1300\n";
  // Turns an id into 1 when it is above 0 and into 0 otherwise. Ids are not known in advance, so
  // the rows compare against this.
  const std::string positive = "  pushi 0\n  gti\n  btoi\n";
  // Opens the buffer's text for writing, runs the call (a boolean
  // answer), closes the file; the answer.
  auto written = [&](int buffer, const std::string& call) {
    // The file must be closed before the buffer is looked at, but the answer of the call is what
    // the row checks. It is therefore stored at 1296, the file closed, and the answer loaded again
    // as the last step.
    return Call("OpenVirtualTextFile", G(buffer) + Int(0) + Str("w") + file, kNone) + Pop + call + "  storei 1 1296\n" +
           Call("CloseVirtualFile", file, kNone) + Pop + "  loadi 1 1296\n";
  };
  auto read = [&](int buffer, int size, const std::string& reader, int slot) {
    // The text size is asked for first because opening for reading needs it. The reader's id goes
    // into a slot and not to 1296, so that it outlives the row: later rows count the components or
    // atoms of what was read.
    return Keep("GetBufferTextSize", G(buffer), size) + Pop +
           Call("OpenVirtualTextFile", G(buffer) + G(size) + Str("r") + file, kNone) + Pop + Keep(reader, file, slot) + Pop +
           Call("CloseVirtualFile", file, kNone) + Pop + G(slot) + positive;
  };
  std::vector<Row> rows = ChainRows(100);
  std::vector<Row> more = {
      {"methane", Keep("CreateMol", "", kM2) + Pop + Call("CreateAtom", G(kM2) + Real(0) + Real(0) + Real(0)) + positive, 1},
      {"reaction", Keep("CreateRxn", "", kRxn) + Pop + Call("AddRxnComponent", G(kRxn) + G(kMol) + Int(1)) + Pop +
                       Call("AddRxnComponent", G(kRxn) + G(kM2) + Int(2)) + Pop + Call("GetRxnComponentTotal", G(kRxn)),
       2},
      {"rxnfile written", Keep("CreateBuffer", Int(8000), kBuf) + Pop +
                              written(kBuf, Call("WriteRxnFile", file + G(kRxn) + "  pushb 0\n", kBool)),
       1},
      {"it begins $RXN", Call("GetByteFromBuffer", G(kBuf) + Int(1)), '$'},
      {"rxnfile read", read(kBuf, kSize, "ReadRxnFile", kRead), 1},
      {"a reaction", Call("IsSketchReaction", G(kRead), kBool), 1},
      {"two components", Call("GetRxnComponentTotal", G(kRead)), 2},
      {"the reactant", Call("GetRxnComponentType", G(kRead) + Int(1)), 1},
      {"the product", Call("GetRxnComponentType", G(kRead) + Int(2)), 2},
      {"the scheme", Call("GetMolFormulaDotDisconnect", G(kRead)) + StrIs("C3H8 -> CH4"), 1},
      {"a molecule is no reaction", written(kBuf, Call("WriteRxnFile", file + G(kMol) + "  pushb 0\n", kBool)), 0},
      {"no reaction", written(kBuf, Call("WriteRxnFile", file + Int(987654) + "  pushb 0\n", kBool)), 0, kArgErrSketchId},
      {"into a file open for reading", Call("OpenVirtualTextFile", G(kBuf) + G(kSize) + Str("r") + file, kNone) + Pop +
                                           Call("WriteRxnFile", file + G(kRxn) + "  pushb 0\n", kBool) +
                                           "  storei 1 1296\n" + Call("CloseVirtualFile", file, kNone) + Pop +
                                           "  loadi 1 1296\n",
       0, kArgErrValue},
      {"as one molfile", Keep("CreateBuffer", Int(8000), kBuf2) + Pop +
                             written(kBuf2, Call("WriteRxnFile", file + G(kRxn) + "  pushb 1\n", kBool)),
       1},
      {"read as a molecule", read(kBuf2, kSize2, "ReadMolFile", kRead2) + Pop + Call("GetTotalAtoms", G(kRead2)), 4},
      {"that molfile read as a reaction", read(kBuf2, kSize2, "ReadRxnFile", kRead2) + Pop +
                                              Call("GetRxnComponentTotal", G(kRead2)),
       2},
      {"an empty text is none", Keep("CreateBuffer", Int(100), kBuf3) + Pop + read(kBuf3, kSize2, "ReadRxnFile", kRead2), 0,
       pl::kArgErrFailed},
  };
  // The chain rows stay in front, since the reaction takes its molecule from kMol.
  rows.insert(rows.end(), more.begin(), more.end());
  return rows;
}

inline std::vector<Row> SgroupCorrespondenceRows() {
  using pl::kArgErrObjectType;
  using pl::kArgErrSketchId;
  // kO1 to kO4 must stay next to each other and in this order: order() passes the addresses of
  // four slots counted up from the first.
  enum { kMol, kA, kB, kX1, kX2, kY1, kY2, kAB, kXA1, kXA2, kBY1, kBY2, kSg, kInner, kO1, kO2, kO3, kO4 };
  const std::string positive = "  pushi 0\n  gti\n  btoi\n";
  // Each helper both keeps the new id in its slot and answers 1 for success, so a failed atom or
  // bond shows in its own row.
  auto atom = [&](int slot, double x, double y) {
    return Keep("CreateAtom", G(kMol) + Real(x) + Real(y) + Real(0), slot) + positive;
  };
  auto bond = [&](int slot, int a, int b) { return Keep("CreateBond", G(a) + G(b), slot) + positive; };
  auto order = [](int first) { return RefG(first) + RefG(first + 1) + RefG(first + 2) + RefG(first + 3); };
  // 1 when the four outputs are the bonds of the slots, in order.
  auto outputs = [](int b1, int b2, int b3, int b4) {
    // The four comparisons are added up, so a full match gives 4 and a single wrong bond gives 3.
    // The rows that use this expect 4.
    return G(kO1) + SameAs(b1) + G(kO2) + SameAs(b2) + "  addi\n" + G(kO3) + SameAs(b3) + "  addi\n" + G(kO4) + SameAs(b4) +
           "  addi\n";
  };
  // Atoms A and B form the unit, with X1 and X2 bonded to A and Y1 and Y2 to B, which gives four
  // crossing bonds; A-B lies inside. Setting A-B as part of the order is accepted, but the getter
  // then answers false and clears its outputs, so that row adds up to 0. For the nested S-group,
  // collection 1 is emptied first, as it would otherwise still hold B.
  return {
      {"molecule", Keep("CreateMol", "", kMol) + positive, 1},
      {"A", atom(kA, 100, 0), 1},
      {"B", atom(kB, 200, 0), 1},
      {"X1", atom(kX1, 0, 0), 1},
      {"X2", atom(kX2, 100, 100), 1},
      {"Y1", atom(kY1, 300, 0), 1},
      {"Y2", atom(kY2, 200, 100), 1},
      {"A-B", bond(kAB, kA, kB), 1},
      {"X1-A", bond(kXA1, kX1, kA), 1},
      {"X2-A", bond(kXA2, kX2, kA), 1},
      {"B-Y1", bond(kBY1, kB, kY1), 1},
      {"B-Y2", bond(kBY2, kB, kY2), 1},
      {"unit atoms", Call("AddAtomToMolCollection", G(kA) + Int(1), kNone) + Pop +
                         Call("AddAtomToMolCollection", G(kB) + Int(1), kNone),
       0},
      {"no such bond", Call("CreateSgroupWithBondCorresponden", G(kMol) + Int(1) + Int(3) + Int(987654) + G(kBY1) + G(kXA2) +
                                                                    G(kBY2)),
       0, kArgErrSketchId},
      {"polymer unit", Keep("CreateSgroupWithBondCorresponden", G(kMol) + Int(1) + Int(3) + G(kXA1) + G(kBY1) + G(kXA2) +
                                                                    G(kBY2),
                            kSg) +
                           positive,
       1},
      {"four crossing bonds", Call("GetSgroupTotalCrossingBonds", G(kSg)), 4},
      {"correspondence", Call("GetSgroupCorrespondence", G(kSg) + order(kO1), kBool), 1},
      {"as created", outputs(kXA1, kBY1, kXA2, kBY2), 4},
      {"set the other way", Call("SetSgroupCorrespondence", G(kSg) + G(kXA2) + G(kBY2) + G(kXA1) + G(kBY1), kBool), 1},
      {"as set", Call("GetSgroupCorrespondence", G(kSg) + order(kO1), kBool) + Pop + outputs(kXA2, kBY2, kXA1, kBY1), 4},
      {"an atom is no bond", Call("SetSgroupCorrespondence", G(kSg) + G(kA) + G(kBY2) + G(kXA1) + G(kBY1), kBool), 0,
       kArgErrObjectType},
      {"the inner bond crosses nothing", Call("SetSgroupCorrespondence", G(kSg) + G(kAB) + G(kBY2) + G(kXA1) + G(kBY1), kBool),
       1},
      {"so no complete order", Call("GetSgroupCorrespondence", G(kSg) + order(kO1), kBool) + G(kO1) + "  addi\n" + G(kO4) +
                                   "  addi\n",
       0},
      // An S-group of atom A alone lies inside the unit.
      {"inner atoms", Call("ClearMolCollection", G(kMol) + Int(1), kNone) + Pop +
                          Call("AddAtomToMolCollection", G(kA) + Int(1), kNone),
       0},
      {"inner S-group", Keep("CreateSgroup", G(kMol) + Int(1) + Int(13), kInner) + positive, 1},
      {"its parent", Call("GetSgroupParentSgroup", G(kInner)) + SameAs(kSg), 1},
      {"children of the unit", Call("CollectSgroupImmediateChildren", G(kSg) + Int(2)) + Pop +
                                   Call("GetTotalSkObjsInCollection", G(kMol) + Int(2)),
       1},
      {"the child", Call("GetSkObjFromSkCollection", G(kMol) + Int(2) + Int(1)) + SameAs(kInner), 1},
      {"the inner one has none", Call("CollectSgroupImmediateChildren", G(kInner) + Int(2)) + Pop +
                                     Call("GetTotalSkObjsInCollection", G(kMol) + Int(2)),
       0},
      {"no such S-group", Call("CollectSgroupImmediateChildren", Int(987654) + Int(2)), 0},
  };
}


// A chiral propane whose atoms move far right (their bonds with them),
// leaving its flag behind, and the flag laid out at the molecule's
// top-right corner again.
inline std::vector<Row> ChiralFlagRows() {
  // The slots that ChainRows fills with the molecule, its three atoms and its first bond; their
  // order has to match those rows.
  enum { kMol, kA1, kA2, kA3, kB1 };
  // Sets y and z to 0 as well, so the moved atoms lie on one straight line.
  auto move = [](int slot, double x) { return Call("SetAtomCoords", G(slot) + Real(x) + Real(0) + Real(0), kNone) + Pop; };
  std::vector<Row> rows = ChainRows(100);
  // Two edges tell the flag from the atoms. After the move the bond's left edge is beyond 40000,
  // so a sketch edge still below 40000 must belong to the flag left behind. Once laid out, nothing
  // reaches left of 49000 any more and the right edge passes 53000. The flag itself stays set, and
  // an unknown sketch id is passed over without an error.
  std::vector<Row> more = {
      {"chiral", Call("SetMolChiral", G(kMol) + "  pushb 1\n", kNone) + Pop + Call("GetMolChiral", G(kMol), kBool), 1},
      {"flag left behind", move(kA1, 5000) + move(kA2, 5100) + move(kA3, 5200) + SketchEdge(kMol, 0) +
                               "  pushi 40000\n  lti\n  btoi\n",
       1},
      {"its bonds went along", BoxEdge(kB1, 0) + "  pushi 40000\n  gti\n  btoi\n", 1},
      {"laid out", Call("LayoutChiralFlag", G(kMol), kNone) + Pop + SketchEdge(kMol, 0) + "  pushi 49000\n  lti\n  btoi\n", 0},
      {"right of the atoms", SketchEdge(kMol, 2) + "  pushi 53000\n  gti\n  btoi\n", 1},
      {"still chiral", Call("GetMolChiral", G(kMol), kBool), 1},
      {"no sketch", Call("LayoutChiralFlag", Int(987654), kNone), 0},
  };
  rows.insert(rows.end(), more.begin(), more.end());
  return rows;
}

}  // namespace pl_rows
