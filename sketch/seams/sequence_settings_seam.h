// Installed by the drawing program (InstallSequenceFormatProvider) at start-up.
// The drawing settings' sequence format as the sequence code reads and
// changes it. The drawing program, which keeps the settings record,
// installs at start-up (InstallSequenceFormatProvider) the functions that
// fill the format from it and store one into it; without them one
// program-wide format with the defaults answers.
#pragma once

struct SequenceFormat;

// A copy refreshed from the record at each call: change the record
// through StoreDrawSequenceFormat.
SequenceFormat* GetDrawSequenceFormat();
void StoreDrawSequenceFormat(const SequenceFormat& format);
// Null functions go back to the program-wide defaults.
void SetDrawSequenceFormatProvider(void (*fill)(SequenceFormat* out), void (*store)(const SequenceFormat& format));
