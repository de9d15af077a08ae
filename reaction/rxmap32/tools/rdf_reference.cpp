// Own parse of RDfiles for the report tool.
#include "reaction/rxmap32/tools/rdf_reference.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace rxreport {

namespace {

// A line too short to reach the column gives 0, and so does a blank or non-numeric field, because
// atoi then returns 0. For the counts line " 12 13", (0, 3) gives 12 and (3, 3) gives 13.
int field(const std::string& line, size_t from, size_t width) {
  if (line.size() <= from) return 0;
  return std::atoi(line.substr(from, width).c_str());
}

std::string trimmed(const std::string& s) {
  size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(" \r");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// Reads one molecule block after its "$MOL" line.
bool readMolecule(std::vector<std::string>& all, size_t& i, RefMolecule& m) {
  size_t start = i;
  // A block ends at "M  END"; one that runs into the next block or entry
  // is damaged.
  while (i < all.size() && all[i].rfind("M  END", 0) != 0 && all[i].rfind("$MOL", 0) != 0 &&
         all[i].rfind("$RXN", 0) != 0)
    ++i;
  // The scan may have stopped on the next "$MOL" or "$RXN"; i stays there, so that the caller can
  // still find that block or entry. With fewer than four lines before "M  END" there is no counts
  // line at index 3.
  if (i >= all.size() || all[i].rfind("M  END", 0) != 0 || i - start < 4) return false;
  m.lines.assign(all.begin() + static_cast<long>(start), all.begin() + static_cast<long>(i) + 1);
  ++i;
  const std::string& counts = m.lines[3];
  int na = field(counts, 0, 3), nb = field(counts, 3, 3);
  // Keeps the line indexes of both loops below inside the block: two atoms and one bond need at
  // least 4 + 2 + 1 = 7 lines.
  if (na < 0 || nb < 0 || static_cast<size_t>(4 + na + nb) > m.lines.size()) return false;
  for (int a = 0; a < na; ++a) {
    const std::string& l = m.lines[static_cast<size_t>(4 + a)];
    // A short atom line still adds a "?" here and a 0 below, so symbols and maps keep one element
    // per atom.
    m.symbols.push_back(l.size() > 31 ? trimmed(l.substr(31, 3)) : std::string("?"));
    m.maps.push_back(field(l, 60, 3));
  }
  for (int b = 0; b < nb; ++b) {
    const std::string& l = m.lines[static_cast<size_t>(4 + na + b)];
    m.bonds.push_back({field(l, 0, 3), field(l, 3, 3), field(l, 6, 3)});
  }
  return true;
}

}  // namespace

bool readEntries(const std::string& path, std::vector<RefEntry>& entries, std::string* error) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    if (error) *error = "is a directory";
    return false;
  }
  std::ifstream in(path);
  if (!in) {
    if (error) *error = "cannot be opened";
    return false;
  }
  std::vector<std::string> all;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    all.push_back(line);
  }
  size_t i = 0;
  while (i < all.size()) {
    if (all[i].rfind("$RXN", 0) != 0) {
      // Data fields of the entry just read, up to the next entry.
      const std::string& l = all[i];
      // rfind with position 0 is a prefix test. Lines before the first "$RXN" are dropped because
      // no entry exists yet to take them.
      if (!entries.empty() && l.rfind("$RFMT", 0) != 0 && l.rfind("$RDFILE", 0) != 0 &&
          l.rfind("$DATM", 0) != 0)
        entries.back().fields.push_back(l);
      ++i;
      continue;
    }
    RefEntry e;
    e.line = static_cast<int>(i) + 1;
    i += 4;  // "$RXN", name, program line, comment
    if (i >= all.size()) {
      e.problem = "header cut short";
      entries.push_back(std::move(e));
      break;
    }
    int nr = field(all[i], 0, 3), np = field(all[i], 3, 3);
    ++i;
    // With the problem set, the molecule loop does not run, and the outer loop moves on to the
    // next "$RXN".
    if (nr < 0 || np < 0 || nr + np == 0) e.problem = "no reactant and product counts";
    for (int k = 0; k < nr + np && e.problem.empty(); ++k) {
      // The next molecule block, not beyond the next entry.
      while (i < all.size() && all[i].rfind("$MOL", 0) != 0 && all[i].rfind("$RXN", 0) != 0) ++i;
      if (i >= all.size() || all[i].rfind("$MOL", 0) != 0) {
        e.problem = "molecule " + std::to_string(k + 1) + " of " + std::to_string(nr + np) + " missing";
        break;
      }
      ++i;
      RefMolecule m;
      if (!readMolecule(all, i, m)) e.problem = "molecule " + std::to_string(k + 1) + " damaged";
      (k < nr ? e.reactants : e.products).push_back(std::move(m));
    }
    // Damaged entries are kept too, so that an entry's index still equals its place in the file;
    // the report looks entries up by that number.
    entries.push_back(std::move(e));
  }
  return true;
}

void writeMolecule(FILE* out, const RefMolecule& m, const std::vector<int>& maps) {
  std::fprintf(out, "$MOL\n");
  size_t na = m.symbols.size();
  for (size_t k = 0; k < m.lines.size(); ++k) {
    std::string l = m.lines[k];
    if (k >= 4 && k < 4 + na) {
      // replace needs the line to reach column 60; padding to 63 also gives the map field its full
      // width.
      if (l.size() < 63) l.resize(63, ' ');
      char buf[8];
      // Atoms beyond the end of maps are written with 0, that is, unmapped.
      int v = k - 4 < maps.size() ? maps[k - 4] : 0;
      std::snprintf(buf, sizeof buf, "%3d", v);
      l.replace(60, 3, buf);
    }
    std::fprintf(out, "%s\n", l.c_str());
  }
}

}  // namespace rxreport
