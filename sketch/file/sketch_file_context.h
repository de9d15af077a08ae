// The state that the sketch file reader, writer and property handlers share
// while one stream is packed or unpacked, and the tables they look tags up
// in. Internal to the sketch file code.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// Attribute defaults that each item read receives.
constexpr uint32_t kAttrPenColor = 0x1;
constexpr uint32_t kAttrFillColor = 0x2;
constexpr uint32_t kAttrPenStyle = 0x4;
constexpr uint32_t kAttrFillStyle = 0x8;
constexpr uint32_t kAttrOpacity = 0x10;

struct SkFileAttributes {
  uint32_t mask;
  int32_t penStyle;
  int32_t fillStyle;
  int32_t opaque;
  uint32_t penColor;
  uint32_t fillColor;
};

struct SkPackContext {
  int32_t lockCount;
  const uint8_t* propTable;   // rows of tag, kind, group (16-bit each)
  const uint8_t* propSymbols;
  const uint8_t* typeSymbols;
  int32_t* tagIndex;
  int32_t tagIndexSize;
  int32_t depth;
  SkFileAttributes attrs;
  int32_t defaultFont;
  int32_t version;
  int32_t current;
  int failed;
  int aborted;
  int32_t error;
  int keepChainLinks;
  int writePageSetup;
  int readPageSetup;
  uint8_t pageSetup[4];
  int sgroupConversion;
  int versionWarned;
  int32_t textLost;
  int32_t dropped3D;  // features dropped by the basis check of a read
  // The last read met the signs of a cut or overwritten stream: it ended
  // before the end record of its outermost sketch, read past the input's
  // end, or a record's handler took another length than the record gave.
  int damaged;
};

SkPackContext& PackContext();

// Table rows.
int32_t PropRowCount();
int32_t PropRowTag(int32_t row);
int32_t PropRowKind(int32_t row);
int32_t PropRowGroup(int32_t row);
int32_t FindPackPropRow(int32_t tag);

// Property handlers by group.
typedef Sketch* (*SkPropHandler)(Sketch* sketch, int32_t item, int32_t tag, int reading);
Sketch* PackObjProp(Sketch* sketch, int32_t item, int32_t tag, int reading);
Sketch* PackAtomProp(Sketch* sketch, int32_t item, int32_t tag, int reading);
Sketch* PackBondProp(Sketch* sketch, int32_t item, int32_t tag, int reading);
Sketch* PackSgroupProp(Sketch* sketch, int32_t item, int32_t tag, int reading);
Sketch* PackSettingsProp(Sketch* sketch, int32_t item, int32_t tag, int reading);
Sketch* Pack3DObjectTag(Sketch* sketch, int32_t item, int32_t tag, int reading);

// True when the current item exists and has the type; handlers use it to
// leave records for another kind of item unapplied.
bool CurrentIs(Sketch* sketch, int32_t item, int32_t type);
