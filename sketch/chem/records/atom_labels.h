// Atom labels: whether an atom shows its label and its hydrogens, whether
// it draws anything at its position, and the typed-label grammar that
// turns a text such as "13C", "Fe3+", "NOT [C,N]" or "C(r0,s*,u)" into an
// atom attribute template.
#pragma once

#include "sketch/chem/records/atom.h"
#include "sketch/model/sketch_types.h"

#include <cstdint>

int AtomRecLabelShown(const SkAtom* atom);
int IsAtomLabelShown(Sketch* sketch, int32_t atom);
// Whether the hydrogen display mode draws the atom's implicit hydrogens.
int ShowsImplicitHydrogens(const SkAtom* atom);
// Whether the atom draws anything at its position: label, marks, numbers.
int SkAtomHasAnnotations(const SkAtom* atom);
int SkAtomItemHasAnnotations(Sketch* sketch, int32_t atom);
// The labels, numbers and query marks part of SkAtomHasAnnotations.
int SkAtomDrawsExtras(const SkAtom* atom);

// The longest label text the grammar reads (the editor's limit).
constexpr int32_t kMaxLabelText = 79;

// Makes a fresh label template (everything but the atom number, the
// display switches and the dot and margin sizes) and parses the text into
// it; the text is trimmed in place. 1 on success; on failure the
// template's list and value text are freed.
int ParseAtomLabel(char* text, SkAtom* tmpl);
// The grammar proper, on a template whose attrMask the caller has set.
int ParseAtomLabelText(char* text, SkAtom* tmpl);
// The contents of a symbol box: an atom list, an R-group list, an element
// symbol, or "c(hide)"/"c(show)". The element code written, or -1 with the
// record unchanged.
int32_t ParseAtomSymbol(const char* text, SkAtom* atom);
