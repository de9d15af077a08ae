// The table of registered data formats. DDE partners and PL programs name
// a format by its index here: 0 and up is a position in the table, a
// negative -n the predefined clipboard format n (-1 is CF_TEXT).
#pragma once

#include "platform/win_types.h"

#include <cstdint>

constexpr int32_t kQELDataFormatSketch = 0;      // "QELSK": a packed sketch
constexpr int32_t kQELDataFormatCtab = 1;        // "QELCT": molfile or rxnfile text
constexpr int32_t kQELDataFormatRichText = 2;    // "Rich Text Format"
constexpr int32_t kQELDataFormatCapacity = 15;
constexpr int32_t kQELDataFormatNameSize = 20;

// Registers the three initial formats (the table then holds three) and
// loads the two animation cursors that a long picture playback alternates.
void QELInitDataFormats();
// Animation cursor 0 or 1; 0 before QELInitDataFormats.
HCURSOR qelAnimationCursor(int which);
// The clipboard format of a data format index, 0 when there is none.
uint32_t QELGetDataFormat(int32_t index);
// The index of the format of that name (exact case), appending it when new
// (name cut to 20 characters); -1 when the table is full.
int32_t QELRegisterDataFormat(const char* name);
// The name of a table entry; null for a predefined format or an unused
// position.
const char* qelDataFormatName(int32_t index);
