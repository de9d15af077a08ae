// What the selected objects have in common (pen, line style, colour,
// arrowheads, fill, opacity, text alignment), applying an attributes record
// to many objects, and the alignment of text objects.
#pragma once

#include "sketch/model/sketch_types.h"
#include "sketch/tools/current_attributes.h"
#include "sketch/view/font_description.h"

#include <cstdint>

// Bits of ObjectAttributes::present: the kinds of value met.
constexpr uint32_t kPresentPenWidth = 0x1 | 0x2;
constexpr uint32_t kPresentLineStyle = 0x4;
constexpr uint32_t kPresentPenColor = 0x8;
constexpr uint32_t kPresentArrowheads = 0x10;
constexpr uint32_t kPresentFill = 0x20;
constexpr uint32_t kPresentOpacity = 0x40;
constexpr uint32_t kPresentTextAlign = 0x80;

// Copies the pen width, its unit, the pen style and colour of one item's
// header to another's (items of any type, possibly of two sketches).
void CopyPenAttrs(Sketch* dest, int32_t destItem, Sketch* source, int32_t sourceItem);

void GetItemStyleAttrs(Sketch* sketch, int32_t item, ObjectAttributes* out);
void GatherSelectionAttributes(Sketch* sketch, ObjectAttributes* out);
void ApplyAttributesCB(Sketch* sketch, int32_t item, const ObjectAttributes* attrs);
void ApplyAttributesToSelection(Sketch* sketch, const ObjectAttributes* attrs);

// Keeps in the first font what both share.
void MergeFontSpec(FontSpec* font, const FontSpec* other);

// Text alignment words: horizontal 1, 2, 4 (0 reads as 1); vertical 16,
// 32, 64 (0 reads as 16). Setting one axis keeps the other; a plain group
// sets every item inside it.
int32_t GetTextObjHAlign(Sketch* sketch, int32_t item);
int32_t GetTextObjVAlign(Sketch* sketch, int32_t item);
void SetTextObjHAlign(Sketch* sketch, int32_t item, int32_t value);
void SetTextObjVAlign(Sketch* sketch, int32_t item, int32_t value);
