// The fit form: what the substructure matcher reads of a stored molecule,
// written beside its packed bytes when it is stored, so that a search
// turns a candidate into a matchable target without unpacking the sketch
// (most of a first search's time went there) and without keeping unpacked
// molecules between searches (most of its memory).
//
// Layout: a form version byte, then numbers as unsigned LEB128 varints
// (signed ones zigzag-coded): the atom and bond counts; per atom its
// element, a byte saying which of charge, radical, valence, isotope, flags
// and display word follow (those that are not zero, in that order), its
// bond-order sum and bond count, its integer x and y as differences from
// the atom before, and its bond numbers; per bond its two atoms and its
// type word. Atoms and bonds are in the order of the normalised target,
// so a match reads them as it read the unpacked one.
#pragma once

#include "vokalib/ds/structure_keys.h"
#include "sketch/model/sketch.h"

#include <cstdint>
#include <vector>

// The form's version; a form of another version is not read (the search
// unpacks the stored bytes instead). A change of what a form holds takes a
// new form version and a new schema version, whose upgrade makes every
// form of another version again.
constexpr uint8_t kFitFormVersion = 1;

// The target the substructure test fits a query to, made from stored
// bytes: unpacked with its fragments ungrouped and its rings perceived,
// copied without the reader's perception blocks and normalised. Null for
// a reaction and for bytes that do not unpack.
OwnedSketch FitReadyTarget(const unsigned char* bytes, int32_t size);

// The form of a fit-ready target; empty when the target has none (null,
// items not in atom-then-bond order).
std::vector<unsigned char> EncodeFitForm(Sketch* target);

// The form of stored bytes (FitReadyTarget, then EncodeFitForm).
std::vector<unsigned char> FitFormOfStructure(const unsigned char* bytes, int32_t size);

// Turns forms into targets for the matcher, reusing its storage: the
// sketch answered holds only the atoms and bonds with what the matcher
// reads, is owned by this reader and stays valid until the next Read.
// Null for bytes that are not a whole form of this version.
class FitFormReader {
 public:
  FitFormReader();
  FitFormReader(const FitFormReader&) = delete;
  FitFormReader& operator=(const FitFormReader&) = delete;
  Sketch* Read(const unsigned char* bytes, int32_t size);

 private:
  struct Atom {
    int32_t element, x, y;
    int8_t chg, msdif;
    uint8_t rad, valence, orderSum, bondCount;
    uint32_t flags, displayInfo;
    size_t firstBond;  // in bondNumbers_
  };
  struct Bond {
    int32_t atom1, atom2;
    uint32_t typeWord;
  };
  Sketch sketch_;
  std::vector<Atom> atoms_;
  std::vector<int32_t> bondNumbers_;
  std::vector<Bond> bonds_;
  std::vector<SkObjSlot> slots_;
  std::vector<uint64_t> records_;  // 8-byte aligned record storage
};
