// The settings store's tables as the program carries them.
#include "base/settings/settings_strings.h"
#include "base/settings/settings_tables.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Joins the rows into one string of id=symbol pairs, each followed by a blank, so a single
// comparison covers the ids, the names, their order and the number of rows.
std::string Rows(const SettingsSymbolTable& t) {
  std::string out;
  for (int32_t row = 0; row < t.count(); ++row) {
    // Holds the 20-byte symbol field of a row plus a closing zero, which the append below needs to
    // find the end.
    char symbol[21];
    t.SymbolAt(row, symbol);
    out += std::to_string(t.IdAt(row)) + "=" + symbol + " ";
  }
  return out;
}

TEST(SettingsTables, TheSymbolTablesAreWholeAndInFileOrder) {
  SettingsSymbolTable program(kTableProgramSymbols, kProgramSymbolRows);
  // An assertion, not an expectation: the test stops here rather than read rows from a table that
  // failed to load.
  ASSERT_TRUE(program.ok());
  // The ids don't ascend: 308 stands before 307, and 405 opens its section. An id's hundreds don't
  // give its section either, as section 2 holds 301 to 310 and section 3 holds 201 to 209. The
  // closing row, id -1 with an empty symbol, is counted like the others and so appears in the
  // string.
  EXPECT_EQ(Rows(program),
            "1=[General] 101=$AutoTransToDraw 102=$AutoZoomToDraw 104=$ButtonReverse 105=$CTFileToClipboard "
            "106=$ShowHostErrors 107=$ClearOldData 108=$PropmptRegister 109=$WYSIWYG 2=[Search] "
            "301=$QueryLogicLevel 302=$GoToBrowse 303=$Filter 304=$AutoGenTempList 305=$SproutHydrogens "
            "306=$MaxAtomDisplace 308=$AtomDisplaceVal 307=$MaxRMSDeviation 309=$RMSDeviationVal 310=$GoToRoot "
            "3=[AtomMaps] 201=$Q_AtomAtomMaps 202=$Q_ReactingCenters 203=$Q_Inversion 204=$B_AtomAtomMaps "
            "205=$B_ReactingCenters 206=$B_Inversion 207=$U_AtomAtomMaps 208=$U_ReactingCenters 209=$U_Inversion "
            "4=[Ruler] 405=$RulerUnits 401=$RulerSnap 402=$RulerShow 406=$RulerDivisions -1= ");
  SettingsSymbolTable forms(kTableFormSymbols, kFormSymbolRows);
  ASSERT_TRUE(forms.ok());
  EXPECT_EQ(Rows(forms),
            "1=[ChemDisplay] 1203=$BondScale 1214=$AtomFont 1204=$BondLen 1206=$HydrogenLabel 1205=$AtomNumbers "
            "1215=$ShowQueryHilite 1207=$QueryHilite 1201=$CrosslinkBonds 1202=$OrientHits 1208=$3DAtomFields "
            "1209=$3DAtomPairFields 1210=$ExpandResidues 1211=$ResidueBrackets 1212=$LeavingGroups "
            "1213=$SequenceBonds 2=[Print] 1501=$LeftMargin 1502=$RightMargin 1503=$TopMargin 1504=$BottomMargin "
            "1505=$HeaderMargin 1506=$FooterMargin 1509=$PrintHorz 1510=$PrintVert 1508=$HInterForm "
            "1507=$VInterForm 1511=$EnlargeToFit 1512=$ContextMarker 1513=$PageOrientation 3=[Form] "
            "1308=$LabelAlign 1306=$LabelColor 1307=$LabelFont 1314=$DataAlign 1311=$DataFormat 1309=$DataColor "
            "1310=$DataFont 1312=$DecimalPlaces 1313=$SciNotation 1304=$TextColor 1305=$TextFont 1303=$LineWidth "
            "1302=$LineStyle 1301=$LineColor 4=[Border/Pattern] 1101=$Sides 1106=$BorderColor 1108=$BorderWidth "
            "1107=$BorderStyle 1104=$PatternColor 1105=$PatternStyle 1109=$ShowColDividers 1110=$ShowRowDividers "
            "1111=$ShowHeaderBar 1112=$ShowRepeateData 1113=$HeaderWidth 5=[Header/Footer] 1401=$LeftHeader "
            "1402=$CenterHeader 1403=$RightHeader 1404=$LeftFooter 1405=$CenterFooter 1406=$RightFooter -1= ");
}

TEST(SettingsTables, SymbolsArePaddedWithBlanksAfterTheirEnd) {
  SettingsSymbolTable program(kTableProgramSymbols, kProgramSymbolRows);
  ASSERT_TRUE(program.ok());
  // A row takes 22 bytes, a 2-byte id and then a 20-byte symbol. Row 3, counted from zero, starts
  // at byte 66 and its symbol at byte 68.
  const uint8_t* row = program.data() + 22 * 3;  // $ButtonReverse
  // The name's 14 characters, its zero and five blanks fill the 20 bytes. Both strings are built
  // with an explicit length, since one built up to the zero would leave the blanks uncompared.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(row + 2), 20), std::string("$ButtonReverse\0     ", 20));
}

TEST(SettingsTables, ATableOfAnotherLengthIsNotTrusted) {
  // The row count must match exactly: one row too few is refused, and so is the form table when
  // opened with the program table's count.
  EXPECT_FALSE(SettingsSymbolTable(kTableProgramSymbols, kProgramSymbolRows - 1).ok());
  EXPECT_FALSE(SettingsSymbolTable(kTableFormSymbols, kProgramSymbolRows).ok());
  EXPECT_FALSE(SettingsSymbolTable(kTableMolFontSteps, 1).ok());
  EXPECT_FALSE(SettingsSymbolTable(4242, 1).ok());
}

TEST(SettingsTables, MoleculeFontSteps) {
  int16_t steps[8] = {};
  // The result is the number of steps written, here 5 although the buffer has room for 8.
  ASSERT_EQ(LoadMolFontSteps(steps, 8), 5);
  EXPECT_EQ(steps[0], 0);
  EXPECT_EQ(steps[1], 4);
  EXPECT_EQ(steps[2], 6);
  EXPECT_EQ(steps[3], 10);
  EXPECT_EQ(steps[4], 12);
  // The capacity caps the result: with room for 2, only 2 of the 5 steps are reported.
  EXPECT_EQ(LoadMolFontSteps(steps, 2), 2);
}

}  // namespace
