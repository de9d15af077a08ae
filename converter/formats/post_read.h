// Steps that the structure readers share after they have filled a slot.
#pragma once

#include <cstdint>

struct MolHeader;

// Number of the first atom of the slot whose mark equals value; 0 when none.
int QvxFindAtomMark(int16_t slot, int value);

namespace fyfmt {

// A slot for the atoms and bonds a reader has counted: none or more atoms
// than the store holds gives nullptr, bonds beyond its limit are cut to
// it; the header's counts start at 0.
MolHeader* OpenCountedSlot(int16_t slot, long atoms, long bonds);

// Alias expansion (when asked), hydrogens, hidden atoms last, bond length,
// connections, rings, element counts, aromaticity and cumulated-double-bond
// marks. 0 when the molecule is beyond what the perception can hold.
int MolPostRead(int16_t slot, int expand_aliases);
// Alias labels that stand for one atom of B, C, N, O, P, S or a halogen
// ("OH", "HO", "NH2", "H2N", "N+", "NH3+") name that atom, whether or not
// aliases are expanded: its element
// and hydrogens come from the label and, with `take_charge`, its charge
// from the label's closing signs; the label goes. Labels of several atoms
// stay aliases. Returns the atoms settled.
int SettleOneAtomLabels(int16_t slot, bool take_charge);
// Expands one alias label at `atom`: marked digits, parenthesised groups
// written out, then the atoms. A label whose written-out groups exceed
// what the expansion holds stays as it is (the log says so); false then.
bool ExpandAliasText(int16_t slot, int atom, const char* label);
// Lays out the atoms an alias expansion left hidden. The clean tells ring
// atoms from chain atoms by the ring perception, which a reader's finishing
// steps run only later: without it a ring atom that takes two new atoms
// gets them by the chain rule, one inside its ring.
void CleanInsertedAtoms(int16_t slot);
// Expands every alias label of the slot, cleans it and clears the labels
// (a label too long to expand stays);
// `cleared_flags` is what the alias atoms' flags become.
void ExpandAliasLabels(int16_t slot, uint16_t cleared_flags);
// Alias atoms of a sketch or transfer file hand their bonds to their first
// member; groups then point at their atoms and bonds.
void SettleAliasAtoms(int16_t slot);
void SettleGroups(int16_t slot);
// 1 when the slot is too large for the perception that follows reading
// (noted as the reader's failure, so that the message says why).
int TooLarge(int16_t slot);
// 1 when the perception refused the slot as too large; noted likewise.
int PerceptionTooLarge(int16_t slot);
// Notes a notation counted beyond the perception's atoms; always true.
bool NoteTooManyAtoms();

// What the text readers do once a slot is filled: hydrogens folded,
// connections, rings and aromaticity; 0 when the molecule is beyond what
// the perception holds. kReadAromaticBonds: the file gave aromatic bonds
// without a Kekule pattern; kReadMoveHidden: hidden atoms go last;
// kReadChargesFromBonds: formal charges the file does not carry are taken
// from the bonds, and the log names the atoms where that cannot be done.
constexpr unsigned kReadAromaticBonds = 1;
constexpr unsigned kReadMoveHidden = 2;
constexpr unsigned kReadChargesFromBonds = 4;
int FinishRead(int16_t slot, unsigned steps);

}  // namespace fyfmt
