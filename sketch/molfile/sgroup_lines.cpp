// S-group property lines. The S-group records are built by the S-group
// code; until their creation lands here the lines are recognised and
// reported as features the read could not represent, and none are written.
#include "sketch/molfile/sgroup_lines.h"

#include "sketch/molfile/molfile_fields.h"

#include <cstring>

namespace {

const char* const kPrefixes[] = {"M  STY", "M  SST", "M  SLB", "M  SCN", "M  SDS", "M  SAL", "M  SPA", "M  SBL",
                                 "M  SMT", "M  SDI", "M  SBV", "M  SAP", "M  SCL", "M  PXA", "M  CRS", "M  SPL",
                                 "M  SNC", "M  SBT", "M  SDT", "M  SDD", "M  SCD", "M  SED"};

const char* const kTypeNames[] = {"",    "",    "SUP", "SRU", "MON", "MER", "COP", "COP", "COP", "COP",
                                  "CRO", "GRA", "MOD", "COM", "MIX", "FOR", "MUL", "GEN", "ANY", "DAT"};
const char* const kSubtypes[] = {"", "ALT", "RAN", "BLO"};
const char* const kConnectivities[] = {"HT", "HH", "EU"};
const char* const kFieldTypes[] = {" ", "N", "F", "T"};

bool g_staged = false;

}  // namespace

int32_t LookupSgroupKeyword(const char* text, int32_t table) {
  if (!text) return -1;
  const char* const* names = nullptr;
  int32_t n = 0;
  switch (table) {
    case 1: names = kTypeNames; n = 20; break;
    case 2: names = kSubtypes; n = 4; break;
    case 5: names = kConnectivities; n = 3; break;
    case 9: names = kFieldTypes; n = 4; break;
    default: return -1;
  }
  for (int32_t k = 0; k < n; ++k)
    if (names[k][0] && std::strcmp(names[k], text) == 0) return k;
  return -1;
}

const char* SgroupTypeName(int32_t type) { return type >= 2 && type <= 19 ? kTypeNames[type] : ""; }
const char* SgroupSubtypeName(int32_t type) { return type >= 7 && type <= 9 ? kSubtypes[type - 6] : ""; }

int ReadSgroupLine(Sketch*, const char* line, int32_t, int32_t, int* unknownType) {
  for (const char* p : kPrefixes) {
    if (!StartsWithNoCase(line, p)) continue;
    // Not represented yet: the caller notes the feature as missing.
    if (unknownType) *unknownType = 1;
    g_staged = true;
    return 1;
  }
  return 0;
}

void BuildStagedSgroups(Sketch*) { g_staged = false; }
void ResetSgroupStaging() { g_staged = false; }
int HasStagedSgroups() { return g_staged ? 1 : 0; }
int WriteSgroupLines(FILE*, Sketch*, int32_t) { return 1; }
