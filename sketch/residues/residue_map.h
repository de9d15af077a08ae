// Residue map files: the codes of one residue class, where the library
// drawing of each residue lies, the leaving groups that cap its
// attachments, the class name, the delimiter and whether every second
// residue is drawn flipped. One map is current for the program.
#pragma once

#include <cstdint>

// Output sizes of a map entry (characters, the NUL not counted).
constexpr int32_t kMapCodeChars = 80;
constexpr int32_t kMapNameChars = 100;
constexpr int32_t kMapFileChars = 260;
constexpr int32_t kMapResidueChars = 80;

// One parsed list line: code (or leaving-group key), display name (or
// leaving-group code), library file and residue name from the location.
struct ResidueMapLine {
  char code[kMapCodeChars + 1];
  char name[kMapNameChars + 1];
  char file[kMapFileChars + 1];
  char residue[kMapResidueChars + 1];
};

// Splits one list line into its three words (each at most 100
// characters) and the location into file and residue name; 0 when the
// line has fewer than three words.
int ParseResidueMapLine(const char* line, ResidueMapLine* out);

// The current map. A path that differs (case aside) closes the open file;
// code length 6 is stored as 0. Always 1.
int SetCurrentResidueMap(const char* path, int32_t codeLength, int32_t delimiter);
// Opens the current map in the template directory and reads its class and
// flip flag; 1 when open.
int OpenCurrentResidueMap();
void CloseCurrentResidueMap();
int ResidueMapExists();
const char* GetCurrentResidueMapPath();
int32_t GetCurrentCodeLength();
int32_t GetCurrentDelimiter();
int IsFlipAlternateResidues();
int32_t GetCurrentResidueClass();

// Read from a map file by path (opened and closed again).
int32_t ReadResidueClassOfMap(const char* path);
int32_t ReadResidueMapDelimiter(const char* path);

// The n-th residue line (1-based) of the current map, counting only codes
// of the current code length when that is not 0; outputs may be null.
int GetResidueMapEntry(int32_t n, char* code, char* name, char* file, char* residue);
// 1 when the code is in the current map: an exact match first, then one
// without regard to case (code is then rewritten as the map spells it;
// it holds kMapCodeChars + 1 bytes).
int LookupResidueTemplate(char* code, char* file, char* residue);
// The leaving group of the class for the attachment letter: the first
// "LeavingGroups:" line whose key begins with the letter.
int FindLeavingGroup(int32_t klass, int32_t letter, char* code, char* file, char* residue);

