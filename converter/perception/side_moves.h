// Moving the atoms on one side of a bond of a laid-out molecule, shared by
// the passes that mend a clean's layout after it is done.
#pragma once

#include <cstdint>
#include <vector>

struct SidePt {
  double x, y;
};

SidePt SideAtomPoint(int16_t slot, int atom);

// The side of line a-b that p lies on: +1, -1, or 0 when the sine of the
// angle at a is within `tolerance` of zero.
int SideOfLine(SidePt a, SidePt b, SidePt p, double tolerance);

// The valid bonds of each atom, by atom number.
std::vector<std::vector<int>> SideBondsByAtom(int16_t slot);

// The atoms reached from `from` without bond `cut`; empty when the walk
// comes round to `other` (the bond lies in a ring).
std::vector<int> SideReach(int16_t slot, const std::vector<std::vector<int>>& bonds_at, int from, int other,
                           int cut);

// Reflects the atoms about the line through a and b.
void SideMirror(int16_t slot, const std::vector<int>& atoms, SidePt a, SidePt b);
