// Writes the shipped residue maps and libraries: "aas.map" with "aas.skc"
// (twenty amino acids in one- and three-letter codes and "?"), "dna.map"
// with "dna.skc" and "rna.map" with "rna.skc" (four nucleotides each and
// "?"), each with the leaving groups "H" (letter l) and "OH" (letter r).
// Usage: make_residue_libraries <output directory>
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/sketch.h"
#include "sketch/residues/residue_library_writer.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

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

LibraryResidue Cap(const char* name, int32_t element, double angle) {
  return {name, {{element, 0, 0}}, {}, {{0, 0, 0, angle}}};
}

bool WriteText(const std::string& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

// One map and its library; the residues lie in a column, each code line
// naming its residue by the three-letter name.
bool WriteSet(const std::string& dir, const char* stem, const char* klass, const std::string& backbone,
              int32_t centre, const std::vector<Residue>& residues, bool threeLetter) {
  std::string library = std::string(stem) + ".skc";
  Sketch* s = NewSketch(256);
  std::string map = std::string("ResidueClassID: ") + klass + "\nDelimiter: -\nResidues:\n";
  int32_t y = 600;
  for (const Residue& r : residues) {
    if (AddLibraryResidue(s, {1200, y}, Build(r.three, backbone, centre, r.side)) < 0) return false;
    y += 1500;
    map += std::string(r.one) + " " + r.name + " " + library + "(" + r.three + ")\n";
  }
  if (threeLetter)
    for (const Residue& r : residues)
      if (std::string(r.one) != "?") map += std::string(r.three) + " " + r.name + " " + library + "(" + r.three + ")\n";
  if (AddLibraryResidue(s, {4000, 600}, Cap("H", 1, 0)) < 0 || AddLibraryResidue(s, {4000, 1500}, Cap("OH", 8, M_PI)) < 0)
    return false;
  map += "\nLeavingGroups:\nl H " + library + "(H)\nr OH " + library + "(OH)\n";
  bool ok = SaveSketchFile(s, (dir + library).c_str()) != 0 && WriteText(dir + stem + ".map", map);
  DisposeSketch(s);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output directory>\n", argv[0]);
    return 2;
  }
  std::string dir = argv[1];
  if (!dir.empty() && dir.back() != '/') dir += '/';
  const std::vector<Residue> amino = {
      {"A", "Ala", "Alanine", "C"},          {"R", "Arg", "Arginine", "CCCNCN"},
      {"N", "Asn", "Asparagine", "CCO"},     {"D", "Asp", "Aspartate", "CCO"},
      {"C", "Cys", "Cysteine", "CS"},        {"E", "Glu", "Glutamate", "CCCO"},
      {"Q", "Gln", "Glutamine", "CCCO"},     {"G", "Gly", "Glycine", ""},
      {"H", "His", "Histidine", "CCNCN"},    {"I", "Ile", "Isoleucine", "CCCC"},
      {"L", "Leu", "Leucine", "CCCC"},       {"K", "Lys", "Lysine", "CCCCN"},
      {"M", "Met", "Methionine", "CCSC"},    {"F", "Phe", "Phenylalanine", "CCCCCC"},
      {"P", "Pro", "Proline", "CCC"},        {"S", "Ser", "Serine", "CO"},
      {"T", "Thr", "Threonine", "CO"},       {"W", "Trp", "Tryptophan", "CCCNCCCC"},
      {"Y", "Tyr", "Tyrosine", "CCCCCCO"},   {"V", "Val", "Valine", "CC"},
      {"?", "Xaa", "Unknown", ""},
  };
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
  bool ok = WriteSet(dir, "aas", "AA", "NCC", 1, amino, true) && WriteSet(dir, "dna", "DNA", "POCCCO", 2, dna, false) &&
            WriteSet(dir, "rna", "RNA", "POCCCO", 2, rna, false);
  if (!ok) std::fprintf(stderr, "could not write the residue libraries into %s\n", dir.c_str());
  return ok ? 0 : 1;
}
