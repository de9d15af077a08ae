// The current drawing attributes: one program-wide masked record of pen,
// fill, arrowhead, opacity and text alignment that every new object takes,
// and the operation that applies such a record to one object. The record
// fills itself with its defaults on first use.
#pragma once

#include "sketch/chem/records/bond.h"
#include "sketch/file/sketch_file_context.h"
#include "sketch/model/sketch_types.h"
#include "sketch/view/font_description.h"

#include <cstdint>

// Bits of ObjectAttributes::mask.
constexpr uint32_t kAttrMaskPenWidth = 0x1;      // width and its unit
constexpr uint32_t kAttrMaskWidthUnit = 0x2;
constexpr uint32_t kAttrMaskPenStyle = 0x4;
constexpr uint32_t kAttrMaskPenColor = 0x8;
constexpr uint32_t kAttrMaskFillStyle = 0x10;
constexpr uint32_t kAttrMaskFillColor = 0x20;
constexpr uint32_t kAttrMaskHAlign = 0x40;
constexpr uint32_t kAttrMaskVAlign = 0x80;
constexpr uint32_t kAttrMaskArrowStyle = 0x100;
constexpr uint32_t kAttrMaskArrowPlace = 0x200;
constexpr uint32_t kAttrMaskOpaque = 0x400;

struct ObjectAttributes {
  uint32_t mask;
  int32_t penWidth;
  int32_t penWidthUnit;
  int32_t penStyle;
  uint32_t penColor;
  int32_t fillStyle;
  uint32_t fillColor;
  int32_t textHAlign;  // 1 left, 2 centre, 4 right
  int32_t textVAlign;  // 16 top, 32 centre, 64 bottom
  // Bits 0-7 arrowhead style, 8-11 placement, 12-15 opaque flag.
  uint32_t arrowWord;
  int32_t reserved;
  uint32_t present;
};

void InitObjectAttributes(ObjectAttributes* out);
// The current bond attributes of the editing tools as a bond attribute
// template: a plain single bond with every attribute valid.
void GetCurrentBondAttrs(SkBond* out);
void GetCurrentAttributes(ObjectAttributes* out);
// Copies the values the source's mask names; the current record's mask
// bits of those values then follow the source's.
void MergeCurrentAttributes(const ObjectAttributes* source);
void ApplyCurrentAttributes(Sketch* sketch, int32_t item);
void ApplyDefaultAttributes(Sketch* sketch, int32_t item);
void ApplyAttributesToObj(Sketch* sketch, int32_t item, const ObjectAttributes* attrs);
int32_t GetCurrentTextAlign();
void SetCurrentTextAlign(const FontSpec* font);
void GetCurrentPenColor(uint32_t* out);
int32_t TextAlignToIndex(int32_t value);
int32_t TextAlignFromIndex(int32_t index, int32_t axis);
// The colours, styles and opacity the sketch file writes as its defaults.
void GetCurrentFileAttributes(SkFileAttributes* out);
