// The working state of one Clean Molecule layout: the atoms and bonds of
// one sketch level numbered from 0 in item order, their drawn positions
// and neighbour lists, and the arrays the ring analysis fills for the
// placement. Everything lives for one layout call.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>
#include <vector>

struct CleanNeighbour {
  int32_t atom;  // atom number of the far atom
  int32_t bond;  // bond number of the bond to it
};

struct CleanWork {
  Sketch* s = nullptr;
  int32_t atomTotal = 0, bondTotal = 0;
  int32_t stdLength = 0;
  // Level maps and what the layout reads of the records.
  std::vector<int32_t> atomItem, bondItem;
  std::vector<SkPoint> drawn;                  // integer points at the start
  std::vector<std::vector<CleanNeighbour>> nb;  // in bond-list order
  std::vector<int32_t> bondAtom1, bondAtom2;   // atom numbers
  std::vector<int32_t> bondRing, bondClosure;  // ring state 1, ring closure 1
  std::vector<int32_t> orderSum;

  // Ring analysis results.
  std::vector<int32_t> ringDegree, slotStart, slotCount, priority;
  std::vector<int32_t> slotPrev, slotNext, slotSize;
  std::vector<int32_t> crowded, cutBond;
  int32_t ringAtoms = 0;  // atoms with ring degree above 1

  // Placement.
  std::vector<int32_t> x, y, side, label, parent, queue;

  int32_t BondCount(int32_t a) const { return static_cast<int32_t>(nb[static_cast<size_t>(a)].size()); }
  // The bond number between two atoms, -1 when they are not bonded.
  int32_t BondBetween(int32_t a, int32_t b) const {
    for (const CleanNeighbour& n : nb[static_cast<size_t>(a)])
      if (n.atom == b) return n.bond;
    return -1;
  }
};

// Fills the level maps from the sketch level (ring marks must be current).
// 0 when the level holds neither atoms nor bonds.
int LoadCleanWork(CleanWork& w, Sketch* sketch);

// Ring degrees and slots, face walks, priorities, crowded centres and cut
// bonds of the level as drawn.
void AnalyseCleanRings(CleanWork& w);

// The neighbour of c after p turning as sharply as possible to one side
// (only over ring bonds when ringOnly is set); -1 when there is none. The
// side of the turn goes to *sideOut (2 when there is none).
int32_t NextFaceAtom(const CleanWork& w, int32_t c, int32_t p, int ringOnly, int32_t* sideOut);
