// A small V2000 molfile / SD reader for the perception tests: atoms with
// coordinates, charges and isotopes, bonds with types and wedges. It fills
// a molecule slot the way the converter's readers do.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Records of an SD file, each as its lines up to "$$$$".
std::vector<std::vector<std::string>> ReadSdRecords(const std::string& path);
// Fills the slot from one record; false when the record is not usable.
bool LoadMolfile(int16_t slot, const std::vector<std::string>& lines);
// Removes hydrogens and runs the connection, ring and aromaticity steps.
void PerceiveSlot(int16_t slot);
