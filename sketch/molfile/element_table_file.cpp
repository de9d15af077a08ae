// Reading "ptable.dat". The header line is the first one that starts with
// "H  ", or that holds "H  " after nothing but blanks and digits (an
// atomic-number column); where its "H" stands is the column origin of every
// following line. Each line from the header on describes the next entry:
// symbol in the three columns from the origin, first valence digit in the
// next one, mass from eleven columns on. Grid cells never change.
#include "sketch/molfile/element_table_file.h"

#include "core/files/directories.h"
#include "core/files/text_files.h"
#include "sketch/molfile/ct_line_io.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

// Column origin of a header line, or -1 when the line is none.
int32_t HeaderOrigin(const char* line) {
  for (int32_t p = 0; line[p]; ++p) {
    char c = line[p];
    if ((c == 'H' || c == 'h') && line[p + 1] == ' ' && line[p + 2] == ' ') return p;
    if (c != ' ' && !std::isdigit(static_cast<unsigned char>(c))) return -1;
  }
  return -1;
}

// The character at column k of a line of length len; a blank beyond it.
char At(const char* line, int32_t len, int32_t k) { return k < len ? line[k] : ' '; }

void ApplyLine(ElementRec* e, const char* line, int32_t p) {
  int32_t len = static_cast<int32_t>(std::strlen(line));
  char sym[4] = {At(line, len, p), At(line, len, p + 1), At(line, len, p + 2), 0};
  for (int32_t k = 2; k >= 0 && sym[k] == ' '; --k) sym[k] = 0;
  std::memcpy(e->symbol, sym, 4);
  if (!sym[0]) return;  // unnamed: valences and mass stay
  char v = At(line, len, p + 3);
  if (v == ' ')
    e->valences[0] = 0;
  else if (std::isdigit(static_cast<unsigned char>(v)))
    e->valences[0] = static_cast<uint8_t>(v - '0');
  // Any other character leaves the first valence as it was.
  e->mass = p + 11 < len ? std::strtod(line + p + 11, nullptr) : 0.0;
}

// Opens the file only inside a directory that is known: an unset directory
// must not turn the name into one relative to the working directory.
FILE* OpenInDirectory(const char* name, int32_t code) {
  char dir[kQELLongPath + 8];
  QELGetDirStr(dir, code);
  if (!dir[0]) return nullptr;
  return QELOpenAsciiFile(name, "r", 0, code);
}

}  // namespace

const char* SkipCharsOf(const char* text, const char* set) {
  if (!text) return text;
  while (*text && set && std::strchr(set, *text)) ++text;
  return text;
}

int ReadElementTableLines(ElementRec* table, FILE* f) {
  char line[kElementFileLineMax + 1];
  int32_t origin = -1;
  while (origin < 0 && ReadTextLine(f, line, sizeof line)) origin = HeaderOrigin(line);
  if (origin < 0) return 0;
  int32_t entry = 1;
  do {
    ApplyLine(&table[entry], line, origin);
  } while (++entry < kElementTableEntries && ReadTextLine(f, line, sizeof line));
  return 1;
}

int ReadElementTableFile(ElementRec* table, const char* name) {
  if (!table || !name) return 0;
  FILE* f = OpenInDirectory(name, kQELDirWindows);
  if (!f) f = OpenInDirectory(name, kQELDirProgram);
  if (!f) return 0;
  int ok = ReadElementTableLines(table, f);
  QELCloseAsciiFile(f);
  return ok;
}
