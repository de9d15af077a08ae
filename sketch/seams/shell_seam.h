// Installed by the drawing program (InstallDrawSettingsProvider) at start-up.
// What the sketch model needs of the drawing program's shell: the drawing
// settings, filled from the program's settings record.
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
  int32_t drawBondsUsing;   // "&Draw bonds using:": 0 standard length, 1 snap to standard, 2 any length/angle
  int32_t resetMode;        // "$$ResetMode:": back to the Select tool after using another tool
  int32_t snapToObject;     // "$$SnapToObject:": points snap to objects, not only to atoms
};

// The drawing settings as the sketch code reads them: a copy refreshed at
// each call. The drawing program installs at start-up
// (InstallDrawSettingsProvider) the function that fills them from its
// settings record and the one that takes changed values back into it;
// without them the built-in values answer and changes stay in the copy.
SkDrawSettings* GetDrawSettings();
// Changed settings (from GetDrawSettings) made the program's.
void StoreDrawSettings(const SkDrawSettings* settings);
// Null functions go back to the built-in values.
void SetDrawSettingsProvider(void (*fill)(SkDrawSettings* out), void (*store)(const SkDrawSettings& in) = nullptr);

// The renderer's debug numbering.
#include "sketch/view/debug_numbering.h"
