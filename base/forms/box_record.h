// The data block of a data box: frame and fill, label, name and trigger,
// how structures are drawn in it, and the field binding with its format.
// The same field binding describes every table column and each of the six
// floating boxes a reaction shows around itself.
#pragma once

#include "base/forms/data_entry.h"
#include "base/settings/form_font.h"
#include "core/styledtext/edit_text.h"
#include "platform/win_types.h"

#include <cstdint>

struct FormObject;
struct FormRecord;
struct QParsed;

// How structures and reactions are drawn in a box or a column.
struct StructureDisplayOptions {
  FormFont atomFont;
  int32_t orientHits;
  int32_t bondScale;  // 1 defaults scaled, 2 defaults, 3 as drawn, 4 as drawn scaled
  int32_t bondLength;  // virtual units
  int32_t atomNumbers;
  int32_t hydrogenLabels;  // 0 off, 1 all, 2 hetero, 3 hetero/terminal, -1 as drawn
  COLORREF queryHiliteColor;
  int32_t queryHilite;
  int32_t atomFields3D;
  int32_t atomPairFields3D;
  int32_t expandResidues;
  int32_t residueBrackets;
  int32_t leavingGroups;
  int32_t sequenceBonds;
  int32_t crosslinkBonds;
};

constexpr int32_t kFaceNameMax = 32;
constexpr int32_t kFormatStrMax = 20;
constexpr int32_t kDefaultStrMax = 260;
constexpr int32_t kObjNameMax = 10;
constexpr int32_t kTriggerNameMax = 32;

// Display classes: how a value is shown.
enum DisplayClass : int32_t {
  kDisplayNone = 0,
  kDisplayText = 1,
  kDisplayStructure = 3,
  kDisplayFormula = 5,
  kDisplayBinary = 6,
};

// Default-data kinds.
enum DefaultKind : int32_t {
  kDefaultNone = 0,
  kDefaultDate = 1,
  kDefaultString = 2,
  kDefaultSketch = 3,
  kDefaultCalc = 4,
};

struct FieldDisplay {
  int32_t field;  // -1 none
  int32_t fieldType;
  int32_t fieldSize;
  char faceName[kFaceNameMax + 1];
  int32_t fontStyle;
  int32_t fontSize;  // decipoints
  HFONT font;  // cached, run time only
  int32_t textFormat;  // 0 as is, 1 wrapped, 2 truncated
  int32_t displayClass;
  int32_t dataAlign;
  int32_t scientific;
  int32_t decimals;  // -1 automatic
  char formatStr[kFormatStrMax + 1];
  COLORREF dataColor;
  int32_t defaultKind;  // in a floating box: the float-text number of the last SetFloatText
  char defaultStr[kDefaultStrMax + 1];  // in a floating box: the data label
  QParsed* compiledCalc;  // run time only: the parsed calculation
};

// Six floating boxes of a reaction, in this order.
enum RxnFloatEntry : int32_t {
  kFloatAboveReactants = 0,
  kFloatBelowReactants = 1,
  kFloatAboveArrow = 2,
  kFloatBelowArrow = 3,
  kFloatAboveProducts = 4,
  kFloatBelowProducts = 5,
};
constexpr int32_t kRxnFloatEntries = 6;

struct RxnFloatBlock {
  FieldDisplay entries[kRxnFloatEntries];
};

struct BoxDataSet {
  DataEntry entry;
  RECT rect;  // extent of the laid-out data measured at (0, 0)
};

constexpr int32_t kDataSets = 3;  // 0 browse/update, 1 query, 2 saved query

struct BoxRecord {
  int32_t sides;  // sides not drawn: 1 top, 2 right, 4 bottom, 8 left
  COLORREF patternColor;
  int32_t patternIndex;
  StructureDisplayOptions structure;
  QELGlobalHandle floatBlock;  // RxnFloatBlock or 0
  char name[kObjNameMax + 1];
  char trigger[kTriggerNameMax + 1];
  EditTextHandle label;
  int32_t labelAlign;
  COLORREF labelColor;
  FieldDisplay display;
  BoxDataSet sets[kDataSets];
};

// Structure display options and floating boxes from the form defaults.
void InitStructureDisplay(StructureDisplayOptions* options);
void InitFloatingBlock(QELGlobalHandle block);
// A new floating-box block with six fresh entries; 0 when out of memory.
QELGlobalHandle NewFloatingBlock();
QELGlobalHandle CopyFloatingBlock(QELGlobalHandle block);
// Releases the entries' cached fonts and frees the block.
void FreeFloatingBlock(QELGlobalHandle block);

// Field display blocks (in memory, no lock).
void InitFieldDisplay(FieldDisplay* block);
void SetDisplayField(FieldDisplay* block, int32_t field);
int32_t GetDisplayField(const FieldDisplay* block);
void SetDisplayDefaultKind(FieldDisplay* block, int32_t kind);
void SetDisplayClass(FieldDisplay* block, int32_t displayClass);
void RebuildDisplayFormat(FieldDisplay* block);
void SelectDisplayFont(FieldDisplay* block);
void SetDisplayFontParts(FieldDisplay* block, int setSize, int32_t size, int setStyle, int32_t style, int setFace,
                         const char* face);
void ForgetDisplayFont(FieldDisplay* block);
// Gives the block's cached font back to the font cache and clears it.
void DeleteDisplayFont(FieldDisplay* block);
void CopyFieldDisplay(FieldDisplay* to, const FieldDisplay* from);
int SetDisplayFieldInfo(FieldDisplay* block, int32_t field);
void RefreshFieldDisplay(FieldDisplay* block);
int32_t DisplayClassOfFieldType(const FieldDisplay* block);
void CheckDisplayDefault(FieldDisplay* block);

// Box accessors: each locks the box; without a block setters do nothing.
void SetBoxLabel(FormObject* box, EditTextHandle text);
EditTextHandle GetBoxLabel(FormObject* box);
void DeleteBoxLabel(FormObject* box);
void SetBoxLabelAlign(FormObject* box, int32_t word);
int32_t GetBoxLabelAlign(FormObject* box);
void SetBoxLabelColor(FormObject* box, COLORREF color);
void GetBoxLabelColor(FormObject* box, COLORREF* out);
void SetBoxDataAlign(FormObject* box, int32_t word);
int32_t GetBoxDataAlign(FormObject* box);
void SetBoxDataColor(FormObject* box, COLORREF color);
void GetBoxDataColor(FormObject* box, COLORREF* out);
void SetBoxName(FormObject* box, const char* name);
void GetBoxName(FormObject* box, char* out);  // 11 bytes
void SetBoxTrigger(FormObject* box, const char* name);
void GetBoxTrigger(FormObject* box, char* out);  // 33 bytes
void SetBoxField(FormObject* box, int32_t field);
int32_t GetBoxField(FormObject* box);
void SetBoxFieldDisplay(FormObject* box, const FieldDisplay* block);
void GetBoxFieldDisplay(FormObject* box, FieldDisplay* out);
void SetBoxFont(FormObject* box, int setSize, int32_t size, int setStyle, int32_t style, int setFace, const char* face);
void GetBoxFont(FormObject* box, char* face, int32_t* size, int32_t* style);
void ForgetBoxFont(FormObject* box);
void SetBoxDefault(FormObject* box, int32_t kind, const char* text);
int32_t GetBoxDefault(FormObject* box, char* text);  // 261 bytes or null
void SetBoxPatternColor(FormObject* box, COLORREF color);
COLORREF GetBoxPatternColor(FormObject* box);
void SetBoxPatternIndex(FormObject* box, int32_t index);
int32_t GetBoxPatternIndex(FormObject* box);
void SetBoxFloatBlock(FormObject* box, QELGlobalHandle block);
QELGlobalHandle GetBoxFloatBlock(FormObject* box);
void SetBoxPartColor(FormObject* box, COLORREF color);

// Floating boxes.
// Places the floating boxes' values as texts around the components and the
// arrow of a laid-out reaction (a sketch handle) of a reaction field; with a
// context field above 0 only entries whose field lies below it are shown.
void SetReactionFloatTexts(int32_t field, QELGlobalHandle reaction, QELGlobalHandle block, int32_t context);
void GetFloatingBox(QELGlobalHandle block, int32_t entry, int32_t* field, char* label, int32_t labelSize,
                    char* format, int32_t formatSize, char* face, int32_t faceSize, int32_t* size, int32_t* style);
void SetFloatingBox(QELGlobalHandle block, int32_t entry, const int32_t* field, const char* label,
                    const char* format, const char* face, const int32_t* size, const int32_t* style);
void GetFormFloatingBox(FormRecord* form, int32_t entry, int32_t* field, char* label, int32_t labelSize,
                        char* format, int32_t formatSize, char* face, int32_t faceSize, int32_t* size,
                        int32_t* style);
void SetFormFloatingBoxes(FormRecord* form, int32_t entry, const int32_t* field, const char* label,
                          const char* format, const char* face, const int32_t* size, const int32_t* style);
int BoxFloatsUseParent(FormObject* box, int32_t field);

// Box life and drawing.
void InitNewBox(FormObject* object);
int CopyBoxData(FormObject* to, const FormObject* from);
void FreeBoxData(FormObject* object);
void EditBoxLabel(FormObject* box, int32_t firstChar);
int InvalidateBoxData(FormObject* box, int32_t set);
void DrawBox(FormObject* box, int32_t set, int32_t mode);
// What Forms mode shows in a box's data area: the field's name, the
// default string, or "Today's Date" for a date default.
void GetBoxCaption(const FieldDisplay* display, char* out, int32_t size);
// The sides of a rectangle in the order top, right, bottom, left, leaving
// out every side whose bit (1, 2, 4, 8) is set in skip.
void DrawRectSides(const RECT* rect, int32_t skip);

// Data sets of a box.
int ResetFormObjDataSet(FormObject* box, int32_t set);
void ResetBoxDataSets(FormObject* box);
void ClearBoxDataSets(BoxRecord* box);
// Copies what data set `from` shows into data set `to` (reset first).
void CopyBoxDataSet(FormObject* box, int32_t to, int32_t from);
// A copy of what a data set shows; null when it shows nothing.
QELGlobalHandle CopyBoxSetData(FormObject* box, int32_t set, int displayCopy);
