/*
 * Splits an SD file into records, parses one record into a molecule slot and takes that slot
 * through perception. A record is four header lines, then atom, bond and property lines, with
 * fields cut at fixed columns. Property lines are read last, so their charges and masses replace
 * those of the atom lines. PerceiveSlot needs a slot that LoadMolfile has filled.
 */
#include "sd_test_reader.h"

#include <cstdlib>
#include <fstream>
#include <string>

#include "converter/perception/connections.h"
#include "converter/perception/hydrogens.h"
#include "converter/store/element_table.h"
#include "converter/store/mol_store.h"

namespace {
int Column(const std::string& s, size_t start, size_t width) {
  // A line may end before its optional fields, which then read as 0; substr would throw for a
  // start past the end.
  if (start >= s.size()) return 0;
  return std::atoi(s.substr(start, width).c_str());
}
double Real(const std::string& s, size_t start, size_t width) {
  if (start >= s.size()) return 0;
  return std::atof(s.substr(start, width).c_str());
}
std::string Trim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  while (!s.empty() && s.front() == ' ') s.erase(0, 1);
  return s;
}
}  // namespace

std::vector<std::vector<std::string>> ReadSdRecords(const std::string& path) {
  std::vector<std::vector<std::string>> records;
  std::ifstream in(path);
  std::vector<std::string> current;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("$$$$", 0) == 0) {
      records.push_back(current);
      current.clear();
    } else {
      current.push_back(line);
    }
  }
  // The last record counts even without a closing $$$$.
  if (!current.empty()) records.push_back(current);
  return records;
}

bool LoadMolfile(int16_t slot, const std::vector<std::string>& lines) {
  if (lines.size() < 4) return false;
  const std::string& counts = lines[3];
  int na = Column(counts, 0, 3), nb = Column(counts, 3, 3);
  if (na <= 0 || lines.size() < static_cast<size_t>(4 + na + nb)) return false;
  if (!QvxMem(slot, 1, na, nb)) return false;
  MolHeader* h = QvxHeader(slot);
  QvxSetName(slot, lines[0].c_str());
  // Indexed by the charge code of the atom line: code 1 is +3, code 7 is -3.
  static const int kCharge[8] = {0, 3, 2, 1, 0, -1, -2, -3};
  for (int i = 0; i < na; ++i) {
    const std::string& l = lines[4 + i];
    AtomRec* a = QvxAtom(slot, ++h->atom_count);
    a->x = static_cast<int32_t>(Real(l, 0, 10) * 10000);
    a->y = static_cast<int32_t>(Real(l, 10, 10) * 10000);
    a->z = static_cast<int32_t>(Real(l, 20, 10) * 10000);
    std::string sym = Trim(l.substr(31, 3));
    a->atom_code = QvxElementCode(sym.c_str());
    // The key keeps the atom's number in the record, so it can still be found after hydrogens are
    // removed.
    a->atom_key = static_cast<uint16_t>(i + 1);
    int cc = Column(l, 36, 3);
    if (cc >= 1 && cc <= 7) QvxSetCharge(a, kCharge[cc]);
    int dm = Column(l, 34, 2);
    if (dm) a->mass = static_cast<uint8_t>(QvxElementMassNumber(a) + dm);
  }
  for (int i = 0; i < nb; ++i) {
    const std::string& l = lines[4 + na + i];
    BondRec* b = QvxBond(slot, ++h->bond_count);
    b->atom1 = static_cast<uint16_t>(Column(l, 0, 3));
    b->atom2 = static_cast<uint16_t>(Column(l, 3, 3));
    int t = Column(l, 6, 3);
    // Types become single bits, so 3 turns into 4 and 4 into 8; other codes read as single.
    b->bond_type = t == 1 ? 1 : t == 2 ? 2 : t == 3 ? 4 : t == 4 ? 8 : 1;
    int s = Column(l, 9, 3);
    b->bond_stereo = s == 1 ? 3 : s == 6 ? 4 : s == 4 ? 6 : 0;
  }
  for (size_t k = 4 + na + nb; k < lines.size(); ++k) {
    const std::string& l = lines[k];
    if (l.rfind("M  END", 0) == 0) break;
    bool chg = l.rfind("M  CHG", 0) == 0, iso = l.rfind("M  ISO", 0) == 0;
    if (!chg && !iso) continue;
    int n = Column(l, 6, 3);
    // Entries are eight columns apart: the second has its atom at column 18 and its value at 22,
    // counted from 0.
    for (int e = 0; e < n; ++e) {
      int atom = Column(l, 10 + 8 * e, 3);
      int value = Column(l, 14 + 8 * e, 3);
      if (atom < 1 || atom > na) continue;
      AtomRec* a = QvxAtom(slot, atom);
      // Here the value is the charge or mass number itself, not a code or a difference as in the
      // atom line.
      if (chg) QvxSetCharge(a, value);
      else a->mass = static_cast<uint8_t>(value);
    }
  }
  return true;
}

void PerceiveSlot(int16_t slot) {
  // Hydrogens go first, so that the connections are built on the atoms that remain.
  QvxRemoveHydrogens(slot);
  QvxBuildConnections(slot);
  Findring(slot);
  QvxPerceiveAromatic(slot);
}
