// Expansion of atom aliases from fragment files. The fragment directory is
// the fixed database folder, a Windows-form path that the platform's path
// layer turns into a Linux one (the drive letter stands for the root); when
// it holds no fragment, every alias stays an "any atom". An alias that could
// name a file outside the directory never reaches the file system.
#include "reaction/rxtype32/readers/line_input.h"
#include "reaction/rxtype32/readers/mol_reader.h"

#include "platform/files.h"

#include <cstring>
#include <string>

namespace rxtype {

namespace {

// Replaces an alias atom by the atoms and bonds of a fragment file. The alias is looked up in a
// list file, which gives the name of the fragment file; an alias not listed is used as the file
// name itself. The fragment's first atom takes the slot of the alias atom, and the others are
// appended behind the molecule's existing atoms. Directory, list handle and the note that opening
// was tried are shared by all calls, and the list stays open between them.
const char kFixedDirectory[] = "y:\\database\\fragment\\";

std::string g_directory = kFixedDirectory;
FILE* g_list = nullptr;
// Remembers a failed attempt as well, so a missing list is not looked for again with each alias.
bool g_listTried = false;

// Applied to the alias and to the file name found in the list before either becomes part of a
// path; an empty name is refused too.
bool staysInside(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos && name.find("..") == std::string::npos;
}

std::string joinPath(const std::string& dir, const std::string& name) {
  if (!dir.empty() && (dir.back() == '/' || dir.back() == '\\')) return dir + name;
  return dir + "/" + name;
}

// File name of the alias from the fragment list, or "" when not listed.
std::string listedFile(const std::string& alias) {
  if (!g_listTried) {
    g_listTried = true;
    g_list = VokaFileOpen(joinPath(g_directory, "FRAGNAME.DAT").c_str(), "r");
  }
  if (!g_list) return "";
  // The list stays open, so each lookup has to start at its beginning. The alias is in columns 1
  // to 40 and the file name follows from column 41; the first matching line decides. A line
  // without a file name gives the same result as no line.
  std::rewind(g_list);
  char line[81];
  while (readRawLine(g_list, line, 79)) {
    trimLine(line);
    std::string text(line);
    std::string name = text.substr(0, 40);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name != alias) continue;
    std::string file = text.size() > 40 ? text.substr(40) : "";
    while (!file.empty() && file.back() == ' ') file.pop_back();
    return file;
  }
  return "";
}

// Molecule atom of fragment atom k (1 = the alias atom itself); 0 when k is
// outside the fragment.
int translate(int k, int fragAtoms, int alias, int before) {
  // With 10 atoms present, alias atom 4 and a fragment of 3 atoms, the fragment atoms 1, 2, 3
  // become 4, 11, 12.
  if (k < 1 || k > fragAtoms) return 0;
  return k == 1 ? alias : before + k - 1;
}

}  // namespace

void setFragmentDirectoryForTest(const std::string& dir) {
  // The open list belongs to the old directory, so it is closed and the next lookup opens the new
  // one.
  if (g_list) std::fclose(g_list);
  g_list = nullptr;
  g_listTried = false;
  g_directory = dir.empty() ? kFixedDirectory : dir;
}

const std::string& fragmentDirectoryForTest() { return g_directory; }

// Returns 1 when the fragment was taken in and 0 otherwise; the caller then turns the atom into an
// "any atom". `invalid` is only ever set, never cleared, and reports a fragment that does not fit
// or names an atom it does not have.
int32_t readFragment(const char* aliasText, int32_t atom, int32_t& atoms, int32_t& bonds,
                     MolWork& w, bool& invalid) {
  std::string alias(aliasText);
  while (!alias.empty() && alias.back() == ' ') alias.pop_back();
  // Brackets are replaced before the lookup, so "(CH2)3" is searched for as "_CH2_3" in the list
  // and as a file.
  for (char& c : alias)
    if (c == '(' || c == ')' || c == '[' || c == ']') c = '_';
  if (!staysInside(alias)) return 0;
  std::string file = listedFile(alias);
  if (file.empty())
    file = alias + ".frg";
  else if (!staysInside(file))
    return 0;
  FILE* f = VokaFileOpen(joinPath(g_directory, file).c_str(), "r");
  if (!f) return 0;
  char line[81];
  int result = 0;
  int before = atoms, beforeBonds = bonds;
  int fragAtoms = 0, fragBonds = 0;
  // Runs once; the loop form lets each failure leave by break and still reach the fclose below.
  do {
    if (!readRawLine(f, line, 79)) break;
    trimLine(line);
    fragBonds = intAt(line, 25);
    if (!readRawLine(f, line, 79)) break;
    trimLine(line);
    fragAtoms = intAt(line, 13);
    if (fragAtoms < 1) break;
    // One atom less is needed, because the first fragment atom reuses the alias slot.
    if (before + fragAtoms - 1 > kMaxAtoms || fragBonds < 0 || beforeBonds + fragBonds > kMaxBonds) {
      invalid = true;
      break;
    }
    bool complete = true;
    for (int k = 1; k <= fragAtoms && complete; ++k) {
      if (!readRawLine(f, line, 79)) {
        complete = false;
        break;
      }
      trimLine(line);
      int a = translate(k, fragAtoms, atom, before);
      // Coordinates are not set here, so appended atoms keep the kNoPosition given by preset.
      w.element[a] = static_cast<int16_t>(intAt(line, 0));
      w.radical[a] = static_cast<int16_t>(intAt(line, 20));
      w.hydrogens[a] = static_cast<int16_t>(intAt(line, 30));
      w.charge[a] = static_cast<int16_t>(intAt(line, 40));
    }
    for (int j = 1; j <= fragBonds && complete; ++j) {
      if (!readRawLine(f, line, 79)) {
        complete = false;
        break;
      }
      trimLine(line);
      int p = translate(intAt(line, 0), fragAtoms, atom, before);
      int q = translate(intAt(line, 20), fragAtoms, atom, before);
      if (p == 0 || q == 0) {
        invalid = true;
        complete = false;
        break;
      }
      int b = beforeBonds + j;
      w.bondA[b] = static_cast<int16_t>(p);
      w.bondB[b] = static_cast<int16_t>(q);
      w.bondOrder[b] = static_cast<int16_t>(intAt(line, 30));
      w.bondStereo[b] = 0;
    }
    if (!complete) break;
    // The counts are raised only after all atom and bond lines have been read. After an early end
    // the appended slots lie beyond the counts and do not belong to the molecule.
    atoms = before + fragAtoms - 1;
    bonds = beforeBonds + fragBonds;
    while (readRawLine(f, line, 79)) {
      trimLine(line);
      // Limiting the offset to the line length keeps the comparison inside short lines.
      bool isMass = std::strncmp(line + std::min<size_t>(10, std::strlen(line)), "at_mass", 7) == 0;
      bool isStereo =
          std::strncmp(line + std::min<size_t>(10, std::strlen(line)), "at_stereo", 9) == 0;
      if (!isMass && !isStereo) continue;
      // The count follows the keyword after one more column: 10 + 7 + 1 for "at_mass", 10 + 9 + 1
      // for "at_stereo".
      int count = intAt(line, isMass ? 18 : 20);
      for (int k = 0; k < count; ++k) {
        if (!readRawLine(f, line, 79)) break;
        trimLine(line);
        int a = translate(intAt(line, 0), fragAtoms, atom, before);
        if (a == 0) {
          invalid = true;
          // Goes on with the next line instead of stopping, so the rest of the block is not
          // mistaken for new keywords.
          continue;
        }
        if (isMass)
          w.isoMass[a] = static_cast<int16_t>(intAt(line, 12));
        else
          w.stereo[a] = static_cast<int16_t>(std::strlen(line) > 23 ? line[23] : 0);
      }
    }
    result = 1;
  } while (false);
  std::fclose(f);
  return result;
}

}  // namespace rxtype
