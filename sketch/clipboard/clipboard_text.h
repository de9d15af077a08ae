// Connection-table text of the clipboard and DDE ("QELCT"): a molfile, or
// an rxnfile for a sketch with a reaction arrow.
#pragma once

#include "sketch/model/sketch_types.h"

#include <string>

// The sketch of the text; null when it reads as neither. Text beginning
// with "$RXN" (any case) is an rxnfile.
Sketch* ReadConnectionTableText(const std::string& text);
// The text of a sketch; empty when it cannot be written. The sketch is
// prepared for writing in place (as the writers do).
std::string WriteConnectionTableText(Sketch* sketch, bool reaction);
