// Fuzz target: one molfile block through the cleaning reader and the
// strict reader, and what they read into a molecule record.
#include "reaction/rxtype32/readers/mol_reader.h"
#include "reaction/rxtype32/readers/molecule_builder.h"
#include "reaction/rxtype32/work_areas.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace {
// Each reader gets its own copy and stream, so one run cannot affect the input of the other.
void readWith(const std::vector<char>& text, bool strict) {
  if (text.empty()) return;
  std::vector<char> copy(text);
  FILE* f = fmemopen(copy.data(), copy.size(), "r");
  if (!f) return;
  auto work = std::make_unique<rxtype::MolWork>();
  int32_t atoms = 0, bonds = 0;
  rxtype::MolStatus status = strict ? rxtype::readMolStrict(f, atoms, bonds, *work)
                                    : rxtype::readMol(f, atoms, bonds, *work);
  std::fclose(f);
  // A Failed read is also passed on, so that fillMolecule meets partly read work data.
  if (status == rxtype::MolStatus::Ok || status == rxtype::MolStatus::Failed) {
    RxMolRecord* mol = &rxtype::workAreas().mols[0];
    // The record is the shared component 0 of the work areas and still holds the previous input's
    // molecule.
    rxtype::clearMolecule(mol);
    if (rxtype::fillMolecule(mol, atoms, bonds, *work)) rxtype::scaleCoord(mol);
  }
}
}  // namespace

// The set-up has to come first, because readWith writes into the work areas.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rxtype::setupWorkAreas();
  std::vector<char> text(data, data + size);
  readWith(text, false);
  readWith(text, true);
  return 0;
}
