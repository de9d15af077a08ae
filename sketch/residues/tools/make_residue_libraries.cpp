// Writes the shipped residue maps and libraries: "aas.map" with "aas.skc"
// (the twenty amino acids drawn in full, in one- and three-letter codes,
// and "?" drawn as glycine), "dna.map"
// with "dna.skc" and "rna.map" with "rna.skc" (four nucleotides each and
// "?"), each with the leaving groups "H" (letter l) and "OH" (letter r).
// Usage: make_residue_libraries <output directory>
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/sketch.h"
#include "sketch/residues/residue_library_writer.h"
#include "sketch/view/grid.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The residues are drawn as a chemist draws them, in units of the bond
// length with y up, at the drawing program's standard bond length (a
// shorter bond leaves little of a bond between two labelled atoms once
// expanded). Amino acids: the backbone N-CA-C(=O) zigzags through the
// residue's position (CA), the side chain stands above CA and rings are
// regular.
constexpr double kBond = kDefaultStdBondLength;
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
  explicit Drawing(const char* name) : residue_{name, {}, {}, {}} {}

  void Attach(const std::string& atom, char letter, int32_t direction, double angle) {
    residue_.attachments.push_back({static_cast<int32_t>(Index(atom)), letter, direction, angle});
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
  // An atom one bond out from a ring atom, pointing away from the ring's
  // centre.
  void Away(const std::string& atom, int32_t element, const std::string& from, const std::vector<std::string>& ring,
            int32_t order = 1) {
    Point c{0, 0};
    for (const std::string& r : ring) {
      c.x += At(r).x / static_cast<double>(ring.size());
      c.y += At(r).y / static_cast<double>(ring.size());
    }
    Grow(atom, element, from, std::atan2(At(from).y - c.y, At(from).x - c.x) * 180 / kPi, order);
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
  // atoms in order from b round to a, marked as for Ring.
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
  // The next ring's closing bond is double.
  void CloseDouble() { closeDouble_ = true; }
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

constexpr int32_t C = 6, N = 7, O = 8, P = 15, S = 16;

// N-CA-C(=O) with CA at the residue's position; the free amino acid is
// H-N...C(=O)-OH.
void Backbone(Drawing& d) {
  d.Add("N", N, {-std::cos(kPi / 6), -0.5});
  d.Add("CA", C, {0, 0});
  d.Add("C", C, {std::cos(kPi / 6), -0.5});
  d.Add("O", O, {std::cos(kPi / 6), -1.5});
  d.Bond("N", "CA");
  d.Bond("CA", "C");
  d.Bond("C", "O", 2);
  d.Attach("N", 'l', -1, kPi);
  d.Attach("C", 'r', 1, 0);
}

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

// A nucleotide: the sugar's 5'-O on the left and the phosphorus of its
// 3'-phosphate on the right, so that H and OH complete the nucleoside
// 3'-monophosphate and two residues join by a phosphodiester bond. The
// furanose stands with its ring O up and the base above C1'.
void Sugar(Drawing& d, bool ribose) {
  const double radius = 1 / (2 * std::sin(kPi / 5));
  const char* ring[] = {"O4'", "C4'", "C3'", "C2'", "C1'"};
  for (int k = 0; k < 5; ++k) {
    double a = (90 + 72 * k) * kPi / 180;
    d.Add(ring[k], k ? C : O, {radius * std::cos(a), radius * std::sin(a)});
    if (k) d.Bond(ring[k - 1], ring[k]);
  }
  d.Bond("C1'", "O4'");
  d.Grow("C5'", C, "C4'", 120);
  d.Grow("O5'", O, "C5'", 180);
  d.Grow("O3'", O, "C3'", 210);
  d.Grow("P", P, "O3'", 270);
  d.Grow("OP1", O, "P", 180, 2);
  d.Grow("OP2", O, "P", 270);
  if (ribose) d.Away("O2'", O, "C2'", {"O4'", "C4'", "C3'", "C2'", "C1'"});
  d.Attach("O5'", 'l', -1, kPi);
  d.Attach("P", 'r', 1, 0);
}

void NoBase(Drawing&) {}
// Purines join by N9, their five-membered ring standing on C1'.
void Purine(Drawing& d, bool guanine) {
  d.Grow("N9", N, "C1'", 60);
  d.Ring("N9", 60, {{"C8", C}, {"=N7", N}, {"C5", C}, {"=C4", C}});
  if (guanine) {
    d.RingOnBond("C4", "C5", {{"C6", C}, {"N1", N}, {"C2", C}, {"=N3", N}});
    d.Away("O6", O, "C6", {"C4", "C5", "C6", "N1", "C2", "N3"}, 2);
    d.Away("N2", N, "C2", {"C4", "C5", "C6", "N1", "C2", "N3"});
  } else {
    d.RingOnBond("C4", "C5", {{"C6", C}, {"=N1", N}, {"C2", C}, {"=N3", N}});
    d.Away("N6", N, "C6", {"C4", "C5", "C6", "N1", "C2", "N3"});
  }
}
void Adenine(Drawing& d) { Purine(d, false); }
void Guanine(Drawing& d) { Purine(d, true); }
// Pyrimidines join by N1, the ring standing on C1'.
void Pyrimidine(Drawing& d, bool cytosine, bool methyl) {
  const std::vector<std::string> ring = {"N1", "C2", "N3", "C4", "C5", "C6"};
  d.Grow("N1", N, "C1'", 60);
  if (cytosine)
    d.Ring("N1", 60, {{"C2", C}, {"N3", N}, {"=C4", C}, {"C5", C}, {"=C6", C}});
  else
    d.Ring("N1", 60, {{"C2", C}, {"N3", N}, {"C4", C}, {"C5", C}, {"=C6", C}});
  d.Away("O2", O, "C2", ring, 2);
  if (cytosine)
    d.Away("N4", N, "C4", ring);
  else
    d.Away("O4", O, "C4", ring, 2);
  if (methyl) d.Away("C7", C, "C5", ring);
}
void Cytosine(Drawing& d) { Pyrimidine(d, true, false); }
void Thymine(Drawing& d) { Pyrimidine(d, false, true); }
void Uracil(Drawing& d) { Pyrimidine(d, false, false); }

struct Nucleotide {
  const char* one;
  const char* three;
  const char* name;
  void (*base)(Drawing&);
};

std::vector<Entry> Nucleotides(const std::vector<Nucleotide>& residues, bool ribose) {
  std::vector<Entry> out;
  for (const Nucleotide& r : residues) {
    Drawing d(r.three);
    Sugar(d, ribose);
    r.base(d);
    out.push_back({r.one, r.three, r.name, d.Residue()});
  }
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
    Backbone(d);
    a.side(d);
    aminoEntries.push_back({a.one, a.three, a.name, d.Residue()});
  }
  const std::vector<Nucleotide> dna = {
      {"A", "dA", "Deoxyadenosine", Adenine}, {"C", "dC", "Deoxycytidine", Cytosine},
      {"G", "dG", "Deoxyguanosine", Guanine}, {"T", "dT", "Thymidine", Thymine},
      {"?", "dN", "Unknown", NoBase},
  };
  const std::vector<Nucleotide> rna = {
      {"A", "rA", "Adenosine", Adenine}, {"C", "rC", "Cytidine", Cytosine},
      {"G", "rG", "Guanosine", Guanine}, {"U", "rU", "Uridine", Uracil},
      {"?", "rN", "Unknown", NoBase},
  };
  bool ok = WriteSet(dir, "aas", "AA", aminoEntries, true) &&
            WriteSet(dir, "dna", "DNA", Nucleotides(dna, false), false) &&
            WriteSet(dir, "rna", "RNA", Nucleotides(rna, true), false);
  if (!ok) std::fprintf(stderr, "could not write the residue libraries into %s\n", dir.c_str());
  return ok ? 0 : 1;
}
