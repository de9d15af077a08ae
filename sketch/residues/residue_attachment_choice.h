// Which atom inside a contracted residue a new bond belongs to: the
// working copy of the residue's fragment, the Click on Attachment Atom
// dialog that asks for the atom, and adding the new attachment.
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>

// A copy of the residue's fragment with every item selected but the stubs,
// their bonds (flagged as attachment stubs) and the residue S-group (which
// is marked open in a residue window); each stub 3000 units from its inner
// atom towards the real neighbour. *view: the selected items' bounds
// reaching 200 units from each inner atom towards its neighbour. Null
// without a fragment.
Sketch* MakeResidueWorkingCopy(Sketch* sketch, int32_t residueAtom, SkRect* view);
// The chosen atom (its index in the residue's fragment) or -1 when
// refused (2057: the residue is open in a window) or cancelled; *existing
// is always -1. fromResidue: the bond is drawn from the residue.
int32_t ChooseResidueAttachmentAtom(Sketch* sketch, int32_t residueAtom, SkPoint start, SkPoint end,
                                    int32_t* existing, int fromResidue);
// While Click on Attachment Atom runs: the atom of the copy that carries
// the hover mark, -1 none; *inGroup: it lies inside a molecule group.
int32_t GetAttachmentHoverAtomForTest(int* inGroup = nullptr);
// Adds a stub 300 units from the inner atom in the direction from point 1
// to point 2, bonded to it, as a new crossing-bond entry of the residue
// S-group; 1 when added.
int AddResidueAttachment(Sketch* sketch, int32_t residueAtom, int32_t innerAtom, SkPoint point1, SkPoint point2);
// The same for callers that know only the atoms: the question asked for
// a bond drawn from the residue, or to it when fromResidue is 0 (the
// chosen atom or -1), and the stub added towards the inner atom.
int32_t AskResidueAttachment(Sketch* sketch, int32_t residueAtom, int fromResidue = 1);
void AddResidueAttachment(Sketch* sketch, int32_t residueAtom, int32_t attachment, int32_t innerAtom);
// Points the crossing-bond entries of the level's S-groups that name the
// old bond at the new one.
void ReplaceSgroupCrossingBond(Sketch* sketch, int32_t oldBond, int32_t newBond);
// 1 for an S-group with one crossing bond whose far end exists (its inner
// and outer atom), or none (entry 0's atom and -1); 0 for more.
int GetSingleAttachment(Sketch* sketch, int32_t sgroup, int32_t* inner, int32_t* outer);
// The first S-group of the level marked open in a residue window, -1.
int32_t FindEditedResidueSgroup(Sketch* sketch);
