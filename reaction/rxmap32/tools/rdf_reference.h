// A small RDfile parse of the report tool, independent of the library's
// readers: the raw lines of every molecule block, its atoms, bonds and
// atom-block map numbers, and the data fields of each entry.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace rxreport {

struct RefMolecule {
  std::vector<std::string> lines;  // "$MOL" excluded, through "M  END"
  int countsLine = 3;              // index of the counts line in `lines`
  std::vector<std::string> symbols;              // atoms 1..n at index a - 1
  std::vector<int> maps;                         // map column, atoms 1..n at a - 1
  std::vector<std::array<int, 3>> bonds;         // first, second, order
};

struct RefEntry {
  std::vector<RefMolecule> reactants, products;
  std::vector<std::string> fields;  // "$DTYPE"/"$DATUM" lines as read
  int line = 0;                     // 1-based line of its "$RXN"
  std::string problem;              // why it could not be read; empty when whole
};

// Reads every reaction entry of an RDfile, damaged ones with their problem
// noted; false with the reason when the file cannot be read at all.
bool readEntries(const std::string& path, std::vector<RefEntry>& entries, std::string* error = nullptr);

// Writes a molecule block with the given map numbers (atoms 1..n at a - 1).
void writeMolecule(FILE* out, const RefMolecule& m, const std::vector<int>& maps);

}  // namespace rxreport
