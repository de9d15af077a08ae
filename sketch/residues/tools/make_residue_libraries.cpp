// Writes the shipped residue maps and libraries: "aas.map" with "aas.skc"
// (the twenty amino acids drawn in full, in one- and three-letter codes,
// and "?" drawn as glycine), "dna.map"
// with "dna.skc" and "rna.map" with "rna.skc" (four nucleotides each and
// "?"), each with the leaving groups "H" (letter l) and "OH" (letter r).
// Usage: make_residue_libraries <output directory>
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/sketch.h"
#include "sketch/residues/residue_library_writer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A nucleotide of the schematic nucleic-acid libraries: a backbone with a
// straight chain of element letters for its base.
struct Residue {
  const char* one;
  const char* three;
  const char* name;
  const char* side;  // element symbols of the schematic side chain
};

int32_t Element(char c) {
  switch (c) {
    case 'H': return 1;
    case 'C': return 6;
    case 'N': return 7;
    case 'O': return 8;
    case 'P': return 15;
    case 'S': return 16;
    default: return 6;
  }
}

// A backbone of atoms along x with the left and right inner atoms at its
// ends and a side chain hanging from the atom at the residue's position.
LibraryResidue Build(const char* name, const std::string& backbone, int32_t centre, const char* side) {
  LibraryResidue r{name, {}, {}, {}};
  int32_t n = static_cast<int32_t>(backbone.size());
  for (int32_t k = 0; k < n; ++k) {
    r.atoms.push_back({Element(backbone[static_cast<size_t>(k)]), (k - centre) * 150, 0});
    if (k > 0) r.bonds.push_back({k - 1, k});
  }
  int32_t previous = centre;
  std::string chain = side;
  for (size_t k = 0; k < chain.size(); ++k) {
    int32_t x = (k % 2) ? 100 : 0;
    r.atoms.push_back({Element(chain[k]), x, 150 * static_cast<int32_t>(k + 1)});
    int32_t index = static_cast<int32_t>(r.atoms.size()) - 1;
    r.bonds.push_back({previous, index});
    previous = index;
  }
  r.attachments.push_back({0, 'l', -1, M_PI});
  r.attachments.push_back({n - 1, 'r', 1, 0});
  return r;
}

// The amino acids are drawn as a chemist draws them, in units of the bond
// length with y up: the backbone N-CA-C(=O) zigzags through the residue's
// position (CA), the side chain stands above CA and rings are regular.
constexpr double kBond = 150;
constexpr double kPi = 3.14159265358979323846;

struct Point {
  double x, y;
};

Point Step(Point from, double degrees) {
  double a = degrees * kPi / 180;
  return {from.x + std::cos(a), from.y + std::sin(a)};
}

// A drawing being built: atoms by their element, bonds by atom names.
class Drawing {
 public:
  explicit Drawing(const char* name) : residue_{name, {}, {}, {}} {
    Add("N", 7, {-std::cos(kPi / 6), -0.5});
    Add("CA", 6, {0, 0});
    Add("C", 6, {std::cos(kPi / 6), -0.5});
    Add("O", 8, {std::cos(kPi / 6), -1.5});
    Bond("N", "CA");
    Bond("CA", "C");
    Bond("C", "O", 2);
    // The free amino acid is H-N...C(=O)-OH.
    residue_.attachments.push_back({0, 'l', -1, kPi});
    residue_.attachments.push_back({2, 'r', 1, 0});
  }

  Point At(const std::string& atom) const { return points_[Index(atom)]; }
  void Add(const std::string& atom, int32_t element, Point p) {
    names_.push_back(atom);
    points_.push_back(p);
    residue_.atoms.push_back({element, static_cast<int32_t>(std::lround(p.x * kBond)),
                              static_cast<int32_t>(std::lround(-p.y * kBond))});
  }
  // An atom one bond from another, in the direction given in degrees.
  void Grow(const std::string& atom, int32_t element, const std::string& from, double degrees, int32_t order = 1) {
    Add(atom, element, Step(At(from), degrees));
    Bond(from, atom, order);
  }
  void Bond(const std::string& a, const std::string& b, int32_t order = 1) {
    residue_.bonds.push_back({static_cast<int32_t>(Index(a)), static_cast<int32_t>(Index(b)), order});
  }
  // A regular ring through the atom whose centre lies in the direction
  // given: the new atoms in order round the ring (anticlockwise), each
  // name with its element; order 2 on the bond into an atom whose name is
  // marked with a leading '='.
  void Ring(const std::string& atom, double degrees, const std::vector<std::pair<std::string, int32_t>>& others) {
    size_t n = others.size() + 1;
    double radius = 1 / (2 * std::sin(kPi / static_cast<double>(n)));
    double a = degrees * kPi / 180;
    Point centre{At(atom).x + radius * std::cos(a), At(atom).y + radius * std::sin(a)};
    std::string previous = atom;
    for (size_t k = 0; k < others.size(); ++k) {
      double t = a + kPi + 2 * kPi * static_cast<double>(k + 1) / static_cast<double>(n);
      Point p{centre.x + radius * std::cos(t), centre.y + radius * std::sin(t)};
      AddRingAtom(others[k], p, previous);
    }
    Close(atom, previous);
  }
  // A regular ring on the bond from a to b, lying to its left: the new
  // atoms in order from b round to a.
  void RingOnBond(const std::string& a, const std::string& b,
                  const std::vector<std::pair<std::string, int32_t>>& others) {
    size_t n = others.size() + 2;
    double turn = 2 * kPi / static_cast<double>(n);
    double heading = std::atan2(At(b).y - At(a).y, At(b).x - At(a).x);
    std::string previous = b;
    for (const auto& other : others) {
      heading += turn;
      Point from = At(previous);
      AddRingAtom(other, {from.x + std::cos(heading), from.y + std::sin(heading)}, previous);
    }
    Close(a, previous);
  }
  void SetOrder(const std::string& a, const std::string& b, int32_t order) {
    auto x = static_cast<int32_t>(Index(a)), y = static_cast<int32_t>(Index(b));
    for (LibraryBond& bond : residue_.bonds)
      if ((bond.atom1 == x && bond.atom2 == y) || (bond.atom1 == y && bond.atom2 == x)) bond.order = order;
  }
  const LibraryResidue& Residue() const { return residue_; }

 private:
  size_t Index(const std::string& atom) const {
    for (size_t k = 0; k < names_.size(); ++k)
      if (names_[k] == atom) return k;
    std::fprintf(stderr, "no atom %s in %s\n", atom.c_str(), residue_.name);
    std::abort();
  }
  void AddRingAtom(const std::pair<std::string, int32_t>& atom, Point p, std::string& previous) {
    bool doubled = atom.first[0] == '=';
    std::string name = doubled ? atom.first.substr(1) : atom.first;
    Add(name, atom.second, p);
    Bond(previous, name, doubled ? 2 : 1);
    previous = name;
  }
  // The closing bond: double after CloseDouble.
  void Close(const std::string& first, const std::string& last) {
    bool doubled = closeDouble_;
    closeDouble_ = false;
    Bond(last, first, doubled ? 2 : 1);
  }

 public:
  // The next ring's closing bond is double.
  void CloseDouble() { closeDouble_ = true; }

 private:
  LibraryResidue residue_;
  std::vector<std::string> names_;
  std::vector<Point> points_;
  bool closeDouble_ = false;
};

struct AminoAcid {
  const char* one;
  const char* three;
  const char* name;
  void (*side)(Drawing&);
};

constexpr int32_t C = 6, N = 7, O = 8, S = 16;

// CA-CB straight up, CB-CG up to the right: the start of most side chains.
void Beta(Drawing& d) { d.Grow("CB", C, "CA", 90); }
void BetaGamma(Drawing& d, int32_t gamma = C) {
  Beta(d);
  d.Grow("CG", gamma, "CB", 30);
}

void Glycine(Drawing&) {}
void Alanine(Drawing& d) { Beta(d); }
void Serine(Drawing& d) { BetaGamma(d, O); }
void Cysteine(Drawing& d) { BetaGamma(d, S); }
void Valine(Drawing& d) {
  Beta(d);
  d.Grow("CG1", C, "CB", 150);
  d.Grow("CG2", C, "CB", 30);
}
void Threonine(Drawing& d) {
  Beta(d);
  d.Grow("OG1", O, "CB", 30);
  d.Grow("CG2", C, "CB", 150);
}
void Leucine(Drawing& d) {
  BetaGamma(d);
  d.Grow("CD1", C, "CG", 90);
  d.Grow("CD2", C, "CG", -30);
}
void Isoleucine(Drawing& d) {
  Beta(d);
  d.Grow("CG1", C, "CB", 30);
  d.Grow("CG2", C, "CB", 150);
  d.Grow("CD1", C, "CG1", 90);
}
void Methionine(Drawing& d) {
  BetaGamma(d);
  d.Grow("SD", S, "CG", 90);
  d.Grow("CE", C, "SD", 150);
}
void Acid(Drawing& d, const char* carbon, const char* from, const char* oxo, const char* other, int32_t element) {
  d.Grow(carbon, C, from, 90);
  d.Grow(oxo, O, carbon, 150, 2);
  d.Grow(other, element, carbon, 30);
}
void Aspartate(Drawing& d) {
  Beta(d);
  d.Grow("CG", C, "CB", 30);
  d.Grow("OD1", O, "CG", 90, 2);
  d.Grow("OD2", O, "CG", -30);
}
void Asparagine(Drawing& d) {
  Beta(d);
  d.Grow("CG", C, "CB", 30);
  d.Grow("OD1", O, "CG", 90, 2);
  d.Grow("ND2", N, "CG", -30);
}
void Glutamate(Drawing& d) {
  BetaGamma(d);
  Acid(d, "CD", "CG", "OE1", "OE2", O);
}
void Glutamine(Drawing& d) {
  BetaGamma(d);
  Acid(d, "CD", "CG", "OE1", "NE2", N);
}
void Lysine(Drawing& d) {
  BetaGamma(d);
  d.Grow("CD", C, "CG", 90);
  d.Grow("CE", C, "CD", 150);
  d.Grow("NZ", N, "CE", 90);
}
void Arginine(Drawing& d) {
  BetaGamma(d);
  d.Grow("CD", C, "CG", 90);
  d.Grow("NE", N, "CD", 150);
  d.Grow("CZ", C, "NE", 90);
  d.Grow("NH1", N, "CZ", 150, 2);
  d.Grow("NH2", N, "CZ", 30);
}
// The ring closes onto the backbone N: a pentagon above the N-CA bond.
void Proline(Drawing& d) { d.RingOnBond("N", "CA", {{"CB", C}, {"CG", C}, {"CD", C}}); }
// Aromatic rings in one Kekule form; the ring's centre lies on from CB.
void Phenylalanine(Drawing& d) {
  BetaGamma(d);
  d.Ring("CG", 30, {{"=CD1", C}, {"CE1", C}, {"=CZ", C}, {"CE2", C}, {"=CD2", C}});
}
void Tyrosine(Drawing& d) {
  Phenylalanine(d);
  d.Grow("OH", O, "CZ", 30);
}
void Histidine(Drawing& d) {
  BetaGamma(d);
  d.CloseDouble();
  d.Ring("CG", 30, {{"ND1", N}, {"CE1", C}, {"=NE2", N}, {"CD2", C}});
}
void Tryptophan(Drawing& d) {
  BetaGamma(d);
  d.Ring("CG", 30, {{"=CD1", C}, {"NE1", N}, {"CE2", C}, {"CD2", C}});
  d.RingOnBond("CD2", "CE2", {{"CZ2", C}, {"=CH2", C}, {"CZ3", C}, {"=CE3", C}});
  // The bond the two rings share is the benzene ring's third double bond.
  d.SetOrder("CD2", "CE2", 2);
}

LibraryResidue Cap(const char* name, int32_t element, double angle) {
  return {name, {{element, 0, 0}}, {}, {{0, 0, 0, angle}}};
}

bool WriteText(const std::string& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

struct Entry {
  std::string one, three, name;
  LibraryResidue residue;
};

// One map and its library; the residues lie in a column, each code line
// naming its residue by the three-letter name.
bool WriteSet(const std::string& dir, const char* stem, const char* klass, const std::vector<Entry>& entries,
              bool threeLetter) {
  std::string library = std::string(stem) + ".skc";
  Sketch* s = NewSketch(256);
  std::string map = std::string("ResidueClassID: ") + klass + "\nDelimiter: -\nResidues:\n";
  int32_t y = 600;
  for (const Entry& e : entries) {
    if (AddLibraryResidue(s, {1200, y}, e.residue) < 0) return false;
    y += 1500;
    map += e.one + " " + e.name + " " + library + "(" + e.three + ")\n";
  }
  if (threeLetter)
    for (const Entry& e : entries)
      if (e.one != "?") map += e.three + " " + e.name + " " + library + "(" + e.three + ")\n";
  if (AddLibraryResidue(s, {4000, 600}, Cap("H", 1, 0)) < 0 || AddLibraryResidue(s, {4000, 1500}, Cap("OH", 8, M_PI)) < 0)
    return false;
  map += "\nLeavingGroups:\nl H " + library + "(H)\nr OH " + library + "(OH)\n";
  bool ok = SaveSketchFile(s, (dir + library).c_str()) != 0 && WriteText(dir + stem + ".map", map);
  DisposeSketch(s);
  return ok;
}

std::vector<Entry> Nucleotides(const std::vector<Residue>& residues) {
  std::vector<Entry> out;
  for (const Residue& r : residues) out.push_back({r.one, r.three, r.name, Build(r.three, "POCCCO", 2, r.side)});
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output directory>\n", argv[0]);
    return 2;
  }
  std::string dir = argv[1];
  if (!dir.empty() && dir.back() != '/') dir += '/';
  const AminoAcid amino[] = {
      {"A", "Ala", "Alanine", Alanine},       {"R", "Arg", "Arginine", Arginine},
      {"N", "Asn", "Asparagine", Asparagine}, {"D", "Asp", "Aspartate", Aspartate},
      {"C", "Cys", "Cysteine", Cysteine},     {"E", "Glu", "Glutamate", Glutamate},
      {"Q", "Gln", "Glutamine", Glutamine},   {"G", "Gly", "Glycine", Glycine},
      {"H", "His", "Histidine", Histidine},   {"I", "Ile", "Isoleucine", Isoleucine},
      {"L", "Leu", "Leucine", Leucine},       {"K", "Lys", "Lysine", Lysine},
      {"M", "Met", "Methionine", Methionine}, {"F", "Phe", "Phenylalanine", Phenylalanine},
      {"P", "Pro", "Proline", Proline},       {"S", "Ser", "Serine", Serine},
      {"T", "Thr", "Threonine", Threonine},   {"W", "Trp", "Tryptophan", Tryptophan},
      {"Y", "Tyr", "Tyrosine", Tyrosine},     {"V", "Val", "Valine", Valine},
      {"?", "Xaa", "Unknown", Glycine},
  };
  std::vector<Entry> aminoEntries;
  for (const AminoAcid& a : amino) {
    Drawing d(a.three);
    a.side(d);
    aminoEntries.push_back({a.one, a.three, a.name, d.Residue()});
  }
  const std::vector<Residue> dna = {
      {"A", "dA", "Deoxyadenosine", "NCNCNC"}, {"C", "dC", "Deoxycytidine", "NCNCN"},
      {"G", "dG", "Deoxyguanosine", "NCNCNCO"}, {"T", "dT", "Thymidine", "NCNCOC"},
      {"?", "dN", "Unknown", ""},
  };
  const std::vector<Residue> rna = {
      {"A", "rA", "Adenosine", "NCNCNC"}, {"C", "rC", "Cytidine", "NCNCN"},
      {"G", "rG", "Guanosine", "NCNCNCO"}, {"U", "rU", "Uridine", "NCNCO"},
      {"?", "rN", "Unknown", ""},
  };
  bool ok = WriteSet(dir, "aas", "AA", aminoEntries, true) && WriteSet(dir, "dna", "DNA", Nucleotides(dna), false) &&
            WriteSet(dir, "rna", "RNA", Nucleotides(rna), false);
  if (!ok) std::fprintf(stderr, "could not write the residue libraries into %s\n", dir.c_str());
  return ok ? 0 : 1;
}
