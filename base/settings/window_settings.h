// The settings that belong to one form window: the atom-map display of its
// mode, handed to the structure drawing, and the ruler settings copied
// between the current ruler state and the program settings.
#pragma once

#include <cstdint>

struct FormWindowRecord;

// The three atom-map settings of the current form's mode (Browse 204-206,
// Update 207-209, any other Query 201-203) become the record's flags; the
// current form's reaction boxes and columns are redrawn.
void ApplyAtomMapSettings(FormWindowRecord* record);
// The same for the current form window by the mode its record holds (1
// Query, 2 Browse, 3 Update; any other clears the flags), without redraw.
void SetWindowAtomMapFlags();
// The current form window's flags become the structure drawing's
// preferences; registered with the core library at start-up.
void WindowSettingsCallback();
// The current form window's flags (0 without a window). The drawing
// program link reads them from the record itself.
int32_t GetFormWindowShowAtomMapsForTest();
int32_t GetFormWindowReactingCentresForTest();
int32_t GetFormWindowShowInversionForTest();

// Between the current ruler state and settings 405, 402, 401, 406.
void StoreRulerSettings();
void ApplyRulerSettings();
