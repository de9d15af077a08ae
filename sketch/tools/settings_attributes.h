// The drawing settings' share of the current attributes: the text
// alignment of new texts as the settings store it, the alignment carried
// into the default text font, and the molfile-to-clipboard switch.
#pragma once

#include "sketch/seams/shell_seam.h"
#include "sketch/tools/current_attributes.h"

#include <cstdint>

// The record's horizontal and vertical alignment from the settings'
// stored choices (0 for a choice out of range).
void GetSettingsTextAlign(ObjectAttributes* attrs);
// The current text alignment into the settings' default text font, which
// then becomes the default text font.
void StoreTextAlignInDefaultFont();
// Sets whether copies also put a molfile on the clipboard; the settings
// (null when there are none).
SkDrawSettings* SetCTfileToClip(int32_t value);
