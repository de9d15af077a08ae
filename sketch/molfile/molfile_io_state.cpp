/*
 * Keeps the state shared by the connection-table code in file-level variables behind plain
 * accessors. The reader copies each line into the shared buffer before it reports a feature it
 * cannot carry, because the report takes its text from there. Feature bits add up until they are
 * cleared, while the line kept with them is the first one.
 */
#include "sketch/molfile/molfile_io_state.h"

#include "sketch/molfile/ct_line_io.h"

#include <cstring>

namespace {
char g_line[kMolfileLineSize + 1];
char g_name[kMolfileLineSize + 1];
char g_comment[kMolfileLineSize + 1];
uint32_t g_registry = 0;
int32_t g_stage = 0;
int32_t g_v3000Error = 0;
uint32_t g_missing = 0;
bool g_missingNoted = false;
MolfileMissingLine g_missingLine{};

void Copy(char* dst, const char* text) {
  // A null text stores an empty string; memmove lets text point into the destination itself.
  size_t n = text ? strnlen(text, kMolfileLineSize) : 0;
  if (n) std::memmove(dst, text, n);
  dst[n] = 0;
}
}  // namespace

const char* GetMolfileName() { return g_name; }
const char* GetMolfileComment() { return g_comment; }
void SetMolfileName(const char* text) { Copy(g_name, text); }
void SetMolfileComment(const char* text) { Copy(g_comment, text); }
uint32_t GetMolfileRegistryNumber() { return g_registry; }
void SetMolfileRegistryNumber(uint32_t number) { g_registry = number; }

char* GetMolfileReadState(int32_t* stage) {
  if (stage) *stage = g_stage;
  return g_line;
}
void SetMolfileStage(int32_t stage) { g_stage = stage; }
int32_t GetMolfileStage() { return g_stage; }
void SetMolfileV3000Error(int32_t error) { g_v3000Error = error; }
int32_t GetMolfileV3000Error() { return g_v3000Error; }

int SkMolFileHadMissingFeatures(uint32_t mask) { return (g_missing & mask) != 0; }
void ClearMolfileMissingFeatures() {
  g_missing = 0;
  g_missingNoted = false;
  g_missingLine = MolfileMissingLine{};
}

void AddMolfileMissingFeatures(uint32_t bits, int at) {
  if (bits == 0) return;
  g_missing |= bits;
  if (g_missingNoted) return;
  // Set even when the line is unknown, so a later line is not passed off as the first.
  g_missingNoted = true;
  if (at == kMissingLineUnknown) return;
  g_missingLine.number = TextLinesRead();
  g_missingLine.cut = at == kMissingLineCut ? 1 : 0;
  Copy(g_missingLine.text, g_line);
}

const MolfileMissingLine& GetMolfileMissingLine() { return g_missingLine; }
