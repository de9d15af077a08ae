// The drawing program's one record of drawing preferences: sections of
// fields, each field with a setting id, their defaults, access by id and
// by section, and the hand-over of the record to the rest of the program.
//
// The record is a logical layout: a section copy copies the section's
// fields, never a block of bytes, and the two list handles are handles of
// the handle table, never pointers.
#pragma once

#include "core/memory/global_handle.h"
#include "sketch/model/sketch_types.h"
#include "sketch/view/dialog_values.h"
#include "sketch/view/font_description.h"
#include "sketch/view/grid_settings.h"

#include <cstddef>
#include <cstdint>


struct DrawChemSection {  // section 0
  UnitLength stdBondLength;  // 102, also the grid length
  UnitLength hashSpacing;    // 103
  double bondSpacing;        // 104, percent of the bond length
  UnitLength stereoWidth;    // 105
  int32_t hydrogenLabels;    // 106: 0 off, 1 hetero, 2 hetero or terminal, 3 all
  int32_t numberSize;        // 107, points
  UnitLength labelMargin;    // 108
};

struct DrawLineSection {  // section 1
  int16_t fillPattern;   // 131
  uint32_t fillColour;   // 132
  int32_t opaque;        // 133
  UnitLength thickness;  // 134
  uint32_t lineColour;   // 135
  int16_t lineStyle;     // 136
  UnitLength arrowLength;  // 137
};

struct DrawFontSection {  // section 2
  FontSpec font;        // 151
  int32_t alignHor;     // 166: 1 left, 2 centre, 4 right
  int32_t alignVer;     // 167: 16 top, 32 centre, 64 bottom
  double superSize;     // 152
  double superOffset;   // 153
  double subSize;       // 154
  double subOffset;     // 165
};

struct DrawGeneralSection {  // section 3
  int32_t bondDrawing;     // 183: 0 standard, 1 snap, 2 any length and angle
  int32_t abbreviate;      // 177
  int32_t valenceMessage;  // 178
  int32_t fusePrompt;      // 179
  int32_t deleteTerminal;  // 180
  int32_t highlightLast;   // 181
  int32_t aromAdjust;      // 182
  int32_t openWedge;       // 184
  int32_t resetMode;       // 171
  int32_t reverseVideo;    // 172
  int32_t wysiwyg;         // 173
  int32_t toolbarHelp;     // 174
  int32_t ctfileToClip;    // 175
  int32_t snapToObject;    // 176
};

struct DrawRulerRecord {  // 191
  int32_t shown;
  int32_t units;  // 1 centimetres, 2 inches
  int32_t divisions;
  int32_t windowWords[5];
  int32_t snap;
};

struct DrawRulersSection {  // section 4
  DrawRulerRecord ruler;  // 191
  GridSettings grid;      // 192
};

struct DrawChecksSection {  // section 5: 1 warns
  int32_t overlapped;       // 211
  int32_t notElement;       // 212
  int32_t molGroups;        // 213
  int32_t rxnInMol;         // 215
  int32_t atomMaps;         // 216
  int32_t missingReactants;  // 217
  int32_t missingProducts;   // 218
  int32_t nonChemical;      // 219
  int32_t textLabels;       // 220
  int32_t hydrogens;        // 221
  int32_t valences;         // 222
  int32_t ctfileWarn;       // 223
  int32_t verifyRxn;        // 214
  int32_t rgroupsInRxn;     // 224
};

struct Draw3DSection {  // section 6
  double rotateIncrement;  // 231
  int32_t measure;         // 232
  int32_t exclusionIgnore;  // 233
  double distanceRange;    // 234
  double angleRange;       // 235
  double deviation;        // 236
  int32_t distancePercent;  // 237
  int32_t anglePercent;    // 238
  int32_t deviationPercent;  // 239
};

struct DrawSequenceSection {  // section 7
  int32_t showSeqBonds;     // 251
  int32_t showCrossBonds;   // 252
  int32_t showBrackets;     // 253
  int32_t showLeaving;      // 254
  int32_t lineLength;       // 255
  int32_t blockSize;        // 256
  int32_t delimiter;        // 257
  UnitLength residueSpace;  // 258, in the display unit
  UnitLength blockSpace;    // 259
  UnitLength lineSpace;     // 260
  int32_t residuePlus;      // 261
  int32_t linePlus;         // 262
  int32_t blockPlus;        // 263
};

struct DrawBracketSection {  // section 10
  UnitLength height;  // 305
  double width;       // 306, percent of the height
  int32_t autoStar;   // 307
  int32_t flag308;    // 308
};

struct DrawSettings {
  DrawChemSection chem;
  DrawLineSection line;
  DrawFontSection font;
  DrawGeneralSection general;
  DrawRulersSection rulers;
  DrawChecksSection checks;
  Draw3DSection query3d;
  DrawSequenceSection sequence;
  QELGlobalHandle list271;        // section 8: owned, never filled
  QELGlobalHandle templatePages;  // section 9 (281): the template page list copy
  DrawBracketSection bracket;
  uint8_t slot291[22];            // section 11
  int32_t slot12;                 // section 12
};

// The program record; never null.
DrawSettings* GetDrawProgramSettings();
void ClearDrawSettings(DrawSettings* record);
void SetDefaultDrawSettings(DrawSettings* record);
void InitDrawSettingsOnce();
// Copies the whole record; a list handle of the destination that differs
// from the source's is freed first.
void CopyDrawSettings(const DrawSettings* source, DrawSettings* destination);
// The field of a setting id; null for a null record or an unknown id.
void* GetDrawSettingPtr(DrawSettings* record, int32_t id);
// The width of a setting's field in bytes, 0 for an unknown id.
int32_t DrawSettingSize(int32_t id);
// Copies the value into the field; ids 271 and 281 free the handle held
// before unless it is the one stored again.
void SetDrawSetting(DrawSettings* record, int32_t id, const void* value);
// Sections 0 to 12; null for a null record or an unknown code.
void* GetDrawSettingsSection(DrawSettings* record, int32_t code);
void SetDrawSettingsSection(DrawSettings* record, int32_t code, const void* data);
void SetDrawSettingsFontMask(int32_t mask);

// Hands a record that was just read to the program state.
void ApplyDrawSettings(const DrawSettings* record);
// What reading a settings file changes at once, before anything applies
// the record: the default font, the window's grid and rulers and the snap
// to objects.
void ApplyReadSettings(const DrawSettings* record);
// Objects drawn from now on take the record's pen, fill and text
// alignment.
void MergeSettingsAttributes(const DrawSettings* record);
// The 3D features take their defaults from the section: the rotation step,
// a new exclusion sphere's switch, the default ranges and the Measure mode.
void Apply3DDefaults(const Draw3DSection& section);
void ApplyGeneralSettings();
// Makes the program record current for new drawing; with restyle, the
// objects already drawn take it too.
void ApplySettingsToSketch(int restyle);
// After the sketch was scaled by factor: asks whether the settings should
// follow; answers 1 when they were scaled.
int ScaleDrawSettings(Sketch* sketch, double factor);
// Forgets the factors of earlier No answers (tests run in one process).
void ResetPendingScaleFactorForTest();
// Bits: 1 molecules or S-groups, 2 annotated chemistry, 4 other drawing
// objects; 0 for an empty sketch.
int32_t GetSketchContentKinds();
int HasAnnotatedSketchContent();

// The installed face that the wanted name begins (without regard to case),
// else the first installed face; out holds size bytes.
void InstalledFace(const char* wanted, char* out, size_t size);

// Installs the program record as what the sketch code reads through its
// drawing-settings accessor.
void InstallDrawSettingsProvider();
