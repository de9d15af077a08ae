// Fragment lookup for typed labels. Files are looked for only in the
// template directory, under names that cannot leave it.
#include "sketch/chem/records/fragment_lookup.h"

#include "core/dialogs/file_dialogs.h"
#include "core/dialogs/message_boxes.h"
#include "core/files/directories.h"
#include "core/files/file_ops.h"
#include "sketch/chem/perception/element_table.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/sketch.h"
#include "sketch/molfile/molfile_io_state.h"
#include "sketch/molfile/molfile_reader.h"
#include "sketch/view/window_stack.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Turns a typed label into a file of the template directory and reads the fragment from it.
// LoadFragmentForLabel drives the rest: the label is cut to a bare name, given formula capitals
// and spelled up to four ways. The spellings are tried in lower case as drawings, then without an
// extension, then as molfiles, and the first readable file wins. The element test behind the
// capitals takes atomic numbers 1 to 85 without the noble gases. A label starting with "?" skips
// the search and opens the file dialog.
bool UsableElement(int32_t z) { return z >= 1 && z <= 85 && z != 2 && z != 10 && z != 18 && z != 36 && z != 54; }

bool IsElementLetters(char a, char b) {
  char sym[3] = {static_cast<char>(std::toupper(static_cast<unsigned char>(a))),
                 b ? static_cast<char>(std::tolower(static_cast<unsigned char>(b))) : '\0', '\0'};
  return UsableElement(SymbolToAtomicNumber(sym));
}

void Copy(char* out, const std::string& s, int32_t size) {
  if (size <= 0) return;
  size_t n = s.size() < static_cast<size_t>(size - 1) ? s.size() : static_cast<size_t>(size - 1);
  std::memcpy(out, s.data(), n);
  out[n] = '\0';
}

// Reads a name of the template directory: a drawing, or a molfile.
Sketch* ReadTemplateFile(const std::string& name, bool molfile) {
  if (!QELFileExists(name.c_str(), kQELDirTemplate)) return nullptr;
  if (!molfile) return ReadSketchFileEx(name.c_str(), kQELDirTemplate);
  char path[kQELLongPath + 1];
  qelMakeFilePathN(name.c_str(), path, kQELDirTemplate, sizeof path);
  FILE* f = std::fopen(path, "r");
  if (!f) return nullptr;
  Sketch* s = ReadMolfileStream(f, 0);
  std::fclose(f);
  return s;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

int FragmentBareName(char* out, const char* text, int32_t size) {
  if (!out || size <= 0) return 0;
  out[0] = '\0';
  if (!text) return 0;
  const char* start = text;
  // Each separator moves the start on, so the last one counts: "lib/OMe.mol" gives "OMe".
  for (const char* p = text; *p; ++p)
    if (*p == '/' || *p == '\\' || *p == ':') start = p + 1;
  std::string name;
  for (const char* p = start; *p && *p != '.'; ++p) {
    if (static_cast<unsigned char>(*p) < 32 || *p == 127) return 0;
    name += *p;
  }
  // "con" is a reserved device name on Windows, so it is stopped before the file calls.
  if (name.empty() || Lower(name) == "con") return 0;
  // Too long a name is refused rather than cut, since a cut one could name a different file.
  if (name.size() >= static_cast<size_t>(size)) return 0;
  Copy(out, name, size);
  return 1;
}

// Reads left to right, digits passing as they are: "cl2" gives "Cl2", while "co2h" gives "CO2H"
// because O is itself an element, so Co is not taken.
int NormalizeFormulaName(char* out, const char* name, int32_t size) {
  std::string in = name ? name : "";
  std::string caps = in;
  bool formula = !in.empty();
  bool allLower = true;
  for (char c : in) {
    if (!std::isalnum(static_cast<unsigned char>(c))) formula = false;
    if (std::isupper(static_cast<unsigned char>(c))) allLower = false;
  }
  for (size_t i = 0; formula && i < in.size();) {
    char c = in[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      ++i;
      continue;
    }
    char next = i + 1 < in.size() ? in[i + 1] : '\0';
    std::string pair = Lower(in.substr(i, 2));
    bool alpha2 = std::isalpha(static_cast<unsigned char>(next)) != 0;
    // These groups come before the elements: "ph" would otherwise read as P and H, and "me" or
    // "et" would fail, as M and E are no elements.
    if (alpha2 && (pair == "me" || pair == "et" || pair == "ph")) {
      caps[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      caps[i + 1] = static_cast<char>(std::tolower(static_cast<unsigned char>(next)));
      i += 2;
      continue;
    }
    // A two-letter symbol only when its second letter is no element itself.
    if (alpha2 && IsElementLetters(c, next) && !IsElementLetters(next, '\0')) {
      caps[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      caps[i + 1] = static_cast<char>(std::tolower(static_cast<unsigned char>(next)));
      i += 2;
      continue;
    }
    if (IsElementLetters(c, '\0')) {
      caps[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      ++i;
      continue;
    }
    formula = false;
  }
  // Capitals the user typed are kept: the rewritten form is used just for an all-lower-case name,
  // though "OMe" still counts as a formula.
  Copy(out, formula && allLower ? caps : in, size);
  return formula ? 1 : 0;
}

// Matches capitals only, so LoadFragmentForLabel runs it after the formula rewrite: "CH3CO2H"
// becomes "MeCOOH".
int SubstituteAbbreviations(char* out, const char* text, int32_t size) {
  std::string in = text ? text : "", result;
  int made = 0;
  for (size_t i = 0; i < in.size();) {
    if (in.compare(i, 2, "O2") == 0) {
      result += "OO";
      i += 2;
      made = 1;
    } else if (in.compare(i, 3, "CH3") == 0) {
      result += "Me";
      i += 3;
      made = 1;
    } else {
      result += in[i++];
    }
  }
  Copy(out, result, size);
  return made;
}

// Scans from the end and copies each group whole, so digits stay behind their letter: "CH2Cl" is
// taken as "Cl", "H2", "C" and gives "ClH2C".
void ReverseFormulaGroups(char* out, const char* text, int32_t size) {
  std::string in = text ? text : "";
  std::string result;
  size_t end = in.size();
  // Groups start at an upper-case letter; the text before the first one
  // is a group of its own.
  for (size_t i = in.size(); i-- > 0;) {
    if (std::isupper(static_cast<unsigned char>(in[i])) || i == 0) {
      result += in.substr(i, end - i);
      end = i;
    }
  }
  Copy(out, result, size);
}

Sketch* ChooseFragmentFile(char* fileName) {
  char name[260] = {};
  if (fileName) fileName[0] = '\0';
  if (!QELGetFile(GetSketchWindow(), kFragmentFilter, kQELDirDocument, name, 0, 0, nullptr)) return nullptr;
  // Opening the drawing the user chose is the point of the chooser.
  Sketch* s = ReadDrawSketch(name);
  if (!s) QELErrorWindow(GetSketchWindow(), kUnreadableDrawing, name, nullptr);
  // Filled in even when the drawing could not be read; a cancelled dialog leaves it empty.
  if (fileName) Copy(fileName, name, sizeof name);
  return s;
}

Sketch* LoadFragmentForLabel(const char* text, char* outName, int* formulaLike, int* reversed) {
  if (outName) outName[0] = '\0';
  if (formulaLike) *formulaLike = 0;
  if (reversed) *reversed = 0;
  if (!text) return nullptr;
  if (text[0] == '?') {
    char chosen[260];
    Sketch* s = ChooseFragmentFile(chosen);
    if (s && outName) {
      std::string out = chosen;
      out = out.substr(0, out.find('.'));
      Copy(outName, out, kFragmentNameSize + 1);
    }
    return s;
  }
  char bare[kFragmentNameSize + 1];
  if (!FragmentBareName(bare, text, sizeof bare)) return nullptr;
  char name[kFragmentNameSize + 1];
  int formula = NormalizeFormulaName(name, bare, sizeof name);
  if (formulaLike) *formulaLike = formula;

  char buf[kFragmentNameSize + 1], back[kFragmentNameSize + 1];
  std::string variants[4];
  // Runs parallel to variants: as typed, abbreviated, backwards, backwards and abbreviated. A
  // spelling that does not apply stays empty and is skipped.
  bool backwards[4] = {false, false, true, true};
  variants[0] = name;
  if (SubstituteAbbreviations(buf, name, sizeof buf)) variants[1] = buf;
  ReverseFormulaGroups(back, name, sizeof back);
  if (std::strlen(back) == std::strlen(name)) {
    variants[2] = back;
    if (SubstituteAbbreviations(buf, back, sizeof buf)) variants[3] = buf;
  }
  static const char* const kExt[3] = {".skc", "", ".mol"};
  // The kind is the outer loop, so a drawing under a later spelling beats a molfile under the
  // first. For "ome" the order is ome.skc, meo.skc, ome, meo, ome.mol, meo.mol.
  for (int kind = 0; kind < 3; ++kind) {
    for (int v = 0; v < 4; ++v) {
      if (variants[v].empty()) continue;
      Sketch* s = ReadTemplateFile(Lower(variants[v] + kExt[kind]), kind == 2);
      if (!s) continue;
      if (reversed) *reversed = backwards[v] && formula;
      // The forward spelling is reported even when a backwards file matched; reversed tells the
      // caller, and ContractAppliedFragment turns the name round itself.
      std::string out = name;
      // A molfile's name line names the fragment.
      if (kind == 2 && GetMolfileName() && *GetMolfileName()) out = GetMolfileName();
      if (out.empty()) out = bare;
      if (outName) Copy(outName, out, kFragmentNameSize + 1);
      return s;
    }
  }
  return nullptr;
}
