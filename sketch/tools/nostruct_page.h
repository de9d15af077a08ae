// The No-Structure page of the Edit Objects dialog: the label and the
// remote registry number of a no-structure, created or edited; and the
// chain and reaction links of the no-structure record.
#pragma once

#include "core/framework/window_table.h"
#include "sketch/model/sketch_types.h"

#include <cstdint>

constexpr int32_t kNoStructLabelField = 1691;
constexpr int32_t kNoStructRegnoField = 1692;

// A registry number typed by the user: leading blanks and tabs skipped;
// empty is 0; anything but one unsigned decimal number that fits 32 bits
// fails.
int ParseRegnoText(const char* text, uint32_t* out);
// Reads field 1692 of the dialog; on failure shows message 1172, selects
// the field's text and answers 0.
int ParseRegnoField(HWND dialog, uint32_t* out);
// The page procedure (page contract of the Edit Objects dialog).
int32_t NoStructPageEvent(QELEvent* event, int32_t creating);

// Position 1 is link 1, any other position link 2.
int32_t GetNoStructChainLink(Sketch* sketch, int32_t item, int32_t position);
void SetNoStructChainLink(Sketch* sketch, int32_t item, int32_t position, int32_t value);
int32_t GetNoStructReactionLink(Sketch* sketch, int32_t item, int32_t position);
void SetNoStructReactionLink(Sketch* sketch, int32_t item, int32_t position, int32_t value);
