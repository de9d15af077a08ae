// The residue dictionary "pdbres.dat": R lines start a residue, A lines
// name its atoms (numbered from 1 in their order) with their elements, B
// lines give bonds between atom numbers with the store's bond types.
#include <cstring>
#include <string>
#include <vector>

#include "converter/formats/pdb.h"
#include "converter/formats/text_columns.h"
#include "converter/store/config.h"
#include "converter/store/file_buffer.h"
#include "converter/store/file_utils.h"

namespace fyfmt {
namespace {

constexpr int kLineChars = 119;
std::vector<ResidueAtom> atoms;
std::vector<ResidueBond> bonds;
// Until this is set, both accessors give nullptr and the loader reads the file; afterwards the
// loader returns at once with the stored counts.
bool loaded = false;

// Cuts the field to three characters; clearing all four bytes first leaves the name with a closing
// NUL, so "N" is stored as N and three zeros.
void CopyName(char out[4], const TextField& f) {
  std::memset(out, 0, 4);
  int n = f.length < 3 ? f.length : 3;
  std::memcpy(out, f.begin, n);
}

int32_t FieldInt(const TextField& f) { return LeadingInt(std::string(f.begin, f.length).c_str()); }

}  // namespace

// The tables carry no length here: a caller walks to the entry whose residue is "end".
const ResidueAtom* ResidueAtoms() { return loaded ? atoms.data() : nullptr; }
const ResidueBond* ResidueBonds() { return loaded ? bonds.data() : nullptr; }

}  // namespace fyfmt

using fyfmt::TextField;

// Returns atoms plus bonds with both end entries counted, so a dictionary without usable lines
// gives 2. 0 means that the file could not be opened or buffered; loaded then stays false and a
// later call tries again.
int QvxLoadResidues() {
  if (fyfmt::loaded) return static_cast<int>(fyfmt::atoms.size() + fyfmt::bonds.size());
  FILE* f = FyOpenInProgDir("pdbres.dat", kFileRead | kFileBinary);
  if (!f) return 0;
  FileBuffer* b = HbRegisterFileBuffer(f, 1);
  if (!b) {
    std::fclose(f);
    return 0;
  }
  fyfmt::atoms.clear();
  fyfmt::bonds.clear();
  char line[fyfmt::kLineChars + 1];
  char residue[4] = {0};
  int32_t number = 0;
  // An empty line ends the dictionary.
  while (HbReadLine(b, line, fyfmt::kLineChars) > 0) {
    TextField f[4];
    int n = fyfmt::SplitFields(line, f, 4);
    if (line[0] == 'R' && n >= 2) {
      fyfmt::CopyName(residue, f[1]);
      // Bond lines count atoms within their own residue, so the numbering starts again with each R
      // line.
      number = 0;
    } else if (line[0] == 'A' && n >= 3) {
      fyfmt::ResidueAtom a{};
      std::memcpy(a.residue, residue, 4);
      fyfmt::CopyName(a.name, f[1]);
      fyfmt::CopyName(a.symbol, f[2]);
      a.number = ++number;
      fyfmt::atoms.push_back(a);
    } else if (line[0] == 'B' && n >= 4) {
      fyfmt::ResidueBond r{};
      std::memcpy(r.residue, residue, 4);
      r.a = fyfmt::FieldInt(f[1]);
      r.b = fyfmt::FieldInt(f[2]);
      r.type = fyfmt::FieldInt(f[3]);
      fyfmt::bonds.push_back(r);
    }
  }
  HbUnregister(b);
  std::fclose(f);
  // Zeroed entries named "end" close both tables; they are added before loaded lets the accessors
  // hand the tables out.
  fyfmt::ResidueAtom end_atom{};
  std::memcpy(end_atom.residue, "end", 4);
  fyfmt::ResidueBond end_bond{};
  std::memcpy(end_bond.residue, "end", 4);
  fyfmt::atoms.push_back(end_atom);
  fyfmt::bonds.push_back(end_bond);
  fyfmt::loaded = true;
  return static_cast<int>(fyfmt::atoms.size() + fyfmt::bonds.size());
}

void QvxFreeResiduesForTest() {
  fyfmt::atoms.clear();
  fyfmt::bonds.clear();
  fyfmt::loaded = false;
}
