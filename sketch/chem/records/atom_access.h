// Reading and writing atoms and bonds through their sketch: positions,
// the bond list, neighbours, aliases and map numbers.
#pragma once

#include "sketch/chem/records/atom.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/sketch.h"

#include <cstdint>

// The atom record of an item; null for a bad index or an item that is no
// atom.
SkAtom* SkAtomItem(Sketch* sketch, int32_t item);

SkRealPoint SkGetAtomXY(Sketch* sketch, int32_t atom);
void SkSetAtomXY(Sketch* sketch, int32_t atom, SkRealPoint p);
void SkSetAtomPoint(Sketch* sketch, int32_t atom, SkPoint p);
// The atom's integer position; (0, 0) for an item that is no atom.
SkPoint SkGetAtomPoint(Sketch* sketch, int32_t atom);
void SkGetAtomXYZ(Sketch* sketch, int32_t atom, double out[3]);
void SkSetAtomXYZ(Sketch* sketch, int32_t atom, const double v[3]);
int32_t SkGetAtomNeighbor(Sketch* sketch, int32_t atom, int32_t k);
int32_t SkGetBondBetweenAtoms(Sketch* sketch, int32_t a, int32_t b);
int32_t SkGetAtomLastBond(Sketch* sketch, int32_t atom);
int SkIsWedgeBond(Sketch* sketch, int32_t bond);
int SkAtomHasMapNumber(Sketch* sketch, int32_t atom);
void SkSetAtomMapNumber(Sketch* sketch, int32_t atom, int32_t n);
int32_t SkGetAtomMapNumber(Sketch* sketch, int32_t atom);
// The program-wide map-number display: -1 (initially) follows the view's
// map display switch, 0 never shows them, above 0 always.
void SetMapNumberDisplay(int32_t mode);
// 1 when the atom has a map number and map numbers are displayed.
int SkAtomMapNumberShown(const SkAtom* atom);
int SkGetAtomAlias(Sketch* sketch, int32_t atom, char* dst, int32_t size);
// With the blank mark copies "BLANK" and answers 1; else the alias text,
// 1 when there is one.
int SkGetAtomRecAlias(const SkAtom* atom, char* dst, int32_t size);
// Blanks around the text are dropped; "BLANK" sets the blank mark and
// stores no text; an empty text leaves no alias.
void SkSetAtomAlias(Sketch* sketch, int32_t atom, const char* text);
void SkSetAtomRecAlias(SkAtom* atom, const char* text);
int SkAtomHasAlias(Sketch* sketch, int32_t atom);
int SkHasNonZeroZ(Sketch* sketch);

// Original (file) coordinates in molfile units, and their conversion to
// sketch units: 240 per molfile unit, times a per-axis scale when asked.
void SkGetAtomFileXYZ(Sketch* sketch, int32_t atom, double out[3]);
void SkSetAtomFileXYZ(Sketch* sketch, int32_t atom, const double v[3]);
void SkGetAtomFileXYZInSketchUnits(Sketch* sketch, int32_t atom, int perAxis, const double scale[3], double out[3]);
void SkSetAtomFileXYZFromSketchUnits(Sketch* sketch, int32_t atom, const double v[3], int perAxis, const double scale[3]);

// The position in molfile units: X = x/240 - 6, Y = 4 - y/240, Z = z/240.
void SkGetAtomMolfileXYZ(double out[3], Sketch* sketch, int32_t atom);
void SkSetAtomMolfileXYZ(Sketch* sketch, int32_t atom, const double v[3]);
// Copies the source's z when it is not 0.
void SkCopyAtomZ(Sketch* sketch, int32_t atom, int32_t source);
// A new atom of a 3-D model gets file coordinates from its drawn offset to
// the anchor (divided by the model's drawing-to-file scale) added to the
// anchor's; the z of the anchor is kept.
void SkPlaceAtomFileXYZ(Sketch* sketch, int32_t atom, int32_t anchor);
void SkOffsetAtomFileXYZ(Sketch* sketch, int32_t atom, int32_t anchor, SkRealPoint offset);

int SkGetAtomValueText(Sketch* sketch, int32_t atom, char* dst, int32_t size);
void SkSetAtomValueText(Sketch* sketch, int32_t atom, const char* text);
void SkSetAtomRecValueText(SkAtom* atom, const char* text);

// The atom list: element or R-group numbers, unique, in the order added.
int SkNewAtomList(Sketch* sketch, int32_t atom);
int SkAddAtomListElement(Sketch* sketch, int32_t atom, int32_t number);
int32_t SkGetAtomListCount(Sketch* sketch, int32_t atom);
int32_t SkGetAtomListElement(Sketch* sketch, int32_t atom, int32_t i);
// Record forms; members are 1-based, 0 outside 1..count.
int32_t SkGetAtomRecListCount(const SkAtom* atom);
int32_t SkGetAtomRecListElement(const SkAtom* atom, int32_t i);
// A new empty block (the old one freed); 0 when out of memory.
int SkNewAtomRecList(SkAtom* atom);
// 0 when the value is a member already or the block cannot grow.
int SkAddAtomRecListElement(SkAtom* atom, int32_t number);
// 1-based position of the value, 0 when absent.
int32_t SkFindAtomRecListElement(const SkAtom* atom, int32_t value);
// Removes the member at the 1-based position (nothing outside 1..count);
// later members move down.
void SkRemoveAtomRecListElement(SkAtom* atom, int32_t position);

// Owned blocks of atom records.
void SkCopyAtomAlias(const SkAtom* source, SkAtom* dest);
// Record forms: the free forms leave the handle 0 (clearing the alias also
// clears the blank mark); the copy forms give the destination its own
// block when the source has one and leave the old handle alone.
void SkClearAtomAlias(SkAtom* atom);
void SkFreeAtomValueText(SkAtom* atom);
void SkFreeAtomList(SkAtom* atom);
void SkCopyAtomValueText(const SkAtom* source, SkAtom* dest);
void SkCopyAtomList(const SkAtom* source, SkAtom* dest);
// 1 when two text blocks hold the same text; two absent blocks agree.
int SkSameAtomText(QELGlobalHandle a, QELGlobalHandle b);
void SkCopyAtomExtraData(const SkAtom* source, SkAtom* dest);
void SkFreeAtomExtraData(SkAtom* atom);
void FreeAtomResources(SkAtom* atom);

// The label style of an atom: attachment mark, number size, dot width,
// font and pen; the atoms may lie in two sketches.
void CopyAtomLabelStyle(Sketch* destSketch, int32_t destAtom, Sketch* sourceSketch, int32_t sourceAtom);
// Makes the atom a star (any-atom-or-attachment) atom.
void SkMakeStarAtom(Sketch* sketch, int32_t atom);

// Display attributes copied between items of one type: for atoms the label
// style and the S-group index.
void CopyAtomDisplayAttrs(Sketch* sketch, int32_t target, int32_t source);
void CopyBondDisplayAttrs(Sketch* sketch, int32_t target, int32_t source);
void CopyAtomExtraWords(Sketch* sketch, int32_t target, int32_t source);

// The display-flags code of the sketch file: 0x2 number shown, 0x4 valence
// not shown, 0x8 value not shown, 0x20 carbon label shown. Setting it also
// resets the hydrogen display to the drawing settings'.
constexpr int32_t kAtomDisplayFlagsNone = 0xC;
int32_t SkGetAtomDisplayFlags(Sketch* sketch, int32_t atom);
void SkSetAtomDisplayFlags(Sketch* sketch, int32_t atom, int32_t code);

// Display defaults. SkSetAtomDisplayDefaults: attachment mark 180, dot 30;
// legacy 0 takes label margin and number size from the drawing settings,
// legacy 1 the fixed 30 and 6. SkInitAtomDisplay: legacy 0 and the default
// font. InitBondSpacing: hash and line spacing, fixed (files of version 3
// or lower) or from the drawing settings. InitBondStyle: InitBondSpacing
// from the settings and the default font.
void SkSetAtomDisplayDefaults(Sketch* sketch, int32_t atom, int legacy);
void SkInitAtomDisplay(Sketch* sketch, int32_t atom);
void InitBondSpacing(Sketch* sketch, int32_t bond, int fixed);
void InitBondStyle(Sketch* sketch, int32_t bond);
void SkScaleAtomDisplay(Sketch* sketch, int32_t atom, double factor);
void ScaleBondStyle(Sketch* sketch, int32_t bond, double factor);

// The contracted fragment of a residue or abbreviation atom. While it is
// locked the atom holds no handle and the fragment no parent, so it acts
// as a sketch of its own; unlocking stores the handle back (and answers
// it). Null for other items and atoms without a fragment.
Sketch* SkLockAtomSubSketch(Sketch* sketch, int32_t atom);
QELGlobalHandle SkUnlockAtomSubSketch(Sketch* sketch, int32_t atom, Sketch* child);
// Unlocks a fragment into an atom record.
void SkStoreAtomSubSketch(SkAtom* atom, Sketch* child);

// The first atom of the level lying within the selection-handle square
// of size 2 around the point; -1 when none.
int32_t SkFindAtomInHandle(Sketch* sketch, SkPoint point);
