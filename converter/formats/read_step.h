// The read step of a conversion: the input format's test and reader into
// slot 1, or a record loop that converts every record itself.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace fyfmt {

enum ReadResult { kReadFailed = 0, kReadOne = 1, kReadDone = -1 };

struct ReadOutcome {
  int result;
  // The file is not in the input format: no record of it was met.
  bool refused = false;
};

ReadOutcome ReadStep(FILE* input, uint16_t format);

// The next non-empty line of a multi-SMILES file: control characters before
// it are skipped, a tab may stand between the SMILES and its name, the line
// runs to the next control character. 1 with the line, 0 at the end (EOF or
// Ctrl-Z). Lines are read whole: a SMILES of a thousand atoms runs to many
// thousand characters. Only a line of kSmilesLineBytes or more, far beyond
// any molecule the reader takes, sets *too_long and is kept cut short, so
// the caller can refuse it rather than read another molecule.
constexpr size_t kSmilesLineBytes = 1u << 20;
constexpr const char* kSmilesLineTooLong = "SMILES line of 1048576 characters or more.";
// A SMILES of more atoms than the perception takes.
constexpr const char* kSmilesTooLarge = "SMILES molecule too large (more than 1023 atoms).";
// A SMILES that ends inside a branch, after a bond or with a ring open.
constexpr const char* kSmilesCutShort = "SMILES cut short: it ends with a branch, bond or ring left open.";
// With line_ends given, it counts the line ends read (the caller starts it
// at 0) and *line_number is the line of the file the line returned stands on.
int NextSmilesLine(FILE* in, std::string* line, bool* too_long, int* line_ends = nullptr,
                   int* line_number = nullptr);

}  // namespace fyfmt
