// The value text of a data S-group: an optional tag ("x = "), an optional
// query operator and the value; reading it, changing tag and operator,
// and the molfile's like/contains forms.
#pragma once

#include "core/styledtext/edit_text.h"
#include "sketch/model/sketch.h"

#include <cstdint>

// Operator codes: 0 none, 1 ">", 2 ">=", 3 "<", 4 "<=", 5 "<>",
// 6 "between ", 7 "contains ", 8 "like ".
constexpr int32_t kQueryOpCount = 9;
constexpr int32_t kQueryOpBetween = 6;
constexpr int32_t kQueryOpContains = 7;
constexpr int32_t kQueryOpLike = 8;

// Positions in a plain value text, -1 when absent.
struct DataValueParts {
  int32_t tag;
  int32_t op;
  int32_t opCode;
  int32_t value;
};
void ParseDataValue(const char* text, DataValueParts* out);
// The plain form of a styled value text and its parts; a block the caller
// frees with qelfree, null when the text cannot be read.
char* ParseDataValueText(EditTextHandle text, int32_t* tag, int32_t* op, int32_t* opCode, int32_t* value);

// The operator's name without its trailing blank; empty outside 0-8.
void GetQueryOpName(int32_t code, char* dst, int32_t size);
// The longest operator name the text starts with (names trimmed of their
// trailing blank when trimmed is non-zero), without regard to case; 0 and
// length 0 when none.
int32_t FindQueryOp(const char* text, int32_t* length, int trimmed);
int SetQueryOpOfValueText(EditTextHandle text, int32_t code);
int32_t GetQueryOpOfValueText(EditTextHandle text);
// Reading a molfile: "like %v%" (3 characters or more) becomes
// "contains v".
void LikeToContains(int32_t* code, char* value);
// Writing a molfile: a data S-group's "contains v" becomes "like %v%".
void ContainsToLike(Sketch* sketch, int32_t item);

// New value texts in the current default style, or first in the molecule
// font at three quarters of its size.
EditTextHandle NewDataValueText(const char* text, RECT* rect);
EditTextHandle NewDataValueTextDefaultStyle(const char* text, RECT* rect);
// Reads the tag of the item's value text and rebuilds a tagged or
// operator text in its uniform style.
void NormalizeDataValueText(Sketch* sketch, int32_t item);

int GetDataSgroupTag(Sketch* sketch, int32_t item);
// ch 0 removes the tag (and with it an operator); 0 for a refused
// character.
int SetDataSgroupTag(Sketch* sketch, int32_t item, int32_t ch);
int32_t SkGetDataSgroupQueryOp(Sketch* sketch, int32_t item);
int SkSetDataSgroupQueryOp(Sketch* sketch, int32_t item, int32_t code);
int SkGetDataSgroupValueText(Sketch* sketch, int32_t item, EditTextHandle* text);
int SkSetDataSgroupValueText(Sketch* sketch, int32_t item, EditTextHandle text);
