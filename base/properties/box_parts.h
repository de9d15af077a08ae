// Box part selection in form layout: a data box's frame, label and data
// area can be selected separately. The part bits live in the object's flag
// word; their handles are drawn in XOR, so drawing twice erases them.
#pragma once

#include "platform/win_types.h"

#include <cstdint>

struct FormObject;
struct FormRecord;

// Part codes.
enum BoxPart : int32_t {
  kBoxPartNone = -1,
  kBoxPartFrame = 8,
  kBoxPartLabel = 9,
  kBoxPartData = 10,
};
constexpr uint32_t kBoxPartBits = 0xE0000;

void GetBoxLabelRect(FormObject* box, RECT* rect);
void GetBoxDataRect(FormObject* box, RECT* rect);
// 9 label, 10 data, 8 the box itself, else -1; the label wins over the
// data, the data over the frame.
int32_t HitTestBoxPart(FormObject* box, POINT point);
void ToggleBoxPart(FormObject* box, int32_t part);
void SelectAllBoxParts(FormObject* box);
void DeselectBoxParts(FormObject* box);
void DrawBoxPartHandles(FormObject* box);
int32_t IsSelectedBox(FormObject* box);
// True when the box's field may be updated now (its parent record opened
// for update, asking the user when it is not).
int32_t PrepareBoxFieldUpdate(FormRecord* form, int32_t set, FormObject* box);
