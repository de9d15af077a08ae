// The grey XOR frame around the current object part in the data modes,
// with its program-wide switch (form editing turns it off during tool
// actions).
#pragma once

#include "core/memory/global_handle.h"

#include <cstdint>

struct FormRecord;

void SetFocusFrameEnabled(int32_t on);
int32_t IsFocusFrameEnabled();
// Parts are normalised by kind; 1 when a frame is drawn and remembered.
int32_t SetFocusFrame(FormRecord* form, int32_t index, int32_t part, int32_t column, int32_t flags);
void RedrawFocusFrame();
