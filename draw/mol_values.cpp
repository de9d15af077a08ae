/*
 * Works out the weight, exact mass, formula and composition of a sketch's structures and puts them
 * into the sketch as one labelled text. CalcMolValues drives it: the settings come from the INI
 * file, ComputeMolValues fills the four texts, the prompt dialog may change which of them are
 * pasted, and the formatted result goes to PasteMolValues. The mass table and the number of
 * decimals are state shared with the chemistry code, so ComputeMolValues sets them before it
 * calculates and leaves the decimals at 2. Labels are stored between bars because profile reads
 * strip blanks at the ends.
 */
#include "draw/mol_values.h"

#include "core/strings/string_copy.h"
#include "core/strings/text_fields.h"
#include "platform/platform.h"
#include "sketch/chem/perception/formula_text.h"
#include "sketch/chem/perception/mol_values.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/sketch.h"
#include "sketch/model/tree_utils.h"
#include "sketch/tools/font_attributes.h"
#include "sketch/view/default_text_font.h"
#include "sketch/view/object_bounds.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr const char* kSection = "DrawCalcMolVal";
constexpr const char* kIni = "VOKA.INI";
constexpr int32_t kTextMax = 1200;
constexpr uint32_t kSelectedFilter = 1;

// A missing key gives the fallback whole: a profile default would lose
// its trailing blanks ("Exact Mass = ").
void ReadText(const char* key, const char* fallback, char* out, int32_t size) {
  // The default "\x01" marks a missing key, so a key that is present but empty stays empty and
  // does not take the fallback.
  GetPrivateProfileString(kSection, key, "\x01", out, static_cast<DWORD>(size), kIni);
  if (std::strcmp(out, "\x01") == 0) std::strncpy(out, fallback, static_cast<size_t>(size) - 1);
  out[size - 1] = '\0';
}

int ReadFlag(const char* key, int fallback) {
  char text[8] = {};
  ReadText(key, fallback ? "1" : "0", text, sizeof text);
  // Just the exact text "1" counts as set: "2", "yes" or an empty value reads as 0, whatever the
  // fallback.
  return std::strcmp(text, "1") == 0 ? 1 : 0;
}

void ReadLabel(const char* key, const char* fallback, char* out) {
  ReadText(key, fallback, out, kMolLabelMax + 1);
  UnquoteIniValue(out);
}

void WriteText(const char* key, const char* value) { WritePrivateProfileString(kSection, key, value, kIni); }

void WriteLabel(const char* key, const char* label) {
  // Room for the longest label, two bars and the terminator: 255 + 2 is below 258, so
  // QuoteIniValue does not refuse it.
  char quoted[kMolLabelMax + 3] = {};
  QELstrncpy(quoted, label, kMolLabelMax);
  QuoteIniValue(quoted, sizeof quoted);
  WriteText(key, quoted);
}

// The first structure (molecule group) of the sketch, -1 when none.
int32_t FirstStructure(Sketch* s) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].rec != nullptr && !(s->items[i].flags & kItemDeleted) &&
        s->items[i].type == kObjMolGroup) {
      return i;
    }
  }
  return -1;
}

void AppendLine(std::string* text, const char* label, const char* value) {
  if (!text->empty()) *text += "\n";
  *text += label;
  *text += value;
}

}  // namespace

void QuoteIniValue(char* text, int32_t size) {
  int32_t n = static_cast<int32_t>(std::strlen(text));
  // Text that would not fit with both bars stays unquoted. "Mass = " has 7 characters and needs a
  // size of at least 10.
  if (n + 2 >= size) return;
  std::memmove(text + 1, text, static_cast<size_t>(n) + 1);
  text[0] = '|';
  text[n + 1] = '|';
  text[n + 2] = '\0';
}

void UnquoteIniValue(char* text) {
  size_t n = std::strlen(text);
  // Needs a bar at both ends, so a fallback label or one typed into the file without bars passes
  // unchanged. The length check keeps a lone "|" from counting as both bars; "||" becomes the
  // empty text.
  if (n < 2 || text[0] != '|' || text[n - 1] != '|') return;
  std::memmove(text, text + 1, n - 2);
  text[n - 2] = '\0';
}

void ReadMolValueSettings(MolValueSettings* out) {
  char mode[8] = {};
  ReadText("PromptOrPaste", "Prompt", mode, sizeof mode);
  // Any other word than "Prompt", in exactly this spelling, means paste mode.
  out->prompt = std::strcmp(mode, "Prompt") == 0 ? 1 : 0;
  char places[16] = {};
  ReadText("NumDecPlaces", "2", places, sizeof places);
  char* end = nullptr;
  long value = std::strtol(places, &end, 10);
  // Text that is no number reads as the default; a number is kept in range.
  if (end == places) value = 2;
  // "9" becomes 6 and "-3" becomes 0; "3x" reads as 3, since strtol stops at the first character
  // that is no digit.
  out->decimals = static_cast<int32_t>(value < 0 ? 0 : value > 6 ? 6 : value);
  out->pasteWeight = ReadFlag("PasteMW", 1);
  out->pasteFormula = ReadFlag("PasteMF", 1);
  out->pasteMass = ReadFlag("PasteMM", 1);
  out->pasteComposition = ReadFlag("PasteMC", 1);
  out->useMassTable = ReadFlag("UseMM", 0);
  ReadText("MolMassFile", "", out->massFile, sizeof out->massFile);
  ReadLabel("MolWeightLabel", "Molecular Weight = ", out->weightLabel);
  ReadLabel("MolFmlaLabel", "Molecular Formula = ", out->formulaLabel);
  ReadLabel("MolCompLabel", "Molecular Composition = ", out->compositionLabel);
  ReadLabel("MolMassLabel", "Exact Mass = ", out->massLabel);
}

void WriteMolValueSettings(const MolValueSettings* s) {
  WriteText("PromptOrPaste", s->prompt ? "Prompt" : "Paste");
  WriteText("NumDecPlaces", std::to_string(s->decimals).c_str());
  WriteText("PasteMW", s->pasteWeight ? "1" : "0");
  WriteText("PasteMF", s->pasteFormula ? "1" : "0");
  WriteText("PasteMM", s->pasteMass ? "1" : "0");
  WriteText("PasteMC", s->pasteComposition ? "1" : "0");
  WriteText("UseMM", s->useMassTable ? "1" : "0");
  WriteText("MolMassFile", s->massFile);
  WriteMolValueLabels(s);
}

void WriteMolValueLabels(const MolValueSettings* s) {
  WriteLabel("MolWeightLabel", s->weightLabel);
  WriteLabel("MolFmlaLabel", s->formulaLabel);
  WriteLabel("MolCompLabel", s->compositionLabel);
  WriteLabel("MolMassLabel", s->massLabel);
}

int ComputeMolValues(Sketch* sketch, const MolValueSettings& s, MolValueTexts* out) {
  *out = MolValueTexts{};
  // The texts were cleared first, so a caller that gets 0 holds four empty strings.
  if (sketch == nullptr || FirstStructure(sketch) < 0) return 0;
  // A selected atom inside a structure counts: the values then describe
  // the selection.
  uint32_t filter = SketchHasSelection(sketch) ? kSelectedFilter : 0;
  // A custom table that does not load gives way to the built-in masses.
  bool customMasses = s.useMassTable && LoadExactMassTable(s.massFile);
  if (!customMasses) LoadExactMassTable("");
  SetMolValuePrecision(s.decimals);
  CalcSketchMolValues(sketch, out->formula, sizeof out->formula - 1, out->weight, out->mass, filter);
  GetSketchComposition(sketch, out->composition, sizeof out->composition, filter);
  if (!customMasses) {
    // The built-in masses are whole numbers: decimals would claim a
    // precision they do not have.
    char formula[sizeof out->formula];
    // The second pass is wanted for the mass alone. Its formula and weight go into buffers that
    // are thrown away, so with 3 decimals set the weight keeps the 3 from the first pass while the
    // mass is written with none.
    char weight[sizeof out->weight];
    SetMolValuePrecision(0);
    CalcSketchMolValues(sketch, formula, sizeof formula - 1, weight, out->mass, filter);
  }
  // The precision outlives this call, so it must not stay at the user's number or at 0.
  SetMolValuePrecision(2);
  return 1;
}

int FormatMolValuesText(const MolValueTexts& v, const MolValueSettings& s, char* out, int32_t size) {
  if (out == nullptr || size <= 0) return 0;
  std::string text;
  if (s.pasteWeight) AppendLine(&text, s.weightLabel, v.weight);
  if (s.pasteMass) AppendLine(&text, s.massLabel, v.mass);
  if (s.pasteFormula) AppendLine(&text, s.formulaLabel, v.formula);
  if (s.pasteComposition) AppendLine(&text, s.compositionLabel, v.composition);
  // Four full lines could reach 4 * (255 + 255) + 3 = 2043 characters. The cut at 1200 matches the
  // buffer in CalcMolValues, which has one more byte for the terminator.
  if (text.size() > static_cast<size_t>(kTextMax)) text.resize(kTextMax);
  std::strncpy(out, text.c_str(), static_cast<size_t>(size) - 1);
  out[size - 1] = '\0';
  return text.empty() ? 0 : 1;
}

int BuildMolValuesTextForTest(Sketch* sketch, const MolValueSettings& s, char* out, int32_t size) {
  if (out == nullptr || size <= 0) return 0;
  out[0] = '\0';
  MolValueTexts values;
  if (!ComputeMolValues(sketch, s, &values)) return 0;
  return FormatMolValuesText(values, s, out, size);
}

int PasteMolValues(Sketch* sketch, const char* text) {
  if (sketch == nullptr || text == nullptr || text[0] == '\0') return 0;
  int32_t structure = FirstStructure(sketch);
  if (structure < 0) return 0;
  // The text is placed from the structure's stored bounds, so these have to be current before they
  // are read.
  CalcSketchBounds(sketch);
  SkRect below = SkHeader(sketch, structure)->bounds;
  int32_t width = 0, height = 0;
  QELGlobalHandle styled = MakeDefaultStyleText(text, &width, &height);
  if (styled == 0) return 0;
  int32_t centre = (below.left + below.right) / 2;
  int32_t top = below.bottom + GetDefaultTextSize();
  // The right edge is left plus width, not centre plus half, so an odd width is kept: centre 200
  // and width 101 give 150 to 251.
  SkRect rect{centre - width / 2, top, centre - width / 2 + width, top + height};
  int32_t item = AddTextObj(sketch, rect, styled);
  if (item < 0) return 0;
  // The text has a line for each value: its box is measured over all of
  // them (the first line alone gave a box the longer lines ran out of),
  // then centred below the structure.
  RelayoutTextCB(sketch, item);
  SkRect box{};
  GetObjBounds(sketch, item, &box);
  // With centre 200 and a measured box from 150 to 290, whose middle is 220, the shift is -20 and
  // the box ends up from 130 to 270. The top is set again too, and the measured height is kept.
  int32_t shift = centre - (box.left + box.right) / 2;
  SetObjBounds(sketch, item, SkRect{box.left + shift, top, box.right + shift, top + (box.bottom - box.top)});
  sketch->items[item].flags |= kItemChanged;
  CalcObjectBounds(sketch, item);
  UpdateChangedObjs(sketch);
  return 1;
}

int CalcMolValues(Sketch* sketch) {
  if (sketch == nullptr || sketch->itemCount == 0) return 0;
  MolValueSettings s{};
  ReadMolValueSettings(&s);
  MolValueTexts values;
  if (!ComputeMolValues(sketch, s, &values)) return 0;
  // The dialog changes the paste choices in the local settings, which are not written back, so
  // they hold for this one paste.
  if (s.prompt && !RunMolValuesDialog(&values, &s)) return 0;
  char text[kTextMax + 1] = {};
  if (!FormatMolValuesText(values, s, text, sizeof text)) return 0;
  return PasteMolValues(sketch, text);
}
