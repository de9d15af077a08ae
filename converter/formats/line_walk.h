// The depth-first walk that the SMILES and SLN writers share: a start-atom
// rule, a first walk that picks the ring-closure bonds, and a second one
// that gives the order of atoms, branches and bond symbols.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct AtomRec;
struct BondRec;

namespace fyfmt {

enum WalkToken : int {
  kWalkBranchOpen = -1,
  kWalkBranchClose = -2,
  kWalkDouble = -12,
  kWalkTriple = -13,
  kWalkAromatic = -14,
  kWalkBackslash = -21,
  kWalkSlash = -22,
};

class LineWalk {
 public:
  // Clears the work fields of the slot (written and visited marks, bond
  // marks).
  explicit LineWalk(int16_t slot);

  // The next component's start atom, 0 when none: the first unwritten pseudo
  // atom X when x_rule is set, else the lowest-numbered unwritten atom of
  // untraversed degree 1, 2, 3 or 4.
  int StartAtom(bool x_rule) const;
  // Marks the ring-closure bonds of the start atom's component.
  void ChooseClosures(int start);
  // Atom numbers and WalkToken values in output order; aromatic bonds get
  // kWalkAromatic only when asked.
  std::vector<int> Order(int start, bool aromatic_tokens);

  int atoms() const { return na_; }
  bool Written(int a) const;
  int Degree(int a) const;  // untraversed bonds at a
  const std::vector<int>& BondsAt(int a) const { return at_[a]; }
  int Other(int bond, int a) const;
  bool IsClosure(int bond) const;

 private:
  bool AnyUntraversed() const;
  bool Visited(int a) const;
  void Visit(int a);
  void MarkClosures(int a);
  int NextBond(int a);

  // The slot's records, looked up once: the walk adds and removes none.
  AtomRec* A(int a) const { return atom_[static_cast<size_t>(a)]; }
  BondRec* B(int b) const { return bond_[static_cast<size_t>(b)]; }

  int16_t slot_;
  int na_ = 0;
  std::vector<AtomRec*> atom_;
  std::vector<BondRec*> bond_;
  std::vector<std::vector<int>> at_;
  std::vector<int> bonds_;
  // Bonds before this index of bonds_ are known to be traversed or closing:
  // a mark only leaves 0 during a walk, so the search for an untraversed
  // bond goes on from here (and starts again when the marks are reset).
  mutable size_t untraversed_from_ = 0;
};

}  // namespace fyfmt
