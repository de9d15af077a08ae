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
// WriteMolValueLabels writes only the four labels.
void WriteMolValueSettings(const MolValueSettings* settings);
void WriteMolValueLabels(const MolValueSettings* settings);

// The four values of the sketch or its selection as text.
struct MolValueTexts {
  char weight[256];
  char mass[256];
  char formula[256];
  char composition[256];
};
// 0 when the sketch holds no structure.
int ComputeMolValues(Sketch* sketch, const MolValueSettings& settings, MolValueTexts* out);
// The labelled text of the values the settings choose to paste.
int FormatMolValuesText(const MolValueTexts& values, const MolValueSettings& settings, char* out, int32_t size);
// "|text|" when two characters of room remain, so that leading and
// trailing blanks survive the INI file; and back.
void QuoteIniValue(char* text, int32_t size);
void UnquoteIniValue(char* text);
// The text that pasting would add (labels, values, one line each).
int BuildMolValuesTextForTest(Sketch* sketch, const MolValueSettings& settings, char* out, int32_t size);
// Calculate: in paste mode the text goes into the sketch at once; in
// prompt mode the Molecular Values dialog shows the values first and
// pastes the ones checked there when left with Paste. 1 when a text was
// added.
int CalcMolValues(Sketch* sketch);
// The Molecular Values dialog over the values: 1 when left with Paste
// (the paste choices then hold its check boxes).
int RunMolValuesDialog(const MolValueTexts* values, MolValueSettings* settings);
// Calculate Mol Values > Settings; the dialog's answer.
int32_t RunMolCalcSettingsDialog(struct QELWindowRecord* parent);
int32_t MolValuesDlgProc(struct QELEvent* event);
int32_t MolCalcSettingsDlgProc(struct QELEvent* event);
int32_t EditLabelsDlgProc(struct QELEvent* event);
// Adds the text centred below the first structure; 1 when added.
int PasteMolValues(Sketch* sketch, const char* text);
