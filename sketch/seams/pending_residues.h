// What the residue code needs of work still under way elsewhere: the
// drawing settings' sequence format (the drawing program's settings).
// Stand-ins until that lands.
#pragma once

struct SequenceFormat;

// The sequence format of the drawing settings. Stand-in until the drawing
// settings record carries it: one program-wide record with the defaults.
SequenceFormat* GetDrawSequenceFormat();
