// Contracting superatom S-groups into residue atoms and expanding residue
// atoms back, with the program-wide switches that output preparation and
// the database program's re-contraction set.
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>

// Mean position of the S-group's attachment atoms: the inner atoms of its
// crossing bonds, or of all entries when it has none. The classed variant
// takes only entries with a direction and falls back to the plain one.
void ResidueCentroid(Sketch* sketch, int32_t sgroup, double out[3]);
void ClassedResidueCentroid(Sketch* sketch, int32_t sgroup, double out[3]);

// The new residue atom; -1 on failure; -2 when the S-group fails the
// contraction checks (inner atoms split, crossing bonds sharing an outer
// atom, an outer atom inside the group).
int32_t ContractResidue(Sketch* sketch, int32_t sgroup);
// Contracts the superatom S-groups passing the filter; 1 when none failed
// the contraction checks. The new residue atoms end selected.
int ContractResidues(Sketch* sketch, uint32_t filter);
int ContractSelectedResidues(Sketch* sketch);

// The S-group of the expanded residue, -1 when the atom has no fragment or
// residue S-group.
int32_t ExpandResidue(Sketch* sketch, int32_t residueAtom);
// Expands the residue atoms passing the filter, with the residues owning
// leaving groups among them and the leaving groups of classed ones; the
// resulting S-groups end selected. 1 when something was expanded or
// nothing matched.
int ExpandResidues(Sketch* sketch, uint32_t filter);
int ExpandSelectedResidues(Sketch* sketch);

// While on (at start), contraction saves and restores the sequence layout
// and contracting or expanding one residue shifts the parts hanging on its
// other attachments.
void SetKeepSequenceLayout(int on);
int GetKeepSequenceLayout();
// Attribute carry-over of re-contraction: when on, a residue atom made by
// Contract takes the attribute when a contracted atom has it (its mark
// word ANDed with the mask, or with mask 0 its pen colour equal to *value).
void SetRecontractionAttribute(int on, uint32_t mask, const uint32_t* value);
// The search's form of it: an abbreviation whose atoms carried one of the
// collection bits gets those bits and the pen colour.
void SetContractMarkState(int on, uint32_t collectionBits, uint32_t colour);
