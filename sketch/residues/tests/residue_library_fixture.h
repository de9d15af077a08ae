// A residue map of class "AA" and its library, written into a scratch
// template directory by the sketch writer: one-letter codes A, C, D, E, G,
// K, three-letter codes Ala, Gly, Ser, the code "?", and the leaving
// groups "H" (letter l) and "OH" (letter r).
#pragma once

#include "sketch/model/sketch.h"

#include <string>

// Writes "aa.map" (plus extraText appended to it) and "aa.skc" into a new
// directory, makes it the template directory and answers it.
std::string WriteFixtureResidueLibrary(const std::string& extraText = "");

// The codes of the sequence from its first residue, comma-separated, with
// the leaving groups at its ends in brackets: "[H]A,C[OH]".
std::string SequenceCodes(Sketch* sketch, int32_t first);

// The fixture map current with codes of the length (0 delimited by "-").
void UseFixtureMap(int32_t codeLength);
// Ready to type with the fixture library: the test agent on with its
// messages cleared, the library written (its directory also the document
// directory), the default display format and the fixture map with codes
// of the length. Answers the directory.
std::string PrepareFixtureTyping(int32_t codeLength);
