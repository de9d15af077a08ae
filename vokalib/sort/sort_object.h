// The sort object's bytes as the program reads them: a 72-byte header,
// then instruction i at 72 + 536 * i. Internal to vokalib.
#pragma once

#include "vokalib/ds/ds_types.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct SortObjectHeader {
  char name[13];
  char description[41];
  char alignment[2];
  int32_t modified;
  int32_t kept;  // the layer's own word
  int32_t capacity;
  int32_t count;
};

struct SortInstruction {
  char each[264];  // path of the level ("" the root)
  char by[264];    // path of the field sorted on
  int32_t ascending;
  int32_t kept;
};

static_assert(sizeof(SortObjectHeader) == 72 && offsetof(SortObjectHeader, modified) == 56 &&
              offsetof(SortObjectHeader, capacity) == 64 && offsetof(SortObjectHeader, count) == 68);
static_assert(sizeof(SortInstruction) == 536 && offsetof(SortInstruction, by) == 264 &&
              offsetof(SortInstruction, ascending) == 528);

constexpr int32_t kSortPathMax = 263;

// One instruction as plain values, for building and comparing.
struct SortKey {
  std::string each;
  std::string by;
  bool ascending = true;
};

struct SortContents {
  std::string name;
  std::string description;
  std::vector<SortKey> keys;
};

// Reads a sort object; false for a block too small for what it claims.
bool ReadSortObject(QELGlobalHandle sort, SortContents* out);
// A new sort object holding contents (marked unmodified); 0 on failure.
QELGlobalHandle MakeSortObject(const SortContents& contents);
// Reads the packed form; false with a reason for bytes that are not one.
bool UnpackSort(const unsigned char* bytes, size_t size, SortContents* out, std::string* why);
// Reads sort file text; false without the first line. Lines that are no
// instruction, name or description go by number into *bad.
bool ParseSortText(const std::string& text, SortContents* out, std::vector<int>* bad, std::string* why);
