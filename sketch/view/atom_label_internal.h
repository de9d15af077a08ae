// Helpers the atom label files share.
#pragma once

#include "sketch/chem/records/atom.h"

#include <cstdint>
#include <string>

std::string ReverseLabelGroups(const std::string& text);
// The symbol part of a label: R-group list, atom list or element symbol.
void FormatAtomSymbol(const SkAtom* atom, char* buffer, int32_t size);
