// What the sketch model needs of the drawing program's shell: the drawing
// settings and string blocks; the shell replaces shell_seam.cpp.
#pragma once

#include "core/memory/global_handle.h"
#include "platform/platform.h"
#include "sketch/model/sketch_types.h"
#include "sketch/view/dialog_values.h"
#include "sketch/view/font_description.h"

#include <cstdint>

struct SkDrawSettings {
  int32_t marginWidth;
  int32_t numberSize;
  int32_t hashSpacing;
  int32_t bondSpacing;
  int32_t wedgeSpacing;
  int32_t highlightLastDrawn;
  int32_t extractAtomsWithAllBonds;
  int32_t hydrogenDisplay;  // hShow of atoms read with display flags
  int32_t valenceCheck;     // "$$ValenceCheck:": warn after edits that exceed a valence
  int32_t textAlignHor;     // "$$Text_Align_Hor": 0 left, 1 centre, 2 right
  int32_t textAlignVer;     // "$$Text_Align_Ver": 0 top, 1 centre, 2 bottom
  int32_t ctfileToClip;     // "$$CTfileToClip": copy structures as molfiles too
  FontSpec defaultTextFont;  // with its alignment word
  double bracketHeight;     // bracket length, sketch units
  int32_t bracketHeightUnits;  // shown in 0 points, 1 cm, 2 inches
  double bracketWidth;      // hook depth, percent of the bracket length
  int32_t autoStarAtoms;    // "Automatically add * atoms"
  int32_t fusePrompt;       // "$$FusePrompt:": ask before fusing overlapped atoms
  int32_t aromAdjust;       // "$$AromAdjust:": re-assign alternating bonds after fusing
  uint32_t inspectorSwitches;  // the chemistry inspector's switches s0 to s13 as bits 0 to 13
  int32_t selectDrawn;      // "$$SelectDrawn:": what a label drew stays selected
  int32_t abbrevTemplate;   // "$$AbbrevTemplate:": inverts keeping a typed fragment contracted
};

// The drawing settings as the sketch code reads them. The drawing program
// hands in, at start-up, the function that fills them from its settings
// record; without one (and while a test set its own) the built-in values
// answer.
SkDrawSettings* GetDrawSettings();
void SetDrawSettingsProvider(void (*fill)(SkDrawSettings* out));
void SetTransferChanged(void* window);

// The program-wide flag that shows atom-atom map numbers.
int32_t* GetShowAtomMapsPtr();
// The renderer's debug numbering.
#include "sketch/view/debug_numbering.h"

// Plays a metafile picture into a rectangle (virtual units of the current
// target). The stand-in frames the rectangle and counts the calls.
void QELDrawMetafile(QELGlobalHandle metafile, const RECT* rect);
int32_t StubPictureDrawCount();
// 1 while the frame holds bracket updates back.
int BracketUpdateSuppressed();

// Replaces the stand-in's drawing settings (tests of settings-dependent
// behaviour); null puts the built-in ones back.
void StubSetDrawSettings(const SkDrawSettings* settings);

struct QELWindowRecord;


// A length and the display unit it is shown in.
using DlgLength = UnitLength;
// The field read as a length in the unit, into length->value (sketch
// units); 0 when the text is invalid (the value stays).
int ReadDlgLength(DlgLength* length, QELWindowRecord* dialog, int32_t field);
int ReadDlgLengthWithLimits(DlgLength* length, QELWindowRecord* dialog, int32_t field, int32_t row);
// Shows the length in its unit and selects the unit in the popup.
void ShowDlgLength(const DlgLength* length, QELWindowRecord* dialog, int32_t popup, int32_t field);
void SetDlgItemReal(QELWindowRecord* dialog, int32_t field, double value);
