// The fit form: what the substructure matcher reads of a stored molecule,
// written beside its packed bytes when it is stored, so that a search
// turns a candidate into a matchable target without unpacking the sketch
// (most of a first search's time went there) and without keeping unpacked
// molecules between searches (most of its memory).
//
// Layout, little-endian: a form version byte, the atom and bond counts
// (16 bits each); per atom its element (16 bits), charge, radical, valence,
// isotope, bond-order sum and bond count (a byte each), its flags and
// display word (32 bits each), its integer x and y (32 bits each) and its
// bond numbers (16 bits each); per bond its two atoms (16 bits each) and
// its type word (32 bits). Atoms and bonds are in the order of the
// normalised target, so a match reads them as it read the unpacked one.
#pragma once

#include "vokalib/ds/structure_keys.h"
#include "sketch/model/sketch.h"

#include <cstdint>
#include <vector>

// The form's version; a form of another version is not read (the search
// unpacks the stored bytes instead).
constexpr uint8_t kFitFormVersion = 1;

// The target the substructure test fits a query to, made from stored
// bytes: unpacked with its fragments ungrouped and its rings perceived,
// copied without the reader's perception blocks and normalised. Null for
// a reaction and for bytes that do not unpack.
OwnedSketch FitReadyTarget(const unsigned char* bytes, int32_t size);

// The form of a fit-ready target; empty when the target has none (null,
// more than 65,535 atoms or bonds, items not in atom-then-bond order).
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
  Sketch sketch_;
  std::vector<SkObjSlot> slots_;
  std::vector<uint64_t> records_;  // 8-byte aligned record storage
};
