// The structure display options of boxes and columns edited for one or
// several objects: the difference bits, comparing and applying, and the
// checks of the Chem Display page.
#pragma once

#include <cstdint>

struct StructureDisplayOptions;
struct QELFontDlgInfo;

enum : uint32_t {
  kChemAtomNumbers = 0x1,
  kChemQueryHilite = 0x2,
  kChemHydrogens = 0x4,
  kChemMode = 0x8,
  kChemOrientHits = 0x10,
  kChemAtomFields3D = 0x20,
  kChemAtomPairFields3D = 0x40,
  kChemExpandResidues = 0x80,
  kChemResidueBrackets = 0x100,
  kChemLeavingGroups = 0x200,
  kChemSequenceBonds = 0x400,
  kChemCrosslinkBonds = 0x800,
  kChemBondLength = 0x1000,
  kChemFontFace = 0x2000,
  kChemFontSize = 0x4000,
  kChemFontStyle = 0x8000,
};

void CompareStructureDisplay(const StructureDisplayOptions* object, const StructureDisplayOptions* work,
                             uint32_t* bits);
void ApplyStructureDisplay(StructureDisplayOptions* object, const StructureDisplayOptions* work,
                           const uint32_t* bits);

// A typed bond length in ruler units (1 cm, 2 inches): a number not below
// 0, converted and limited to 32000, that must exceed 72 virtual units (a
// tenth of an inch). 1 with the stored length, 0 refused (message 5603).
int ReadBondLengthText(const char* text, int32_t units, int32_t* stored);
// The bond length edit counts unless the mode draws structures as drawn
// (3 or 4).
int BondLengthEnabled(int32_t mode);

// The atom font in the font dialog's record (undecided parts blank, no
// alignment) and back from a confirmed dialog.
void FillAtomFontInfo(const StructureDisplayOptions* record, uint32_t bits, QELFontDlgInfo* info);
void TakeAtomFontInfo(StructureDisplayOptions* record, const QELFontDlgInfo* info, uint32_t* bits);
