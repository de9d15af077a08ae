/*
 * Answers with fixed values: a fresh single-bond record passed through SkGetBondAttrs, and 1 as
 * the length unit.
 */
#include "sketch/seams/pending_brackets3.h"

#include "sketch/chem/records/bond_record.h"

void GetCurrentBondAttrs(SkBond* t) {
  if (!t) return;
  SkBond current{};
  current.typeWord = 1u << kBondShiftType;
  current.ringClosure = 0xFFFF;
  *t = SkBond{};
  SkGetBondAttrs(&current, t);
}

int32_t GetStdBondLengthUnits() { return 1; }
