// Drawing and measuring atom labels: element symbol, atom list, R-group or
// alias text, hydrogens on their side, isotope, charge, radical, valence,
// value and query texts, the atom or map number, the hydrogen dot, and the
// extra marks of an atom. Measuring records every piece of the label so
// that bonds can end at the label piece by piece.
#pragma once

#include "sketch/chem/records/atom.h"
#include "sketch/model/sketch_types.h"

#include <cstdint>

// Modes of DrawAtomLabel.
constexpr int32_t kLabelDraw = 0;
constexpr int32_t kLabelMeasure = 1;
constexpr int32_t kLabelPreview = 2;
// In the Atom page's preview record, the attribute mask's bit 0 says the
// element is common to the atoms edited.
constexpr uint32_t kPreviewElementDetermined = 1;

void DrawAtom(Sketch* sketch, int32_t atom, int32_t mode);
int DrawAtomLabel(SkAtom* atom, int32_t mode);
// The label's rectangle (the atom's position when nothing is shown).
void CalcAtomLabelRect(SkAtom* atom, SkRect* out);
void UpdateAtomBounds(Sketch* sketch, int32_t atom);
void DrawAtomLabelAt(SkAtom* atom, SkPoint point);
void DrawAtomPreview(SkAtom* atom);
// An alias or abbreviation text with "^" marking the character placed on
// the anchor and \S, \s, \n switching super-, subscript and plain; point
// size 0 uses the font's own size. The anchor character's index (1 when
// none).
int32_t DrawLabelText(SkPoint anchor, const char* text, SkRect* out, int32_t fontIndex, int32_t mode,
                      int32_t pointSize);
void MeasureLabelText(SkPoint point, const char* text, int32_t fontIndex, SkRect* out);
// The label as one would type it: the alias, or hydrogens, mass, symbol,
// charge, radical, value and query marks (the atom tool edits this text).
void GetAtomLabelText(Sketch* sketch, int32_t atom, char* buffer, int32_t size);
void AppendHydrogenText(Sketch* sketch, int32_t atom, char* buffer, int32_t size);
void FormatAtomQueryText(const SkAtom* atom, char* buffer, int32_t size);
void FormatAtomQueryCounts(const SkAtom* atom, char* buffer, int32_t size);
void FormatAtomReactionFlags(const SkAtom* atom, char* buffer, int32_t size);
// The numbers of the atom's crosslink bonds ("x1,3") in a buffer of at
// least kCrosslinkTextSize bytes, and their line centred over the label;
// 0 when the atom has no crosslink bond. Point size 0 takes the atom's
// number size.
constexpr int32_t kCrosslinkTextSize = 81;
int DrawCrosslinkNumbers(Sketch* sketch, int32_t atom, SkRect* out, char* buffer, int32_t pointSize);
