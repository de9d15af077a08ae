/*
 * Maps a setting id to the kind of its value and its byte offset in the record, so generic code
 * can reach a member without a switch over the ids. Two constant tables hold the rows, one for
 * ProgramSettings and one for FormDefaults. FindSettingField scans the table its caller names,
 * while GetSettingKind picks the table from the id itself and returns just the kind.
 */
#include "base/settings/settings_fields.h"

#include "base/settings/settings_records.h"

#include <iterator>

namespace {

// offsetof ties a row to the member itself, so reordering the record's members needs no change
// here.
#define P(id, kind, field) {id, kind, offsetof(ProgramSettings, field)}
#define F(id, kind, field) {id, kind, offsetof(FormDefaults, field)}
// The header and footer entries share one array, so the offset is that of the array plus whole
// entries: id 1403 has index 2 and lands two entries past the start.
#define HF(id, index) \
  {id, kSettingKindText, offsetof(FormDefaults, headerFooter) + (index) * sizeof(HeaderFooterEntry)}

constexpr SettingKind B = kSettingKindByte;
constexpr SettingKind W = kSettingKindWord;
constexpr SettingKind R = kSettingKindFloat;
constexpr SettingKind C = kSettingKindColor;
constexpr SettingKind T = kSettingKindFont;

// The kind must match the member's type, because the setters copy as many bytes as the kind says:
// R copies a double, and on an int32_t member it would overwrite what follows.
const SettingField kProgramFields[] = {
    P(101, B, autoTransToDraw),  P(102, B, autoZoomToDraw),   P(104, B, buttonReverse),
    P(105, B, ctFileToClipboard), P(106, B, showHostErrors),  P(107, B, clearOldData),
    P(108, B, promptRegister),   P(109, B, wysiwyg),          P(201, B, qAtomAtomMaps),
    P(202, W, qReactingCenters), P(203, B, qInversion),       P(204, B, bAtomAtomMaps),
    P(205, W, bReactingCenters), P(206, B, bInversion),       P(207, B, uAtomAtomMaps),
    P(208, W, uReactingCenters), P(209, B, uInversion),       P(301, B, queryLogicLevel),
    P(302, B, goToBrowse),       P(303, B, filter),           P(304, B, autoGenTempList),
    P(305, W, sproutHydrogens),  P(306, B, maxAtomDisplace),  P(307, B, maxRMSDeviation),
    P(308, R, atomDisplaceVal),  P(309, R, rmsDeviationVal),  P(310, B, goToRoot),
    P(401, B, rulerSnap),        P(402, B, rulerShow),        P(405, W, rulerUnits),
    P(406, W, rulerDivisions),
};

const SettingField kFormFields[] = {
    F(1101, W, sides),           F(1104, C, patternColor),    F(1105, W, patternStyle),
    F(1106, C, borderColor),     F(1107, W, borderStyle),     F(1108, W, borderWidth),
    F(1109, B, showColDividers), F(1110, B, showRowDividers), F(1111, B, showHeaderBar),
    F(1112, B, showRepeatData),  F(1113, W, headerWidth),     F(1201, B, crosslinkBonds),
    F(1202, B, orientHits),      F(1203, W, bondScale),       F(1204, W, bondLen),
    F(1205, B, atomNumbers),     F(1206, W, hydrogenLabel),   F(1207, C, queryHilite),
    F(1208, B, atomFields3D),    F(1209, B, atomPairFields3D), F(1210, B, expandResidues),
    F(1211, B, residueBrackets), F(1212, B, leavingGroups),   F(1213, B, sequenceBonds),
    F(1214, T, atomFont),        F(1215, B, showQueryHilite), F(1301, C, lineColor),
    F(1302, W, lineStyle),       F(1303, W, lineWidth),       F(1304, C, textColor),
    F(1305, T, textFont),        F(1306, C, labelColor),      F(1307, T, labelFont),
    F(1308, W, labelAlign),      F(1309, C, dataColor),       F(1310, T, dataFont),
    F(1311, W, dataFormat),      F(1312, W, decimalPlaces),   F(1313, B, sciNotation),
    F(1314, W, dataAlign),       HF(1401, 0),                 HF(1402, 1),
    HF(1403, 2),                 HF(1404, 3),                 HF(1405, 4),
    HF(1406, 5),                 F(1501, W, leftMargin),      F(1502, W, rightMargin),
    F(1503, W, topMargin),       F(1504, W, bottomMargin),    F(1505, W, headerMargin),
    F(1506, W, footerMargin),    F(1507, W, vInterForm),      F(1508, W, hInterForm),
    F(1509, W, printHorz),       F(1510, W, printVert),       F(1511, B, enlargeToFit),
    F(1512, B, contextMarker),   F(1513, W, pageOrientation),
};

#undef P
#undef F
#undef HF

}  // namespace

// Compares row by row, so the rows may stand in any order; of two rows with the same id the first
// would win.
const SettingField* FindSettingField(int forms, int32_t id) {
  const SettingField* begin = forms ? std::begin(kFormFields) : std::begin(kProgramFields);
  const SettingField* end = forms ? std::end(kFormFields) : std::end(kProgramFields);
  for (const SettingField* f = begin; f != end; ++f)
    if (f->id == id) return f;
  return nullptr;
}

SettingKind GetSettingKind(int32_t id) {
  // Ids above 1000 go to the form table: 1101 is looked up there, 405 among the program settings.
  // A new program setting numbered above 1000 would therefore not be found. Section ids and -1 go
  // to the program table and match no row.
  const SettingField* f = FindSettingField(id > 1000, id);
  return f != nullptr ? f->kind : kSettingKindNone;
}
