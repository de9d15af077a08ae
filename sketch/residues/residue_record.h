// Residues in either form: a contracted residue atom (kind 272) whose
// fragment sketch holds the residue S-group, or the superatom S-group item
// of an expanded residue. Every accessor takes the sketch and the item and
// reaches the residue S-group through LockResidueRecord.
#pragma once

#include "sketch/chem/records/sgroup.h"
#include "sketch/model/sketch.h"

#include <cstdint>

// S-group state-word bits with a residue meaning.
constexpr uint32_t kResidueOpenInWindow = 1u << 7;
constexpr int kResidueLayoutShift = 9;
constexpr uint32_t kResidueLayoutMask = 3u << kResidueLayoutShift;
constexpr uint32_t kResidueLineBreak = 2;  // layout-flag value
constexpr uint32_t kResidueOmittedLeaving = 1u << 11;
constexpr int32_t kResidueCodeSize = 81;  // 80 characters and the NUL

// Where a residue's S-group record lives: in the item's own sketch for an
// expanded residue, in the locked fragment of a residue atom.
struct SkAtom;

struct ResidueRecordRef {
  Sketch* sketch;   // the sketch holding the S-group item
  int32_t sgroup;   // its index there
  Sketch* fragment; // the locked fragment, null for an expanded residue
  int32_t atom;     // the residue atom, -1 for an expanded residue
};

// 1 for a residue atom (kind 272).
int IsResidueAtom(Sketch* sketch, int32_t item);
// The residue S-group of a residue atom's fragment: its first S-group.
int32_t FindFragmentResidueSgroup(Sketch* fragment);
// The record, or null for an item without a residue S-group (the
// fragment is then unlocked again). UnlockResidueRecord undoes it.
SkSgroup* LockResidueRecord(Sketch* sketch, int32_t item, ResidueRecordRef* ref);
void UnlockResidueRecord(Sketch* sketch, ResidueRecordRef* ref);

// Classes: 0 none, 1 leaving group, 2 to 10 residue classes.
int32_t GetSgroupClass(Sketch* sketch, int32_t item);
void SetSgroupClass(Sketch* sketch, int32_t item, int32_t klass);
// Registers the name and stores its number; an empty name clears the
// class. 1 when stored.
int SetSgroupClassName(Sketch* sketch, int32_t item, const char* name);
// 1 when the class is above 0, with its name in dst (size bytes).
int32_t GetSgroupClassName(Sketch* sketch, int32_t item, char* dst, int32_t size);
int HasSgroupClass(Sketch* sketch, int32_t item);
int HasResidueClass(Sketch* sketch, int32_t item);
int IsLeavingGroup(Sketch* sketch, int32_t item);
int IsLeavingGroupAtomRecord(const SkAtom* atom);
// 1 for a residue atom or any superatom S-group.
int IsResidueObj(Sketch* sketch, int32_t item);

// Codes: the alias of a residue atom, the label of an S-group.
int GetResidueLabel(Sketch* sketch, int32_t item, char* dst, int32_t size);
void SetResidueLabel(Sketch* sketch, int32_t item, const char* text);
int32_t GetResidueLabelLength(Sketch* sketch, int32_t item);

// Layout words: the centre offset to the next residue and the edge gap.
int GetResidueLayout(Sketch* sketch, int32_t item, int32_t* centreX, int32_t* centreY, int32_t* gapX,
                     int32_t* gapY);
void SetResidueLayout(Sketch* sketch, int32_t item, int32_t centreX, int32_t centreY, int32_t gapX, int32_t gapY);
int GetResidueLayoutOffset(Sketch* sketch, int32_t item, int32_t* gapX, int32_t* gapY);
void SetResidueLayoutOffset(Sketch* sketch, int32_t item, int32_t gapX, int32_t gapY);
int TestResidueLayoutFlags(Sketch* sketch, int32_t item, uint32_t mask);
void SetResidueLayoutFlags(Sketch* sketch, int32_t item, uint32_t mask);
void ClearResidueLayoutFlags(Sketch* sketch, int32_t item, uint32_t mask);
int IsOmittedLeavingGroup(Sketch* sketch, int32_t item);
void SetOmittedLeavingGroup(Sketch* sketch, int32_t item, int flag);
