// Molecular values of a sketch or its selection: formula, weight, exact
// mass and composition, as single values for the whole filtered set, and
// as per-fragment texts in which polymer and mixture brackets, reaction
// components and repeated fragments are written out. A sketch with query
// features has no values. Filters are item flag filters (0 all, 1 the
// selection, 0x4000 the unselected items).
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// On a private normalised copy; the caller's sketch is not changed. The
// text outputs are left untouched when the sketch holds query features.
void GetSketchFormula(Sketch* sketch, char* text, int32_t size, uint32_t filter);
double GetSketchMW(Sketch* sketch, uint32_t filter);
// The composition counts the atoms of every level, typed residues by
// their atoms, as the per-fragment formula below does; with the selection
// filter, the selection carried through the regrouping.
void GetSketchComposition(Sketch* sketch, char* text, int32_t size, uint32_t filter);
// The three per-fragment texts (formula, weight, mass) of a copy grouped
// by fragments or reaction components; one size for all three: the
// longest text, so each buffer holds size + 1 bytes.
void CalcSketchMolValues(Sketch* sketch, char* formula, int32_t size, char* weight, char* mass, uint32_t filter);

// On the sketch itself (the whole tree): formula and composition when
// their outputs are given; the weight, 0 for a query or no atoms.
double CalcSketchComposition(Sketch* sketch, char* formula, int32_t formulaSize, char* composition,
                             int32_t compositionSize, uint32_t filter);
// Empties the three texts and fills them per fragment; nonzero when
// anything was written.
int BuildMolValueStrings(Sketch* sketch, uint32_t filter, char* formula, int32_t size, char* weight, char* mass,
                         int reactionLayout);

// The packed formula of a normalised sketch's atoms, and its Hill text (0,
// writing nothing, for a missing or inexact packed formula).
int PackSketchFormula(Sketch* sketch, uint8_t* dest);
int FormatPackedFormula(const uint8_t* packed, char* text, int32_t size);
