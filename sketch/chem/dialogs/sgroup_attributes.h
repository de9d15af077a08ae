// The display attributes of an S-group or data S-group in one record, each
// value with a set flag (1 when it is the same in every object collected
// or the user set it); the program-wide default bracket attributes and the
// Create Brackets record; the list of bracket types the dialogs offer.
#pragma once

#include "core/styledtext/edit_text.h"
#include "sketch/model/sketch.h"

#include <cstdint>

// Bracket set-flag numbers.
enum BracketSetFlag : int32_t {
  kBracketFlagType = 0,
  kBracketFlagStyle = 1,
  kBracketFlagConnectivity = 2,
  kBracketFlagOrder = 3,
  kBracketFlagLabel = 4,
  kBracketFlagHeight = 5,
  kBracketFlagUnits = 6,
  kBracketFlagWidth = 7,
  kBracketFlagCount = 8,
};

struct BracketAttributes {
  int32_t sgroupType;      // 3-18
  int32_t bracketStyle;    // 0 square, 1 curved
  int32_t connectivity;    // 0 head-to-tail, 1 head-to-head, 2 either/unknown
  int32_t repeatCount;
  int32_t componentOrder;  // 0 none
  char sruLabel[10];       // as typed; the S-group keeps its first character
  int32_t correspondence;  // ladders: 0 none, 1 no flip, 2 flip
  double bracketHeight;    // sketch units
  int32_t heightUnits;     // 0 points, 1 cm, 2 inches
  double bracketWidth;     // hook depth, percent of the length
  int32_t ladder;          // two brackets and four crossing bonds
  // Stored type, style, connectivity, order, label, count, height, units,
  // width; read and written by flag number.
  int32_t set[9];
};

struct DataAttributes {
  char fieldName[33];
  int32_t fieldType;  // 0 blank, 1 numeric, 2 formatted, 3 text
  EditTextHandle valueText;
  char tagText[10];
  int32_t tagPosition;  // 1-10, 1 automatic
  int32_t bracketRef;   // read, never written back
  int32_t queryOp;
  SkRect displayRect;
  int32_t set[5];  // name, tag, position, bracketRef, query operator
};

struct SgroupAttributes {
  BracketAttributes bracket;
  DataAttributes data;
};

// Parts of SetSgroupAttributes and GetSgroupAttributes.
constexpr int32_t kAttrBracket = 0;
constexpr int32_t kAttrData = 1;
constexpr int32_t kAttrBoth = 2;

int SetSgroupAttributes(Sketch* sketch, int32_t item, const SgroupAttributes* record, int32_t part);
int GetSgroupAttributes(Sketch* sketch, int32_t item, SgroupAttributes* record, int32_t part);
// -1 for an unknown flag number.
int32_t GetBracketSetFlag(const BracketAttributes* record, int32_t flag);
int32_t SetBracketSetFlag(BracketAttributes* record, int32_t flag, int32_t value);
void SetAllBracketFlags(BracketAttributes* record);
int32_t GetDataSetFlag(const DataAttributes* record, int32_t flag);
int32_t SetDataSetFlag(DataAttributes* record, int32_t flag, int32_t value);

void InitDefaultBracketAttributes();
// Copies the record's bracket half into the defaults; null starts them
// afresh from the built-in values and the drawing settings.
void SetDefaultBracketAttributes(const SgroupAttributes* record);
// The drawing settings' bracket height, its units and width into the
// record; 0 without settings.
int ApplyBracketSettings(SgroupAttributes* record);
// Copies source into destination; a null source means fresh defaults with
// every flag set.
void ResetBracketAttributes(const SgroupAttributes* source, SgroupAttributes* destination);
SgroupAttributes* GetCreateBracketsAttributes();
SgroupAttributes* GetDefaultBracketAttributes();

// The 16 bracket types in the order the dialogs list them.
int32_t BracketTypeCount();
const char* BracketTypeName(int32_t position);
// -1 outside 0-15.
int32_t BracketTypeFromListPos(int32_t position);
// -1 for types outside 3-18.
int32_t BracketTypeListPos(int32_t type);
