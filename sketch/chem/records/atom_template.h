// Atom attribute templates: an atom record outside any sketch whose
// attrMask says which attributes it carries. The atom pages and label
// commands collect the attributes the selected atoms share into one and
// apply a template's attributes to atoms.
#pragma once

#include "sketch/chem/records/atom.h"
#include "sketch/model/sketch.h"

#include <cstdint>

constexpr uint32_t kAttrElement = 0x1;  // element, showCarbon and the list
constexpr uint32_t kAttrCharge = 0x2;
constexpr uint32_t kAttrRadical = 0x4;
constexpr uint32_t kAttrMassDiff = 0x8;
constexpr uint32_t kAttrValence = 0x10;
constexpr uint32_t kAttrStereoCare = 0x20;
constexpr uint32_t kAttrAlias = 0x40;
constexpr uint32_t kAttrHPosAgree = 0x80;  // copies nothing itself
constexpr uint32_t kAttrHydrogens = 0x100;  // hShow, hPos and hSide
constexpr uint32_t kAttrNumberPos = 0x200;
constexpr uint32_t kAttrShowNumber = 0x400;
constexpr uint32_t kAttrShowValence = 0x800;
constexpr uint32_t kAttrShowValue = 0x1000;
constexpr uint32_t kAttrValueText = 0x2000;
constexpr uint32_t kAttrH0 = 0x4000;
constexpr uint32_t kAttrNumber = 0x8000;
constexpr uint32_t kAttrUnsat = 0x10000;
constexpr uint32_t kAttrRingBonds = 0x20000;
constexpr uint32_t kAttrSubstCount = 0x40000;
constexpr uint32_t kAttrRxnStereo = 0x80000;
constexpr uint32_t kAttrExactChange = 0x100000;
constexpr uint32_t kAttrDotWidth = 0x400000;
constexpr uint32_t kAttrMarginWidth = 0x800000;

void SetFullAttrMask(uint32_t* mask);

// Copies the attributes the template's mask names onto dest, and the mask
// itself. A residue atom takes only the number and dot/margin display
// attributes, and the alias only when the template has an alias text.
void SkCopyAtomAttrs(SkAtom* dest, const SkAtom* tmpl);

// Makes the template a copy of the atom carrying every attribute (a
// residue atom gives a carbon carrying only its alias). The template owns
// its texts and list and never a fragment or extra data.
void SkInitAtomRecTemplate(const SkAtom* atom, SkAtom* tmpl);
void SkInitAtomTemplate(Sketch* sketch, int32_t atom, SkAtom* tmpl);
// Drops from the template every attribute in which the atom differs.
void SkMergeAtomRecTemplate(const SkAtom* atom, SkAtom* tmpl);
void SkMergeAtomTemplate(Sketch* sketch, int32_t atom, SkAtom* tmpl);

// Walk callback (data: the template): an atom takes the template and is
// marked changed, a molecule group passes it to its items, excluded and
// other items are left alone. Answers 1.
int ApplyAtomAttrsToItem(Sketch* sketch, int32_t item, void* tmpl);
void ApplyAtomAttrsToSelection(Sketch* sketch, SkAtom* tmpl);
// The attributes shared by the selected atoms of the tree (a selected
// group counts as one item, its atoms are not visited). 0 when the sketch
// is null, no iterator can be made or no atom is selected.
int CollectSelectedAtomAttrs(Sketch* sketch, SkAtom* tmpl);

// Frees dest's value text, alias and list, copies the record and gives
// dest its own copies of the three.
void SkCopyAtomRecord(const SkAtom* source, SkAtom* dest);
