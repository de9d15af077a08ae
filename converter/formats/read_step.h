// The read step of a conversion: the input format's test and reader into
// slot 1, or a record loop that converts every record itself.
#pragma once

#include <cstdint>
#include <cstdio>

namespace fyfmt {

enum ReadResult { kReadFailed = 0, kReadOne = 1, kReadDone = -1 };

struct ReadOutcome {
  int result;
};

ReadOutcome ReadStep(FILE* input, uint16_t format);

}  // namespace fyfmt
