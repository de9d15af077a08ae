// The add-in's shared chemistry: copying a sketch, preparing structures and
// reactions for a table cell, its own valence rule and the implicit hydrogen
// count that follows, R-group membership, the molecular formula and percent
// composition texts. Every chemical fact
// comes from a host call; nothing is kept between calls.
#pragma once

#include "addins/common/structure_rules.h"

#include <cstdint>
#include <string>

namespace quadrel {

// The texts stop at this many characters, the size the callers' buffers hold.
inline constexpr size_t kStructureTextLimit = 255;

int32_t CopyWholeSketch(int32_t sketch);
// Hydrogen label modes: 0 none, 1 heteroatoms, 2 terminal atoms, 3 all, 4.
void SetHydrogenDisplay(int32_t sketch, int32_t mode, bool clear);
void LayoutMolecule(int32_t structure, const char* face, int32_t size, int32_t style, double bondLength,
                    int32_t hydrogenMode, bool removeChiral, bool clear);
// The frame every table cell's reaction is laid out in (unit mode 1).
inline constexpr double kReactionLayoutRight = 20.0;
inline constexpr double kReactionLayoutBottom = 2.0;
void LayoutReaction(int32_t reaction, const char* face, int32_t size, int32_t style, double bondLength,
                    double right, double bottom);
// The add-ins' valence (AtomValence) less the bond-order sum.
int32_t ImplicitHydrogenCount(int32_t atom);
bool IsRgroupMember(int32_t sketch, int32_t object);
// "C 85.63% H 14.37%"; empty when the host weight is 0.
void FormatComposition(int32_t structure, std::string* text);
// own false: the host's formula; true: the add-in's count ("C6H6").
void FormatFormula(int32_t structure, std::string* text, bool own);
// The formula of a substituent as the table shows it: the add-in's count,
// then its attachment atoms ("C6H5X", "C2H4X2"), which weigh nothing and
// so are not counted; with "StripXFromFormulae" set no X at all ("C6H5").
std::string SubstituentFormula(int32_t structure);
// A hydrogen substituent's formula by the same rule: "HX", or "H".
std::string HydrogenSubstituentFormula();

// The Hill order of the elements 1 to 103: C, H, then the rest by symbol.
const int32_t* HillOrder();
inline constexpr int kHillOrderCount = 103;

}  // namespace quadrel
