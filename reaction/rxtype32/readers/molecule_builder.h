// Turns a molecule as read into a molecule record: two-way sorted bond rows,
// component ranges, hydrogens and valences, and scaled coordinates.
#pragma once

#include "reaction/rxmap32/rxmap32.h"
#include "reaction/rxtype32/readers/mol_work.h"

#include <cstdint>

namespace rxtype {

// Record capacities the readers rely on: 299 atoms and 599 bond rows.
constexpr int32_t kRecordAtoms = 300;
constexpr int32_t kRecordRows = 600;

void clearMolecule(RxMolRecord* mol);
// Copies atoms 1..atoms and bonds 1..bonds of `work` into a cleared record.
// Returns 1, or 0 when the two-way rows would exceed 599 (the record is then
// incomplete and must not be used).
int32_t fillMolecule(RxMolRecord* mol, int32_t atoms, int32_t bonds, const MolWork& work);
// Sorts the rows and adds the reverse rows: 0, or 1 on overflow.
int32_t blSort(RxMolRecord* mol);
int32_t setHydrogens(RxMolRecord* mol);
int32_t massDiff(int32_t element, int32_t isotopeMass);
int32_t scaleCoord(RxMolRecord* mol);
int32_t genCoord(RxMolRecord* mol);
// The empty step between the phases of the reaction layout.
int32_t layoutPause();

}  // namespace rxtype
