// The staging table. Records are made only for numbers that lines name,
// and a V2000 number has four digits, so the table stays below 10,000
// records there; V3000 numbers come one after another.
#include "sketch/molfile/sgroup_staging.h"

#include "sketch/view/display_units.h"
#include "sketch/molfile/molfile_fields.h"

#include <cstring>

namespace {
std::vector<StagedSgroup> g_table;
bool g_any = false;
}  // namespace

// Creating a number past the end resizes the vector, which can move the records, so a pointer from
// an earlier call must not be kept across one that creates.
StagedSgroup* StagedRecord(int32_t number, bool create, int32_t limit) {
  if (number < 1 || number > limit) return nullptr;
  if (static_cast<size_t>(number) >= g_table.size()) {
    if (!create) return nullptr;
    // Number 12 in an empty table makes entries 0 to 12; the gaps lack the defined flag and read
    // as absent.
    g_table.resize(static_cast<size_t>(number) + 1);
  }
  StagedSgroup* r = &g_table[static_cast<size_t>(number)];
  // With create set, the record comes back even if undefined; setting the flag is left to the
  // caller.
  return create || (r->flags & kStagedDefined) ? r : nullptr;
}

StagedSgroup* GetStagedSgroup(int32_t number) { return StagedRecord(number, false, kMaxV3000StagedSgroup); }

int IsStagedSgroupDefined(int32_t number) { return GetStagedSgroup(number) ? 1 : 0; }

// Defining a number again replaces its type but keeps whatever was already staged for it.
StagedSgroup* DefineStagedSgroup(int32_t number, int32_t type) {
  StagedSgroup* r = StagedRecord(number, true, kMaxV3000StagedSgroup);
  if (!r) return nullptr;
  g_any = true;
  r->flags |= kStagedDefined;
  r->type = type;
  return r;
}

void AddStagedAtom(int32_t number, int32_t index) {
  if (StagedSgroup* r = GetStagedSgroup(number)) r->atoms.push_back(index);
}
void AddStagedParentAtom(int32_t number, int32_t index) {
  if (StagedSgroup* r = GetStagedSgroup(number)) r->parentAtoms.push_back(index);
}
void AddStagedBond(int32_t number, int32_t index) {
  if (StagedSgroup* r = GetStagedSgroup(number)) r->bonds.push_back(index);
}

void AddStagedBracket(StagedSgroup* r, const SkRect& b) {
  if (r && r->brackets.size() < static_cast<size_t>(kStagedBrackets)) r->brackets.push_back(b);
}

void ReadDataDisplayFields(StagedSgroup* r, const char* t) {
  if (!r || !t) return;
  size_t len = std::strlen(t);
  // The length check keeps the second field from being read beyond the terminator of a short text.
  SkPoint p = {ReadHundredthsField(t), len > 10 ? ReadHundredthsField(t + 10) : 0};
  r->display = MolfileHundredthsToSketch(p);
  if (len > 25 && t[24] == 'D' && t[25] == 'R') r->flags |= kStagedRelative;
  bool tagged = len > 40 && t[40] != ' ';
  if (tagged) r->tag = static_cast<unsigned char>(t[40]);
  // The digit has two meanings. After a tag, '3' is stored as placement 4, so 0 stays free for
  // none; without one, and with 'A' in t[24], it becomes attachPosition 3.
  if (len > 43 && t[43] >= '0' && t[43] <= '9') {
    if (tagged) r->placement = t[43] - '0' + 1;
    else if (len > 24 && t[24] == 'A') r->attachPosition = t[43] - '0';
  }
}

std::vector<StagedSgroup>& StagedTable() { return g_table; }
void MarkStagingUsed() { g_any = true; }

void ResetSgroupStaging() {
  g_table.clear();
  // clear() alone keeps the capacity, so this asks for the memory back too.
  g_table.shrink_to_fit();
  g_any = false;
}

int HasStagedSgroups() { return g_any ? 1 : 0; }
