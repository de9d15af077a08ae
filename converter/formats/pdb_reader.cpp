// PDB reader: only "ATOM " records are read; an atom is kept when the
// residue dictionary knows its name in its residue, and the dictionary
// gives its element and the bonds inside the residue.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "converter/formats/conversion_driver.h"
#include "converter/formats/pdb.h"
#include "converter/formats/post_read.h"
#include "converter/formats/read_failure.h"
#include "converter/formats/text_columns.h"
#include "converter/perception/connections.h"
#include "converter/perception/hydrogens.h"
#include "converter/store/element_table.h"
#include "converter/store/file_buffer.h"
#include "converter/store/messages.h"
#include "converter/store/mol_store.h"
#include "converter/store/text_fields.h"

namespace {

using fyfmt::TextField;

constexpr int kLineChars = 255;
constexpr int kMapSize = 100;
constexpr int kResidueColumn = 22;
constexpr int kCoordinateColumn = 30;

struct AtomLine {
  char name[4] = {0}, residue[4] = {0};
  char chain = ' ';
  int32_t number = 0;
  double xyz[3] = {0, 0, 0};
  int coordinates = 0;
  // False where a coordinate is no whole number or the line runs on past
  // the 80 columns of a record (two lines joined by a changed line end).
  bool clean = true;
};

bool WholeReal(const char* text, int length) {
  int i = text[0] == '-' || text[0] == '+' ? 1 : 0, digits = 0, points = 0;
  for (; i < length; ++i) {
    if (text[i] >= '0' && text[i] <= '9') ++digits;
    else if (text[i] == '.') ++points;
    else return false;
  }
  return digits > 0 && points <= 1;
}

bool ReadLine(FileBuffer* b, char* line) {
  if (HbReadLine(b, line, kLineChars) < 0) return false;
  for (char* p = line; *p; ++p) {
    if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
  }
  return true;
}

void Name(char out[4], const TextField& f) {
  std::memset(out, 0, 4);
  // Longer names match no dictionary entry, which holds three characters.
  if (f.length <= 3) std::memcpy(out, f.begin, f.length);
  else std::memcpy(out, "???", 3);
}

bool ParseAtom(const char* line, AtomLine* out) {
  if (std::strncmp(line, "ATOM ", 5) != 0) return false;
  TextField f[24];
  int n = fyfmt::SplitFields(line, f, 24);
  if (n < 4) return true;
  Name(out->name, f[2]);
  Name(out->residue, f[3]);
  if (std::strlen(line) > 21) out->chain = line[21];
  int k = 4;
  while (k < n && f[k].offset < kResidueColumn) ++k;
  if (k < n) out->number = fyfmt::LeadingInt(std::string(f[k].begin, f[k].length).c_str());
  k = 4;
  while (k < n && f[k].offset < kCoordinateColumn) ++k;
  for (int c = 0; c < 3 && k < n; ++c, ++k) {
    out->xyz[c] = fyfmt::LeadingReal(std::string(f[k].begin, f[k].length).c_str());
    out->coordinates = c + 1;
    if (!WholeReal(f[k].begin, f[k].length)) out->clean = false;
  }
  for (size_t col = 80, length = std::strlen(line); col < length; ++col) {
    if (static_cast<unsigned char>(line[col]) > ' ') out->clean = false;
  }
  return true;
}

class Builder {
 public:
  explicit Builder(int16_t slot) : slot_(slot) { std::memset(map_, 0, sizeof map_); }

  bool Line(const AtomLine& a) {
    // A new chain starts without a peptide bond to the last one, even
    // where its file has no TER line between them.
    if (started_ && a.chain != chain_ && !EndChain()) return false;
    if (a.number != previous_ && started_) {
      if (!EndResidue()) return false;
      ++residue_index_;
    }
    started_ = true;
    chain_ = a.chain;
    previous_ = a.number;
    std::memcpy(residue_, a.residue, 4);
    bool known = false;
    for (const fyfmt::ResidueAtom* e = fyfmt::ResidueAtoms(); std::strcmp(e->residue, "end"); ++e) {
      if (std::strcmp(e->residue, a.residue) || std::strcmp(e->name, a.name)) continue;
      known = true;
      MolHeader* h = QvxHeader(slot_);
      if (h->atom_count >= QvxSlot(slot_)->atom_capacity && !QvxMemGrow(slot_, 16, 0)) return false;
      h = QvxHeader(slot_);
      int n = ++h->atom_count;
      AtomRec* r = QvxAtom(slot_, n);
      *r = AtomRec{};
      r->atom_code = kCodeC;
      if (uint16_t code = QvxSymbolCode(e->symbol)) r->atom_code = code;
      r->x = fyfmt::StoreCoord(a.xyz[0], 10000);
      r->y = fyfmt::StoreCoord(a.xyz[1], 10000);
      r->z = fyfmt::StoreCoord(a.xyz[2], 10000);
      if (e->number >= 0 && e->number < kMapSize) map_[e->number] = static_cast<uint16_t>(n);
      if (std::strcmp(a.name, "C") == 0) {
        last_c_ = n;
        last_c_residue_ = residue_index_;
      }
      // The peptide bond joins a C to the N of a later residue; within one
      // residue whose C comes before its N it would close a false ring.
      if (std::strcmp(a.name, "N") == 0 && last_c_ && last_c_residue_ != residue_index_) {
        if (!AddBond(last_c_, n, kBondSingle)) return false;
        last_c_ = 0;
      }
    }
    if (!known) LeftOut(a);
    return true;
  }

  // The residues of the atom records the dictionary does not know, which
  // make no atom ("GLX A 7 (2 atoms)", at most twelve, then "..."), and
  // how many atoms they held. Hydrogens, which the dictionary leaves out
  // and the reader would fold away, are not counted.
  std::string LeftOutText(int* atoms) const {
    *atoms = 0;
    std::string text;
    for (size_t i = 0; i < left_out_.size(); ++i) {
      *atoms += left_out_[i].second;
      if (i == 12) text += ", ...";
      if (i >= 12) continue;
      char one[48];
      std::snprintf(one, sizeof one, "%s%s (%d atom%s)", i ? ", " : "", left_out_[i].first.c_str(),
                    left_out_[i].second, left_out_[i].second > 1 ? "s" : "");
      text += one;
    }
    return text;
  }

  // TER: the chain ends; its last C takes no bond to the next chain's N.
  bool EndChain() {
    if (started_ && !EndResidue()) return false;
    started_ = false;
    last_c_ = 0;
    ++residue_index_;
    return true;
  }

  bool EndResidue() {
    for (const fyfmt::ResidueBond* e = fyfmt::ResidueBonds(); std::strcmp(e->residue, "end"); ++e) {
      if (std::strcmp(e->residue, residue_)) continue;
      if (e->a < 0 || e->a >= kMapSize || e->b < 0 || e->b >= kMapSize) continue;
      int a = map_[e->a], b = map_[e->b];
      // Only the store's own bond types; anything else is not guessed at.
      bool known = e->type == kBondSingle || e->type == kBondDouble || e->type == kBondTriple ||
                   e->type == kBondAromSingle;
      if (a && b && a != b && known && !AddBond(a, b, static_cast<uint16_t>(e->type))) return false;
    }
    std::memset(map_, 0, sizeof map_);
    return true;
  }

 private:
  void LeftOut(const AtomLine& a) {
    const char* first = a.name;
    while (*first >= '0' && *first <= '9') ++first;
    if (*first == 'H' || *first == 'D') return;
    char key[32];
    std::snprintf(key, sizeof key, "%s %c %d", a.residue, a.chain, a.number);
    if (left_out_.empty() || left_out_.back().first != key) left_out_.emplace_back(key, 0);
    ++left_out_.back().second;
  }

  std::vector<std::pair<std::string, int>> left_out_;

  // Ring residues have more bonds than atoms: the bond store grows.
  bool AddBond(int a, int b, uint16_t type) {
    MolHeader* h = QvxHeader(slot_);
    if (h->bond_count >= QvxSlot(slot_)->bond_capacity && !QvxMemGrow(slot_, 0, 64)) return false;
    h = QvxHeader(slot_);
    int n = ++h->bond_count;
    BondRec* r = QvxBond(slot_, n);
    *r = BondRec{};
    r->atom1 = static_cast<uint16_t>(a);
    r->atom2 = static_cast<uint16_t>(b);
    r->bond_type = type;
    return true;
  }

  int16_t slot_;
  uint16_t map_[kMapSize];
  int32_t previous_ = 0;
  bool started_ = false;
  char chain_ = ' ';
  char residue_[4] = "@@@";
  int last_c_ = 0;
  int residue_index_ = 0, last_c_residue_ = 0;
};

bool EndOfModel(const char* line) { return std::strncmp(line, "ENDMDL", 6) == 0; }

void Step(const char* text) {
  FySetStatusText(text);
  FyRepaintStatus();
}

}  // namespace

namespace {
// Set by a read that found no atom of a known residue, or no dictionary.
bool g_no_residue_atoms = false;
bool g_no_dictionary = false;
}  // namespace

int QvxBufferIsPDB(FileBuffer* b) {
  g_no_residue_atoms = g_no_dictionary = false;
  if (!QvxBufferIsText(b)) return 0;
  HbSeek(b, 0, 0);
  char line[kLineChars + 1];
  int n = HbReadLine(b, line, kLineChars);
  HbSeek(b, 0, 0);
  if (n < 6) return 0;
  return std::strncmp(line, "HEADER", 6) == 0 || std::strncmp(line, "COMPND", 6) == 0;
}

const char* QvxPDBProblem(FileBuffer* b) {
  HbSeek(b, 0, 0);
  char line[kLineChars + 1];
  bool first = true, headed = false, atoms = false, hetero = false;
  // The record that opens the file, and where a heading line comes later.
  std::string opening, heading;
  int line_number = 0, heading_at = 0;
  while (ReadLine(b, line)) {
    ++line_number;
    const bool heading_line = std::strncmp(line, "HEADER", 6) == 0 || std::strncmp(line, "COMPND", 6) == 0;
    if (first) {
      headed = heading_line;
      opening.assign(line, strnlen(line, 6));
    } else if (heading_line && !heading_at) {
      heading_at = line_number;
      heading.assign(line, 6);
    }
    first = false;
    atoms = atoms || std::strncmp(line, "ATOM ", 5) == 0;
    hetero = hetero || std::strncmp(line, "HETATM", 6) == 0;
  }
  HbSeek(b, 0, 0);
  if (g_no_dictionary) return "The residue dictionary pdbres.dat is missing from the program folder.";
  if (!headed && (atoms || hetero)) {
    if (!heading_at) return "PDB file without a HEADER or COMPND line at its start: not read.";
    // A file that opens with MODEL, say, has its heading further down.
    static std::string why;
    while (!opening.empty() && static_cast<unsigned char>(opening.back()) <= ' ') opening.pop_back();
    why = "PDB file starting with " + opening + ", not with HEADER or COMPND (its " + heading + " line is line " +
          std::to_string(heading_at) + "): not read.";
    return why.c_str();
  }
  if (headed && g_no_residue_atoms) {
    // Small molecules come as HETATM records with CONECT bonds; this
    // reader builds residues of its dictionary from ATOM records only.
    return hetero ? "No residue atoms found: only ATOM records of the residues in pdbres.dat "
                    "are read, not HETATM records."
                  : "No residue atoms found: only ATOM records of the residues in pdbres.dat "
                    "are read.";
  }
  return nullptr;
}

std::string QvxPDBHeteroAtoms(FileBuffer* b, int* atoms) {
  *atoms = 0;
  HbSeek(b, 0, 0);
  char line[kLineChars + 1];
  // Residues in file order, each with its count: name, chain and number
  // from their fixed columns.
  std::vector<std::pair<std::string, int>> residues;
  while (ReadLine(b, line) && !EndOfModel(line)) {
    if (std::strncmp(line, "HETATM", 6) != 0) continue;
    ++*atoms;
    std::string l = line;
    l.resize(std::max<size_t>(l.size(), 26), ' ');
    auto trim = [](std::string s) {
      while (!s.empty() && s.back() == ' ') s.pop_back();
      while (!s.empty() && s.front() == ' ') s.erase(s.begin());
      return s;
    };
    std::string id = trim(l.substr(17, 3));
    const std::string chain = trim(l.substr(21, 1)), number = trim(l.substr(22, 4));
    if (!chain.empty()) id += " " + chain;
    if (!number.empty()) id += " " + number;
    if (residues.empty() || residues.back().first != id) residues.emplace_back(id, 0);
    ++residues.back().second;
  }
  HbSeek(b, 0, 0);
  std::string text;
  for (size_t k = 0; k < residues.size(); ++k) {
    if (k == 12) {
      text += ", ...";
      break;
    }
    text += (k ? ", " : "") + residues[k].first + " (" + std::to_string(residues[k].second) +
            (residues[k].second == 1 ? " atom)" : " atoms)");
  }
  return text;
}

int QvxReadPDB(FileBuffer* b, int16_t slot) {
  fyfmt::ClearReadFailure();
  g_no_residue_atoms = false;
  g_no_dictionary = false;
  if (!QvxLoadResidues()) {
    g_no_dictionary = true;
    return 0;
  }
  HbSeek(b, 0, 0);
  char line[kLineChars + 1];
  int32_t atoms = 0, residues = 0, previous = 0;
  // An atom line short of its three coordinates would put its atom at a
  // place the file never gave: as the last line read, the file was cut.
  bool short_line = false, short_last = false;
  // The models of a file are one molecule each: the first is read.
  while (ReadLine(b, line) && !EndOfModel(line)) {
    short_last = false;
    AtomLine a;
    if (!ParseAtom(line, &a)) continue;
    if (a.coordinates < 3 || !a.clean) short_line = short_last = true;
    ++atoms;
    if (a.number != previous) ++residues;
    previous = a.number;
  }
  if (short_line) return short_last ? fyfmt::FailCutShort() : fyfmt::FailDamaged();
  if (atoms == 0) {
    g_no_residue_atoms = true;
    return 0;
  }
  if (atoms > QvxMaxAtoms(1)) return 0;
  int32_t bonds = atoms + residues + 10;
  if (bonds > QvxMaxBonds(1)) bonds = QvxMaxBonds(1);
  if (!QvxMem(slot, 1, atoms, bonds)) return 0;
  MolHeader* h = QvxHeader(slot);
  h->atom_count = 0;
  h->bond_count = 0;
  h->group_count = 0;
  HbSeek(b, 0, 0);
  Builder build(slot);
  while (ReadLine(b, line) && !EndOfModel(line)) {
    if (std::strncmp(line, "TER", 3) == 0 && !build.EndChain()) return 0;
    AtomLine a;
    if (!ParseAtom(line, &a)) continue;
    if (!build.Line(a)) return 0;
  }
  if (!build.EndResidue()) return 0;
  int left_out = 0;
  const std::string left_out_residues = build.LeftOutText(&left_out);
  // Atom records of residues the dictionary does not know make no atom: an
  // empty molecule is no conversion.
  if (h->atom_count == 0) {
    g_no_residue_atoms = true;
    return 0;
  }
  // Beyond what the perception holds the molecule is refused, not
  // perceived in part.
  if (fyfmt::TooLarge(slot)) return 0;
  // A residue or atom name the dictionary does not know (another residue,
  // or a name a changed byte broke) leaves its atoms out: the log says so.
  if (left_out) {
    FyLogNote("        ATOM atom%s left out (not in the residue dictionary): %d, of %s", left_out > 1 ? "s" : "",
              left_out, left_out_residues.c_str());
  }
  Step("Remove hydrogen...");
  QvxRemoveHydrogens(slot);
  Step("Make links...");
  QvxBuildConnections(slot);
  Step("Find rings...");
  Findring(slot);
  Step("Count atoms...");
  QvxCountElements(slot);
  Step("Resolve aromaticity...");
  QvxPerceiveAromatic(slot);
  return fyfmt::PerceptionTooLarge(slot) ? 0 : 1;
}
