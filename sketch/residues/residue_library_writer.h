// Building residue library sketches: a residue atom whose fragment holds
// the residue's atoms, with one marker atom per attachment point bonded
// to it, as the library reader expects. Used by the generator of the
// shipped libraries and by tests.
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>
#include <vector>

struct LibraryAtom {
  int32_t element;  // atomic number
  int32_t dx, dy;   // offset from the residue atom's position
};

struct LibraryBond {
  int32_t atom1, atom2;  // indexes into the atoms
  int32_t order = 1;     // 1 single, 2 double
};

struct LibraryAttachment {
  int32_t innerAtom;  // index into the atoms
  char letter;
  int32_t direction;  // -1 left, +1 right, 0 none
  double angle;       // radians, y up, towards the marker
  bool open = false;  // an open point rather than a used attachment
};

struct LibraryResidue {
  const char* name;
  std::vector<LibraryAtom> atoms;
  std::vector<LibraryBond> bonds;
  std::vector<LibraryAttachment> attachments;
};

// Adds the residue at the point; the residue atom's index, -1 when an item
// cannot be added.
int32_t AddLibraryResidue(Sketch* library, SkPoint at, const LibraryResidue& residue);
// A residue atom with a fragment of its own and a class, without markers:
// a stub and a crossing bond per used attachment, a lettered member entry
// per open one.
int32_t AddResidueAtomWithFragment(Sketch* sketch, SkPoint at, const char* code, int32_t klass,
                                   const LibraryResidue& residue);
