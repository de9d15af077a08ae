// The Settings dialog: a tab dialog over a working copy of the drawing
// settings record. OK applies the changed pages (and, after asking,
// restyles the current sketch); Save and Save As write the working copy to
// a settings file without applying it; Read replaces the record with a
// settings file. The pages themselves are in settings_pages.h.
#pragma once

#include "core/framework/window_table.h"
#include "draw/draw_settings.h"

#include <cstdint>

constexpr int32_t kSettingsDialog = 2064;
constexpr int32_t kSettingsPageCount = 9;
enum : int32_t {
  kSettingsPageChemical = 0,
  kSettingsPageLineFill = 1,
  kSettingsPageFont = 2,
  kSettingsPage3D = 3,
  kSettingsPageGeneral = 4,
  kSettingsPageRulerGrid = 5,
  kSettingsPageChecks = 6,
  kSettingsPageSequence = 7,
  kSettingsPageBracket = 8,
};
enum : int32_t {
  kSettingsSave = 1000,
  kSettingsSaveAs = 1001,
  kSettingsRead = 1002,
};
// Grid orientation choices (the Ruler/Grid page's radio buttons).
enum : int32_t {
  kOrientHorizontal = 1277,
  kOrientVertical = 1278,
  kOrientOther = 1280,
};

// The working copy: one section per page, laid out like the record's, and
// the dialog-only values.
struct SettingsWorkingCopy {
  DrawChemSection chem;
  DrawLineSection line;
  DrawFontSection font;
  DrawGeneralSection general;
  DrawRulersSection rulers;
  DrawChecksSection checks;
  Draw3DSection query3d;
  DrawSequenceSection sequence;
  DrawBracketSection bracket;
  int32_t orientation;  // kOrientHorizontal, kOrientVertical or kOrientOther
};
SettingsWorkingCopy* GetSettingsWorkingCopy();

// Runs the dialog; its result (1 OK, 2 Cancel).
int32_t DrawSettingsDialog(QELWindowRecord* parent);
int32_t DrawSettingsDialogProc(QELEvent* event);

// Fills the working copy from the program record and the current window
// (grid, rulers), writes it back into the record and builds the limits
// table.
void LoadSettingsWorkingCopy();
void StoreSettingsWorkingCopy(DrawSettings* record);
void SetDrawSettingsDialogTitle(QELWindowRecord* dialog);
// Runs the page appliers in order; 1 when something changed.
int ApplySettingsPages(int answer);
void EndDrawSettingsDialog(QELWindowRecord* dialog, int32_t command);
// The page shown last (kept after the dialog closes).
int32_t GetLastSettingsPageForTest();
void SetLastSettingsPageForTest(int32_t page);

// For the Bracket page.
void GetLineFillWorkingCopy(DrawLineSection* out);
void GetBracketWorkingCopy(DrawBracketSection* out);
void SetBracketWorkingCopy(const UnitLength* height, double width, int32_t autoStar);

// The limits table of the Settings dialog (rows 0 to 20), as a movable
// block; 0 when it cannot be made.
QELGlobalHandle BuildSettingsLimitsTable();
void FreeSettingsLimitsTable();
