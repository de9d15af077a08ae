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
};

ReadOutcome ReadStep(FILE* input, uint16_t format);

// The next non-empty line of a multi-SMILES file: control characters before
// it are skipped, a tab may stand between the SMILES and its name, the line
// runs to the next control character. 1 with the line, 0 at the end (EOF or
// Ctrl-Z). A line of kSmilesLineBytes or more sets *too_long and is kept cut
// short, so the caller can refuse it rather than read another molecule.
constexpr size_t kSmilesLineBytes = 2000;
int NextSmilesLine(FILE* in, std::string* line, bool* too_long);

}  // namespace fyfmt
