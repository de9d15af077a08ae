/*
 * Compares, applies and checks structure display options through a working record and a mask of
 * undecided properties. CompareStructureDisplay collects the mask over the selected objects, and
 * ApplyStructureDisplay later writes back only the options whose bit is clear. In between, an edit
 * has to clear the bit of what it decides, as TakeAtomFontInfo does for the font parts a dialog
 * returns. No state is held here: the caller owns both record and mask and must pass the same pair
 * through all the steps.
 */
#include "base/properties/structure_display_edit.h"

#include "base/forms/box_record.h"
#include "base/settings/dialog_values.h"
#include "core/fontdialog/font_dialog.h"
#include "core/framework/window_utils.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t kMinBondLength = 72;

// Both sizes come from the face array of FormFont, so the destination must be at least that long.
// The last byte is never copied into and remains the terminator.
void CopyFace(char* to, const char* from) {
  std::memset(to, 0, sizeof(FormFont::face));
  std::memcpy(to, from, strnlen(from, sizeof(FormFont::face) - 1));
}

}  // namespace

void CompareStructureDisplay(const StructureDisplayOptions* o, const StructureDisplayOptions* w, uint32_t* bits) {
  if (o == nullptr || w == nullptr || bits == nullptr) return;
  uint32_t b = 0;
  if (o->atomNumbers != w->atomNumbers) b |= kChemAtomNumbers;
  // The highlight switch and its colour share one bit, so a difference in colour alone makes both
  // undecided. ApplyStructureDisplay writes the two together for the same reason.
  if (o->queryHilite != w->queryHilite || !QELColorsEqual(&o->queryHiliteColor, &w->queryHiliteColor)) {
    b |= kChemQueryHilite;
  }
  if (o->hydrogenLabels != w->hydrogenLabels) b |= kChemHydrogens;
  // The bit named kChemMode stands for the bondScale member, here and in ApplyStructureDisplay.
  if (o->bondScale != w->bondScale) b |= kChemMode;
  if (o->orientHits != w->orientHits) b |= kChemOrientHits;
  if (o->atomFields3D != w->atomFields3D) b |= kChemAtomFields3D;
  if (o->atomPairFields3D != w->atomPairFields3D) b |= kChemAtomPairFields3D;
  if (o->expandResidues != w->expandResidues) b |= kChemExpandResidues;
  if (o->residueBrackets != w->residueBrackets) b |= kChemResidueBrackets;
  if (o->leavingGroups != w->leavingGroups) b |= kChemLeavingGroups;
  if (o->sequenceBonds != w->sequenceBonds) b |= kChemSequenceBonds;
  if (o->crosslinkBonds != w->crosslinkBonds) b |= kChemCrosslinkBonds;
  if (o->bondLength != w->bondLength) b |= kChemBondLength;
  if (std::strncmp(o->atomFont.face, w->atomFont.face, sizeof o->atomFont.face) != 0) b |= kChemFontFace;
  if (o->atomFont.size != w->atomFont.size) b |= kChemFontSize;
  if (o->atomFont.style != w->atomFont.style) b |= kChemFontStyle;
  *bits |= b;
}

void ApplyStructureDisplay(StructureDisplayOptions* o, const StructureDisplayOptions* w, const uint32_t* bits) {
  if (o == nullptr || w == nullptr || bits == nullptr) return;
  uint32_t b = *bits;
  if (!(b & kChemMode)) o->bondScale = w->bondScale;
  if (!(b & kChemBondLength)) o->bondLength = w->bondLength;
  if (!(b & kChemOrientHits)) o->orientHits = w->orientHits;
  if (!(b & kChemAtomFields3D)) o->atomFields3D = w->atomFields3D;
  if (!(b & kChemAtomPairFields3D)) o->atomPairFields3D = w->atomPairFields3D;
  if (!(b & kChemExpandResidues)) o->expandResidues = w->expandResidues;
  if (!(b & kChemResidueBrackets)) o->residueBrackets = w->residueBrackets;
  if (!(b & kChemLeavingGroups)) o->leavingGroups = w->leavingGroups;
  if (!(b & kChemSequenceBonds)) o->sequenceBonds = w->sequenceBonds;
  if (!(b & kChemCrosslinkBonds)) o->crosslinkBonds = w->crosslinkBonds;
  if (!(b & kChemHydrogens)) o->hydrogenLabels = w->hydrogenLabels;
  if (!(b & kChemAtomNumbers)) o->atomNumbers = w->atomNumbers;
  if (!(b & kChemQueryHilite)) {
    o->queryHilite = w->queryHilite;
    o->queryHiliteColor = w->queryHiliteColor;
  }
  // Face, size and style are decided separately: with only kChemFontSize clear, an object gets the
  // new size and keeps its own face and style.
  if (!(b & kChemFontFace)) CopyFace(o->atomFont.face, w->atomFont.face);
  if (!(b & kChemFontSize)) o->atomFont.size = w->atomFont.size;
  if (!(b & kChemFontStyle)) o->atomFont.style = w->atomFont.style;
}

// On refusal the caller's stored length is left untouched. Negative numbers are turned away before
// the conversion to length units.
int ReadBondLengthText(const char* text, int32_t units, int32_t* stored) {
  double value = 0;
  if (!ParseSpinNumber(text, &value) || value < 0) return 0;
  int32_t length = RulerUnitsToLength(value, units);
  // The limit itself is refused: a converted length of 72 fails and 73 passes.
  if (length <= kMinBondLength) return 0;
  *stored = length;
  return 1;
}

int BondLengthEnabled(int32_t mode) { return mode != 3 && mode != 4; }

// Starts from an empty record and fills in decided parts only. The size needs an explicit -1 when
// undecided, because that is the value TakeAtomFontInfo takes for no choice.
void FillAtomFontInfo(const StructureDisplayOptions* record, uint32_t bits, QELFontDlgInfo* info) {
  *info = QELFontDlgInfo{};
  if (!(bits & kChemFontFace)) std::snprintf(info->face, sizeof info->face, "%s", record->atomFont.face);
  info->size = (bits & kChemFontSize) ? -1 : record->atomFont.size;
  if (!(bits & kChemFontStyle)) {
    info->style = static_cast<uint32_t>(record->atomFont.style);
    // 63 sets the six low mask bits, marking the style as given; an undecided style keeps the mask
    // at 0.
    info->mask = 63;
  }
  info->multiple = (bits & (kChemFontFace | kChemFontSize | kChemFontStyle)) != 0;
}

// Each part is taken on its own. A record with an empty face, size 10 and mask 0 stores the size
// and clears kChemFontSize, while face and style stay undecided.
void TakeAtomFontInfo(StructureDisplayOptions* record, const QELFontDlgInfo* info, uint32_t* bits) {
  if (info->face[0] != '\0') {
    CopyFace(record->atomFont.face, info->face);
    *bits &= ~kChemFontFace;
  }
  if (info->size != -1) {
    record->atomFont.size = info->size;
    *bits &= ~kChemFontSize;
  }
  if (info->mask != 0) {
    record->atomFont.style = static_cast<int32_t>(info->style);
    *bits &= ~kChemFontStyle;
  }
}
