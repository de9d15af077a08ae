// The list of sequence types: each names a residue map, a code length
// and a delimiter. The built-in list travels as resource data; the
// template configuration file keeps the user's list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int32_t kSequenceTypeNameChars = 40;
constexpr int32_t kSequenceTypeMapChars = 65;
constexpr int32_t kSequenceTypeRecordBytes = 135;
constexpr int32_t kBuiltInSequenceTypes = 15101;

struct SequenceType {
  char name[kSequenceTypeNameChars + 1];
  char mapFile[kSequenceTypeMapChars + 1];
  int32_t codeLength;  // 1 to 5, 0 delimited
  int32_t delimiter;
  int32_t klass;       // 0 until first needed
};

// Records of the resource layout (135 bytes each); the count decoded.
int32_t DecodeSequenceTypeRecords(const uint8_t* data, size_t size, std::vector<SequenceType>* out);
// Loads the built-in list (current type 0, Residue List off), applies the
// current type and loads the display options; always 1.
int InitSequenceTypes();
// Takes a copy of the list (ignored when count is 0 or less); the current
// index moves to 0 when out of range and the current type is applied.
void SetSequenceTypes(const SequenceType* types, int32_t count, int32_t current, int32_t residueList);
std::vector<SequenceType> GetSequenceTypes(int32_t* current, int32_t* residueList);
int32_t GetCurrentSequenceType();
// Makes type i's map, code length and delimiter current and sets display
// option 7 to its delimiter; 0 when i is out of range.
int ApplySequenceType(int32_t i);
// 1 and the map file (kMapFileChars + 1 bytes) of the first type whose
// map has the class.
int GetMapFileOfClass(int32_t klass, char* path);
// Makes current the first type whose map has the class and whose code
// length is the given one, else the first of the class; 0 when none.
int SelectSequenceTypeOfClass(int32_t klass, int32_t codeLength);
void FreeSequenceTypes();

// The live list, as the Customize dialog edits it. Each answers 0 (or
// null) for an index out of range.
int32_t GetSequenceTypeCount();
SequenceType* GetSequenceTypeAt(int32_t i);
// Inserts after index after (-1: first); the new index, or -1.
int32_t InsertSequenceType(int32_t after, const SequenceType& type);
int RemoveSequenceType(int32_t i);
// Makes i the menu's current type without applying it.
void SetCurrentSequenceTypeIndex(int32_t i);
int32_t GetResidueListFlag();
void SetResidueListFlag(int32_t on);
// Puts back a list taken with GetSequenceTypes, even an empty one.
void RestoreSequenceTypes(const std::vector<SequenceType>& types, int32_t current, int32_t residueList);

