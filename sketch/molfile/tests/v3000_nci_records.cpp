/*
 * Cuts an SD file into molfile texts and rewrites such a text in V3000 syntax by slicing its fixed
 * columns. The charge lines are gathered before the atom lines are written, since their presence
 * decides where charges come from. A record with fewer lines than its counts call for gives an
 * empty string.
 */
#include "sketch/molfile/tests/v3000_nci_records.h"

#include "sketch/chem/perception/element_table.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// Blank columns and columns past the end of the line both read as 0, so trailing fields may be
// left out.
int Field(const std::string& line, size_t from, size_t length) {
  return from < line.size() ? std::atoi(line.substr(from, length).c_str()) : 0;
}

std::string Trim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  while (!s.empty() && s.front() == ' ') s.erase(s.begin());
  return s;
}

}  // namespace

std::vector<std::string> SplitSdRecords(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> records;
  std::string line, current;
  bool ended = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("$$$$", 0) == 0) {
      records.push_back(current);
      current.clear();
      ended = false;
      continue;
    }
    if (ended) continue;
    current += line + "\n";
    if (line.rfind("M  END", 0) == 0) ended = true;
  }
  return records;
}

std::string V2000RecordToV3000Body(const std::string& record) {
  std::vector<std::string> lines;
  std::istringstream in(record);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  if (lines.size() < 4) return "";
  int na = Field(lines[3], 0, 3), nb = Field(lines[3], 3, 3), chiral = Field(lines[3], 12, 3);
  if (lines.size() < static_cast<size_t>(4 + na + nb)) return "";
  std::map<int, int> charge;
  bool chargeLines = false;
  for (size_t k = 4 + na + nb; k < lines.size(); ++k) {
    if (lines[k].rfind("M  CHG", 0) != 0) continue;
    chargeLines = true;
    int n = Field(lines[k], 6, 3);
    // Entries are 8 columns wide: the first has its atom at column 10 and its charge at 14, the
    // second at 18 and 22.
    for (int e = 0; e < n; ++e) charge[Field(lines[k], 10 + 8 * e, 3)] = Field(lines[k], 14 + 8 * e, 3);
  }
  std::string body = "M  V30 BEGIN CTAB\nM  V30 COUNTS " + std::to_string(na) + " " + std::to_string(nb) +
                     " 0 0 " + std::to_string(chiral) + "\nM  V30 BEGIN ATOM\n";
  for (int a = 1; a <= na; ++a) {
    const std::string& l = lines[3 + a];
    std::string symbol = Trim(l.substr(31, 3));
    int massDiff = Field(l, 34, 2), code = Field(l, 36, 3);
    // Once a charge line exists the atom-line codes are ignored and unlisted atoms count as 0.
    // Otherwise codes 1 to 3 give +3 to +1, and 5 to 7 give -1 to -3.
    int chg = chargeLines ? charge[a] : (code >= 1 && code <= 7 && code != 4 ? 4 - code : 0);
    body += "M  V30 " + std::to_string(a) + " " + symbol + " " + Trim(l.substr(0, 10)) + " " +
            Trim(l.substr(10, 10)) + " " + Trim(l.substr(20, 10)) + " 0";
    if (chg) body += " CHG=" + std::to_string(chg);
    // The V2000 field is a difference but MASS is absolute: carbon, nominal mass 12, with +1
    // becomes MASS=13.
    if (massDiff) body += " MASS=" + std::to_string(GetElementNominalMass(SymbolToAtomicNumber(symbol.c_str())) + massDiff);
    body += "\n";
  }
  body += "M  V30 END ATOM\n";
  if (nb > 0) {
    body += "M  V30 BEGIN BOND\n";
    for (int b = 1; b <= nb; ++b) {
      const std::string& l = lines[3 + na + b];
      int type = Field(l, 6, 3), stereo = Field(l, 9, 3);
      // The wedge codes differ between the formats: 1 stays 1, 6 becomes 3, 3 and 4 become 2, and
      // the rest write no CFG.
      int cfg = stereo == 1 ? 1 : stereo == 6 ? 3 : (stereo == 4 || stereo == 3) ? 2 : 0;
      body += "M  V30 " + std::to_string(b) + " " + std::to_string(type) + " " + std::to_string(Field(l, 0, 3)) +
              " " + std::to_string(Field(l, 3, 3));
      if (cfg) body += " CFG=" + std::to_string(cfg);
      body += "\n";
    }
    body += "M  V30 END BOND\n";
  }
  return body + "M  V30 END CTAB\nM  END\n";
}
