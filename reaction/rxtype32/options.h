// Library-wide integer options, their presets, the option file and the
// option listing.
#pragma once

#include <cstdint>

namespace rxtype {

struct RxOptions {
  int32_t readBadList = 0;
  int32_t rcrMode = 0;
  int32_t noSingleAtomMap = 0;
  int32_t edTrunc = 0;
  int32_t rxnPerPage = 0;
  int32_t hitCompression = 0;
  int32_t graphicsOnly = 0;
  int32_t defPrompt = 0;
  int32_t stsTreePlot = 0;
  int32_t findIsomers = 0;
  int32_t maxSpheres = 2;
  int32_t alkylProgress = 1;
  int32_t normHash = 1;
  int32_t uniteElements = 1;
  int32_t overallHashcodes = 1;
  int32_t clusterHashcodes = 0;
  int16_t trace = 0;
};

RxOptions& options();

int32_t setPreset(const char* name);
void readOptions(const char* name, const char* path);
int32_t writeOptions(const char* name, const char* path);
// Replaces trailing blanks, CR and LF before `length` by NUL; returns the
// new length.
int32_t trimBlanks(char* line, int32_t length);

}  // namespace rxtype
