// Reading and writing S-group entries and data S-group fields through
// their sketch.
#pragma once

#include "sketch/chem/records/atom.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/sketch.h"

#include <cstdint>

int32_t SkGetSgroupEntryCount(Sketch* sketch, int32_t sgroup);
int32_t SkGetSgroupXBondCount(Sketch* sketch, int32_t sgroup);
int SkGetSgroupEntry(Sketch* sketch, int32_t sgroup, int32_t i, int32_t* bond, int32_t* atom);
int32_t SkGetSgroupEntryAtom(Sketch* sketch, int32_t sgroup, int32_t i);
int32_t SkGetSgroupEntryBond(Sketch* sketch, int32_t sgroup, int32_t i);
int SkIsSgroupMemberEntry(Sketch* sketch, int32_t sgroup, int32_t i);
int32_t SkGetSgroupType(Sketch* sketch, int32_t item);
int SkGetDataSgroupFieldName(Sketch* sketch, int32_t item, char* dst, int32_t size);
int SkSetDataSgroupFieldName(Sketch* sketch, int32_t item, const char* text);
int SkGetDataSgroupFieldType(Sketch* sketch, int32_t item, int32_t* type);
int SkSetDataSgroupFieldType(Sketch* sketch, int32_t item, int32_t type);
int SkGetDataSgroupTagAlign(Sketch* sketch, int32_t item, int32_t* n);
int SkSetDataSgroupTagAlign(Sketch* sketch, int32_t item, int32_t n);
int SkGetDataSgroupUnits(Sketch* sketch, int32_t item, char* dst, int32_t size);
int SkSetDataSgroupUnits(Sketch* sketch, int32_t item, const char* text);
int SkGetDataSgroupDisplayRect(Sketch* sketch, int32_t item, SkRect* out);
int SkSetDataSgroupDisplayRect(Sketch* sketch, int32_t item, const SkRect& rect);
// ORs bits into the member items of a data S-group.
void MarkDataSgroupMembers(Sketch* sketch, int32_t item, uint32_t bits);
// ORs bits into every data S-group attached to the item; the count, and
// the first one through first (-1 when none).
int32_t MarkDataSgroupsOf(Sketch* sketch, int32_t item, uint32_t bits, int32_t* first);
// The S-group number of an S-group or data S-group; others answer 0 and
// are not changed.
int GetSgroupNumber(Sketch* sketch, int32_t item);
void SetSgroupNumber(Sketch* sketch, int32_t item, int32_t n);
// The highest number of the unselected S-groups and data S-groups of the
// sketch's root tree, 0 when none.
int32_t GetMaxSgroupNumber(Sketch* sketch);
// The number a new S-group or data S-group (item, of sketch) takes: one
// above GetMaxSgroupNumber, or the next that no other one holds.
int32_t NewSgroupNumber(Sketch* sketch, int32_t item);
// Marks a superatom changed when its members' connected set holds a
// deleted item.
void CheckSuperatomMembers(Sketch* sketch, int32_t sgroup);

// The S-group record's own fields. Entry, bracket and crossing-bond
// indices are checked against their counts and the record's slots: out of
// range, setters do nothing and getters answer 0 or -1.
struct SgroupProps {
  int32_t type, sruLabel, configuration, bracketStyle, bracketWidth, repeatCount, componentOrder;
};
void SkSetSgroupType(Sketch* sketch, int32_t sgroup, int32_t type);
// 0 without a label (dst untouched); else at most size characters and a NUL.
int SkGetSgroupLabel(Sketch* sketch, int32_t sgroup, char* dst, int32_t size);
// Null leaves no label.
void SkSetSgroupLabel(Sketch* sketch, int32_t sgroup, const char* text);
int32_t SkGetSgroupLinkValue(Sketch* sketch, int32_t sgroup);
void SkSetSgroupLinkValue(Sketch* sketch, int32_t sgroup, int32_t value);
int SkIsSgroupExpanded(Sketch* sketch, int32_t sgroup);
void SkSetSgroupExpanded(Sketch* sketch, int32_t sgroup, int32_t on);
int SkIsSgroupBeingEdited(Sketch* sketch, int32_t sgroup);
void SkSetSgroupBeingEdited(Sketch* sketch, int32_t sgroup, int32_t on);
int SkSgroupLacksAtchPt(Sketch* sketch, int32_t sgroup);
void SkSetSgroupEntryCounts(Sketch* sketch, int32_t sgroup, int32_t n);
void SkSetSgroupEntryBond(Sketch* sketch, int32_t sgroup, int32_t i, int32_t value);
void SkSetSgroupEntryAtom(Sketch* sketch, int32_t sgroup, int32_t i, int32_t value);
void SkSetSgroupEntryAttachLabel(Sketch* sketch, int32_t sgroup, int32_t i, int32_t value);
void SkSetSgroupEntryAttachSide(Sketch* sketch, int32_t sgroup, int32_t i, int32_t value);
int32_t SkGetSgroupEntryOuterAtom(Sketch* sketch, int32_t sgroup, int32_t i);
int32_t SkFindSgroupEntry(Sketch* sketch, int32_t sgroup, int32_t item);
int32_t SkGetSgroupXBondInnerAtom(Sketch* sketch, int32_t sgroup, int32_t bond);
void SkDeleteSgroupEntry(Sketch* sketch, int32_t sgroup, int32_t i);
void SkSwapSgroupEntries(Sketch* sketch, int32_t sgroup, int32_t i, int32_t j);
int32_t SkGetSgroupBracketCount(Sketch* sketch, int32_t sgroup);
// Bracket i as (x1, y1, x2, y2) in left, top, right, bottom.
void SkGetSgroupBracket(Sketch* sketch, int32_t sgroup, int32_t i, SkRect* out);
void SkSetSgroupBracket(Sketch* sketch, int32_t sgroup, int32_t i, const SkRect& bracket);
int32_t SkAddSgroupBracket(Sketch* sketch, int32_t sgroup, const SkRect& bracket);
void SkDeleteSgroupBracket(Sketch* sketch, int32_t sgroup, int32_t i);
void OffsetSgroupBrackets(Sketch* sketch, int32_t sgroup, SkPoint delta);
// Straightens brackets of bracket types within 10 units of an axis.
void SnapSgroupBrackets(Sketch* sketch, int32_t sgroup);
int32_t SkGetSgroupXBondBracket(Sketch* sketch, int32_t sgroup, int32_t i);
void SkSetSgroupXBondBracket(Sketch* sketch, int32_t sgroup, int32_t i, int32_t bracket);
int32_t SkGetSgroupHitBracket(Sketch* sketch, int32_t sgroup);
void SkSetSgroupHitBracket(Sketch* sketch, int32_t sgroup, int32_t i);
int SkGetSgroupProps(Sketch* sketch, int32_t sgroup, SgroupProps* out);
void SkSetSgroupCorrespondence(Sketch* sketch, int32_t sgroup, int32_t item1, int32_t item2, int32_t item3,
                               int32_t item4);
void SkClearSgroupCorrespondence(Sketch* sketch, int32_t sgroup);
int SkGetSgroupCorrespondence(Sketch* sketch, int32_t sgroup, int32_t* b1, int32_t* b2, int32_t* b3, int32_t* b4);
int SkHasSgroupCorrespondence(Sketch* sketch, int32_t sgroup);
int SgroupTypeListedFor(int32_t type, int32_t property);
int SgroupTypeHasProperty(Sketch* sketch, int32_t item, int32_t property);
int32_t SkGetBondEndLinkByEnd(Sketch* sketch, int32_t bond, int32_t end);

// The S-group or data S-group record of an item; null for a bad index or
// another kind of item.
struct SkSgroup;
struct SkDataSgroup;
SkSgroup* SkSgroupItem(Sketch* sketch, int32_t item);
SkDataSgroup* SkDataSgroupItem(Sketch* sketch, int32_t item);

// Reclassifying entries. Entry i becomes a crossing-bond entry (placed
// behind the others, whole slot); its new index.
int32_t MakeSgroupEntryXBond(Sketch* sketch, int32_t sgroup, int32_t i);
// Crossing-bond entry i moves behind the crossing-bond entries (whole
// slot); its new index.
int32_t MoveSgroupEntryAfterXBonds(Sketch* sketch, int32_t sgroup, int32_t i);
// Crossing-bond entry i whose bond has gone: the only one becomes a member
// entry, one with attachment data moves behind the crossing bonds, any
// other is deleted.
void ReleaseSgroupXBondEntry(Sketch* sketch, int32_t sgroup, int32_t i);

// Head and tail pairs of the four crossing bonds (see the .cpp).
int SkGetSgroupCorrespondencePairs(Sketch* sketch, int32_t sgroup, int32_t* p, int32_t* q, int32_t* r, int32_t* s,
                                   int32_t* h1, int32_t* h2, int32_t* t1, int32_t* t2);
// The two crossing bonds of bracket 0 (a1 nearer its first end) and of
// bracket 1 (b1 nearer its second end); 0 unless the S-group has four
// crossing bonds and two brackets, each bracket crossed by two of them.
int SkGetSgroupBracketBonds(Sketch* sketch, int32_t sgroup, int32_t* a1, int32_t* a2, int32_t* b1, int32_t* b2);
int SkGetSgroupCorrespondenceBonds(Sketch* sketch, int32_t sgroup, int32_t mode, int32_t connectivity, int32_t* p,
                                   int32_t* q, int32_t* r, int32_t* s);
// The correspondence mode the bracket dialogs show: 0 none, 1 or 2.
int32_t SkGetSgroupCorrespondenceMode(Sketch* sketch, int32_t sgroup);
// Stores a correspondence named by three crossing bonds (a molfile line),
// making the fourth; nothing unless the S-group has four crossing bonds.
void SkSetSgroupCorrespondenceFromTriple(Sketch* sketch, int32_t sgroup, int32_t a, int32_t b, int32_t c);

// Marking. The bits are cleared on the level, then set on the crossing
// bonds, member groups, everything connected to the entry atoms inside
// the crossing bonds, and the S-group.
void MarkSgroupObjects(Sketch* sketch, int32_t sgroup, uint32_t bits);
// The same marks added to what is marked already (nothing is cleared).
void AddSgroupObjectMarks(Sketch* sketch, int32_t sgroup, uint32_t bits);
// Marks changed an S-group one of whose entries reaches an item passing
// the filter; 1 when it did.
int TouchSgroupIfEntriesPass(Sketch* sketch, int32_t sgroup, uint32_t filter);
// The same for every S-group of the level not yet due for recomputation.
void TouchSelectedSgroups(Sketch* sketch, uint32_t filter);
// The connected-marking flood's S-group pass: an S-group whose crossing or
// member entry atoms carry the bits gets them and the flood goes on from
// its other entry atoms; 1 when the S-group was marked.
int SpreadMarkThroughSgroup(Sketch* sketch, int32_t sgroup, uint32_t bits);
// The drag code's pass: a superatom or link node reached by an entry gets
// the filter's flag (8 for filter 9).
void FlagSgroupsReachedByEntries(Sketch* sketch, int32_t sgroup, uint32_t filter);

// The S-group carrying the attachment-point mark on the level, -1.
int32_t FindAtchPtSgroup(Sketch* sketch);
// Locks the contracted fragment of a residue or abbreviation atom and
// finds the S-group with the attachment-point mark in it; 0 (fragment
// unlocked again) when there is none.
int SkLockResidueSgroup(Sketch* sketch, int32_t atom, Sketch** subSketch, int32_t* sgroup);
int SkLockAtomRecordSgroup(SkAtom* atom, Sketch** subSketch, int32_t* sgroup);
