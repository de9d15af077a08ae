#include "sketch/molfile/molfile_io_state.h"

#include <cstring>

namespace {
char g_line[kMolfileLineSize + 1];
char g_name[kMolfileLineSize + 1];
char g_comment[kMolfileLineSize + 1];
uint32_t g_registry = 0;
int32_t g_stage = 0;
int32_t g_v3000Error = 0;
uint32_t g_missing = 0;

void Copy(char* dst, const char* text) {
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
void ClearMolfileMissingFeatures() { g_missing = 0; }
void AddMolfileMissingFeatures(uint32_t bits) { g_missing |= bits; }
