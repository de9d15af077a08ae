// The walk prefers aromatic, triple and double bonds and, among bonds of one
// type, the far atom that closes more rings; the order is not canonical.
#include "converter/formats/line_walk.h"

#include "converter/store/element_table.h"
#include "converter/store/mol_store.h"

namespace fyfmt {
namespace {
// Atom and bond marks are separate fields, so kWritten and kTraversed can share a value. The
// written mark outlasts a walk, while the visited flag is cleared after each ChooseClosures.
constexpr int16_t kWritten = 0x4000;
constexpr uint16_t kTraversed = 0x4000;
constexpr uint16_t kClosure = 0x2000;
constexpr uint8_t kVisited = 0x40;
}  // namespace

LineWalk::LineWalk(int16_t slot) : slot_(slot) {
  na_ = QvxAtomCount(slot);
  int nb = QvxBondCount(slot);
  at_.resize(na_ + 1);
  atom_.assign(static_cast<size_t>(na_) + 1, nullptr);
  bond_.assign(static_cast<size_t>(nb) + 1, nullptr);
  for (int a = 1; a <= na_; ++a) atom_[static_cast<size_t>(a)] = QvxAtom(slot, a);
  for (int i = 1; i <= nb; ++i) bond_[static_cast<size_t>(i)] = QvxBond(slot, i);
  // Bonds with an end outside 1..na_ or with both ends on one atom enter neither at_ nor bonds_,
  // so no walk meets them. The others keep their slot numbers.
  for (int i = 1; i <= nb; ++i) {
    const BondRec* b = B(i);
    if (b->atom1 < 1 || b->atom1 > na_ || b->atom2 < 1 || b->atom2 > na_) continue;
    if (b->atom1 == b->atom2) continue;
    at_[b->atom1].push_back(i);
    at_[b->atom2].push_back(i);
    bonds_.push_back(i);
  }
  QvxClearAtomMarks(slot);
  QvxClearBondMarks(slot);
  QvxMaskAtomRingFlags(slot, kVisited);
}

int LineWalk::Other(int b, int a) const {
  const BondRec* r = B(b);
  return r->atom1 == a ? r->atom2 : r->atom1;
}

bool LineWalk::IsClosure(int b) const { return B(b)->mark == kClosure; }

bool LineWalk::Written(int a) const { return A(a)->mark & kWritten; }

int LineWalk::Degree(int a) const {
  int n = 0;
  for (int b : at_[a]) n += B(b)->mark == 0;
  return n;
}

// Looks at the bonds of the whole slot, not of one component, so both walks also need their own
// exits for a finished component.
bool LineWalk::AnyUntraversed() const {
  while (untraversed_from_ < bonds_.size() && B(bonds_[untraversed_from_])->mark != 0) {
    ++untraversed_from_;
  }
  return untraversed_from_ < bonds_.size();
}

bool LineWalk::Visited(int a) const { return A(a)->ring_flags & kVisited; }

void LineWalk::Visit(int a) {
  AtomRec* r = A(a);
  r->ring_flags |= kVisited;
  r->mark = static_cast<int16_t>(r->mark | kWritten);
}

// An X atom is taken whatever its degree, even without bonds. The loop below finds no atom of
// degree 0 or above 4, so a result of 0 does not prove that every atom is written.
int LineWalk::StartAtom(bool x_rule) const {
  if (x_rule) {
    for (int a = 1; a <= na_; ++a) {
      if (!Written(a) && A(a)->atom_code == kCodeX) return a;
    }
  }
  for (int k = 1; k <= 4; ++k) {
    for (int a = 1; a <= na_; ++a) {
      if (!Written(a) && Degree(a) == k) return a;
    }
  }
  return 0;
}

void LineWalk::MarkClosures(int a) {
  for (int b : at_[a]) {
    // The bond just walked is already kTraversed, so it is not taken for a closure. In a triangle
    // walked 1, 2, 3, the bond 3-1 is marked on reaching 3.
    if (B(b)->mark == 0 && Visited(Other(b, a))) B(b)->mark = kClosure;
  }
}

int LineWalk::NextBond(int a) {
  int best = 0, best_score = -1;
  for (int b : at_[a]) {
    if (B(b)->mark != 0) continue;
    int far = Other(b, a), c = 0;
    for (int f : at_[far]) {
      uint16_t mark = B(f)->mark;
      if (f == b || mark == kTraversed) continue;
      if (mark == kClosure || Visited(Other(f, far))) ++c;
    }
    // The type sits above the low three bits, so it outranks c while c is below 8: type 2 with c =
    // 1 gives 17, type 1 with c = 3 gives 11. On a tie the bond listed first at the atom stays.
    int score = (B(b)->bond_type * 8) | c;
    if (score > best_score) {
      best = b;
      best_score = score;
    }
  }
  if (best) B(best)->mark = kTraversed;
  return best;
}

void LineWalk::ChooseClosures(int start) {
  int current = start;
  uint16_t counter = 0;
  std::vector<int> stack;
  // Marked before the walk, so that a lone start atom counts as written.
  Visit(current);
  while (AnyUntraversed()) {
    Visit(current);
    MarkClosures(current);
    if (Degree(current) > 1) stack.push_back(current);
    int b = NextBond(current);
    if (!b) break;
    current = Other(b, current);
    Visit(current);
    A(current)->atom_key = ++counter;
    MarkClosures(current);
    bool done = false;
    // A stacked atom may have lost its remaining bonds to closures marked from their other ends,
    // so popping goes on until one still has a bond to walk.
    while (Degree(current) == 0) {
      if (stack.empty()) {
        done = true;
        break;
      }
      current = stack.back();
      stack.pop_back();
    }
    if (done) break;
  }
  // Closure marks stay, so the bonds of this component left at 0 form a tree for Order to walk.
  for (int b : bonds_) {
    if (B(b)->mark == kTraversed) B(b)->mark = 0;
  }
  untraversed_from_ = 0;
  QvxMaskAtomRingFlags(slot_, kVisited);
}

// Needs ChooseClosures on the same start first, or ring atoms would be listed again. An atom with
// three bonds to walk gives two bracketed branches, and the last follows without brackets.
std::vector<int> LineWalk::Order(int start, bool aromatic_tokens) {
  std::vector<int> tokens{start}, stack;
  int current = start;
  while (AnyUntraversed()) {
    if (Degree(current) > 1) {
      stack.push_back(current);
      tokens.push_back(kWalkBranchOpen);
    }
    int b = NextBond(current);
    if (!b) break;
    current = Other(b, current);
    const BondRec* r = B(b);
    if (r->bond_type == kBondDouble) tokens.push_back(kWalkDouble);
    if (r->bond_type == kBondTriple) tokens.push_back(kWalkTriple);
    if (aromatic_tokens && (r->bond_type == kBondAromSingle || r->bond_type == kBondAromDouble)) {
      tokens.push_back(kWalkAromatic);
    }
    // Marks stand on the bond as written from its first atom to its
    // second; walked the other way, the slash and the backslash swap.
    uint16_t marks = r->db_marks & 3;
    // The walk has already stepped to the far atom, so atom1 == current means it ran from atom2 to
    // atom1: 1 becomes 2, 2 becomes 1.
    if (r->atom1 == current && r->atom2 != current) marks = static_cast<uint16_t>(((marks & 1) << 1) | ((marks & 2) >> 1));
    if (marks & 1) tokens.push_back(kWalkBackslash);
    if (marks & 2) tokens.push_back(kWalkSlash);
    tokens.push_back(current);
    bool done = false;
    while (Degree(current) == 0) {
      if (stack.empty()) {
        done = true;
        break;
      }
      current = stack.back();
      stack.pop_back();
      tokens.push_back(kWalkBranchClose);
    }
    if (done) break;
  }
  return tokens;
}

}  // namespace fyfmt
