// The numbered settings of the database program: the program settings
// (ids 101 to 406) and the form defaults (ids 1101 to 1513). Ids 1 to 5
// are the section headers of the two settings files; -1 ends a table.
#pragma once

#include <cstdint>

enum : int32_t {
  kSettingEnd = -1,
  kSettingSection1 = 1,
  kSettingSection5 = 5,

  // Program settings, [General].
  kSetAutoTransToDraw = 101,
  kSetAutoZoomToDraw = 102,
  kSetButtonReverse = 104,
  kSetCTFileToClipboard = 105,
  kSetShowHostErrors = 106,
  kSetClearOldData = 107,
  kSetPromptRegister = 108,
  kSetWYSIWYG = 109,
  // [AtomMaps]: Query, Browse and Update mode.
  kSetQAtomAtomMaps = 201,
  kSetQReactingCenters = 202,
  kSetQInversion = 203,
  kSetBAtomAtomMaps = 204,
  kSetBReactingCenters = 205,
  kSetBInversion = 206,
  kSetUAtomAtomMaps = 207,
  kSetUReactingCenters = 208,
  kSetUInversion = 209,
  // [Search].
  kSetQueryLogicLevel = 301,
  kSetGoToBrowse = 302,
  kSetFilter = 303,
  kSetAutoGenTempList = 304,
  kSetSproutHydrogens = 305,
  kSetMaxAtomDisplace = 306,
  kSetMaxRMSDeviation = 307,
  kSetAtomDisplaceVal = 308,
  kSetRMSDeviationVal = 309,
  kSetGoToRoot = 310,
  // [Ruler].
  kSetRulerSnap = 401,
  kSetRulerShow = 402,
  kSetRulerUnits = 405,
  kSetRulerDivisions = 406,

  // Form defaults, [Border/Pattern].
  kSetSides = 1101,
  kSetPatternColor = 1104,
  kSetPatternStyle = 1105,
  kSetBorderColor = 1106,
  kSetBorderStyle = 1107,
  kSetBorderWidth = 1108,
  kSetShowColDividers = 1109,
  kSetShowRowDividers = 1110,
  kSetShowHeaderBar = 1111,
  kSetShowRepeateData = 1112,
  kSetHeaderWidth = 1113,
  // [ChemDisplay].
  kSetCrosslinkBonds = 1201,
  kSetOrientHits = 1202,
  kSetBondScale = 1203,
  kSetBondLen = 1204,
  kSetAtomNumbers = 1205,
  kSetHydrogenLabel = 1206,
  kSetQueryHilite = 1207,
  kSet3DAtomFields = 1208,
  kSet3DAtomPairFields = 1209,
  kSetExpandResidues = 1210,
  kSetResidueBrackets = 1211,
  kSetLeavingGroups = 1212,
  kSetSequenceBonds = 1213,
  kSetAtomFont = 1214,
  kSetShowQueryHilite = 1215,
  // [Form].
  kSetLineColor = 1301,
  kSetLineStyle = 1302,
  kSetLineWidth = 1303,
  kSetTextColor = 1304,
  kSetTextFont = 1305,
  kSetLabelColor = 1306,
  kSetLabelFont = 1307,
  kSetLabelAlign = 1308,
  kSetDataColor = 1309,
  kSetDataFont = 1310,
  kSetDataFormat = 1311,
  kSetDecimalPlaces = 1312,
  kSetSciNotation = 1313,
  kSetDataAlign = 1314,
  // [Header/Footer].
  kSetLeftHeader = 1401,
  kSetCenterHeader = 1402,
  kSetRightHeader = 1403,
  kSetLeftFooter = 1404,
  kSetCenterFooter = 1405,
  kSetRightFooter = 1406,
  // [Print], lengths in virtual units (1/720 inch).
  kSetLeftMargin = 1501,
  kSetRightMargin = 1502,
  kSetTopMargin = 1503,
  kSetBottomMargin = 1504,
  kSetHeaderMargin = 1505,
  kSetFooterMargin = 1506,
  kSetVInterForm = 1507,
  kSetHInterForm = 1508,
  kSetPrintHorz = 1509,
  kSetPrintVert = 1510,
  kSetEnlargeToFit = 1511,
  kSetContextMarker = 1512,
  kSetPageOrientation = 1513,
};

// How a setting's value is kept and written.
enum SettingKind : int32_t {
  kSettingKindNone = 0,  // a section header, the end entry or an unknown id
  kSettingKindByte = 1,  // int32_t, written as a decimal number
  kSettingKindWord = 2,  // int32_t, may be negative
  kSettingKindFloat = 3,  // double, five decimals
  kSettingKindColor = 4,  // uint32_t 0x00BBGGRR, three numbers
  kSettingKindFont = 5,   // FormFont
  kSettingKindText = 6,   // HeaderFooterEntry
};

// The kind of an id; kSettingKindNone for section ids and unknown ids.
SettingKind GetSettingKind(int32_t id);
