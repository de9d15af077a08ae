/*
 * Keeps one residue map current and answers queries by reading its text file again, with no parsed
 * copy in memory. SetCurrentResidueMap only records the path and settings; the first query that
 * needs the file opens it, reads the class and flip flag, and keeps the handle. List queries share
 * that handle, so each rewinds and seeks its own keyword before reading. Queries that name another
 * map, by path or by class, use a handle of their own and close it again.
 */
#include "sketch/residues/residue_map.h"

#include "core/files/directories.h"
#include "sketch/residues/residue_classes.h"
#include "sketch/residues/sequence_types.h"
#include "sketch/residues/text_lines.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

// A map line longer than this is still read whole; only its first part
// is looked at.
constexpr size_t kMaxMapLine = 4096;
// The limit on a word while it is parsed; the output field may cut it further. A code of 120
// characters is first cut to 100, then to 80 by its field.
constexpr size_t kMapWordChars = 100;

// The class and flip flag belong to the open file: they are filled when it is opened and go back
// to 0 when it is closed. A code length of 0 lets codes of every length count as entries.
struct CurrentMap {
  char path[kMapFileChars + 1] = "";
  int32_t codeLength = 1;
  int32_t delimiter = '-';
  FILE* file = nullptr;
  int32_t klass = 0;
  int flip = 0;
};

CurrentMap g_map;

// The destination must hold chars + 1 bytes, as the NUL is written after the copied part. A null
// destination is skipped, which is what makes the outputs of the map queries optional.
void CopyBounded(char* dst, const char* src, size_t chars) {
  if (!dst) return;
  size_t n = std::strlen(src);
  if (n > chars) n = chars;
  std::memcpy(dst, src, n);
  dst[n] = 0;
}

int ReadLine(FILE* f, std::string* line) { return ReadWholeLine(f, line, kMaxMapLine); }

bool HasKeyword(const std::string& line, const char* keyword) {
  return strncasecmp(line.c_str(), keyword, std::strlen(keyword)) == 0;
}

// The text after the keyword's colon with leading white space skipped.
std::string KeywordValue(const std::string& line, const char* keyword) {
  size_t at = std::strlen(keyword);
  while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at]))) ++at;
  std::string v = line.substr(at);
  while (!v.empty() && std::isspace(static_cast<unsigned char>(v.back()))) v.pop_back();
  return v;
}

// An empty path gives null without touching the disk, so a program that has not yet set a map
// simply has none open.
FILE* OpenMapFile(const char* path) {
  if (!path || !*path) return nullptr;
  char full[kQELLongPath + 1];
  qelMakeFilePathN(path, full, kQELDirTemplate, sizeof full);
  return std::fopen(full, "rb");
}

// Reads the class and flip flag of an open map.
void ReadMapHeader(FILE* f, int32_t* klass, int* flip) {
  // The whole file is scanned, since the two keywords may stand anywhere in it. The first class
  // line wins, and the mere presence of the flip keyword turns flipping on. The read position is
  // left at the end of the file.
  std::rewind(f);
  std::string line;
  *klass = 0;
  *flip = 0;
  bool haveClass = false;
  while (ReadLine(f, &line)) {
    if (!haveClass && HasKeyword(line, "ResidueClassID:")) {
      *klass = RegisterSgroupClass(KeywordValue(line, "ResidueClassID:").c_str());
      haveClass = true;
    } else if (HasKeyword(line, "FlipAlternateResidues:")) {
      *flip = 1;
    }
  }
}

// Rewinds the file and moves past the keyword line; 0 when there is none.
int SeekList(FILE* f, const char* keyword) {
  // On success the next ReadLine returns the first line after the keyword line; text on the
  // keyword line itself is not treated as an entry.
  std::rewind(f);
  std::string line;
  while (ReadLine(f, &line))
    if (HasKeyword(line, keyword)) return 1;
  return 0;
}

bool IsListKeyword(const std::string& line) {
  return HasKeyword(line, "Residues:") || HasKeyword(line, "LeavingGroups:") ||
         HasKeyword(line, "ResidueClassID:") || HasKeyword(line, "Delimiter:") ||
         HasKeyword(line, "FlipAlternateResidues:");
}

void CopyEntry(const ResidueMapLine& e, char* code, char* name, char* file, char* residue) {
  CopyBounded(code, e.code, kMapCodeChars);
  CopyBounded(name, e.name, kMapNameChars);
  CopyBounded(file, e.file, kMapFileChars);
  CopyBounded(residue, e.residue, kMapResidueChars);
}

}  // namespace

// Splits at white space and ignores anything after the third word. "Ala Alanine amino.lib(ALA)"
// gives code Ala, name Alanine, file amino.lib and residue ALA. With fewer than three words it
// returns before out is written.
int ParseResidueMapLine(const char* line, ResidueMapLine* out) {
  std::string words[3];
  const char* p = line;
  for (int w = 0; w < 3; ++w) {
    while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
    if (!*p) return 0;
    while (*p && !std::isspace(static_cast<unsigned char>(*p))) {
      // Characters past the limit are dropped but still consumed, so the next word starts in the
      // right place.
      if (words[w].size() < kMapWordChars) words[w].push_back(*p);
      ++p;
    }
  }
  CopyBounded(out->code, words[0].c_str(), kMapCodeChars);
  CopyBounded(out->name, words[1].c_str(), kMapNameChars);
  const std::string& loc = words[2];
  size_t open = loc.find('(');
  std::string file = loc.substr(0, open);
  std::string residue;
  if (open != std::string::npos) {
    size_t close = loc.find(')', open + 1);
    // Without a closing parenthesis the rest of the word is the residue name; without an opening
    // one the whole word is the file and the residue stays empty.
    residue = loc.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
  }
  CopyBounded(out->file, file.c_str(), kMapFileChars);
  CopyBounded(out->residue, residue.c_str(), kMapResidueChars);
  return 1;
}

int SetCurrentResidueMap(const char* path, int32_t codeLength, int32_t delimiter) {
  // Compared exactly: on this file system names differing in case are
  // different files.
  if (path && std::strcmp(path, g_map.path) != 0) {
    // The old file must be closed before the path changes, or later queries would go on reading it
    // under the new name.
    CloseCurrentResidueMap();
    CopyBounded(g_map.path, path, kMapFileChars);
  }
  // These two are stored even when the path is null or unchanged, so a caller can alter them
  // without reopening the file.
  g_map.codeLength = codeLength == 6 ? 0 : codeLength;
  g_map.delimiter = delimiter;
  return 1;
}

// A failed open is not remembered: the next query tries again.
int OpenCurrentResidueMap() {
  if (g_map.file) return 1;
  g_map.file = OpenMapFile(g_map.path);
  if (!g_map.file) {
    g_map.klass = 0;
    g_map.flip = 0;
    return 0;
  }
  ReadMapHeader(g_map.file, &g_map.klass, &g_map.flip);
  return 1;
}

void CloseCurrentResidueMap() {
  if (g_map.file) std::fclose(g_map.file);
  g_map.file = nullptr;
  g_map.klass = 0;
  g_map.flip = 0;
}

int ResidueMapExists() {
  // Uses a separate handle, so neither the cached file nor its read position is disturbed.
  FILE* f = OpenMapFile(g_map.path);
  if (!f) return 0;
  std::fclose(f);
  return 1;
}

const char* GetCurrentResidueMapPath() { return g_map.path; }
int32_t GetCurrentCodeLength() { return g_map.codeLength; }
int32_t GetCurrentDelimiter() { return g_map.delimiter; }
int IsFlipAlternateResidues() { return OpenCurrentResidueMap() ? g_map.flip : 0; }
int32_t GetCurrentResidueClass() { return OpenCurrentResidueMap() ? g_map.klass : 0; }

// Reading the header registers the class name it finds, so this also adds to the class table when
// the name is new there.
int32_t ReadResidueClassOfMap(const char* path) {
  FILE* f = OpenMapFile(path);
  if (!f) return 0;
  int32_t klass;
  int flip;
  ReadMapHeader(f, &klass, &flip);
  std::fclose(f);
  return klass;
}

int32_t ReadResidueMapDelimiter(const char* path) {
  int32_t d = '-';
  FILE* f = OpenMapFile(path);
  if (!f) return d;
  std::string line;
  while (ReadLine(f, &line))
    if (HasKeyword(line, "Delimiter:")) {
      std::string v = KeywordValue(line, "Delimiter:");
      // Only the first character counts. White space has been trimmed from the value, so a keyword
      // with nothing after it keeps the default '-'.
      if (!v.empty()) d = static_cast<unsigned char>(v[0]);
      break;
    }
  std::fclose(f);
  return d;
}

int GetResidueMapEntry(int32_t n, char* code, char* name, char* file, char* residue) {
  if (n < 1 || !OpenCurrentResidueMap() || !SeekList(g_map.file, "Residues:")) return 0;
  std::string line;
  ResidueMapLine e;
  // The first line with fewer than three words ends the list, be it blank or the next keyword
  // standing alone.
  while (ReadLine(g_map.file, &line) && ParseResidueMapLine(line.c_str(), &e)) {
    // Codes of another length do not use up a number. With code length 1 and the codes A, Ala, G,
    // entry 2 is G.
    if (g_map.codeLength != 0 && static_cast<int32_t>(std::strlen(e.code)) != g_map.codeLength) continue;
    if (--n == 0) {
      CopyEntry(e, code, name, file, residue);
      return 1;
    }
  }
  return 0;
}

// The lines after "Residues:" up to the leaving-group list: a code is
// never taken for a leaving-group key.
int LookupResidueTemplate(char* code, char* file, char* residue) {
  if (!code || !OpenCurrentResidueMap()) return 0;
  // The exact pass covers the whole list before case is ignored, so with A listed before a, the
  // code "a" finds the second line. Unlike GetResidueMapEntry, this skips lines that do not parse
  // and pays no heed to the code length.
  for (int pass = 0; pass < 2; ++pass) {
    if (!SeekList(g_map.file, "Residues:")) return 0;
    std::string line;
    ResidueMapLine e;
    while (ReadLine(g_map.file, &line)) {
      if (IsListKeyword(line)) break;
      if (!ParseResidueMapLine(line.c_str(), &e)) continue;
      bool match = pass == 0 ? std::strcmp(e.code, code) == 0 : strcasecmp(e.code, code) == 0;
      if (match) {
        CopyEntry(e, code, nullptr, file, residue);
        return 1;
      }
    }
  }
  return 0;
}

int FindLeavingGroup(int32_t klass, int32_t letter, char* code, char* file, char* residue) {
  FILE* f = nullptr;
  bool own = false;
  // GetCurrentResidueClass opens the current map if need be, so a positive match means g_map.file
  // is ready. That handle is only borrowed and must stay open; one opened below is closed before
  // returning.
  if (klass > 0 && klass == GetCurrentResidueClass()) {
    f = g_map.file;
  } else {
    char path[kMapFileChars + 1];
    if (!GetMapFileOfClass(klass, path)) return 0;
    f = OpenMapFile(path);
    own = true;
  }
  if (!f) return 0;
  int found = 0;
  if (SeekList(f, "LeavingGroups:")) {
    std::string line;
    ResidueMapLine e;
    while (!found && ReadLine(f, &line) && ParseResidueMapLine(line.c_str(), &e))
      if (static_cast<unsigned char>(e.code[0]) == static_cast<unsigned char>(letter)) {
        // The key names the attachment; the second word is the cap's code.
        CopyEntry(e, nullptr, nullptr, file, residue);
        CopyBounded(code, e.name, kMapCodeChars);
        found = 1;
      }
  }
  if (own) std::fclose(f);
  return found;
}
