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

// The next line of a multi-SMILES text from *p: characters below 32 before
// it are skipped, the line runs to the next one. 1 with the line (and *p
// after it), 0 at the end of the text, -1 for a line of kSmilesLineBytes
// or more, which is refused rather than cut to another molecule.
constexpr size_t kSmilesLineBytes = 2000;
int NextSmilesLine(const char** p, std::string* line);

}  // namespace fyfmt
