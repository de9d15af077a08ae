// The two records of numbered settings: the program settings and the form
// defaults, their defaults, and access to one value by its id. The
// records are plain structs; the settings files are their only byte form
// (text), written entry by entry.
#pragma once

#include "base/settings/form_font.h"
#include "base/settings/settings_ids.h"
#include "core/styledtext/edit_text.h"

#include <cstdint>

// A header or footer of the form defaults: the styled text (0 = none),
// owned by the entry, and its colour.
struct HeaderFooterEntry {
  EditTextHandle text;
  uint32_t color;
};

// The six entries of the form defaults, in this order.
enum : int32_t {
  kLeftHeader = 0,
  kCenterHeader = 1,
  kRightHeader = 2,
  kLeftFooter = 3,
  kCenterFooter = 4,
  kRightFooter = 5,
  kHeaderFooterCount = 6,
};

// Ids 101 to 406. Flags are 0/1.
struct ProgramSettings {
  int32_t autoTransToDraw;    // 101: hot link to the drawing program
  int32_t autoZoomToDraw;     // 102
  int32_t buttonReverse;      // 104
  int32_t ctFileToClipboard;  // 105
  int32_t showHostErrors;     // 106
  int32_t clearOldData;       // 107
  int32_t promptRegister;     // 108
  int32_t wysiwyg;            // 109
  int32_t qAtomAtomMaps;      // 201
  int32_t qReactingCenters;   // 202: 0 off, 1 colour, 2 thickened, 3 hash
  int32_t qInversion;         // 203
  int32_t bAtomAtomMaps;      // 204
  int32_t bReactingCenters;   // 205
  int32_t bInversion;         // 206
  int32_t uAtomAtomMaps;      // 207
  int32_t uReactingCenters;   // 208
  int32_t uInversion;         // 209
  int32_t queryLogicLevel;    // 301
  int32_t goToBrowse;         // 302
  int32_t filter;             // 303
  int32_t autoGenTempList;    // 304
  int32_t sproutHydrogens;    // 305: 0 off, 1 query atoms, 2 all
  int32_t maxAtomDisplace;    // 306: use 308
  int32_t maxRMSDeviation;    // 307: use 309
  double atomDisplaceVal;     // 308, angstroms
  double rmsDeviationVal;     // 309, angstroms
  int32_t goToRoot;           // 310
  int32_t rulerSnap;          // 401
  int32_t rulerShow;          // 402
  int32_t rulerUnits;         // 405: 1 centimetres, 2 inches
  int32_t rulerDivisions;     // 406: 1, 2, 4, 5, 8, 10, 16 or 32
};

// Ids 1101 to 1513; lengths in virtual units (1/720 inch), colours
// 0x00BBGGRR.
struct FormDefaults {
  int32_t sides;           // 1101: hidden border sides, 1 top, 2 right, 4 bottom, 8 left
  uint32_t patternColor;   // 1104
  int32_t patternStyle;    // 1105: 0 to 7, or -1
  uint32_t borderColor;    // 1106
  int32_t borderStyle;     // 1107
  int32_t borderWidth;     // 1108
  int32_t showColDividers;  // 1109
  int32_t showRowDividers;  // 1110
  int32_t showHeaderBar;    // 1111
  int32_t showRepeatData;   // 1112
  int32_t headerWidth;      // 1113: header height of new table boxes
  int32_t crosslinkBonds;   // 1201
  int32_t orientHits;       // 1202
  int32_t bondScale;        // 1203: 1 defaults (scaled), 2 defaults, 3 as drawn, 4 as drawn (scaled)
  int32_t bondLen;          // 1204
  int32_t atomNumbers;      // 1205
  int32_t hydrogenLabel;    // 1206: 0 off, 1 all, 2 hetero, 3 hetero/terminal, -1 as drawn
  uint32_t queryHilite;     // 1207
  int32_t atomFields3D;     // 1208
  int32_t atomPairFields3D;  // 1209
  int32_t expandResidues;   // 1210
  int32_t residueBrackets;  // 1211
  int32_t leavingGroups;    // 1212
  int32_t sequenceBonds;    // 1213
  FormFont atomFont;        // 1214
  int32_t showQueryHilite;  // 1215
  uint32_t lineColor;       // 1301
  int32_t lineStyle;        // 1302
  int32_t lineWidth;        // 1303
  uint32_t textColor;       // 1304
  FormFont textFont;        // 1305
  uint32_t labelColor;      // 1306
  FormFont labelFont;       // 1307
  int32_t labelAlign;       // 1308: 0x100/0x200/0x400 top/middle/bottom | 0x10/0x20/0x40 left/centre/right
  uint32_t dataColor;       // 1309
  FormFont dataFont;        // 1310
  int32_t dataFormat;       // 1311: 0 as is, 1 wrapped, 2 truncated
  int32_t decimalPlaces;    // 1312: -1 automatic, at most 20
  int32_t sciNotation;      // 1313
  int32_t dataAlign;        // 1314
  HeaderFooterEntry headerFooter[kHeaderFooterCount];  // 1401 to 1406
  int32_t leftMargin;       // 1501
  int32_t rightMargin;      // 1502
  int32_t topMargin;        // 1503
  int32_t bottomMargin;     // 1504
  int32_t headerMargin;     // 1505
  int32_t footerMargin;     // 1506
  int32_t vInterForm;       // 1507
  int32_t hInterForm;       // 1508
  int32_t printHorz;        // 1509: forms across, 0 automatic
  int32_t printVert;        // 1510: forms down, 0 automatic
  int32_t enlargeToFit;     // 1511
  int32_t contextMarker;    // 1512
  int32_t pageOrientation;  // 1513: 1 or 2
};

// The slot of an id in a given record (the dialogs work on copies); null
// for a null record or an id the record does not hold. A font id gives
// the FormFont, 308/309 the double, 1401 to 1406 the HeaderFooterEntry,
// every other id an int32_t (colours a uint32_t).
void* GetProgramSettingPtr(ProgramSettings* record, int32_t id);
void* GetFormDefaultPtr(FormDefaults* record, int32_t id);

// Stores one value of the id's kind from value (308 and 309 take a double).
// A font id copies the whole FormFont. A header/footer id takes over the
// given entry's text handle and colour, deletes the text the record held
// and clears the caller's handle. 1 stored, 0 unknown id or null pointer.
int SetProgramSetting(ProgramSettings* record, int32_t id, const void* value);
int SetFormDefault(FormDefaults* record, int32_t id, void* value);

// The defaults of the settings table. The form defaults' header and footer
// texts held before are deleted.
void SetDefaultProgramSettings(ProgramSettings* record);
void SetDefaultFormDefaults(FormDefaults* record);
