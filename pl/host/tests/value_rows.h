// Rows of the molecular-value built-ins on one molecule of two fragments,
// ethane and methanol, with the methanol selected: formula, weight, exact
// mass and composition of the whole and of the selected part, with the
// nominal masses and with an exact-mass table (`table`, written by
// WriteExactMassTable). Every host that serves them runs the same rows.
#pragma once

#include "pl/host/tests/pl_rows.h"
#include "sketch/chem/perception/element_table.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace pl_rows {

// A table in the loader's columns: hydrogen, carbon and oxygen at their
// monoisotopic masses, every other element at twice its number.
inline void WriteExactMassTable(const std::string& path) {
  std::ofstream out(path);
  char symbol[8], line[64];
  for (int32_t n = 1; n <= 103; ++n) {
    double mass = n == 1 ? 1.00783 : n == 6 ? 12.0 : n == 8 ? 15.99491 : 2.0 * n;
    std::snprintf(line, sizeof line, "%-11s%-11.5f", AtomicNumberToSymbol(n, symbol), mass);
    out << line << "\n";
  }
}

inline std::vector<Row> ValueRows(const std::string& table) {
  enum { kMol, kC1, kC2, kC3, kO };
  const std::string positive = "  pushi 0\n  gti\n  btoi\n";
  auto text = [](const std::string& name, int32_t id, const std::string& expected) {
    return Call(name, Int(id)) + StrIs(expected);
  };
  auto of = [](const std::string& name, const std::string& expected) { return Call(name, G(kMol)) + StrIs(expected); };
  return {
      {"molecule", Keep("CreateMol", "", kMol) + positive, 1},
      {"carbon 1", Keep("CreateAtom", G(kMol) + Real(0) + Real(0) + Real(0), kC1) + positive, 1},
      {"carbon 2", Keep("CreateAtom", G(kMol) + Real(300) + Real(0) + Real(0), kC2) + positive, 1},
      {"ethane", Call("CreateBond", G(kC1) + G(kC2)) + positive, 1},
      {"carbon 3", Keep("CreateAtom", G(kMol) + Real(0) + Real(900) + Real(0), kC3) + positive, 1},
      {"oxygen", Keep("CreateAtom", G(kMol) + Real(300) + Real(900) + Real(0), kO) + Pop +
                     Call("SetAtomType", G(kO) + Int(8), kNone) + Pop + Call("GetAtomType", G(kO)),
       8},
      {"methanol", Call("CreateBond", G(kC3) + G(kO)) + positive, 1},
      {"methanol selected", Call("DeselectAllSkObj", G(kMol), kNone) + Pop + Call("SelectSkObj", G(kC3), kNone) + Pop +
                                Call("SelectSkObj", G(kO), kNone),
       0},
      {"formula", of("GetMolFormulaDotDisconnect", "C2H6 . CH4O"), 1},
      {"selected formula", of("GetSelectedMolFormulaDotDisconne", "CH4O"), 1},
      {"weight", of("GetMolWeightDotDisconnect", "30.07 32.04"), 1},
      {"selected weight", of("GetSelectedMolWeightDotDisconnec", "32.04"), 1},
      {"nominal mass", of("GetMolExactMassDotDisconnect", "30.00 32.00"), 1},
      {"selected nominal mass", of("GetSelMolExactMassDotDisconnect", "32.00"), 1},
      {"composition", of("GetMolComposition", "C    58.01%   H    16.23%   O    25.76%"), 1},
      {"selected composition", of("GetSelectedMolComposition", "C    37.49%   H    12.58%   O    49.93%"), 1},
      {"table", Call("LoadExactMassTable", Str(table), kBool), 1},
      {"exact mass", of("GetMolExactMassDotDisconnect", "30.05 32.03"), 1},
      {"selected exact mass", of("GetSelMolExactMassDotDisconnect", "32.03"), 1},
      {"no table", Call("LoadExactMassTable", Str(table + ".missing"), kBool), 0},
      {"nominal again", Call("LoadExactMassTable", Str(""), kBool) + Pop + of("GetMolExactMassDotDisconnect", "30.00 32.00"), 1},
      // No such molecule: empty texts, no report.
      {"no formula", text("GetSelectedMolFormulaDotDisconne", 987654, ""), 1},
      {"no weight", text("GetMolWeightDotDisconnect", 987654, ""), 1},
      {"no composition", text("GetSelectedMolComposition", 987654, ""), 1},
  };
}

}  // namespace pl_rows
