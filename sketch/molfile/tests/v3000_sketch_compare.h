// Helpers of the V3000 binding tests: a sketch written as a V3000 counts
// line and body, and two sketches compared atom by atom and bond by bond.
#pragma once

#include "sketch/model/sketch_types.h"

#include <string>

std::string WriteToText(Sketch* sketch);
// Every difference of element, charge, isotope, radical, valence, query
// and stereo fields, position (within tolerance, in molfile units) and
// bond ends, type and stereo; empty when the two agree.
std::string CompareAtomsAndBonds(Sketch* a, Sketch* b, double tolerance);
