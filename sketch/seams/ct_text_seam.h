// What the connection-table buffers need of the molfile and rxnfile
// writer and reader: a switch to memory text mode, in which every line
// goes through the given line output or comes from the given line input,
// and the writers and readers themselves. Molfiles come from the molfile
// writer. The stand-ins: the rxnfile writer takes the mol groups on the
// tail side of the first reaction arrow as reactants and the others as
// products; the molfile reader takes atoms (element, position, charge) and
// bonds (type) of a V2000 table; the rxnfile reader lays its components
// out left to right with an arrow between reactants and products. The
// molfile and reaction code replace ct_text_seam.cpp.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

typedef int (*CTLineOutput)(const char* line);
typedef int (*CTLineInput)(char* buffer, int32_t size);

// Both null: back to file mode.
void SetMolfileMemoryTextMode(CTLineOutput output, CTLineInput input);
int IsMolfileMemoryTextMode();
// 1 when written.
int WriteMolfileText(Sketch* sketch);
int WriteRxnfileText(Sketch* sketch);
// A new sketch (a molecule's items directly, or a reaction) or null.
Sketch* ReadMolfileText();
Sketch* ReadRxnfileText();

// Stand-in read-back: the lines the last read saw, and which reader ran
// (1 molfile, 2 rxnfile).
int32_t StubMolfileLinesRead();
int32_t StubLastMolfileReader();
