// The working record with which the bracket tool builds or changes one
// bracketed S-group: for each bracket the bonds it crosses with the atom
// on its inside, and the molecule groups taken in whole or left out. The
// same record reads an S-group's members back from its brackets.
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>

// A bond crossed by a bracket and the bond's atom on the bracket's inside;
// a null sketch marks the triple empty. The edit outlives the event that
// made it while a sketch's address holds only until its tree is unlocked,
// so each address goes with its sketch's handle to be found again.
struct BondTriple {
  Sketch* sketch;
  int32_t bond;
  int32_t atom;
  QELGlobalHandle handle;
};

// The bonds of one bracket: the second triple only when it crosses two.
struct EditPair {
  BondTriple t[2];
};

struct EditGroupEntry {
  Sketch* sketch;  // null: a free entry
  int32_t item;
  QELGlobalHandle handle;
};

struct EditGroupList {
  EditGroupEntry* entries;
  int32_t capacity;
};

struct BracketEdit {
  Sketch* sketch;
  QELGlobalHandle sketchHandle;
  int32_t sgroup;
  int32_t pairCount;  // pair i belongs to bracket i
  EditPair* pairs;
  int32_t pairCapacity;
  EditGroupList included;  // groups taken in whole
  EditGroupList excluded;  // groups explicitly left out
  int32_t ringFlag;        // the last bracket's bond lies on a ring with its inside
};

// Result codes of the analysis and the tool operations.
constexpr int32_t kEditAccepted = 0;
constexpr int32_t kEditNothingRecorded = 1;
constexpr int32_t kEditRejected = 2;
constexpr int32_t kEditEnclosesNothing = 3;
constexpr int32_t kEditImpossible = 4;

// A new record on the S-group (analysed against the structure when
// asked); null when it cannot be made or the analysis fails.
BracketEdit* NewBracketEdit(Sketch* sketch, int32_t sgroup, int analyse);
void FreeBracketEdit(BracketEdit* edit);
// Points the edit's sketches at their addresses in the locked tree of the
// root (the window's sketch locked anew since the edit last ran); nothing
// changes when the edit's S-group lies in another tree.
void RebindBracketEdit(BracketEdit* edit, Sketch* root);
void GetBracketEditSgroup(const BracketEdit* edit, Sketch** sketch, int32_t* sgroup);
int32_t CountEditBonds(const BracketEdit* edit);
// The number of triples in pair i (0 past pairCount); copies up to max.
int32_t GetEditPair(const BracketEdit* edit, int32_t i, BondTriple* out, int32_t max);
// Pair i, growing the array (new pairs cleared); null for a negative
// index or when the array cannot grow.
EditPair* EditPairSlot(BracketEdit* edit, int32_t i);
int ClearEditPair(BracketEdit* edit, int32_t i);
// Stores the triple in the first empty triple of pair i; 0 when both are
// taken or the pair cannot be made.
int AddPairBond(BracketEdit* edit, int32_t i, Sketch* sketch, int32_t bond, int32_t atom);
int32_t FindPairOfBond(const BracketEdit* edit, const Sketch* sketch, int32_t bond);
// Moves triple t of pair a into a new pair at pairCount.
void SplitEditPair(BracketEdit* edit, int32_t a, int32_t t);
// Pair b's first triple becomes pair a's second; pair b is emptied.
void JoinEditPairs(BracketEdit* edit, int32_t a, int32_t b);
// Appends the bracket to the S-group with a cleared pair; its index or -1.
int32_t AddEditBracket(BracketEdit* edit, const SkRect& bracket);
void RemoveEditBracket(BracketEdit* edit, int32_t a);
void FlipEditBracket(BracketEdit* edit, int32_t i);
void FlipPairInsideAtoms(BracketEdit* edit, int32_t i);
// Group lists: adding an entry already present keeps one copy; add
// answers 0 when the list cannot grow.
int EditGroupListAdd(EditGroupList* list, Sketch* sketch, int32_t item);
void EditGroupListRemove(EditGroupList* list, Sketch* sketch, int32_t item);
int EditGroupListHas(const EditGroupList* list, const Sketch* sketch, int32_t item);

// Reads the S-group's brackets against the structure, recording for each
// new bracket the bonds it crosses; a result code.
int32_t AnalyseEditBrackets(BracketEdit* edit);
// Marks the region the brackets enclose; 1 when they separate inside from
// outside. With outputs, the partner S-group closing the region is found
// and marked too.
int MarkEnclosedRegion(BracketEdit* edit, uint32_t bit, Sketch** partnerSketch, int32_t* partner, int counterIons,
                       int sameSketch);
int MarkBracketEditRegion(BracketEdit* edit, uint32_t bit, Sketch** partnerSketch, int32_t* partner);
int IsBracketEditConsistent(BracketEdit* edit);
int EditInOneSketch(const BracketEdit* edit);
int EditMatchesSgroup(const BracketEdit* edit);
// The existing S-group whose brackets close the region the edit's brackets
// open; -1.
int32_t FindPartnerSgroup(BracketEdit* edit, Sketch** sketch);
// 1 when a walk from the bond towards the atom meets the complete set of
// brackets of one existing S-group.
int InsideAtomFromPartnerWalk(Sketch* sketch, int32_t bond, int32_t atom);
void PairsFromCrossingEntries(BracketEdit* edit);
void RelinkSgroupBrackets(Sketch* sketch, int32_t sgroup, BracketEdit* edit);
// Recomputes the members and crossing bonds of every bracketed S-group
// passing the filter from its brackets; answers the number of steps run
// (each handles one S-group; at most 10001).
int32_t RebuildSgroupsFromBrackets(Sketch* sketch, uint32_t filter);
