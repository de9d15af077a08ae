// Molecular values of the sketch or its selection (weight, exact mass,
// formula, composition), pasted into the sketch as a labelled text below
// its first structure, with their settings in section "DrawCalcMolVal" of
// "VOKA.INI".
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

constexpr int32_t kMolLabelMax = 255;

struct MolValueSettings {
  int prompt;             // "PromptOrPaste": "Prompt" shows the values first
  int32_t decimals;       // "NumDecPlaces", 0 to 6
  int pasteWeight;        // "PasteMW"
  int pasteFormula;       // "PasteMF"
  int pasteMass;          // "PasteMM"
  int pasteComposition;   // "PasteMC"
  int useMassTable;       // "UseMM"
  char massFile[256];     // "MolMassFile"
  char weightLabel[kMolLabelMax + 1];
  char formulaLabel[kMolLabelMax + 1];
  char compositionLabel[kMolLabelMax + 1];
  char massLabel[kMolLabelMax + 1];
};

void ReadMolValueSettings(MolValueSettings* out);
void WriteMolValueSettings(const MolValueSettings* settings);
// "|text|" when two characters of room remain, so that leading and
// trailing blanks survive the INI file; and back.
void QuoteIniValue(char* text, int32_t size);
void UnquoteIniValue(char* text);
// The text that pasting would add (labels, values, one line each).
int BuildMolValuesText(Sketch* sketch, const MolValueSettings& settings, char* out, int32_t size);
// Calculate: in paste mode the text goes into the sketch at once; 1 when
// a text was added.
int CalcMolValues(Sketch* sketch);
// Adds the text centred below the first structure; 1 when added.
int PasteMolValues(Sketch* sketch, const char* text);
