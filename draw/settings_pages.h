// The pages of the Settings dialog that the drawing program owns (Chemical
// Drawing, Line/Fill/Arrow, 3D, General, Ruler/Grid, Vave Rerorarad), the
// Grid Coordinates dialog, and the three services the dialog runs on every
// page: fill, store and check. The Font, Sequence and Bracket pages belong
// to their owners; these services call them.
#pragma once

#include "core/framework/window_table.h"
#include "draw/draw_settings.h"

#include <cstdint>

// Page templates by tab position.
int32_t SettingsPageTemplate(int32_t page);

void InitSettingsPage(QELWindowRecord* dialog, int32_t page);
void StoreSettingsPage(QELWindowRecord* dialog, int32_t page);
// 1 when a value is out of range (its message has been shown).
int ValidateSettingsPage(QELWindowRecord* dialog, int32_t page);
// Passes a control's command to the page that shows it; 1 when handled.
int SettingsPageCommand(QELWindowRecord* dialog, int32_t page, WPARAM wparam, LPARAM lparam);
// Frees the previews of the Line/Fill/Arrow and Bracket pages.
void FreeSettingsPreviews(int32_t page);

// Whether the working copy differs, for the current sketch, in what a page
// edits.
int StdLengthChanged();
int ChemicalDrawingChanged();
int LineFillChanged();
int FontChanged();
int SettingsAffectSketch();

// The page appliers, in the order ApplySettingsPages runs them; each
// answers 1 when it changed something that needs a redraw.
int ApplyChemicalDrawingPage(int answer);
int ApplyFontPage();
int ApplyLineFillPage(int answer);
int ApplyThreeDPage();
int ApplyGeneralPage();
int ApplyRulerGridPage();
// With Yes, lays out every sequence of the current sketch again; 1 then.
int ApplySequenceLayout(int answer);
// Checks the sequence wrap, block size and spacings (rows 14 to 18).
int ValidateSequencePage(QELGlobalHandle table);

// The per-page routines.
void InitChemicalDrawingPage(QELWindowRecord* dialog);
void StoreChemicalDrawingPage(QELWindowRecord* dialog);
int ValidateChemicalDrawingPage(QELWindowRecord* dialog);
int ChemicalDrawingPageProc(QELWindowRecord* dialog, WPARAM wparam, LPARAM lparam);
void InitLineFillPage(QELWindowRecord* dialog);
void StoreLineFillPage(QELWindowRecord* dialog);
int ValidateLineFillPage(QELWindowRecord* dialog);
int LineFillPageProc(QELWindowRecord* dialog, WPARAM wparam, LPARAM lparam);
void InitThreeDPage(QELWindowRecord* dialog);
void StoreThreeDPage(QELWindowRecord* dialog);
int ValidateThreeDPage(QELWindowRecord* dialog);
int ThreeDPageProc(QELWindowRecord* dialog, WPARAM wparam, LPARAM lparam);
void InitGeneralPage(QELWindowRecord* dialog);
int GeneralPageProc(QELWindowRecord* dialog, WPARAM wparam, LPARAM lparam);
void InitRulerGridPage(QELWindowRecord* dialog);
int ValidateRulerGridPage(QELWindowRecord* dialog);
int RulerGridPageProc(QELWindowRecord* dialog, WPARAM wparam, LPARAM lparam);
void InitChemInspectorPage(QELWindowRecord* dialog);
int ChemInspectorPageProc(QELWindowRecord* dialog, WPARAM wparam, LPARAM lparam);

// Refills the divisions popup for the ruler units: 1, 2, 5, 10 for
// centimetres, 1, 2, 4, 8, 16 for inches; selects the working divisions,
// or the last entry (which becomes the divisions) when none matches.
void FillRulerDivisions(QELWindowRecord* dialog);
// The Grid Coordinates dialog over the working grid; 1 after OK.
int32_t GridCoordinatesDialog(QELWindowRecord* parent);

// The preview sketch of the Line/Fill/Arrow page (and the Edit Objects
// dialog): a ring, two rectangles and, when asked, an arrow.
void ShowPreviewSketch(QELWindowRecord* dialog, const RECT* rect, int withArrow);
void UpdatePreviewSketch(const DrawLineSection* values, int32_t control, QELWindowRecord* dialog);
void FreePreviewSketch();
// The preview (tests); null when none is built.
Sketch* GetPreviewSketch();

// Popup choices reach the dialog as WM_COMMAND with this lParam.
constexpr LPARAM kPopupChoice = 1192;
